/*
 * Builds the filter page of a form's record list and stores what it posts. FilterPageParts reads
 * the stored filter text and renders one row per known field with its not/null check boxes and
 * value inputs. It adds hidden inputs "cnt" (value columns) and "fields" (space-separated field
 * ids). PostFilter reads the same names back: for each listed field it takes the flags and the
 * value of every column, checking range bounds. It then writes new filter text into the session's
 * form data. ApplyFilterPreset stores the text of one of the form's presets. All handlers look the
 * form up through ViewableForm, so a hidden form is answered "not found".
 */
#include "filters/filter_page.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "filters/filter_text.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "forms/form_walk.h"
#include "host/errors.h"
#include "host/html_show.h"
#include "host/http_text.h"
#include "host/page_frame.h"
#include "host/query.h"
#include "host/request.h"
#include "host/session.h"
#include "support/strconsts.h"
#include "support/text_utils.h"
#include "support/utf8_string_list.h"
#include "users/user_manager.h"

namespace filters {
namespace {

using support::Tr;
namespace rs = support::rs;

std::string ValueSuffix(int column) {
    // Column 0's inputs carry no suffix and later ones "-1", "-2", giving names such as f12 and
    // f12-1.
    return column == 0 ? "" : "-" + std::to_string(column);
}

bool IsRangeKind(const forms::TovField& field) {
    // Kinds whose value is a from/to pair, entered in two inputs and stored as one "from .. to"
    // value.
    const forms::TovComponent* component = &field;
    return forms::Is<forms::TovCalcEdit>(component) || forms::Is<forms::TovDateEdit>(component) ||
           forms::Is<forms::TovTimeEdit>(component) || forms::Is<forms::TovCounter>(component);
}

std::vector<forms::TovField*> FilterableFields(const forms::TovForm& form) {
    std::vector<forms::TovField*> fields = forms::GetFields(form);
    // Drops the fields IsFilterable rejects, such as the image field in the tests, from both the
    // controls and the selector.
    std::erase_if(fields,
                  [](const forms::TovField* field) { return !forms::IsFilterable(*field); });
    return fields;
}

std::string Buttons(std::string_view list_url) {
    // OK submits the form, Back loads list_url, and the other two call the page script's addValue
    // and delValue.
    return "<input type=submit value=\"" + Tr(rs::ok) + "\">&nbsp;<input type=button value=\"" +
           Tr(rs::back) + "\" onclick=\"location.href='" + std::string(list_url) +
           "'\">&nbsp;<input type=button value=\"" + Tr(rs::addval) +
           "\" onclick=\"addValue()\">&nbsp;<input type=button value=\"" + Tr(rs::delete_) +
           "\" onclick=\"delValue()\">";
}

std::string Controls(const TFilterPageContext& context, const forms::TovForm& form) {
    std::string controls;
    for (const forms::TovField* field : FilterableFields(form)) {
        // Each cell holds one empty input for the field and has an id but no name. The del, not
        // and null cells after them also carry ids, and their check boxes have no names either.
        controls += "<td id=f" + std::to_string(field->Id) + ">" +
                    FilterValueInput(context, *field, "", "") + "</td>";
    }
    return controls + "<td id=del><input type=button value=\"" + Tr(rs::delete_) +
           "\" onclick=\"fieldDel(this)\"></td><td id=not><input type=checkbox value=1>" +
           Tr(rs::not_) + "</td><td id=null><input type=checkbox value=1>" + Tr(rs::null) + "</td>";
}

std::string RowHead(const forms::TovField& field, const TFilterItem& item) {
    const std::string id = std::to_string(field.Id);
    // The first four cells of a stored item's row. The check box names not<id> and null<id> are
    // the ones PostFilter reads, and they are checked from the item's flags.
    return "<tr><td><input type=button value=\"" + Tr(rs::delete_) +
           "\" onclick=\"fieldDel(this)\"></td><td>" + field.FieldName +
           "</td><td><input type=checkbox name=not" + id + " value=1 " +
           (item.Not ? "checked" : "") + ">" + Tr(rs::not_) +
           "</td><td><input type=checkbox name=null" + id + " value=1 " +
           (item.Null ? "checked" : "") + ">" + Tr(rs::null) + "</td>";
}

// The session's state of the form, made when the session has none yet.
host::TSsFormData& FormData(host::TSession& session, int form_id) {
    // Looks the entry up first so the session keeps a single state per form; AddFormData runs only
    // when there is none.
    if (host::TSsFormData* data = session.FormDataList.FindFormData(form_id))
        return *data;
    return session.FormDataList.AddFormData(form_id);
}

int ReadId(const std::string& text) {
    // A field id that isn't an integer aborts the post with EBadRequest instead of being skipped.
    const std::optional<int> id = host::ReadInteger(text);
    if (!id)
        throw host::EBadRequest("Invalid field id '" + text + "'");
    return *id;
}

// The values text of one posted row.
std::vector<std::string> PostedValues(const host::TRequest& request, const forms::TovField& field,
                                      int count) {
    const forms::TovComponent* component = &field;
    const std::string id = std::to_string(field.Id);
    std::vector<std::string> values;
    // One value per posted column; a column with no posted inputs reads as empty.
    for (int column = 0; column < count; ++column) {
        const std::string suffix = ValueSuffix(column);
        std::string value = request.ContentField("f" + id + suffix);
        // The second input of the column: a range's upper bound or a combo box's typed text.
        const std::string& upper = request.ContentField("f" + id + "e" + suffix);
        // Both bounds empty, or either failing CheckRange, store an empty value. Otherwise the
        // normalised bounds are joined. For example f15=10 and f15e=20 give "10 .. 20", while
        // f15-1=x and f15e-1=5 give "".
        if (IsRangeKind(field)) {
            // A copy, because CheckRange may rewrite the bound.
            std::string to = upper;
            const bool given = !value.empty() || !to.empty();
            value = given && CheckRange(field, value, to)
                        ? value + std::string(kRangeSeparator) + to
                        : std::string();
        } else if (forms::Is<forms::TovComboBox>(component) && value.empty()) {
            value = upper;
        }
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace

std::string FieldSelectorHtml(const std::vector<forms::TovField*>& fields) {
    // A sorted UTF-8 list orders the options by field name, as the test's "done" between "Day" and
    // "Maker" shows; each option's value is the field id.
    support::TUtf8StringList<const forms::TovField*> sorted(support::TListOrder::Sorted);
    for (const forms::TovField* field : fields)
        sorted.Add(field->FieldName, field);
    std::string selector = "<select onchange=\"fieldAdd(this)\"><option value=\"\"></option>";
    for (const auto& item : sorted) {
        selector +=
            "<option value=" + std::to_string(item.Object->Id) + ">" + item.Text + "</option>";
    }
    return selector + "</select>";
}

forms::TovForm& ViewableForm(const host::TSession& session, int form_id) {
    // With no form manager the form counts as missing. With no user manager there is no view
    // check; with one, MayView must allow the form.
    forms::TovForm* form = session.FormManager ? session.FormManager->FindForm(form_id) : nullptr;
    if (!form || (session.UserManager && !session.UserManager->MayView(form_id))) {
        throw host::ENotFound("form " + std::to_string(form_id));
    }
    return *form;
}

std::string ListUrl(const host::TSession& session) {
    return "?fm=" + std::to_string(session.FormId) + "&pg=" + std::to_string(session.Page);
}

// Rows come from the stored items whose fields still exist. The hidden "fields" input lists those
// ids, each followed by a space, such as "12 15 ".
TFilterPageParts FilterPageParts(const TFilterPageContext& context, const forms::TovForm& form,
                                 std::string_view filter_text, std::string_view list_url) {
    // With no filter stored the page starts with one value column.
    size_t columns = 1;
    std::string ids;
    std::string rows;
    // Text without the "FILTER:" prefix reads as no items, leaving the one column and no rows.
    for (const TFilterItem& item : ReadFilterText(filter_text)) {
        const forms::TovField* field = forms::FindField(form, item.FieldId);
        // A field no longer on the form is skipped, with no row and no id in "fields".
        if (!field)
            continue;
        // The count only grows as items are read. A row gets cells for the widest item seen so
        // far: in the tests a 2-value row before a 3-value row gets 2 cells, and cnt becomes 3.
        columns = std::max(columns, item.Values.size());
        rows += RowHead(*field, item);
        for (size_t column = 0; column < columns; ++column) {
            // Columns beyond the item's own values are given empty inputs.
            const std::string value = column < item.Values.size() ? item.Values[column] : "";
            rows +=
                "<td>" +
                FilterValueInput(context, *field, value, ValueSuffix(static_cast<int>(column))) +
                "</td>";
        }
        rows += "</tr>";
        ids += std::to_string(field->Id) + " ";
    }
    // Four columns for the delete button, name, not and null, then one 250px column per value
    // column.
    std::string colgroup = "<colgroup><col><col><col><col><col width=250px>";
    for (size_t column = 1; column < columns; ++column)
        colgroup += "<col width=250px>";
    colgroup += "</colgroup>";
    // The Fields part carries the hidden cnt and fields inputs alongside the selector, so they are
    // posted with the table.
    return {Buttons(list_url), Controls(context, form),
            FieldSelectorHtml(FilterableFields(form)) + "<input name=cnt value=" +
                std::to_string(columns) + " style=\"display: none\"><input name=fields value=\"" +
                ids + "\" type=text style=\"display: none\">",
            colgroup + rows};
}

std::string ShowFilterPage(host::THtmlShow& page, db::TDBEngine& engine) {
    host::TSession& session = *page.Session;
    // Uses FilterIndex, not FormId: the filtered form may differ from the list the user came from.
    const forms::TovForm& form = ViewableForm(session, session.FilterIndex);
    const std::string list_url = ListUrl(session);
    const host::TSsFormData* data = session.FormDataList.FindFormData(form.Id);
    const TFilterPageParts parts =
        FilterPageParts({engine, session}, form, data ? data->Filter : "", list_url);
    const std::string tabs = host::MenuTabs(page);
    // Posting goes back through the list URL with fltok set to the form id, which reaches
    // PostFilter.
    const std::string action = list_url + "&fltok=" + std::to_string(form.Id);
    return host::FillTemplateFile("filterform.html", {{"[title]", form.FormCaption},
                                                      {"[tabs]", tabs},
                                                      {"[action]", action},
                                                      {"[buttons]", parts.Buttons},
                                                      {"[controls]", parts.Controls},
                                                      {"[fields]", parts.Fields},
                                                      {"[content]", parts.Content}});
}

std::string PostFilter(host::THtmlShow& page) {
    host::TSession& session = *page.Session;
    const forms::TovForm& form = ViewableForm(session, session.FilterIndex);
    // A new filter sends the list back to page 1.
    session.Page = 1;
    host::TSsFormData& data = FormData(session, form.Id);
    // Cleared before anything is read, so a post without a usable count leaves no filter at all.
    data.Filter.clear();
    // The redirect omits the page, unlike ListUrl.
    const std::string answer = host::RedirectPage("?fm=" + std::to_string(session.FormId));
    const host::TRequest& request = *page.Request;
    const std::optional<int> count = host::ReadInteger(request.ContentField("cnt"));
    if (!count || *count == 0)
        return answer;
    // Every value column sends at least one field, so a larger count is not a real table.
    const int columns = std::min<int>(*count, static_cast<int>(request.ContentFields.size()));
    std::vector<TFilterItem> items;
    for (const std::string& id_text : support::SplitByChar(request.ContentField("fields"), ' ')) {
        const int id = ReadId(id_text);
        const forms::TovField* field = forms::FindField(form, id);
        // Ids not on the form are dropped, as are their posted values.
        if (!field)
            continue;
        const std::string name = std::to_string(id);
        // Only the exact value "1" sets a flag.
        items.push_back({id, request.ContentField("not" + name) == "1",
                         request.ContentField("null" + name) == "1",
                         PostedValues(request, *field, columns)});
    }
    // With no rows this still writes the bare "FILTER:" prefix, which FilterCondition turns into
    // no condition.
    data.Filter = WriteFilterText(items);
    return answer;
}

std::string ApplyFilterPreset(host::THtmlShow& page) {
    host::TSession& session = *page.Session;
    // Uses FormId, the list's form, whose Filters hold the presets.
    const forms::TovForm& form = ViewableForm(session, session.FormId);
    const int index = session.PresetIndex;
    // Negative indexes and indexes at or past the end are refused before any session state
    // changes.
    if (index < 0 || index >= static_cast<int>(form.Filters.size())) {
        throw host::ENotFound("filter preset " + std::to_string(index));
    }
    session.Page = 1;
    const std::string& line = form.Filters[static_cast<size_t>(index)];
    // A preset line is "name=text", such as "Cheap=FILTER:15|0|0| .. 10;"; the text after the
    // first '=' becomes the filter, and a line without '=' clears it.
    const size_t equals = line.find('=');
    FormData(session, form.Id).Filter = equals == std::string::npos ? "" : line.substr(equals + 1);
    return host::RedirectPage("?fm=" + std::to_string(session.FormId));
}

}  // namespace filters
