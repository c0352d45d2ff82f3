/*
 * Builds the login page from templates, reads the posted user id, and makes the cookies that carry
 * the session id and the page to return to after login. The return target is screened by
 * SafeReturnTarget, percent-encoded by ReturnCookie and decoded again by DecodeReturnCookie. Every
 * cookie ends with the same attribute suffix, so each one is sent back on every path of the site.
 */
#include "host/login.h"

#include "host/errors.h"
#include "host/page_frame.h"
#include "host/query.h"
#include "support/strconsts.h"
#include "users/user_manager.h"

namespace host {
namespace {

using support::Tr;
namespace rs = support::rs;

// HttpOnly keeps page scripts from reading the cookies, and Path=/ sends them with requests for
// every page of the site.
constexpr std::string_view kCookieAttributes = "; HttpOnly; SameSite=Lax; Path=/";

std::string PasswordInput() {
    std::string text = Tr(rs::password);
    text += "<br><input type=password name=pwd><br><br><center>";
    text += "<input type=submit value=\"" + Tr(rs::login) + "\"></center>";
    return text;
}

std::string UserSelect(const users::TovUserManager& main_users) {
    users::TUserNameList names;
    main_users.SortedUserNames(names);
    std::string text = Tr(rs::user);
    // The first option carries -1, the same value PostedUserId returns for an empty field, so
    // choosing no user and sending none read the same.
    text += "<br><select name=user><option value=\"-1\"></value>";
    for (const auto& item : names) {
        text += "<option value=" + std::to_string(item.Object->Id) + ">";
        text += item.Text;
        text += "</option>";
    }
    text += "</select><br><br>";
    return text;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~' || c == '/' || c == '?' || c == '&' || c == '=';
}

}  // namespace

std::string LoginContent(bool wrong_attempt, const users::TovUserManager& main_users) {
    std::string text;
    if (wrong_attempt)
        text = "<span class=err>" + Tr(rs::incorrectpwd) + "</span><br>";
    if (!main_users.Users.IsEmpty())
        text += UserSelect(main_users);
    return text + PasswordInput();
}

std::string LoginPage(bool wrong_attempt, const users::TovUserManager& main_users) {
    // The template is chosen by the same emptiness test that LoginContent uses for the user
    // select, so each template gets the content it expects.
    const std::string_view name = main_users.Users.IsEmpty() ? "login.html" : "loginuser.html";
    const std::string content = LoginContent(wrong_attempt, main_users);
    return FillTemplateFile(
        name, {{"[title]", Tr(rs::logintitle)}, {"[action]", "?login"}, {"[content]", content}});
}

int PostedUserId(std::string_view field) {
    if (field.empty())
        return -1;
    const std::optional<int> id = ReadInteger(field);
    if (!id)
        throw EBadRequest("'" + std::string(field) + "' is not a valid integer value");
    return *id;
}

std::optional<std::string> SafeReturnTarget(std::string_view target) {
    // Browsers read a leading "//" or "/\" as the start of another host's address, so only a
    // single slash followed by a path passes.
    if (!target.starts_with('/') || target.starts_with("//") || target.starts_with("/\\")) {
        return std::nullopt;
    }
    for (const char c : target) {
        const auto byte = static_cast<unsigned char>(c);
        // Rejecting quotes, angle brackets, blanks and control bytes keeps the target from ending
        // the redirect page's attribute or splitting a header line.
        if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' ||
            c == '\\') {
            return std::nullopt;
        }
    }
    // Returning to "…&del" after a login would delete again; "logout" would end the new session.
    if (IsChangingAction(LastActionOfTarget(target))) {
        return std::nullopt;
    }
    return std::string(target);
}

std::string SessionCookie(std::string_view id) {
    return std::string(kSessionCookie) + "=" + std::string(id) + std::string(kCookieAttributes);
}

std::string ReturnCookie(std::string_view target) {
    // Every byte outside IsUnreserved becomes "%" and two upper-case hex digits: ';' (0x3B) gives
    // "%3B" and '+' (0x2B) gives "%2B", so the value holds no ';', ',', blank or quote.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string value;
    for (const char c : target) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            value += c;
            continue;
        }
        value += '%';
        value += kDigits[byte >> 4];
        value += kDigits[byte & 0x0F];
    }
    return std::string(kReturnCookie) + "=" + value +
           "; Max-Age=" + std::to_string(kReturnCookieSeconds) + std::string(kCookieAttributes);
}

std::string ClearReturnCookie() {
    return std::string(kReturnCookie) + "=; Max-Age=0" + std::string(kCookieAttributes);
}

std::string DecodeReturnCookie(std::string_view value) {
    // ReturnCookie escapes "+", so a "+" never stands for a blank here.
    return UrlDecode(value);
}

}  // namespace host
