#pragma once
// Readers of the two XML documents the designer keeps in ov_users: the users document and
// the roles document. Only element and attribute names matter; elements are taken in
// document order wherever they sit, and unknown elements are skipped.

#include <stdexcept>
#include <string_view>

#include "users/rights.h"
#include "users/user_list.h"

namespace users {

// The users or roles data cannot be read: a document that is not well-formed XML, or an
// integer attribute that is not a decimal number. The message names the document.
class EUserDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends one user per "user" element. An empty or blank document holds no users.
void ReadUsersDocument(std::string_view xml, TovUserList& users);

// Appends the roles, with their form, control and report rights. An empty or blank document
// holds no roles.
void ReadRolesDocument(std::string_view xml, TovRoleList& roles);

}  // namespace users
