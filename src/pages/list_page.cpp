/*
 * Builds the record list page of a form and the condition that decides which records it lists.
 * ShowListPage checks the view right and writes the buttons and table head. ListCondition then
 * joins the user's filter, the child forms' filters as exists subqueries, and the role's record
 * filter with " and ". The condition is stored as the form's FilterSql before rows are read.
 * RecordRowsHtml lists one page of records and exposes the open query through page.GridData while
 * its cells render. A role filter that cannot be translated replaces the whole condition with one
 * matching no row, and its message is shown instead of rows and pager.
 */
#include "pages/list_page.h"

#include <memory>
#include <vector>

#include "db/db_engine.h"
#include "db/query.h"
#include "filters/filter_sql.h"
#include "filters/filter_text.h"
#include "forms/components.h"
#include "forms/field_values.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/errors.h"
#include "host/html_show.h"
#include "host/page_frame.h"
#include "host/session.h"
#include "pages/page_url.h"
#include "pages/pager.h"
#include "pages/record_cells.h"
#include "pages/role_condition.h"
#include "support/strconsts.h"
#include "users/user_manager.h"

namespace pages {

namespace {

using support::Tr;

constexpr std::string_view kAnd = " and ";

// A list whose role filter could not be read keeps this as its condition, so that nothing
// working from the form's FilterSql sees records the role would hide.
constexpr std::string_view kNoRecords = "1=0";

// Returns the session's data for the form, creating an empty entry on first use, so a form never
// filtered yields that fresh entry's filter.
host::TSsFormData& FormData(host::TSession& session, int form_id) {
    if (host::TSsFormData* data = session.FormDataList.FindFormData(form_id)) {
        return *data;
    }
    return session.FormDataList.AddFormData(form_id);
}

// The form itself comes first, then its child forms in sorted order; each option value is a form
// id, which the Filter button appends as "&flt=".
std::string FilterTargetsHtml(const host::TSession& session, const forms::TovForm& form) {
    forms::TFormList children(support::TListOrder::Sorted);
    session.FormManager->GetChildForms(form.Id, children);
    std::string html = "<select id=filters>";
    html += "<option value=" + std::to_string(form.Id) + ">" + form.FormCaption + "</option>";
    for (const auto& item : children) {
        html += "<option value=" + std::to_string(item.Object->Id) + ">" +
                item.Object->FormCaption + "</option>";
    }
    return html + "</select>&nbsp;";
}

// Returns "" without presets. Each option's text is the preset line up to its first '=' (a line
// without '=' shows whole), and its value is the line's index, sent as "&fltpr=".
std::string PresetsHtml(const forms::TovForm& form, const std::string& list_url) {
    if (form.Filters.empty()) {
        return {};
    }
    std::string html = "&nbsp;<select onchange=\"location.href='" + list_url +
                       "&fltpr=' + this.options[this.selectedIndex].value\">" +
                       "<option value=\"\">" + Tr(support::rs::filterpresets) + "</option>";
    for (size_t index = 0; index < form.Filters.size(); ++index) {
        const std::string& line = form.Filters[index];
        html += "<option value=" + std::to_string(index) + ">" + line.substr(0, line.find('=')) +
                "</option>";
    }
    return html + "</select>";
}

// Callers pass only non-empty parts: {"a","b","c"} gives "a and b and c", {} gives "".
std::string JoinAnd(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) {
            text += kAnd;
        }
        text += part;
    }
    return text;
}

// The first 100px column holds the edit links; without a grid it is the only column.
std::string TableHead(const forms::TovForm& form, const forms::TovGrid* grid) {
    std::string html = "<colgroup><col width=100px>";
    if (grid) {
        html += GridColumnsHtml(*grid);
    }
    html += "</colgroup><thead><tr><th></th>";
    if (grid) {
        html += GridHeadCellsHtml(form, *grid, TGridPlace::ListPage);
    }
    return html + "</tr></thead><tbody>";
}

// The offset counts whole pages before this one: if kListPageSize were 20, page 3 would start at
// record 40. The where clause comes before the grid's order clause.
std::string ListSelectSql(const forms::TovForm& form, const forms::TovGrid* grid,
                          const std::string& condition, int page) {
    std::string sql = forms::FormListSelectSql(form, (page - 1) * kListPageSize, kListPageSize);
    if (!condition.empty()) {
        sql += " where " + condition;
    }
    if (grid) {
        sql += forms::GridOrderClause(form, *grid);
    }
    return sql;
}

