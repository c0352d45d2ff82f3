/*
 * Loads the users and roles documents from the first row of ov_users and answers the rights
 * questions for the current user. Each question follows CurrentUserId to CurrentUser, then to
 * CurrentRole, then to the role's form, control or report right. A missing link gives nullptr,
 * which the May and Control checks read as allowed and the condition getters read as no condition.
 * Both loaders clear the lists before reading, so a failure leaves them empty.
 */
#include "users/user_manager.h"

#include <memory>

#include "db/db_engine.h"
#include "db/query.h"

namespace users {
namespace {

// A NULL blob reads as an empty document.
std::string DocumentOf(const db::TField& field) {
    // AsBytes is called only for a non-null field.
    return field.IsNull() ? std::string() : field.AsBytes();
}

}  // namespace

void TovUserManager::Load(db::TDBEngine& engine) {
    // The lists are cleared before the query, so a throwing OpenQuery or an empty table leaves no
    // users from an earlier load.
    Users.Clear();
    Roles.Clear();
    const std::unique_ptr<db::TQuery> query =
        engine.OpenQuery("select id, users, roles from ov_users");
    query->First();
    if (query->Eof())
        return;
    // Column 0 is the id, and columns 1 and 2 hold the users and roles documents. Rows after the
    // first are never read.
    LoadDocuments(DocumentOf(query->Fields(1)), DocumentOf(query->Fields(2)));
}

void TovUserManager::LoadDocuments(std::string_view users_xml, std::string_view roles_xml) {
    Users.Clear();
    Roles.Clear();
    try {
        ReadUsersDocument(users_xml, Users);
        ReadRolesDocument(roles_xml, Roles);
    } catch (...) {
        Users.Clear();
        Roles.Clear();
        throw;
    }
}

const TovRole* TovUserManager::CurrentRole() const {
    const TovUser* user = CurrentUser();
    return user != nullptr ? Roles.FindRole(user->RoleId) : nullptr;
}

void TovUserManager::SortedUserNames(TUserNameList& list) const {
    list.Clear();
    for (const TovUser& user : Users.Items()) {
        // The object points into the owned Users list and stays valid until that list is cleared.
        list.Add(user.Name, &user);
    }
    // The sort is stable, so users whose names are equal ignoring case keep their order in Users.
    // The default argument leaves the list's sorted flag as it was.
    list.Sort();
}

const TovFormRight* TovUserManager::FormRightOf(int form_id) const {
    const TovRole* role = CurrentRole();
    return role != nullptr ? role->FormRights.FindFormRight(form_id) : nullptr;
}

const TovControlRight* TovUserManager::ControlRightOf(int form_id,
                                                      std::string_view control_name) const {
    const TovFormRight* form_right = FormRightOf(form_id);
    return form_right != nullptr ? form_right->ControlRights.FindControlRight(control_name)
                                 : nullptr;
}

bool TovUserManager::MayView(int form_id) const {
    const TovFormRight* right = FormRightOf(form_id);
    // A missing user, role or form right gives true, because no entry means allowed.
    return right == nullptr || right->Visible;
}

bool TovUserManager::MayAppend(int form_id) const {
    const TovFormRight* right = FormRightOf(form_id);
    return right == nullptr || right->Adding;
}

bool TovUserManager::MayEdit(int form_id) const {
    const TovFormRight* right = FormRightOf(form_id);
    return right == nullptr || right->Editing;
}

bool TovUserManager::MayDelete(int form_id) const {
    const TovFormRight* right = FormRightOf(form_id);
    return right == nullptr || right->Deleting;
}

bool TovUserManager::MayViewReport(int report_id) const {
    const TovRole* role = CurrentRole();
    const TovReportRight* right =
        role != nullptr ? role->ReportRights.FindReportRight(report_id) : nullptr;
    return right == nullptr || right->Visible;
}

bool TovUserManager::ControlVisible(int form_id, std::string_view control_name) const {
    // The empty name is checked before any lookup, so it stays visible whatever control rights
    // exist.
    if (control_name.empty())
        return true;
    const TovControlRight* right = ControlRightOf(form_id, control_name);
    return right == nullptr || right->Visible;
}

bool TovUserManager::ControlEditable(int form_id, std::string_view control_name) const {
    const TovControlRight* right = ControlRightOf(form_id, control_name);
    return right == nullptr || right->Editing;
}

std::string TovUserManager::SelCondOf(int form_id) const {
    const TovFormRight* right = FormRightOf(form_id);
    // Returns a copy; an empty text means the role sets no condition.
    return right != nullptr ? right->SelCond : std::string();
}

std::string TovUserManager::EditCondOf(int form_id) const {
    const TovFormRight* right = FormRightOf(form_id);
    return right != nullptr ? right->EditCond : std::string();
}

std::string TovUserManager::DelCondOf(int form_id) const {
    const TovFormRight* right = FormRightOf(form_id);
    return right != nullptr ? right->DelCond : std::string();
}

bool TovUserManager::SelCondForLookups(int form_id) const {
    const TovFormRight* right = FormRightOf(form_id);
    // Without a form right there is no SelCond to apply, so the answer is false.
    return right != nullptr && right->ApplySelCondToObj;
}

}  // namespace users
