#include <exception>

#include "host/html.h"
#include "pages/control_internal.h"
#include "support/utf8_string_list.h"

namespace pages::detail {
namespace {

using namespace forms;

std::string ItemOptions(const TovComboBox& combo_box, const std::string& value) {
    std::string html = "<option value=\"\"></option>";
    bool selected = false;
    for (const std::string& item : combo_box.Items) {
        html += "<option value=\"" + item + "\"";
        if (support::Utf8SameText(item, value)) {
            html += " selected";
            selected = true;
        }
        html += ">" + item + "</option>";
    }
    // A value typed by hand, or an item removed since, stays choosable.
    if (!selected && !value.empty())
        html += "<option value=\"" + value + "\" selected>" + value + "</option>";
    return html;
}

// The hidden text box and button that the page's script shows instead of the list, so the user
// can type a text of his own.
std::string FreeTextSwitch(const TovComboBox& combo_box, const TFieldParts& parts) {
    const std::string left = std::to_string(combo_box.Left);
    const std::string top = std::to_string(combo_box.Top);
    const std::string height = std::to_string(combo_box.Height);
    return "<input type=text class=" + parts.Class + " style=\"position: absolute; left: " + left +
           "px; top: " + top + "px; width: " + std::to_string(combo_box.Width - 25) +
           "px; height: " + height + "px; visibility: hidden;\" id=f" + parts.Id +
           "t tabindex=" + parts.Tab + "><input type=button value=\"\" style=\"position: " +
           "absolute; left: " + std::to_string(combo_box.Left + combo_box.Width - 23) +
           "px; top: " + top + "px; width: 23px; height: " + height +
           "px; visibility: hidden;\" tabindex=" + parts.Tab + " onclick=\"showcbx(" + parts.Id +
           ")\" id=f" + parts.Id + "b>";
}

std::string ComboBoxHtml(TRenderContext& context, const TovComboBox& combo_box,
                         const TFieldParts& parts) {
    const bool free_text = combo_box.Style == kComboStyleDropDown;
    std::string html = "<select class=" + parts.Class + " name=f" + parts.Id + " style=\"" +
                       parts.Position + "\" tabindex=" + parts.Tab + " id=f" + parts.Id;
    if (free_text)
        html += " onchange=\"showedit(" + parts.Id + ")\"";
    html += parts.Disabled + ">";
    html += combo_box.SourceTId != 0 ? EditLookupOptions(context, combo_box, TLookupKey::ByText)
                                     : ItemOptions(combo_box, parts.Value);
    html += "</select>";
    if (free_text)
        html += FreeTextSwitch(combo_box, parts);
    return html;
}

// The box that stands in for a list whose options could not be built. The message may carry
// values of records or of the filter, so it is escaped like any value.
std::string ErrorBox(const std::string& class_attribute, const TFieldParts& parts,
                     const std::exception& error) {
    return "<input type=text class=" + class_attribute + " style=\"" + parts.Position +
           "\" tabindex=" + parts.Tab + " value=\"" + host::HtmlEscape(error.what()) + "\">";
}

}  // namespace

std::string RenderComboBox(TRenderContext& context, const TovComboBox& combo_box) {
    const TFieldParts parts = FieldParts(context, combo_box);
    try {
        return ComboBoxHtml(context, combo_box, parts);
    } catch (const std::exception& error) {
        return ErrorBox(parts.Class, parts, error);
    }
}

std::string RenderLookup(TRenderContext& context, const TovLookupComboBox& lookup) {
    const TFieldParts parts = FieldParts(context, lookup);
    try {
        return "<select class=" + parts.Class + " name=f" + parts.Id + " style=\"" +
               parts.Position + "\" tabindex=" + parts.Tab + parts.Disabled + ">" +
               EditLookupOptions(context, lookup, TLookupKey::ById) + "</select>";
    } catch (const std::exception& error) {
        return ErrorBox("\"err " + parts.Class + "\"", parts, error);
    }
}

}  // namespace pages::detail
