/*
 * Tests the server end to end on a temporary database and site folder. Each test builds the login,
 * error and user-list templates and loads the users once at start. It also replaces the server
 * clock with the fixture field now_, so that expiry can be stepped by hand. Requests are built
 * directly and passed to ServeRequest without a socket, and the answers are checked through their
 * status, body, Set-Cookie values and the server log file. The tests cover the return-to-page
 * login, cross-site refusal, expiry, cache ownership, rollback of a failing handler and
 * password-only mode.
 */
#include "host/main_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/db_engine.h"
#include "db/testing/temp_database.h"
#include "host/html_show.h"
#include "host/http_text.h"
#include "host/login.h"
#include "support/folders.h"
#include "users/user_manager.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The schema has two top-level forms, user and role tables, and table t9, which the rollback test
// writes to.
constexpr const char* kSchema = R"(
    create table ov_forms (id integer not null primary key, form blob sub_type text);
    create table ov_users (id integer not null primary key,
                           users blob sub_type text, roles blob sub_type text);
    create table t9 (id integer not null primary key, f1 varchar(20));
    insert into ov_forms (id, form) values (1, 'object A: TovForm
  Id = 1
  FormCaption = ''Orders''
end');
    insert into ov_forms (id, form) values (2, 'object B: TovForm
  Id = 2
  FormCaption = ''Clients''
end');
)";

// Anna (password "secret", role 7 which may not view form 2) and Boris (no role).
constexpr const char* kUsers = R"(
    insert into ov_users (id, users, roles) values (1,
        '<users><user id="1" name="Anna" password="5eb65d433a752f20d1da4eb86c784c8a" roleid="7"/>
                <user id="2" name="Boris" password="x"/></users>',
        '<roles><role id="7" name="R"><fright form="2" visible="0"/></role></roles>');
)";

// The cookie goes in under the name "id", which the tests read back as the session cookie name.
TRequest Get(std::string target, std::string cookie = "") {
    TRequest request;
    request.Target = std::move(target);
    if (!cookie.empty())
        request.Cookies = {{"id", std::move(cookie)}};
    return request;
}

// The user and password travel as content fields named "user" and "pwd", which are the names Login
// reads.
TRequest PostLogin(std::string user, std::string password, TFields cookies = {}) {
    TRequest request;
    request.Method = "POST";
    request.Target = "/?login";
    request.Cookies = std::move(cookies);
    request.ContentFields = {{"user", std::move(user)}, {"pwd", std::move(password)}};
    return request;
}

// The value of the Set-Cookie of that name in the answer, or nothing.
std::optional<std::string> CookieSet(const TAnswer& answer, std::string_view name) {
    // When the cookie has no ';', find returns npos, and substr then runs to the end of the
    // string.
    for (const std::string& cookie : answer.SetCookies) {
        if (!cookie.starts_with(std::string(name) + "="))
            continue;
        const std::size_t start = name.size() + 1;
        return cookie.substr(start, cookie.find(';') - start);
    }
    return std::nullopt;
}

