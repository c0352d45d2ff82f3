/*
 * Handles the delete action for the current record of the current form. DeleteRecord first checks
 * rights and record conditions through MayDeleteRecord. It then asks DeleteRefusal for a reason to
 * keep the record and stores that reason, or an empty string, in the session before the delete
 * runs. The redirect target depends on whether a child table is open and whether the delete was
 * refused.
 */
#include "pages/record_delete.h"

#include <algorithm>
#include <memory>

#include "db/db_engine.h"
#include "db/query.h"
#include "expr/record_conditions.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/errors.h"
#include "host/html_show.h"
#include "host/http_text.h"
#include "host/page_frame.h"
#include "host/session.h"
#include "pages/edit_page.h"
#include "pages/page_url.h"
#include "pages/record_save.h"
#include "support/strconsts.h"
#include "users/user_manager.h"

namespace pages {

namespace {

using support::Tr;

bool MayDeleteRecord(host::TSession& session, db::TDBEngine& engine, const forms::TovForm& form,
                     int rec_id) {
    // Deleting needs the record's edit condition as well as its delete condition, and a changeable
    // parent for a child form.
    return session.UserManager->MayDelete(form.Id) && RecordAddressAllowed(session, engine) &&
           expr::RecordConditionHolds(session, engine, form.Id, rec_id,
                                      expr::TRecordCondition::Delete) &&
           expr::RecordConditionHolds(session, engine, form.Id, rec_id,
                                      expr::TRecordCondition::Edit) &&
           ParentMayChange(session, engine, form);
}

// Why the record may not go, or "" when it may.
std::string DeleteRefusal(host::TSession& session, db::TDBEngine& engine,
                          const forms::TovForm& form, int rec_id) {
    // The limited child form check applies only to top-level forms; the returned name fills the
    // message's %s.
    if (form.PId == 0) {
        const std::string limited = expr::FindLimitedChildForm(session, engine);
        if (!limited.empty()) {
            return FormatMessage(Tr(support::rs::deletelimitedmsg), {limited});
        }
    }
    if (IsReferenced(engine, *session.FormManager, form.Id, rec_id)) {
        return Tr(support::rs::cannotdeleterec);
    }
    return {};
}

void ForgetSavedRecord(host::TSession& session, int form_id, int rec_id) {
    host::TSsFormData* data = session.FormDataList.FindFormData(form_id);
    if (!data) {
        return;
    }
    std::erase_if(data->LastEdited,
                  [rec_id](const host::TLastEditedItem& item) { return item.RecId == rec_id; });
}

}  // namespace

bool IsReferenced(db::TDBEngine& engine, const forms::TFormManager& manager, int form_id,
                  int rec_id) {
    for (const auto& form : manager.Forms) {
        for (const forms::TovField* field : forms::GetFields(*form)) {
            const auto* lookup = dynamic_cast<const forms::TovLookupComboBox*>(field);
            // Runs one query for each matching lookup field across all forms, and the first row
            // found ends the search.
            if (!lookup || lookup->SourceTId != form_id || lookup->SourceFId == 0) {
                continue;
            }
            const std::unique_ptr<db::TQuery> found =
                engine.OpenQuery("select id from " + forms::TableName(form->Id) + " where " +
                                 forms::ColumnName(lookup->Id) + "=" + std::to_string(rec_id));
            if (!found->IsEmpty()) {
                return true;
            }
        }
    }
    return false;
}

std::string DeleteRecord(host::THtmlShow& page, db::TDBEngine& engine) {
    host::TSession& session = *page.Session;
    forms::TovForm* form = session.FormManager->FindForm(session.CurrentFormId());
    if (!form) {
        throw host::ENotFound("Form not found: " + std::to_string(session.CurrentFormId()));
    }
    const int rec_id = session.CurrentRecId();
    if (!MayDeleteRecord(session, engine, *form, rec_id)) {
        return host::AccessDeniedPage();
    }
    // Assigned even when empty, so an earlier refusal is cleared after a permitted delete.
    session.DeleteError = DeleteRefusal(session, engine, *form, rec_id);
    const bool refused = !session.DeleteError.empty();
    if (!refused) {
        // Execute commits: the record is gone before the redirect is answered.
        engine.Execute("delete from " + forms::TableName(form->Id) +
                       " where id=" + std::to_string(rec_id) + ";");
    }
    // Inside a child table, a refusal returns to the child row's edit page (level 5) to show
    // DeleteError, and a success goes to the parent's edit page (level 3).
    if (session.TableId != 0) {
        return host::RedirectPage(PageUrl(session, refused ? 5 : 3));
    }
    // Only when no child table is open does a deleted record leave the form's last edited list. A
    // refused delete returns to its edit page (level 3), and a success goes to the list (level 2).
    if (!refused) {
        ForgetSavedRecord(session, form->Id, rec_id);
    }
    return host::RedirectPage(PageUrl(session, refused ? 3 : 2));
}

}  // namespace pages
