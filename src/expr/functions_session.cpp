// Session functions: the logged-in user and role, and the session's variables.

#include <stdexcept>

#include "expr/expr_strings.h"
#include "expr/functions_internal.h"
#include "expr/value_convert.h"
#include "host/session.h"
#include "users/user_manager.h"

namespace expr::fn {

namespace {

// Null when there is no session. USER and ROLE then give an empty string rather than an error.
const users::TovUserManager* UserManagerOf(const TCall& call) {
    const host::TSession* session = call.Builder().Session;
    return session ? session->UserManager.get() : nullptr;
}

// Writing needs a session. SETVAR without one raises varsnotavail, while reading functions handle
// the missing session themselves.
host::TVarList& Variables(const TCall& call) {
    host::TSession* session = call.Builder().Session;
    if (!session) {
        throw std::runtime_error(support::Tr(rs::varsnotavail));
    }
    return session->Vars;
}

}  // namespace

TValue User(const TCall& call) {
    const users::TovUserManager* manager = UserManagerOf(call);
    const users::TovUser* user = manager ? manager->CurrentUser() : nullptr;
    return user ? user->Name : std::string();
}

TValue Role(const TCall& call) {
    const users::TovUserManager* manager = UserManagerOf(call);
    const users::TovRole* role = manager ? manager->CurrentRole() : nullptr;
    return role ? role->Name : std::string();
}

// Overwrites the value when FindVar finds the name (names ignore case, as the tests show) and adds
// a new variable otherwise. The stored value, Null included, is also the result, so calls can
// nest.
TValue SetVar(const TCall& call) {
    const std::string name = ValueToText(call.Arg(0));
    host::TVarList& variables = Variables(call);
    if (host::TVrData* variable = variables.FindVar(name)) {
        variable->Value = call.Arg(1);
    } else {
        variables.AddVar(name, call.Arg(1));
    }
    return call.Arg(1);
}

// A missing session and an unknown name both raise varnotfound with the name.
TValue GetVar(const TCall& call) {
    const std::string name = ValueToText(call.Arg(0));
    const host::TVrData* variable =
        call.Builder().Session ? call.Builder().Session->Vars.FindVar(name) : nullptr;
    if (!variable) {
        throw std::runtime_error(FormatText(support::rs::varnotfound, name));
    }
    return variable->Value;
}

// Always returns Integer 1 or 0 and never throws, even without a session.
TValue VarExists(const TCall& call) {
    const std::string name = ValueToText(call.Arg(0));
    const host::TSession* session = call.Builder().Session;
    return int64_t{session && session->Vars.FindVar(name) ? 1 : 0};
}

}  // namespace expr::fn
