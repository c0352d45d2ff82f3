/*
 * Shows and saves the sort order of a form's record list, which is kept as sort columns on the
 * form's grid at index 0. The page shows each current sort column as a row with a delete button
 * and a descending box. A hidden "fields" input carries the field ids, separated by spaces. On
 * post, those ids and the "desc<id>" boxes rebuild the grid's sort columns in posted order. Both
 * handlers need a viewable form with that grid and lead back to the list URL.
 */
#include "filters/sort_page.h"

#include <optional>
#include <vector>

#include "filters/filter_page.h"
#include "forms/components.h"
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

namespace filters {
namespace {

using support::Tr;
namespace rs = support::rs;

forms::TovGrid& ListGrid(forms::TovForm& form) {
    // The grid at index 0 is taken as the record list; a form without one is answered as not
    // found.
    forms::TovGrid* grid = forms::FindGrid(form, 0);
    if (!grid)
        throw host::ENotFound("list grid of form " + std::to_string(form.Id));
    return *grid;
}

// Every field but pictures may sort the list.
std::vector<forms::TovField*> SortableFields(const forms::TovForm& form) {
    std::vector<forms::TovField*> fields = forms::GetFields(form);
    std::erase_if(fields,
                  [](const forms::TovField* field) { return forms::Is<forms::TovDBImage>(field); });
    return fields;
}

// The cell id "f<id>" and the checkbox name "desc<id>" tie a row to the id listed in the hidden
// fields input, which PostSort reads back.
std::string Row(const forms::TovField& field, bool desc) {
    const std::string id = std::to_string(field.Id);
    return "<tr><td><input type=button value=\"" + Tr(rs::delete_) +
           "\" onclick=\"fieldDel(this)\"></td><td id=f" + id + ">" + field.FieldName +
           "</td><td><input type=checkbox name=desc" + id + " value=1 " + (desc ? "checked" : "") +
           ">" + Tr(rs::desc) + "</td></tr>";
}

std::vector<int> PostedIds(const std::string& text) {
    std::vector<int> ids;
    // A single id that does not read as an integer rejects the whole request.
    for (const std::string& id_text : support::SplitByChar(text, ' ')) {
        const std::optional<int> id = host::ReadInteger(id_text);
        if (!id)
            throw host::EBadRequest("Invalid field id '" + id_text + "'");
        ids.push_back(*id);
    }
    return ids;
}

}  // namespace

TSortPageParts SortPageParts(const forms::TovForm& form, const forms::TovGrid& grid,
                             std::string_view list_url) {
    std::string rows;
    std::string ids;
    for (const auto& sort_col : grid.SortCols) {
        // A sort column that points outside the grid's columns, or at a field the form no longer
        // has, is left out of both the rows and the ids, so the next save drops it.
        if (sort_col->ColumnIndex < 0 || sort_col->ColumnIndex >= grid.Columns.Count())
            continue;
        const forms::TovField* field =
            forms::FindField(form, grid.Columns[sort_col->ColumnIndex]->FieldId);
        if (!field)
            continue;
        rows += Row(*field, sort_col->Desc);
        // Builds ids in the same space-separated form that PostedIds splits, such as "3 7".
        ids += (ids.empty() ? "" : " ") + std::to_string(field->Id);
    }
    // Fills the parts in TSortPageParts order: the buttons, a template of delete and descending
    // cells for a new row, the field picker with the hidden ids, and the table rows.
    return {"<input type=submit value=\"" + Tr(rs::ok) + "\">&nbsp;<input type=button value=\"" +
                Tr(rs::back) + "\" onclick=\"location.href='" + std::string(list_url) + "'\">",
            "<td id=del><input type=button value=\"" + Tr(rs::delete_) +
                "\" onclick=\"fieldDel(this)\"></td><td id=desc><input type=checkbox value=1>" +
                Tr(rs::desc) + "</td>",
            FieldSelectorHtml(SortableFields(form)) + "<input name=fields value=\"" + ids +
                "\" type=text style=\"display: none\">",
            "<colgroup><col><col><col></colgroup>" + rows};
}

std::string ShowSortPage(host::THtmlShow& page) {
    const host::TSession& session = *page.Session;
    forms::TovForm& form = ViewableForm(session, session.FormId);
    const std::string list_url = ListUrl(session);
    const TSortPageParts parts = SortPageParts(form, ListGrid(form), list_url);
    const std::string tabs = host::MenuTabs(page);
    // The form's action appends "&sortok", the name PostSort is registered under, to the list URL.
    return host::FillTemplateFile("sortform.html", {{"[title]", form.FormCaption},
                                                    {"[tabs]", tabs},
                                                    {"[action]", list_url + "&sortok"},
                                                    {"[buttons]", parts.Buttons},
                                                    {"[controls]", parts.Controls},
                                                    {"[fields]", parts.Fields},
                                                    {"[content]", parts.Content}});
}

std::string PostSort(host::THtmlShow& page) {
    const host::TSession& session = *page.Session;
    forms::TovForm& form = ViewableForm(session, session.FormId);
    forms::TovGrid& grid = ListGrid(form);
    const host::TRequest& request = *page.Request;
    // All ids are read before anything changes, so a malformed one leaves the order as it was.
    const std::vector<int> ids = PostedIds(request.ContentField("fields"));
    // Clearing and then re-adding makes the posted order the sort priority. An id with no column
    // in the grid is skipped, and a repeated id adds a second sort column for the same field.
    grid.SortCols.Clear();
    for (const int id : ids) {
        const forms::TovColumn* column = grid.Columns.FindByFieldId(id);
        if (!column)
            continue;
        forms::TovSortCol* sort_col = grid.SortCols.Add();
        sort_col->ColumnIndex = grid.Columns.IndexOf(column);
        // Anything but "1", including a box that was not posted, sorts that field ascending.
        sort_col->Desc = request.ContentField("desc" + std::to_string(id)) == "1";
    }
    return host::RedirectPage(ListUrl(session));
}

}  // namespace filters
