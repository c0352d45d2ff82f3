// The login and logout of the real server: user list, password checks, return targets,
// the start redirect and the session cookie.

#include "e2e_fixture.h"
#include "e2e_site.h"

namespace e2e {
namespace {

const std::string kForm = "application/x-www-form-urlencoded";

// Each test gets a fresh site built from the forms schema plus kUsers. site_ is declared before
// server_, so it is constructed first and is ready when the server is built on it.
class UsersLoginTest : public ::testing::Test {
protected:
    UsersLoginTest() : site_(std::string(kFormsSchema) + kUsers), server_(site_) {}
    void SetUp() override {
        // If the server fails to start, its stdout.txt from the site folder is printed with the
        // failure.
        ASSERT_TRUE(server_.Started()) << ReadFile(site_.Folder() / "stdout.txt");
    }

    TSite site_;
    TServer server_;
};

TEST_F(UsersLoginTest, LogsInWithTheUserListAndReturnsToThePageFirstAskedFor) {
    auto client = server_.Client();
    const auto page = client.Get("/?fm=1&pg=1");
    ASSERT_TRUE(page);
    // The first option, value -1, is the empty choice. The users are listed Anna, boris, Carl.
    EXPECT_EQ(page->body,
              "USERS Login ?login User<br><select name=user><option value=\"-1\"></value>"
              "<option value=1>Anna</option><option value=2>boris</option>"
              "<option value=3>Carl</option></select><br><br>Password<br>"
              "<input type=password name=pwd><br><br><center>"
              "<input type=submit value=\"Login\"></center>\r\n");
    // Asking for a page without a session sets an ovreturn cookie. Sending it back with the login
    // post is what lets the server redirect to that page afterwards.
    const std::string ret = "ovreturn=" + SetCookie(page, "ovreturn").value();

    // "Secret" differs from the right password only in case. It is refused, and no id cookie is
    // set.
    const auto wrong = client.Post("/?login", Cookies(ret), "user=1&pwd=Secret", kForm);
    ASSERT_TRUE(wrong);
    EXPECT_NE(wrong->body.find("<span class=err>Incorrect password</span><br>"), std::string::npos);
    EXPECT_FALSE(SetCookie(wrong, "id"));

    const auto right = client.Post("/?login", Cookies(ret), "user=1&pwd=secret", kForm);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->body, Redirect("/?fm=1&pg=1"));
    const std::string id = SetCookie(right, "id").value();
    // The session id is expected to be 32 characters long.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(right->get_header_value("Set-Cookie"), "");
    bool flags_found = false;
    // The answer can carry several Set-Cookie headers, so each one is compared with the exact id
    // line and its flags.
    for (std::size_t i = 0; i < right->get_header_value_count("Set-Cookie"); ++i) {
        flags_found |= right->get_header_value("Set-Cookie", i) ==
                       "id=" + id + "; HttpOnly; SameSite=Lax; Path=/";
    }
    EXPECT_TRUE(flags_found);

    // With the session, "/" goes to the first form by caption that Anna may view: the
    // child table and the refused Clients are passed over.
    const auto start = client.Get("/", Cookies("id=" + id));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->body, Redirect("?fm=1"));
    // Each answer on the session sets the same id cookie again.
    EXPECT_EQ(SetCookie(start, "id"), id);
}

// Each browser keeps its own target in its own ovreturn cookie. Both asking for pages before
// either logs in must not mix the targets. The same user logging in twice gets two different ids.
TEST_F(UsersLoginTest, TwoBrowsersLoggingInAtOnceEachReturnToTheirOwnPage) {
    auto first = server_.Client();
    auto second = server_.Client();
    const auto first_page = first.Get("/?fm=1&pg=3");
    const auto second_page = second.Get("/?fm=2&pg=1");
    ASSERT_TRUE(first_page && second_page);
    const std::string first_ret = "ovreturn=" + SetCookie(first_page, "ovreturn").value();
    const std::string second_ret = "ovreturn=" + SetCookie(second_page, "ovreturn").value();

    const auto first_login = first.Post("/?login", Cookies(first_ret), "user=1&pwd=secret", kForm);
    const auto second_login =
        second.Post("/?login", Cookies(second_ret), "user=1&pwd=secret", kForm);
    ASSERT_TRUE(first_login && second_login);
    EXPECT_EQ(first_login->body, Redirect("/?fm=1&pg=3"));
    EXPECT_EQ(second_login->body, Redirect("/?fm=2&pg=1"));
    EXPECT_NE(SetCookie(first_login, "id"), SetCookie(second_login, "id"));
}

TEST_F(UsersLoginTest, LogoutEndsTheSessionAndTheOldCookieGetsTheLoginPage) {
    auto client = server_.Client();
    // No cookies are sent here, so there is no return target.
    const auto login = client.Post("/?login", "user=1&pwd=secret", kForm);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->body, Redirect("/"));  // no page was asked for before
    const std::string cookie = "id=" + SetCookie(login, "id").value();
    const auto logout = client.Get("/?logout", Cookies(cookie));
    ASSERT_TRUE(logout);
    EXPECT_EQ(logout->body, Redirect("/"));
    // The id from before logout is sent again and gets the login page instead of a redirect.
    const auto after = client.Get("/", Cookies(cookie));
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->body.starts_with("USERS Login"));
}

// Without a session, the icon answers 404 and sets no ovreturn cookie. A browser's own icon
// request therefore leaves the page it first asked for as the target.
TEST_F(UsersLoginTest, TheIconWithoutASessionIsNotFoundAndChangesNoTarget) {
    auto client = server_.Client();
    const auto icon = client.Get("/favicon.ico");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 404);
    EXPECT_FALSE(SetCookie(icon, "ovreturn"));
}

TEST(PasswordLoginTest, WithoutUsersTheServerPasswordLogsIn) {
    // With no user list and a Password line in the settings, the login form has only a password
    // box.
    TSite site(kFormsSchema, "Password=let me in\n");
    TServer server(site);
    ASSERT_TRUE(server.Started());
    auto client = server.Client();
    const auto page = client.Get("/?fm=2");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body,
              "LOGIN Login ?login Password<br><input type=password name=pwd><br><br><center>"
              "<input type=submit value=\"Login\"></center>\r\n");
    const std::string ret = "ovreturn=" + SetCookie(page, "ovreturn").value();
    // In form encoding "+" is a space, so "let+me+in" is the password "let me in".
    const auto wrong = client.Post("/?login", Cookies(ret), "pwd=let+me+out", kForm);
    ASSERT_TRUE(wrong);
    EXPECT_NE(wrong->body.find("Incorrect password"), std::string::npos);
    const auto right = client.Post("/?login", Cookies(ret), "pwd=let+me+in", kForm);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->body, Redirect("/?fm=2"));
    // Logged in by the server password, every form is visible: "Aaa lines" is a child
    // table, so "Clients" comes first.
    const auto start = client.Get("/", Cookies("id=" + SetCookie(right, "id").value()));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->body, Redirect("?fm=2"));
    // The server is also expected to stop with result 0.
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
}  // namespace e2e
