/*
 * Checks the login page content, the parsing of the posted user id, the screening of return
 * targets and the round trip of the return cookie against literal expected strings.
 */
#include "host/login.h"

#include <gtest/gtest.h>

#include "host/errors.h"
#include "users/user_manager.h"

namespace host {
namespace {

TEST(LoginContent, WithoutUsersAsksOnlyForThePassword) {
    const users::TovUserManager no_users;
    EXPECT_EQ(LoginContent(false, no_users),
              "Password<br><input type=password name=pwd><br><br><center>"
              "<input type=submit value=\"Login\"></center>");
    EXPECT_TRUE(LoginContent(true, no_users)
                    .starts_with("<span class=err>Incorrect password</span><br>Password<br>"));
}

TEST(LoginContent, OffersTheUsersSortedByNameAfterAnEmptyChoice) {
    users::TovUserManager main_users;
    // The ids are given out of name order, so the expected option order shows that the list
    // follows the names and not the ids.
    main_users.LoadDocuments(R"(<users><user id="1" name="boris"/><user id="2" name="Anna"/>
                                <user id="3" name="Ёлка"/><user id="4" name="carl"/></users>)",
                             "<roles/>");
    EXPECT_EQ(LoginContent(true, main_users),
              "<span class=err>Incorrect password</span><br>"
              "User<br><select name=user><option value=\"-1\"></value>"
              "<option value=2>Anna</option><option value=1>boris</option>"
              "<option value=4>carl</option><option value=3>Ёлка</option>"
              "</select><br><br>Password<br><input type=password name=pwd><br><br><center>"
              "<input type=submit value=\"Login\"></center>");
}

TEST(PostedUserId, ReadsADecimalIdOrMinusOne) {
    EXPECT_EQ(PostedUserId(""), -1);
    EXPECT_EQ(PostedUserId("12"), 12);
    // "-1" reads as -1, the same as an empty field, which is the value of the empty first option.
    EXPECT_EQ(PostedUserId("-1"), -1);
    EXPECT_THROW(PostedUserId("abc"), EBadRequest);
}

TEST(SafeReturnTarget, AcceptsOnlyPathsOnThisSite) {
    // The last three cases show that the check looks at the final action of the query: the same
    // row target is accepted without "imgclr" and rejected with it.
    const std::pair<std::string_view, bool> cases[] = {
        {"/?fm=3&pg=1", true},
        {"/", true},
        {"/?rp=4&exec", true},
        {"", false},
        {"?fm=3", false},
        {"//evil.example/", false},
        {"/\\evil.example/", false},
        {"http://evil.example/", false},
        {"/?x\"><script>", false},
        {"/?a b", false},
        {"/?a\r\nb", false},
        {"/?logout", false},  // actions that change data are never repeated
        {"/?fm=3&pg=1&rec=5&del", false},
        {"/?fm=3&pg=1&rec=5&tbl=4&row=2&imgclr=7", false},
        {"/?fm=3&pg=1&rec=5&tbl=4&row=2", true},
    };
    for (const auto& [target, safe] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(SafeReturnTarget(target).has_value(), safe);
    }
}

TEST(ReturnCookie, CarriesTheTargetThroughTheCookieValue) {
    // The target holds ';', ',', '+' and '%', and the cookie value must escape each of them for
    // the decode to return the target unchanged.
    const std::string target = "/?fm=3&pg=1&x=a;b,c+d%";
    const std::string cookie = ReturnCookie(target);
    // Taking the value up to the first ';' works only because the encoding leaves no ';' inside
    // it.
    const std::string value =
        cookie.substr(cookie.find('=') + 1, cookie.find(';') - cookie.find('=') - 1);
    EXPECT_EQ(value.find_first_of(";, \""), std::string::npos);
    EXPECT_EQ(DecodeReturnCookie(value), target);
    EXPECT_TRUE(cookie.ends_with("; Max-Age=600; HttpOnly; SameSite=Lax; Path=/"));
    EXPECT_EQ(SessionCookie("abc"), "id=abc; HttpOnly; SameSite=Lax; Path=/");
}

}  // namespace
}  // namespace host
