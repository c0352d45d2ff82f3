/*
 * Tests loading forms from a temporary database whose ov_forms rows are built from small
 * definitions, then the lookups on the loaded manager. The cases cover duplicate ids, Cyrillic
 * captions, an empty table, rows that yield no form, a conversion error partway through and a
 * missing table.
 */
#include "forms/form_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "db/testing/temp_database.h"
#include "forms/lfm_parser.h"
#include "support/folders.h"

namespace forms {
namespace {

// The smallest definition text the parser turns into a form with the given Id, PId and caption.
std::string Definition(int id, int parent_id, const std::string& caption) {
    return "object F: TovForm\n  Id = " + std::to_string(id) +
           "\n  PId = " + std::to_string(parent_id) + "\n  FormCaption = '" + caption + "'\nend\n";
}

// The rows of ov_forms, inserted in order.
std::string Fixture(const std::vector<std::string>& definitions) {
    // Every single quote in a definition is doubled inside the SQL literal, because the
    // definitions quote their captions with '. Row ids run 1, 2, 3 in order, so the second
    // definition is row 2 in the log.
    std::string sql =
        "create table ov_forms (id integer not null primary key, form blob sub_type text);\n";
    int row = 0;
    for (const std::string& text : definitions) {
        std::string quoted;
        for (char c : text)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        sql += "insert into ov_forms (id, form) values (" + std::to_string(++row) + ", '" + quoted +
               "');\n";
    }
    return sql;
}

std::vector<std::string> Captions(const TFormList& list) {
    std::vector<std::string> captions;
    for (const auto& item : list)
        captions.push_back(item.Text);
    return captions;
}

// Two forms share Id 7. FindForm(7) gives the first, "Orders", yet both are top forms. The caption
// search matches "КЛИЕНТЫ" to "Клиенты" regardless of case. Children keep load order, Lines then
// Payments, so item 1 is form 9.
TEST(FormManager, LoadsFormsAndAnswersLookups) {
    db::testing::TTempDatabase database(Fixture({
        Definition(1, 0, "Клиенты"),
        Definition(7, 0, "Orders"),
        Definition(8, 7, "Lines"),
        Definition(7, 0, "Second seven"),
        Definition(9, 7, "Payments"),
    }));
    TFormManager manager;
    manager.LoadForms(database.Engine());
    ASSERT_EQ(manager.FormCount(), 5);
    EXPECT_EQ(manager.Form(0)->Id, 1);
    EXPECT_EQ(manager.FindForm(7)->FormCaption, "Orders");  // the first of equal ids
    EXPECT_EQ(manager.FindForm(2), nullptr);
    EXPECT_EQ(manager.FindFormByCaption("КЛИЕНТЫ"), manager.Form(0));
    EXPECT_EQ(manager.FindFormByCaption("Client"), nullptr);

    TFormList list;
    manager.GetTopForms(list);
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"Клиенты", "Orders", "Second seven"}));
    manager.GetChildForms(7, list);
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"Lines", "Payments"}));
    EXPECT_EQ(list.Object(1), manager.FindForm(9));
    manager.GetChildForms(1, list);
    EXPECT_TRUE(list.Empty());
}

TEST(FormManager, EmptyTableGivesAnEmptyManager) {
    db::testing::TTempDatabase database(Fixture({}));
    TFormManager manager;
    manager.LoadForms(database.Engine());
    EXPECT_EQ(manager.FormCount(), 0);
    EXPECT_EQ(manager.FindForm(0), nullptr);
    TFormList list;
    manager.GetTopForms(list);
    EXPECT_TRUE(list.Empty());
}

// The empty text and a definition whose root is a label both yield no form. Rows 2 and 3 are
// logged and skipped, so index 1 holds the row-4 form. AppPath points at the database folder only
// during the load, so server.log is written there and read back.
TEST(FormManager, SkipsAndLogsRowsWithoutAForm) {
    db::testing::TTempDatabase database(Fixture({
        Definition(1, 0, "A"),
        "",
        "object L: TovLabel\nend\n",
        Definition(2, 0, "B"),
    }));
    const std::string saved_app_path = support::AppPath();
    support::SetAppPath(database.Folder().string() + "/");
    TFormManager manager;
    manager.LoadForms(database.Engine());
    support::SetAppPath(saved_app_path);
    ASSERT_EQ(manager.FormCount(), 2);
    EXPECT_EQ(manager.Form(1)->Id, 2);
    std::ifstream log(database.Folder() / "server.log");
    std::stringstream lines;
    lines << log.rdbuf();
    EXPECT_NE(lines.str().find("Row 2 of ov_forms holds no form definition"), std::string::npos);
    EXPECT_NE(lines.str().find("Row 3 of ov_forms"), std::string::npos);
}

// Left = '1x' fails to convert and LoadForms throws EConvertError. Form 1, loaded before it,
// stays; the row after it is never read.
TEST(FormManager, AParserErrorStopsLoadingAndKeepsEarlierForms) {
    db::testing::TTempDatabase database(Fixture({
        Definition(1, 0, "A"),
        "object F: TovForm\n  Left = '1x'\nend\n",
        Definition(2, 0, "B"),
    }));
    TFormManager manager;
    EXPECT_THROW(manager.LoadForms(database.Engine()), EConvertError);
    ASSERT_EQ(manager.FormCount(), 1);
    EXPECT_EQ(manager.Form(0)->Id, 1);
}

// Without the ov_forms table the query fails with EDatabaseError before any form is added.
TEST(FormManager, MissingTableIsADatabaseError) {
    db::testing::TTempDatabase database;
    TFormManager manager;
    EXPECT_THROW(manager.LoadForms(database.Engine()), db::EDatabaseError);
    EXPECT_EQ(manager.FormCount(), 0);
}

}  // namespace
}  // namespace forms