// The value a browser keeps in the return cookie for that target.
std::string ReturnCookieValue(std::string_view target) {
    const std::string cookie = ReturnCookie(target);
    // Same cut as CookieSet, but on the header ReturnCookie builds, giving the value a browser
    // would send back.
    const std::size_t start = cookie.find('=') + 1;
    return cookie.substr(start, cookie.find(';') - start);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A site folder with the login and error templates, a real database and a server on it.
class ServerTest : public ::testing::Test {
protected:
    // The app path must point at the site folder before the first request, because templates, img
    // and cache are all found under it. The main users are loaded before the server is built,
    // since the server keeps a reference to them.
    explicit ServerTest(std::string fixture = std::string(kSchema) + kUsers) : database_(fixture) {
        site_ = database_.Folder() / "site";
        fs::create_directories(site_ / "html");
        fs::create_directories(site_ / "img");
        fs::create_directories(site_ / "cache");
        support::SetAppPath(site_.string());
        WriteFile("html/login.html",
                  "<title>[title]</title><form action=\"[action]\">[content]</form>");
        WriteFile("html/loginuser.html", "USERS [title] [action] [content]");
        WriteFile("html/error.html", "[title]: [content]");
        main_users_.Load(database_.Engine());
        server_ = std::make_unique<TMainServer>(database_.Engine(), main_users_);
        // From here on, session stamps and expiry read now_, which each test moves forward by
        // hand.
        server_->Clock = [this] { return now_; };
    }

    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(site_ / name, std::ios::binary) << text;
    }
    std::string Log() { return ReadAll(site_ / "server.log"); }

    // Logs in as Anna and returns the session cookie.
    std::string LoginAnna() {
        const TAnswer answer = server_->ServeRequest(PostLogin("1", "secret"));
        EXPECT_TRUE(CookieSet(answer, "id").has_value());
        return CookieSet(answer, "id").value_or("");
    }

    db::testing::TTempDatabase database_;
    fs::path site_;
    users::TovUserManager main_users_;
    std::unique_ptr<TMainServer> server_;
    // The start value only needs to be far from the clock's epoch. The tests rely only on the
    // minutes added to it.
    TTimePoint now_ = TTimePoint{} + 500000h;
};

TEST_F(ServerTest, LoginReturnsEachBrowserToThePageItAskedFor) {
    // The first GET is for a page and not "/?login", so it gets the user-list login page and a
    // return cookie, but no session cookie.
    const TAnswer first = server_->ServeRequest(Get("/?fm=1&pg=1"));
    EXPECT_EQ(first.Status, 200);
    EXPECT_TRUE(first.Body.starts_with("USERS Login ?login User<br><select name=user>"));
    // A second browser asks for another page before the first logs in. Each keeps its own return
    // cookie, so the second does not overwrite the first.
    const TAnswer second = server_->ServeRequest(Get("/?fm=2&pg=1"));
    const std::string first_return = CookieSet(first, kReturnCookie).value();
    EXPECT_FALSE(CookieSet(first, "id").has_value());

    // The password differs only in case, and the test expects it to be refused with no session
    // created.
    const TAnswer wrong = server_->ServeRequest(PostLogin("1", "Secret"));
    EXPECT_NE(wrong.Body.find("<span class=err>Incorrect password</span>"), std::string::npos);
    EXPECT_FALSE(CookieSet(wrong, "id").has_value());
    EXPECT_EQ(server_->Sessions.Count(), 0u);

    // The first browser logs in after the second one was shown the login page.
    const TAnswer right =
        server_->ServeRequest(PostLogin("1", "secret", {{"ovreturn", first_return}}));
    // The redirect goes to the first browser's page because only its cookie value is sent with
    // this login.
    EXPECT_EQ(right.Body, RedirectPage("/?fm=1&pg=1"));
    const std::string id = CookieSet(right, "id").value();
    EXPECT_EQ(server_->Sessions.Count(), 1u);
    const TSession& session = *server_->Sessions.FindSession(id);
    EXPECT_EQ(session.UserId, 1);
    EXPECT_EQ(session.UserManager->CurrentUserId, 1);
    EXPECT_TRUE(fs::is_directory(site_ / "cache" / session.CacheName));
    // An empty value, not a missing cookie, shows that the return cookie was overwritten to forget
    // the target.
    EXPECT_EQ(CookieSet(right, kReturnCookie), "");  // forgotten after use
}

TEST_F(ServerTest, AReturnTargetThatLeavesTheSiteIsNotFollowed) {
    // The encoded target starts with two slashes once decoded, so the test expects the login to
    // land on "/".
    const TAnswer answer =
        server_->ServeRequest(PostLogin("1", "secret", {{"ovreturn", "%2F%2Fevil.example%2F"}}));
    EXPECT_EQ(answer.Body, RedirectPage("/"));
    EXPECT_EQ(server_->ServeRequest(PostLogin("1", "secret")).Body, RedirectPage("/"));
}

