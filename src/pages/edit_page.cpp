/*
 * Builds the edit page of one record, plus the address checks that the other record pages share.
 * ShowEditPage first confirms that the requested form, record and child row belong together and
 * are viewable. It then opens the record into the page builder, computes calculated labels, fills
 * the tab order, sets CanEdit, CanDelete and ParentEditable, and renders buttons, messages and
 * controls. A TEditPageCleanup guard, created first, releases the record and tab fields and clears
 * the session's save and delete messages on every exit, exceptions included. Order matters: rights
 * must be set before the buttons are written, and controls must be rendered before CssRules reads
 * the collected styles.
 */
#include "pages/edit_page.h"

#include <memory>
#include <vector>

#include "db/db_engine.h"
#include "db/query.h"
#include "expr/evaluate.h"
#include "expr/record_conditions.h"
#include "forms/components.h"
#include "forms/field_values.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/errors.h"
#include "host/html_show.h"
#include "host/page_frame.h"
#include "host/session.h"
#include "pages/child_grid.h"
#include "pages/controls.h"
#include "pages/role_condition.h"
#include "support/strconsts.h"
#include "users/user_manager.h"

namespace pages {

namespace {

using support::Tr;

// Whatever happens while the page is built, the record is released and the messages of the
// last save or delete are gone afterwards: they are shown once.
class TEditPageCleanup {
public:
    // The guard only refers to the page builder, which must outlive it; as the first local of
    // ShowEditPage it is destroyed last.
    explicit TEditPageCleanup(host::THtmlShow& page) : page_(page) {}
    ~TEditPageCleanup() {
        page_.Record.reset();
        page_.TabFields.clear();
        // Messages are cleared even when the access-denied page is returned or an exception
        // leaves, so a message is never shown on two pages.
        page_.Session->Errors.clear();
        page_.Session->DeleteError.clear();
    }
    TEditPageCleanup(const TEditPageCleanup&) = delete;
    TEditPageCleanup& operator=(const TEditPageCleanup&) = delete;

private:
    host::THtmlShow& page_;
};

// Strips only the last extension, and only when its dot lies after the last slash or backslash:
// "rep/inv.rtf" gives "rep/inv", "a.tar.gz" gives "a.tar", "rep/a.b/c" stays whole.
std::string WithoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return name;
    }
    return name.substr(0, dot);
}

// Returns "" for a form without print templates. Each option's value is its index in
// form.Templates, which the Print button appends as "&print=" from the first HTML form on the
// page.
std::string PrintChoiceHtml(const host::TSession& session, const forms::TovForm& form) {
    if (form.Templates.empty()) {
        return {};
    }
    std::string html = "&nbsp;<select id=tmplts>";
    for (size_t index = 0; index < form.Templates.size(); ++index) {
        html += "<option value=" + std::to_string(index) + ">" +
                WithoutExtension(form.Templates[index]) + "</option>";
    }
    html += "</select>&nbsp;<input type=button value=\"" + Tr(support::rs::print) +
            "\" onclick=\"location.href='" + PageUrl(session, 3) +
            "&print='+document.forms[0].tmplts.options[document.forms[0].tmplts.selectedIndex]"
            ".value\">";
    return html;
}

// An empty result throws host::ENotFound, so the page never renders without a record; display
// formats are set so ValueText shows numbers and times as their columns are designed.
std::unique_ptr<db::TQuery> OpenRecord(host::TSession& session, db::TDBEngine& engine,
                                       const forms::TovForm& form, int rec_id) {
    std::unique_ptr<db::TQuery> record =
        engine.OpenQuery(forms::FormSelectSql(form, 0, 0) + " where " + forms::TableName(form.Id) +
                         ".id=" + std::to_string(rec_id));
    if (record->IsEmpty()) {
        throw host::ENotFound("Record not found: " + std::to_string(rec_id));
    }
    forms::SetFormDisplayFormats(*session.FormManager, form, *record);
    return record;
}

