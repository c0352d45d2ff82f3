/*
 * Builds the table of a child form's rows inside the edit page of their parent record.
 * ChildGridHtml finds the child form by the grid's Id and checks the view right. It then writes
 * the head from the child's grid 0, the rows from a query on the child table limited to the
 * parent's id and the role's record condition, and an Append button. While rows are written,
 * page.GridData points at the open query so that cell renderers can read the current row. Edit
 * links and the Append button both start from the same PageUrl(session, 3) and add the child's
 * table id.
 */
#include "pages/child_grid.h"

#include <memory>

#include "db/db_engine.h"
#include "db/query.h"
#include "forms/components.h"
#include "forms/field_values.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/html_show.h"
#include "host/session.h"
#include "pages/controls.h"
#include "pages/record_cells.h"
#include "pages/role_condition.h"
#include "support/strconsts.h"
#include "users/user_manager.h"

namespace pages {

namespace {

using support::Tr;

// The first field of the page's record is used when the record exists, is not empty and has at
// least one field; otherwise the session's current record id is turned into text.
std::string ParentRecordId(const host::THtmlShow& page) {
    if (page.Record && !page.Record->IsEmpty() && page.Record->FieldCount() > 0) {
        return page.Record->Fields(0).AsString();
    }
    return std::to_string(page.Session->CurrentRecId());
}

// The leading col and empty th belong to the edit-link column. Without a list grid only that
// column is written. The tbody is left open here for RowsHtml and is closed by ChildGridHtml.
std::string HeadHtml(const forms::TovForm& child, const forms::TovGrid* list_grid) {
    std::string html = "<table><colgroup><col>";
    if (list_grid) {
        html += GridColumnsHtml(*list_grid);
    }
    html += "</colgroup><thead><tr><th></th>";
    if (list_grid) {
        html += GridHeadCellsHtml(child, *list_grid, TGridPlace::ChildGrid);
    }
    return html + "</tr></thead><tbody>";
}

// The parent's "pid" is qualified: a joined lookup form may be a child table with its own.
// The role's record filter holds here as on the child form's own list: a row the role may not
// see is not shown, and a filter that cannot be read shows no row.
std::string RowsSql(TRenderContext& context, forms::TovForm& child, const forms::TovGrid* list_grid,
                    const std::string& parent_id) {
    std::string sql = forms::FormListSelectSql(child, 0, 0) + " where " +
                      forms::TableName(child.Id) + ".pid=" + parent_id;
    const TRoleCondition role = RoleRecordCondition(*context.Page.Session, context.Engine, child);
    // Appending 1=0 keeps the statement runnable while it matches nothing.
    if (role.Error) {
        sql += " and 1=0";
    } else if (!role.Sql.empty()) {
        sql += " and " + role.Sql;
    }
    if (list_grid) {
        sql += forms::GridOrderClause(child, *list_grid);
    }
    return sql;
}

std::string RowsHtml(TRenderContext& context, forms::TovForm& child,
                     const forms::TovGrid* list_grid, const std::string& edit_url) {
    host::THtmlShow& page = context.Page;
    const std::unique_ptr<db::TQuery> rows =
        context.Engine.OpenQuery(RowsSql(context, child, list_grid, ParentRecordId(page)));
    forms::SetFormDisplayFormats(*page.Session->FormManager, child, *rows);
    std::string html;
    page.GridData = rows.get();
    int number = 1;
    // number counts rows from 1, so odd rows get a plain tr and even rows get class alt; for
    // example, row 2 gives 2 % 2 == 0, which is alt.
    for (rows->First(); !rows->Eof(); rows->Next(), ++number) {
        html += number % 2 == 1 ? "<tr>" : "<tr class=alt>";
        // The edit link's cell is left open, as the page has always written it.
        html += "<td><a class=edit href=\"" + edit_url + "&tbl=" + std::to_string(child.Id) +
                "&row=" + rows->FieldByName("id").AsString() + "\">" + Tr(support::rs::edit) +
                "</a>";
        if (list_grid) {
            html += RecordRowCellsHtml(page, child, *list_grid, *rows, TGridPlace::ChildGrid);
        }
        html += "</tr>";
    }
    // Cleared before rows goes out of scope and frees the query, so the page never keeps a pointer
    // to it.
    page.GridData = nullptr;
    return html;
}

}  // namespace

std::string ChildGridHtml(TRenderContext& context, const forms::TovGrid& grid) {
    host::THtmlShow& page = context.Page;
    host::TSession& session = *page.Session;
    forms::TovForm* child = session.FormManager->FindForm(grid.Id);
    if (!child) {
        return {};
    }
    std::string html =
        "<div style=\"border: 1px solid; overflow: auto; " + PositionCss(grid) + "\">";
    if (!session.UserManager->MayView(child->Id)) {
        return html + "</div>";
    }
    // Grid 0 serves as the child's list grid and may be null; it decides the columns, the cells
    // and the sort order.
    const forms::TovGrid* list_grid = forms::FindGrid(*child, 0);
    const std::string edit_url = PageUrl(session, 3);
    html += HeadHtml(*child, list_grid);
    html += RowsHtml(context, *child, list_grid, edit_url);
    html += "</tbody></table><br>&nbsp;<input type=button value=\"" + Tr(support::rs::append) +
            "\" onclick=\"location.href='" + edit_url + "&tbl=" + std::to_string(child->Id) +
            "&new'\"";
    if (!page.CanEdit || !page.ParentEditable) {
        html += " disabled ";
    }
    return html + "></div>";
}

}  // namespace pages