TEST_F(ServerTest, AnActionThatChangesDataIsNeverRepeatedAfterTheLogin) {
    // None of these targets is stored as a return cookie. A cookie made for them by hand still
    // leads only to "/".
    for (const char* target : {"/?logout", "/?fm=1&pg=1&rec=5&del", "/?fm=1&pg=1&new"}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(CookieSet(server_->ServeRequest(Get(target)), kReturnCookie).has_value());
        // Nor from a cookie that was set before.
        const TAnswer login = server_->ServeRequest(
            PostLogin("1", "secret", {{"ovreturn", ReturnCookieValue(target)}}));
        EXPECT_EQ(login.Body, RedirectPage("/"));
    }
}

TEST_F(ServerTest, AUserDeletedSinceTheStartNoLongerLogsIn) {
    // The update removes user 1 after the server loaded the users. The password check still passes
    // against the old list, but the session's fresh user list lacks the user.
    database_.Engine().Execute(
        "update ov_users set users = '<users><user id=\"2\" name=\"Boris\" password=\"x\"/>"
        "</users>';");
    const TAnswer answer = server_->ServeRequest(PostLogin("1", "secret"));
    EXPECT_NE(answer.Body.find("Incorrect password"), std::string::npos);
    EXPECT_FALSE(CookieSet(answer, "id").has_value());
    EXPECT_EQ(server_->Sessions.Count(), 0u);
}

TEST_F(ServerTest, AChangeSentFromAnotherSiteIsRefused) {
    const std::string id = LoginAnna();
    // Only "del" is expected to count as a changing action; "rec" stays allowed from another site.
    server_->Routes().Add("del", [](THtmlShow&) { return std::string("deleted"); });
    server_->Routes().Add("rec", [](THtmlShow&) { return std::string("shown"); });
    TRequest remove = Get("/?fm=1&pg=1&rec=5&del", id);
    remove.CrossSite = true;
    const TAnswer refused = server_->ServeRequest(remove);
    EXPECT_EQ(refused.Status, 403);
    EXPECT_NE(refused.Body, "deleted");
    TRequest show = Get("/?fm=1&pg=1&rec=5", id);
    show.CrossSite = true;
    EXPECT_EQ(server_->ServeRequest(show).Body, "shown");  // a link may still show a page
    remove.CrossSite = false;
    EXPECT_EQ(server_->ServeRequest(remove).Body, "deleted");
}

TEST_F(ServerTest, UnknownUsersAndTheEmptyChoiceAreRefused) {
    // An id of -1, an empty id, an unknown id and a known user with a different stored password
    // all get the incorrect-password page.
    for (const char* user : {"-1", "", "99", "2"}) {
        SCOPED_TRACE(user);
        const TAnswer answer = server_->ServeRequest(PostLogin(user, "secret"));
        EXPECT_NE(answer.Body.find("Incorrect password"), std::string::npos);
    }
    const TAnswer garbage = server_->ServeRequest(PostLogin("abc", "secret"));
    // With no session, the only path that yields 400 is the EBadRequest branch of ServeRequest.
    // The log line shows that the id text failed integer conversion.
    EXPECT_EQ(garbage.Status, 400);
    EXPECT_NE(Log().find("'abc' is not a valid integer value"), std::string::npos);
    EXPECT_EQ(server_->Sessions.Count(), 0u);
}

TEST_F(ServerTest, TheIconWithoutASessionIsNotFoundAndRemembersNothing) {
    const TAnswer answer = server_->ServeRequest(Get("/favicon.ico"));
    EXPECT_EQ(answer.Status, 404);
    EXPECT_TRUE(answer.SetCookies.empty());
}

TEST_F(ServerTest, TheRootRedirectsToTheFirstViewableFormByCaption) {
    // Anna may not view "Clients" (2), which sorts before "Orders" (1).
    const std::string id = LoginAnna();
    // Redirecting from "/" also sends the same session cookie again.
    const TAnswer answer = server_->ServeRequest(Get("/", id));
    EXPECT_EQ(answer.Body, RedirectPage("?fm=1"));
    EXPECT_EQ(CookieSet(answer, "id"), id);
}

