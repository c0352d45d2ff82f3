// Serving by the real server: static files, the query grammar, templates read at every
// request, and errors answered with a status and logged once.

#include <algorithm>
#include <vector>

#include "e2e_fixture.h"
#include "e2e_site.h"

namespace e2e {
namespace {

class ServingTest : public ::testing::Test {
protected:
    // The constructor writes the extra files and the symlink before emplacing the server, so the
    // server starts with them on disk; the optional is what lets the server be built after the
    // site rather than with the other members.
    ServingTest() : site_(std::string(kFormsSchema) + kUsers) {
        WriteFile(site_.Folder() / "img" / "style.css", "body{}");
        WriteFile(site_.Folder() / "img" / "%2e%2e", "odd name");
        WriteFile(site_.Folder() / "secret.txt", "secret");
        fs::create_symlink(site_.Folder() / "secret.txt", site_.Folder() / "img" / "link.txt");
        server_.emplace(site_);
    }
    // A failed start is caught here, before any test body sends a request.
    void SetUp() override { ASSERT_TRUE(server_->Started()); }

    // Logs in as user 1 over a form POST and returns a Cookie header value such as "id=abc"; it is
    // "" when no answer came and "id=" when the answer set no id cookie.
    std::string Login() {
        auto client = server_->Client();
        const auto answer =
            client.Post("/?login", "user=1&pwd=secret", "application/x-www-form-urlencoded");
        // A failed login still yields a string, so a test only sees the failure later, when its
        // requests are refused.
        return answer ? "id=" + SetCookie(answer, "id").value_or("") : "";
    }

    TSite site_;
    std::optional<TServer> server_;
};

TEST_F(ServingTest, StaticFilesStayInsideTheirFolder) {
    auto client = server_->Client();
    const auto style = client.Get("/img/style.css");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->status, 200);
    EXPECT_EQ(style->body, "body{}");
    EXPECT_EQ(style->get_header_value("Content-Type"), "text/css");
    const auto odd = client.Get("/img/%2e%2e");  // no "%" decoding: the file of that name
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->body, "odd name");
    // Each target tries to reach something outside the img folder: a ".." step, an encoded "..", a
    // symlink leading to secret.txt, a doubled slash, or the settings file, plus one missing file;
    // every one must answer 404 and show no secret text.
    for (const char* target :
         {"/img/../secret.txt", "/img/%2e%2e/secret.txt", "/img/link.txt", "/img//etc/passwd",
          "/img/../ovwebserv.cfg", "/cache/../ovwebserv.cfg", "/img/missing.png"}) {
        SCOPED_TRACE(target);
        const auto answer = client.Get(target);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404);
        EXPECT_EQ(answer->body.find("secret"), std::string::npos);
    }
}

// Two logins make two cache folders, and the folder names do not reveal which session owns which,
// so the test asks with both cookies.
TEST_F(ServingTest, ACacheFolderIsServedOnlyToItsSession) {
    const std::string owner = Login();
    const std::string other = Login();
    // The session whose folder it is: the cookie is the only way to know, so try both.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(site_.Folder() / "cache")) {
        folders.push_back(entry.path());
    }
    // Exactly two folders proves each login made one and nothing else is in cache.
    ASSERT_EQ(folders.size(), 2u);
    for (const fs::path& folder : folders) {
        WriteFile(folder / "t.png", "PNG");
        WriteFile(folder / "r.docx", "DOC");
    }
    auto client = server_->Client();
    const std::string name = folders[0].filename().string();
    const auto as_owner = client.Get("/cache/" + name + "/t.png", Cookies(owner));
    const auto as_other = client.Get("/cache/" + name + "/t.png", Cookies(other));
    ASSERT_TRUE(as_owner && as_other);
    // Taken together, min 200 and max 404 mean exactly one of the two sessions may read the file.
    EXPECT_EQ(std::min(as_owner->status, as_other->status), 200);
    EXPECT_EQ(std::max(as_owner->status, as_other->status), 404);
    // The cookie that got 200 is the owner's, and it is used again for the .docx request.
    const std::string& cookie = as_owner->status == 200 ? owner : other;
    EXPECT_EQ((as_owner->status == 200 ? as_owner : as_other)->body, "PNG");
    const auto document = client.Get("/cache/" + name + "/r.docx", Cookies(cookie));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->get_header_value("Content-Type"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    // With no cookie at all the same file is hidden.
    const auto without = client.Get("/cache/" + name + "/t.png");
    ASSERT_TRUE(without);
    EXPECT_EQ(without->status, 404);
    // The session id is never the folder's name.
    EXPECT_NE(cookie, "id=" + name);
}

TEST_F(ServingTest, QueriesOutsideTheGrammarFindNoHandler) {
    const std::string cookie = Login();
    auto client = server_->Client();
    // Each target must answer 404 without reaching a handler.
    for (const char* target :
         {"/?fm=3&pg=0", "/?fm=x&pg=1", "/?fm=3&rec=5", "/?rp=4&pg=1", "/?nosuch", "/?login"}) {
        SCOPED_TRACE(target);
        const auto answer = client.Get(target, Cookies(cookie));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404);
    }
    EXPECT_EQ(site_.Log(), "");  // a query outside the grammar is not an error to log
}

// The template is read again at each request: after it is overwritten with "<h1>[title]</h1>", the
// next answer fills [title] with "Login" and ends with "\r\n".
TEST_F(ServingTest, AnEditedTemplateShowsAtTheNextRequest) {
    auto client = server_->Client();
    const auto before = client.Get("/?fm=1");
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->body.starts_with("USERS Login"));
    WriteFile(site_.Folder() / "html" / "loginuser.html", "<h1>[title]</h1>");
    const auto after = client.Get("/?fm=1");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->body, "<h1>Login</h1>\r\n");
}

// Removing the template turns the same request into a 500, and the log must hold exactly one
// newline, a line that names the file.
TEST_F(ServingTest, AMissingTemplateGivesAnErrorStatusAndOneLogLine) {
    fs::remove(site_.Folder() / "html" / "loginuser.html");
    auto client = server_->Client();
    const auto answer = client.Get("/?fm=1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 500);
    const std::string log = site_.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("loginuser.html"), std::string::npos) << log;
}

TEST_F(ServingTest, SigtermEndsTheServerCleanly) {
    // Stop must report exit status 0, so the server ends normally rather than by the signal.
    EXPECT_EQ(server_->Stop(), 0);
}

}  // namespace
}  // namespace e2e