// Label evaluation errors do not stop the page; they join the session's Errors, so EditErrorsHtml,
// called later, shows them with the save messages.
void ComputeLabels(host::THtmlShow& page, db::TDBEngine& engine, forms::TovForm& form) {
    host::TSession& session = *page.Session;
    std::vector<std::string> errors;
    expr::CalcLabels(expr::TEvalContext{&session, &engine, &form, page.Record.get(),
                                        std::to_string(session.RecId)},
                     &errors);
    for (std::string& error : errors) {
        session.Errors.push_back({std::move(error), 0});
    }
}

// Editing needs both the edit right and the edit condition holding for this record. ParentEditable
// stays true for a top-level form (PId 0); for a child form it also needs the edit right on the
// parent and the parent record session.RecId passing its edit condition. Delete further requires
// CanEdit, so a record that cannot be edited is never deletable.
void SetRecordRights(host::THtmlShow& page, db::TDBEngine& engine, forms::TovForm& form) {
    host::TSession& session = *page.Session;
    const users::TovUserManager& rights = *session.UserManager;
    page.CanEdit =
        rights.MayEdit(form.Id) &&
        expr::ConditionHolds(session, engine, form, page.Record.get(), rights.EditCondOf(form.Id));
    page.ParentEditable = true;
    if (form.PId > 0) {
        page.ParentEditable = rights.MayEdit(form.PId) &&
                              expr::RecordConditionHolds(session, engine, form.PId, session.RecId,
                                                         expr::TRecordCondition::Edit);
    }
    page.CanDelete =
        page.CanEdit && rights.MayDelete(form.Id) &&
        expr::ConditionHolds(session, engine, form, page.Record.get(), rights.DelCondOf(form.Id));
}

std::string ContentHtml(host::THtmlShow& page, db::TDBEngine& engine, forms::TovForm& form) {
    // Only child grids get a hook; query grids on this page render nothing.
    TRenderContext context{page, engine, ChildGridHtml, nullptr};
    return "<div class=" + StyleClass(page, form) +
           " style=\"position: relative; width: " + std::to_string(form.Width) +
           "px; height: " + std::to_string(form.Height) + "px; \">" +
           RenderChildren(context, form) + "</div>";
}

}  // namespace

// A translation error admits nothing, and an empty role filter admits every record without a
// query. Otherwise the record passes only when the select restricted to both its id and the role
// condition returns a row.
bool RecordInRoleFilter(host::TSession& session, db::TDBEngine& engine, forms::TovForm& form,
                        int rec_id) {
    const TRoleCondition role = RoleRecordCondition(session, engine, form);
    if (role.Error) {
        return false;
    }
    if (role.Sql.empty()) {
        return true;
    }
    const std::string table = forms::TableName(form.Id);
    const std::unique_ptr<db::TQuery> found =
        engine.OpenQuery(forms::FormSelectSql(form, 0, 0) + " where " + table +
                         ".id=" + std::to_string(rec_id) + " and " + role.Sql);
    return !found->IsEmpty();
}

bool RecordViewable(host::TSession& session, db::TDBEngine& engine, int form_id, int rec_id) {
    forms::TovForm* form = session.FormManager->FindForm(form_id);
    return form && session.UserManager->MayView(form_id) &&
           RecordInRoleFilter(session, engine, *form, rec_id);
}