TEST_F(ServerTest, LogoutEndsTheSessionAndTheOldCookieFindsNone) {
    const std::string id = LoginAnna();
    EXPECT_EQ(server_->ServeRequest(Get("/?logout", id)).Body, RedirectPage("/"));
    EXPECT_EQ(server_->Sessions.Count(), 0u);
    // The old id finds no session, so the browser gets the user-list login page and no session
    // cookie.
    const TAnswer after = server_->ServeRequest(Get("/?fm=1", id));
    EXPECT_TRUE(after.Body.starts_with("USERS"));
    EXPECT_FALSE(CookieSet(after, "id").has_value());
}

TEST_F(ServerTest, SessionsExpireAfterMoreWholeMinutesThanTheSetting) {
    server_->SessionTime = 10;
    const std::string id = LoginAnna();
    // After 10 min 59 s idle, only 10 whole minutes have passed, which is not more than the
    // setting of 10, so the session lives and is stamped again.
    now_ += 10min + 59s;
    EXPECT_EQ(server_->ServeRequest(Get("/", id)).Body, RedirectPage("?fm=1"));  // stamps access
    // After 11 min idle, 11 whole minutes exceed 10, so the request gets the login page and the
    // session is gone.
    now_ += 11min;
    EXPECT_TRUE(server_->ServeRequest(Get("/", id)).Body.starts_with("USERS"));
    EXPECT_EQ(server_->Sessions.Count(), 0u);

    // A browser that never comes back: its session goes at the next request of anybody.
    LoginAnna();
    const std::string other = LoginAnna();
    now_ += 5min;
    server_->ServeRequest(Get("/", other));
    now_ += 6min;
    server_->ServeRequest(Get("/", other));
    EXPECT_EQ(server_->Sessions.Count(), 1u);
}

TEST_F(ServerTest, DispatchesTheActionToItsHandlerAndAnswersUnknownOnesNotFound) {
    const std::string id = LoginAnna();
    server_->Routes().Add("rec", [](THtmlShow& page) {
        return "record " + std::to_string(page.Session->RecId) + " of form " +
               std::to_string(page.Session->FormId);
    });
    server_->Routes().Add(
        "imgup", [](THtmlShow& page) { return page.Request->Files[0].FileName; },
        TRouteInput::OneFile);
    EXPECT_EQ(server_->ServeRequest(Get("/?fm=1&pg=1&rec=5", id)).Body, "record 5 of form 1");
    // Each of these targets, with a live session, is expected to answer 404.
    for (const char* target : {"/?fm=1&pg=0", "/?fm=1&pg=1&nosuch", "/?", "/favicon.ico"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(server_->ServeRequest(Get(target, id)).Status, 404);
    }
    TRequest upload = Get("/?fm=1&pg=1&rec=5&imgup=3", id);
    // The OneFile route is refused with 400 while the request carries no file, and its handler
    // runs once exactly one file is attached.
    EXPECT_EQ(server_->ServeRequest(upload).Status, 400);
    upload.Files = {{"file", "a.png", "bytes"}};
    EXPECT_EQ(server_->ServeRequest(upload).Body, "a.png");
}

TEST_F(ServerTest, AFailedHandlerIsLoggedAnsweredWithAnErrorAndRolledBack) {
    const std::string id = LoginAnna();
    db::TDBEngine& engine = database_.Engine();
    // This handler inserts a row and then throws. The test expects a 500, the exception text in
    // the log, and no row 1 afterwards.
    server_->Routes().Add("new", [&engine](THtmlShow&) -> std::string {
        engine.ExecuteStatement("insert into t9 (id, f1) values (1, 'lost')");
        throw std::runtime_error("handler broke");
    });
    server_->Routes().Add("del", [&engine](THtmlShow&) {
        engine.ExecuteStatement("insert into t9 (id, f1) values (2, 'kept')");
        return std::string("ok");
    });
    const TAnswer failed = server_->ServeRequest(Get("/?fm=1&pg=1&new", id));
    EXPECT_EQ(failed.Status, 500);
    EXPECT_NE(Log().find("(runtime_error): handler broke"), std::string::npos);
    EXPECT_EQ(server_->ServeRequest(Get("/?fm=1&pg=1&rec=2&del", id)).Body, "ok");
    // After both requests, no transaction stays open, and only the row from the successful handler
    // remains.
    EXPECT_FALSE(engine.InTransaction());
    const auto rows = engine.OpenQuery("select id from t9 order by id");
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->FieldByName("id").AsInteger(), 2);
}

