#pragma once
// The login page and the pieces of the login flow that need no server state: the page's
// content, the per-browser return target and the session cookie.

#include <optional>
#include <string>
#include <string_view>

namespace users {
class TovUserManager;
}

namespace host {

// Cookie names: the session id, and the page a browser asked for before it had to log in.
inline constexpr std::string_view kSessionCookie = "id";
inline constexpr std::string_view kReturnCookie = "ovreturn";
// How long a browser has to log in before its return target is forgotten.
inline constexpr int kReturnCookieSeconds = 600;

// The content of the login page: the user list when `main_users` has users (sorted by name,
// an empty first choice), else only the password; `wrong_attempt` adds the error line.
std::string LoginContent(bool wrong_attempt, const users::TovUserManager& main_users);

// "login.html" or "loginuser.html" filled with the title, "?login" and the content.
std::string LoginPage(bool wrong_attempt, const users::TovUserManager& main_users);

// The posted "user" field: -1 when empty or absent; throws EBadRequest when it is no number.
int PostedUserId(std::string_view field);

// The target as a path on this site that a redirect page may carry: it must start with a
// single "/" and hold no blanks, control characters, quotes or angle brackets. Anything else
// gives nothing.
std::optional<std::string> SafeReturnTarget(std::string_view target);

// Set-Cookie values.
std::string SessionCookie(std::string_view id);
std::string ReturnCookie(std::string_view target);
std::string ClearReturnCookie();
// The target carried by the return cookie's value (percent-decoded).
std::string DecodeReturnCookie(std::string_view value);

}  // namespace host
