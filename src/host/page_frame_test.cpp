/*
 * Tests the shared page builders on sessions built in memory, without a server. MenuTest loads
 * four form definitions and one user with a restricting role into the session's own user manager,
 * which decides what is visible. It loads the same documents into a separate manager, which
 * supplies the name on the exit link. ErrorPageTest points the application path at a per-process
 * temporary folder, writes templates into its html folder and deletes the folder after each test.
 */
#include "host/page_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "forms/form_manager.h"
#include "host/session.h"
#include "support/folders.h"
#include "users/user_manager.h"

namespace host {
namespace {

// The smallest definition text AddDefinition accepts: id, parent id (0 for a top-level form) and
// caption, so FormDefinition(4, 1, "child") makes a child of form 1, which the menu leaves out.
std::string FormDefinition(int id, int parent_id, const std::string& caption) {
    return "object F: TovForm\n  Id = " + std::to_string(id) +
           "\n  PId = " + std::to_string(parent_id) + "\n  FormCaption = '" + caption + "'\nend\n";
}

// Stands in for the session's report manager with a fixed list of entries read as id, name and
// kind, so the report tests need no report files.
class TFixedReports : public TSessionReports {
public:
    explicit TFixedReports(std::vector<TEntry> entries) : entries_(std::move(entries)) {}
    std::vector<TEntry> ReportEntries() const override { return entries_; }

private:
    std::vector<TEntry> entries_;
};

// A session with forms b (1), Ёж (2), a (3), a child form of 1 (4), and user 1 of role 7,
// which may not view form 3 nor report 12.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [id, parent, caption] : std::vector<std::tuple<int, int, std::string>>{
                 {1, 0, "b"}, {2, 0, "Ёж"}, {3, 0, "a"}, {4, 1, "child"}}) {
            ASSERT_TRUE(session_.FormManager->AddDefinition(FormDefinition(id, parent, caption)));
        }
        const std::string users_xml =
            R"(<users><user id="1" name="Anna" password="" roleid="7"/></users>)";
        const std::string roles_xml = R"(<roles><role id="7" name="R">
            <fright form="3" visible="0"/><rright report="12" visible="0"/></role></roles>)";
        // The same documents go to both managers: the session's manager judges which forms and
        // reports role 7 may view, while main_users supplies the name shown on the exit link.
        session_.UserManager->LoadDocuments(users_xml, roles_xml);
        main_users_.LoadDocuments(users_xml, roles_xml);
        session_.UserId = 1;
        // Both ids are set: visibility follows the manager's CurrentUserId, and the exit link's
        // name follows session.UserId.
        session_.UserManager->CurrentUserId = 1;
    }

    TSession session_;
    users::TovUserManager main_users_;
};

// Form 3 ("a") is refused by the role and form 4 is not top-level, so only b and Ёж remain; "b"
// sorts first because the UTF-8 bytes of Ёж are above any ASCII letter. FormId 2 gives its tab the
// selected class.
TEST_F(MenuTest, ListsViewableTopFormsByCaptionThenExitWithTheUserName) {
    session_.FormId = 2;
    EXPECT_EQ(MenuTabs(session_, main_users_),
              "<a class=fmtab href=\"?fm=1\">b</a>&nbsp;|&nbsp;"
              "<a class=fmtabsel href=\"?fm=2\">Ёж</a>&nbsp;|&nbsp;"
              "<a class=exit href=?logout>Anna&nbsp;Exit</a>");
    EXPECT_EQ(FirstViewableFormId(session_), 1);
}

// Entry 11 is of kind 1 and entry 12 is refused, leaving 10 "zeta" and 13 "Beta"; by name "Beta"
// comes first, so the reports entry links to 13.
TEST_F(MenuTest, ShowsTheReportsEntryForTheFirstViewableReportByName) {
    session_.ReportManager = std::make_unique<TFixedReports>(std::vector<TSessionReports::TEntry>{
        {10, "zeta", 0}, {11, "Alpha", 1}, {12, "alpha", 0}, {13, "Beta", 0}});
    EXPECT_TRUE(HasReports(session_));
    EXPECT_EQ(FirstReportId(session_), 13);  // 11 is of another kind, 12 is refused
    session_.ReportId = 13;
    EXPECT_EQ(MenuTabs(session_, main_users_),
              "<a class=fmtab href=\"?fm=1\">b</a>&nbsp;|&nbsp;"
              "<a class=fmtab href=\"?fm=2\">Ёж</a>&nbsp;|&nbsp;"
              "<a class=rptabsel href=?rp=13>Reports</a>&nbsp;|&nbsp;"
              "<a class=exit href=?logout>Anna&nbsp;Exit</a>");
}

