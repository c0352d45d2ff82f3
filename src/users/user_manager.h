#pragma once
// TovUserManager: the users and roles of the application and the rights questions every page
// asks. The program keeps one manager loaded at start for the login and the menu, and each
// session loads its own at login, so role changes made in the designer act at the next login.
//
// A form, control or report for which the current user's role has no entry is fully allowed,
// and so is everything when no user is logged in (login by the server password), when the
// user is not found or when the user's role is not found.
//
// The manager owns its users and roles; pointers it hands out (CurrentUser, the objects of
// SortedUserNames) stay valid until the next Load or the manager's end.

#include <string>
#include <string_view>

#include "support/utf8_string_list.h"
#include "users/rights.h"
#include "users/user_list.h"
#include "users/users_xml.h"

namespace db {
class TDBEngine;
}

namespace users {

// CurrentUserId of a manager nobody has logged in to.
inline constexpr int kNoUserId = -1;

using TUserNameList = support::TUtf8StringList<const TovUser*>;

class TovUserManager {
public:
    int CurrentUserId = kNoUserId;
    TovRoleList Roles;
    TovUserList Users;

    // Reads the first row of ov_users: the users document from its "users" column, the roles
    // document from its "roles" column. No row leaves both lists empty. A database error
    // (db::EDatabaseError) or unreadable data (EUserDataError) passes on and leaves both
    // lists empty, so a half-read roles document never grants what the rest would refuse.
    void Load(db::TDBEngine& engine);
    // The same from the two documents' texts.
    void LoadDocuments(std::string_view users_xml, std::string_view roles_xml);

    const TovUser* CurrentUser() const { return Users.FindUser(CurrentUserId); }
    // The current user's role, or nullptr.
    const TovRole* CurrentRole() const;

    // Replaces the list's items by the users' names, each with its user, in name order
    // ignoring letter case.
    void SortedUserNames(TUserNameList& list) const;

    bool MayView(int form_id) const;
    bool MayAppend(int form_id) const;
    bool MayEdit(int form_id) const;
    bool MayDelete(int form_id) const;
    bool MayViewReport(int report_id) const;
    // True for an empty name (a component without a name cannot be restricted).
    bool ControlVisible(int form_id, std::string_view control_name) const;
    bool ControlEditable(int form_id, std::string_view control_name) const;
    // The role's record conditions for the form; empty when it has none.
    std::string SelCondOf(int form_id) const;
    std::string EditCondOf(int form_id) const;
    std::string DelCondOf(int form_id) const;
    // Whether the role's record filter also limits lookup lists pointing at the form.
    bool SelCondForLookups(int form_id) const;

private:
    const TovFormRight* FormRightOf(int form_id) const;
    const TovControlRight* ControlRightOf(int form_id, std::string_view control_name) const;
};

}  // namespace users