TEST_F(ServerTest, CacheFilesGoOnlyToTheSessionThatOwnsThem) {
    const std::string anna = LoginAnna();
    const std::string other = LoginAnna();
    const TSession& session = *server_->Sessions.FindSession(anna);
    WriteFile("cache/" + session.CacheName + "/r.docx", "doc");
    WriteFile("img/logo.png", "png");
    const std::string target = "/cache/" + session.CacheName + "/r.docx";

    const TAnswer own = server_->ServeRequest(Get(target, anna));
    EXPECT_EQ(own.Status, 200);
    EXPECT_EQ(ReadAll(own.FilePath), "doc");
    EXPECT_EQ(own.ContentType,
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    EXPECT_EQ(server_->ServeRequest(Get(target, other)).Status, 404);
    EXPECT_EQ(server_->ServeRequest(Get(target)).Status, 404);
    // The session id is not the cache folder name, so using it in the path finds nothing.
    EXPECT_EQ(server_->ServeRequest(Get("/cache/" + anna + "/r.docx", anna)).Status, 404);

    const TAnswer image = server_->ServeRequest(Get("/img/logo.png"));  // no session needed
    EXPECT_EQ(image.ContentType, "image/png");
    // A target that climbs out of img is expected to answer 404.
    EXPECT_EQ(server_->ServeRequest(Get("/img/../ovwebserv.cfg")).Status, 404);
}

TEST_F(ServerTest, AMissingTemplateGivesAnErrorStatusAndOneLogLine) {
    fs::remove(site_ / "html" / "loginuser.html");
    const TAnswer answer = server_->ServeRequest(Get("/?fm=1"));
    EXPECT_EQ(answer.Status, 500);
    const std::string log = Log();
    // Exactly one newline in the log means the missing template was logged once, not once per
    // layer that saw the error.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_NE(log.find("loginuser.html"), std::string::npos);
}

class PasswordOnlyTest : public ServerTest {
protected:
    // The schema without users leaves the main users empty, which switches the server to
    // password-only login with the plain login template.
    PasswordOnlyTest() : ServerTest(kSchema) {}
};

TEST_F(PasswordOnlyTest, AnEmptyServerPasswordAcceptsOnlyTheEmptyPassword) {
    EXPECT_TRUE(server_->ServeRequest(Get("/?fm=1")).Body.starts_with("<title>Login</title>"));
    EXPECT_NE(server_->ServeRequest(PostLogin("", "x")).Body.find("Incorrect password"),
              std::string::npos);
    // A request with no body at all sends an empty password and no user, which matches the empty
    // server password and yields a session with UserId -1.
    TRequest bare = Get("/?login");  // no body at all
    const TAnswer answer = server_->ServeRequest(bare);
    EXPECT_EQ(answer.Body, RedirectPage("/"));
    const TSession& session = *server_->Sessions.FindSession(CookieSet(answer, "id").value());
    EXPECT_EQ(session.UserId, -1);
}

TEST_F(PasswordOnlyTest, TheServerPasswordIsComparedExactly) {
    server_->Password = "Pa55";
    EXPECT_NE(server_->ServeRequest(PostLogin("", "pa55")).Body.find("Incorrect password"),
              std::string::npos);
    // An exact match with user -1 logs in and, with no stored target, redirects to "/".
    EXPECT_EQ(server_->ServeRequest(PostLogin("-1", "Pa55")).Body, RedirectPage("/"));
}

}  // namespace
}  // namespace host