std::string RecordRowsHtml(host::THtmlShow& page, db::TDBEngine& engine, const forms::TovForm& form,
                           const forms::TovGrid* grid, const std::string& condition) {
    host::TSession& session = *page.Session;
    const std::unique_ptr<db::TQuery> data =
        engine.OpenQuery(ListSelectSql(form, grid, condition, session.Page));
    forms::SetFormDisplayFormats(*session.FormManager, form, *data);
    const std::string list_url = PageUrl(session, 2);
    std::string html;
    // GridData points at the open query only while rows render and is reset after the loop, before
    // the query is destroyed.
    page.GridData = data.get();
    int number = 1;
    for (data->First(); !data->Eof(); data->Next(), ++number) {
        // Numbering starts at 1, so odd rows are plain and even rows get class alt.
        html += number % 2 == 1 ? "<tr>" : "<tr class=alt>";
        html += "<td><a class=edit href=\"" + list_url +
                "&rec=" + data->FieldByName("id").AsString() + "\">" + Tr(support::rs::edit) +
                "</a></td>";
        if (grid) {
            html += RecordRowCellsHtml(page, form, *grid, *data, TGridPlace::ListPage);
        }
        html += "</tr>";
    }
    page.GridData = nullptr;
    return html;
}

}  // namespace

std::string ListButtonsHtml(host::TSession& session, const forms::TovForm& form, bool may_append) {
    const std::string list_url = PageUrl(session, 2);
    std::string html = "<input type=button value=\"" + Tr(support::rs::append) +
                       "\" onclick=\"location.href='" + list_url + "&new'\"";
    if (!may_append) {
        html += " disabled ";
    }
    html += ">&nbsp;";
    html += FilterTargetsHtml(session, form);
    html += "<input type=button value=\"" + Tr(support::rs::filter) +
            "\" onclick=\"location.href='" + list_url +
            "&flt='+document.getElementById('filters').options[document.getElementById('filters')"
            ".selectedIndex].value\">";
    html += PresetsHtml(form, list_url);
    html += "&nbsp;<input type=button value=\"" + Tr(support::rs::sort) +
            "\" onclick=\"location.href='" + list_url + "&sort'\">";
    return html;
}

// Each child whose session filter translates to a non-empty condition adds "exists (select
// <child>.id from <child> where <child>.pid=<parent>.id and <condition>)". A parent is thus listed
// only when it has a matching child for every filtered child form.
std::string ChildFilterConditions(host::TSession& session, const forms::TovForm& form) {
    forms::TFormList children;
    session.FormManager->GetChildForms(form.Id, children);
    std::vector<std::string> parts;
    for (const auto& item : children) {
        const forms::TovForm& child = *item.Object;
        const std::string condition =
            filters::FilterCondition(child, FormData(session, child.Id).Filter);
        if (condition.empty()) {
            continue;
        }
        const std::string table = forms::TableName(child.Id);
        parts.push_back("exists (select " + table + ".id from " + table + " where " + table +
                        ".pid=" + forms::TableName(form.Id) + ".id and " + condition + ")");
    }
    return JoinAnd(parts);
}

TListCondition ListCondition(host::TSession& session, db::TDBEngine& engine, forms::TovForm& form) {
    std::vector<std::string> parts;
    if (std::string user = filters::FilterCondition(form, FormData(session, form.Id).Filter);
        !user.empty()) {
        parts.push_back(std::move(user));
    }
    if (std::string children = ChildFilterConditions(session, form); !children.empty()) {
        parts.push_back(std::move(children));
    }
    TRoleCondition role = RoleRecordCondition(session, engine, form);
    // A role filter error discards the user and child filters as well, so the list and FilterSql
    // match no record.
    if (role.Error) {
        return {std::string(kNoRecords), std::move(role.Error)};
    }
    if (!role.Sql.empty()) {
        parts.push_back(std::move(role.Sql));
    }
    return {JoinAnd(parts), std::nullopt};
}

std::string ShowListPage(host::THtmlShow& page, db::TDBEngine& engine) {
    host::TSession& session = *page.Session;
    forms::TovForm* form = session.FormManager->FindForm(session.FormId);
    if (!form) {
        throw host::ENotFound("Form not found: " + std::to_string(session.FormId));
    }
    const users::TovUserManager& rights = *session.UserManager;
    if (!rights.MayView(form->Id)) {
        return host::AccessDeniedPage();
    }
    const std::string buttons = ListButtonsHtml(session, *form, rights.MayAppend(form->Id));
    const forms::TovGrid* grid = forms::FindGrid(*form, 0);
    std::string table = TableHead(*form, grid);
    const TListCondition condition = ListCondition(session, engine, *form);
    // Stored before rows are read, and also on error as the no-record condition, so pages working
    // on the records listed use exactly this condition.
    FormData(session, form->Id).FilterSql = condition.Sql;
    std::string pager;
    // On error the message takes the place of the rows, and the pager stays empty.
    if (condition.RoleFilterError) {
        table += "<tr><td>" + *condition.RoleFilterError + "</td></tr>";
    } else {
        table += RecordRowsHtml(page, engine, *form, grid, condition.Sql);
        pager = PagerHtml(PageUrl(session, 1), session.Page,
                          CountRecords(engine, *form, condition.Sql), kListPageSize);
    }
    table += "</tbody>";
    const std::string tabs = host::MenuTabs(page);
    const std::string last_edited = host::LastEditedBar(session);
    return host::FillTemplateFile("form.html", {{"[title]", form->FormCaption},
                                                {"[tabs]", tabs},
                                                {"[buttons]", buttons},
                                                {"[lasteditrecords]", last_edited},
                                                {"[pages]", pager},
                                                {"[content]", table}});
}

}  // namespace pages
