#pragma once
// The application's users as the designer stores them in the users document.

#include <string>
#include <string_view>

#include "support/utf8_string_list.h"
#include "users/owned_list.h"

namespace users {

struct TovUser {
    int Id = 0;
    std::string Name;
    // MD5 digest of the user's password as 32 lower-case hexadecimal digits (the designer's
    // form); never the password itself.
    std::string Password;
    int RoleId = 0;
};

class TovUserList : public TOwnedList<TovUser> {
public:
    // Appends a user whose `Id` is one more than the largest in the list.
    TovUser& AddUser() {
        const int id = NextId();
        TovUser& user = Add();
        user.Id = id;
        return user;
    }
    const TovUser* FindUser(int id) const {
        return FindFirst([id](const TovUser& user) { return user.Id == id; });
    }
    // The first user with that name, ignoring letter case as the login list does.
    const TovUser* FindUserByName(std::string_view name) const {
        return FindFirst(
            [name](const TovUser& user) { return support::Utf8SameText(user.Name, name); });
    }
};

}  // namespace users
