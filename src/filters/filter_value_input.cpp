// FilterValueInput: the inputs of one value cell of the filter page.

#include <string>

#include "filters/filter_page.h"
#include "filters/filter_text.h"
#include "filters/lookup_list.h"
#include "forms/components.h"
#include "host/html.h"
#include "support/strconsts.h"
#include "support/text_utils.h"
#include "support/utf8_string_list.h"

namespace filters {
namespace {

using forms::Is;
using support::Tr;
namespace rs = support::rs;

// Caps the length of the upper bound taken from a stored range value: at most 255 characters after
// the separator are shown.
constexpr size_t kMaxUpperBound = 255;

// " value=\"...\" " for a non-empty value, else nothing.
std::string ValueAttribute(std::string_view value) {
    if (value.empty())
        return {};
    return " value=\"" + host::HtmlEscape(value) + "\" ";
}

// A field id with a suffix forms the input name: field 12 with suffix "x" gives "f12x". UpperName
// inserts "e" after the id ("f12ex") for the second input of the same cell.
std::string Name(const forms::TovField& field, std::string_view suffix) {
    return "f" + std::to_string(field.Id) + std::string(suffix);
}

std::string UpperName(const forms::TovField& field, std::string_view suffix) {
    return "f" + std::to_string(field.Id) + "e" + std::string(suffix);
}

std::string RangeInputs(const forms::TovField& field, std::string value, std::string_view suffix) {
    // A preset such as "$3" on a date field becomes a concrete "first of month .. today" range
    // before it is split. A non-numeric code makes atoi give 0, PeriodRange returns "", and both
    // inputs stay empty.
    if (Is<forms::TovDateEdit>(&field) && value.starts_with('$')) {
        value = PeriodRange(std::atoi(value.c_str() + 1));
    }
    const size_t separator = value.find(kRangeSeparator);
    std::string from = value;
    std::string to;
    if (separator != std::string::npos) {
        from = value.substr(0, separator);
        to = value.substr(separator + kRangeSeparator.size(), kMaxUpperBound);
    } else if (!value.empty()) {
        to = value;  // one exact value: both bounds (as the condition reads it)
    }
    // The upper-bound input takes UpperName, so each bound of a range is posted under its own
    // name.
    return "<input class=two name=" + Name(field, suffix) + " type=text" + ValueAttribute(from) +
           ">&nbsp;<input class=two name=" + UpperName(field, suffix) + " type=text" +
           ValueAttribute(to) + ">";
}

std::string CheckBoxSelect(const forms::TovField& field, std::string_view value,
                           std::string_view suffix) {
    // An empty value selects the blank first option, and "1" or "0" preselect true or false. Any
    // other value marks none, so the browser shows the blank one.
    return "<select class=one name=" + Name(field, suffix) + ">" +
           "<option value=\"\"></option><option value=1 " + (value == "1" ? "selected" : "") + ">" +
           Tr(rs::true_) + "</options>" + "<option value=0 " + (value == "0" ? "selected" : "") +
           ">" + Tr(rs::false_) + "</option></select>";
}

// The options of a combo box's own items; `selected` tells whether one matched the value.
std::string ItemOptions(const forms::TovComboBox& combo, std::string_view value, bool& selected) {
    // Matching uses Utf8SameText, and each matching item is marked. selected is only ever set,
    // never cleared, so the caller must start it false.
    std::string options = "<option value=\"\"></option>";
    for (const std::string& item : combo.Items) {
        const std::string escaped = host::HtmlEscape(item);
        options += "<option value=\"" + escaped + "\"";
        if (support::Utf8SameText(item, value)) {
            options += " selected ";
            selected = true;
        }
        options += ">" + escaped + "</option>";
    }
    return options;
}

std::string ComboBoxInputs(const TFilterPageContext& context, const forms::TovComboBox& combo,
                           std::string_view value, std::string_view suffix) {
    bool selected = false;
    std::string options;
    // A source-bound combo lists records keyed by text. Whether one matched is found afterwards by
    // searching for the " selected " marker that LookupOptions writes after a quoted value.
    if (combo.SourceTId != 0) {
        options = LookupOptions(context.Engine, context.Session, combo, TOptionKey::ByText, value);
        selected = options.find("\" selected >") != std::string::npos;
    } else {
        options = ItemOptions(combo, value, selected);
    }
    // The free-text input repeats the value only when no option matched, so a value outside the
    // list is still shown and posted under the upper name.
    return "<select class=two name=" + Name(combo, suffix) + ">" + options + "</select>" +
           "&nbsp;<input class=two type=text " + (selected ? "" : ValueAttribute(value)) +
           " name=" + UpperName(combo, suffix) + ">";
}

}  // namespace

std::string FilterValueInput(const TFilterPageContext& context, const forms::TovField& field,
                             std::string_view value, std::string_view suffix) {
    const forms::TovComponent* component = &field;
    if (Is<forms::TovEdit>(component) || Is<forms::TovMemo>(component)) {
        return "<input class=one name=" + Name(field, suffix) + " type=text" +
               ValueAttribute(value) + ">";
    }
    if (Is<forms::TovCalcEdit>(component) || Is<forms::TovTimeEdit>(component) ||
        Is<forms::TovCounter>(component) || Is<forms::TovDateEdit>(component)) {
        return RangeInputs(field, std::string(value), suffix);
    }
    if (Is<forms::TovCheckBox>(component))
        return CheckBoxSelect(field, value, suffix);
    // A lookup is tested before the plain combo box because it converts to TovComboBox as well
    // (LookupOptions takes it as one), and the combo branch would catch it first. Lookup options
    // are keyed by record id.
    if (const auto* lookup = dynamic_cast<const forms::TovLookupComboBox*>(component)) {
        return "<select class=one name=" + Name(field, suffix) + ">" +
               LookupOptions(context.Engine, context.Session, *lookup, TOptionKey::ById, value) +
               "</select>";
    }
    if (const auto* combo = dynamic_cast<const forms::TovComboBox*>(component)) {
        return ComboBoxInputs(context, *combo, value, suffix);
    }
    // Any other kind of field gets no input at all.
    return {};
}

}  // namespace filters