TEST_F(MenuTest, WithoutViewableReportsTheMenuEndsWithTheExitLink) {
    session_.ReportManager =
        std::make_unique<TFixedReports>(std::vector<TSessionReports::TEntry>{{12, "alpha", 0}});
    EXPECT_FALSE(HasReports(session_));
    EXPECT_EQ(FirstReportId(session_), -1);
    const std::string menu = MenuTabs(session_, main_users_);
    EXPECT_EQ(menu.find("rptab"), std::string::npos);
}

TEST_F(MenuTest, ExitLinkForPasswordLoginAndForAnUnknownUser) {
    session_.UserId = -1;
    session_.UserManager->CurrentUserId = -1;  // nobody logged in: every form is visible
    EXPECT_EQ(MenuTabs(session_, main_users_),
              "<a class=fmtab href=\"?fm=3\">a</a>&nbsp;|&nbsp;"
              "<a class=fmtab href=\"?fm=1\">b</a>&nbsp;|&nbsp;"
              "<a class=fmtab href=\"?fm=2\">Ёж</a>&nbsp;|&nbsp;"
              "<a class=exit href=?logout>Exit</a>");
    // User 5 is unknown to main_users, so the name is empty but the "&nbsp;" before "Exit" stays.
    session_.UserId = 5;
    EXPECT_TRUE(
        MenuTabs(session_, main_users_).ends_with("<a class=exit href=?logout>&nbsp;Exit</a>"));
}

// Only records of the session's form (3) appear, the one added last first. Each link carries the
// session's form and page, and a form without data gives the empty bar.
TEST(LastEditedBar, ShowsTheCurrentFormsRecordsNewestFirst) {
    TSession session;
    session.FormId = 3;
    session.Page = 2;
    EXPECT_EQ(LastEditedBar(session), "");
    TSsFormData& data = session.FormDataList.AddFormData(3);
    data.AddLastEdited(5, "five");
    data.AddLastEdited(7, "seven");
    session.FormDataList.AddFormData(4).AddLastEdited(1, "other form");
    EXPECT_EQ(LastEditedBar(session),
              "<a class=le href=\"?fm=3&pg=2&rec=7\">seven</a>&nbsp;|&nbsp;"
              "<a class=le href=\"?fm=3&pg=2&rec=5\">five</a>");
}

TEST(PeriodSelect, MarksTheSelectedPeriod) {
    EXPECT_EQ(PeriodSelect(2),
              "<select name=prd><option value=0>Days</option><option value=1>Weeks</option>"
              "<option value=2 selected>Months</option><option value=3>Quarters</option>"
              "<option value=4>Half-Years</option><option value=5>Years</option></select>");
    EXPECT_EQ(PeriodSelect(-1).find("selected"), std::string::npos);
}

class ErrorPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes that run at the same time from
        // sharing templates.
        folder_ = std::filesystem::temp_directory_path() /
                  ("host_page_frame_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "html");
        support::SetAppPath(folder_.string());
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void WriteTemplate(const std::string& name, const std::string& text) {
        // Binary mode writes the text byte for byte, so the expected pages depend only on the
        // template and the filling.
        std::ofstream(folder_ / "html" / name, std::ios::binary) << text;
    }
    std::filesystem::path folder_;
};

// Rewriting error.html between the two calls shows the new text at once, so nothing is cached.
// Every filled page ends with "\r\n" even though the template has none.
TEST_F(ErrorPageTest, FillsTheErrorTemplateReadAnewEachTime) {
    WriteTemplate("error.html", "<h1>[title]</h1><p>[content]</p>");
    EXPECT_EQ(AccessDeniedPage(), "<h1>Access denied</h1><p>Access denied</p>\r\n");
    WriteTemplate("error.html", "[content]|[title]");
    EXPECT_EQ(ErrorPage("T", "C"), "C|T\r\n");
}

// No template was written into this test's folder, so reading error.html fails.
TEST_F(ErrorPageTest, AMissingTemplateRaises) {
    EXPECT_THROW(ErrorPage("T", "C"), support::EFileError);
}

}  // namespace
}  // namespace host