// Without a child table, only a top-level form passes, with either no record (RecId 0) or a
// viewable one. With a child table, the child must be a direct child of the page's form and the
// parent record viewable. Row 0 is a new row. A missing row passes so the page can report it as
// not found. An existing row must point to RecId through its pid and be viewable itself.
bool RecordAddressAllowed(host::TSession& session, db::TDBEngine& engine) {
    const forms::TovForm* form = session.FormManager->FindForm(session.FormId);
    if (!form) {
        return false;
    }
    if (session.TableId == 0) {
        return form->PId == 0 &&
               (session.RecId == 0 || RecordViewable(session, engine, form->Id, session.RecId));
    }
    const forms::TovForm* child = session.FormManager->FindForm(session.TableId);
    if (!child || child->PId != form->Id ||
        !RecordViewable(session, engine, form->Id, session.RecId)) {
        return false;
    }
    if (session.Row == 0) {
        return true;  // a new row of this record
    }
    const std::unique_ptr<db::TQuery> row =
        engine.OpenQuery("select pid from " + forms::TableName(child->Id) +
                         " where id=" + std::to_string(session.Row));
    if (row->IsEmpty()) {
        return true;  // nothing to reach; the page answers that it is not found
    }
    // Compares as text: pid "12" matches RecId 12.
    return row->Fields(0).AsString() == std::to_string(session.RecId) &&
           RecordViewable(session, engine, child->Id, session.Row);
}

// A child row uses different URL kinds for Back and Delete than a top-level record. OK and Delete
// are both disabled under a non-editable parent, so a child row there is read-only.
std::string EditButtonsHtml(const host::THtmlShow& page, const forms::TovForm& form) {
    const host::TSession& session = *page.Session;
    const bool child_row = session.TableId != 0;
    const std::string back_url = PageUrl(session, child_row ? 3 : 2);
    const std::string edit_url = PageUrl(session, child_row ? 5 : 3);
    std::string html = "<input ";
    if (!page.CanEdit || !page.ParentEditable) {
        html += " disabled ";
    }
    html += "type=submit value=\"" + Tr(support::rs::ok) + "\">&nbsp;";
    html += "<input type=button value=\"" + Tr(support::rs::back) + "\" onclick=\"location.href='" +
            back_url + "'\">&nbsp;";
    html += "<input type=button value=\"" + Tr(support::rs::delete_) +
            "\" onclick=\"location.href='" + edit_url + "&del'\"";
    if (!page.CanDelete || !page.ParentEditable) {
        html += " disabled ";
    }
    html += ">";
    return html + PrintChoiceHtml(session, form);
}

// Each save error ends with "<br>"; the delete error follows without a break. Both empty give "".
std::string EditErrorsHtml(const host::TSession& session) {
    std::string html;
    for (const host::TSaveError& error : session.Errors) {
        html += error.Message + "<br>";
    }
    return html + session.DeleteError;
}

std::string ShowEditPage(host::THtmlShow& page, db::TDBEngine& engine) {
    const TEditPageCleanup cleanup(page);
    // The page state is reset before anything reads or sets it, so nothing from an earlier request
    // leaks in.
    page.ResetPageState();
    host::TSession& session = *page.Session;
    forms::TovForm* form = session.FormManager->FindForm(session.CurrentFormId());
    if (!form) {
        throw host::ENotFound("Form not found: " + std::to_string(session.CurrentFormId()));
    }
    // The address check precedes opening the record, so a record outside the user's rights is
    // never loaded.
    if (!RecordAddressAllowed(session, engine)) {
        return host::AccessDeniedPage();
    }
    page.Record = OpenRecord(session, engine, *form, session.CurrentRecId());
    ComputeLabels(page, engine, *form);
    page.TabFields = forms::GetTabOrderFields(*form);
    // Rights need the opened record for their conditions and must be set before EditButtonsHtml
    // reads them.
    SetRecordRights(page, engine, *form);
    const std::string buttons = EditButtonsHtml(page, *form);
    const std::string errors = EditErrorsHtml(session);
    const std::string action = EditUrl(session) + "&post";
    const std::string content = ContentHtml(page, engine, *form);
    // The style sheet is known only after the controls have been rendered.
    const std::string css = CssRules(page.Styles);
    const std::string tabs = host::MenuTabs(page);
    return host::FillTemplateFile("editform.html", {{"[css]", css},
                                                    {"[title]", form->FormCaption},
                                                    {"[tabs]", tabs},
                                                    {"[action]", action},
                                                    {"[buttons]", buttons},
                                                    {"[errors]", errors},
                                                    {"[content]", content}});
}

}  // namespace pages
