#include "expr/record_conditions.h"

#include <gtest/gtest.h>

#include "db/query.h"
#include "db/testing/temp_database.h"
#include "expr/calc_error.h"
#include "expr/test_forms.h"
#include "forms/form_sql.h"
#include "host/session.h"
#include "users/user_manager.h"

namespace expr {
namespace {

// Orders 10 (Total 12.5, Note "note", one item priced 2.5) and 11 (no items, empty Note).
class RecordConditionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database_ = std::make_unique<db::testing::TTempDatabase>(testing::kShopSchema);
    }
    static void TearDownTestSuite() { database_.reset(); }

    RecordConditionTest() { shop_ = testing::AddShopForms(*session_.FormManager); }

    // Logs in a user whose role has these form rights (the inside of a "role" element).
    void LogInWithRights(const std::string& form_rights) {
        session_.UserManager->LoadDocuments(
            R"(<users><user id="1" name="clerk" password="" roleid="2"/></users>)",
            R"(<roles><role id="2" name="Clerks">)" + form_rights + "</role></roles>");
        session_.UserManager->CurrentUserId = 1;
    }

    bool Holds(int rec_id, TRecordCondition which) {
        return RecordConditionHolds(session_, database_->Engine(), 2, rec_id, which);
    }

    std::string LimitedChild(int rec_id) {
        session_.FormId = 2;
        session_.RecId = rec_id;
        return FindLimitedChildForm(session_, database_->Engine());
    }

    static inline std::unique_ptr<db::testing::TTempDatabase> database_;
    host::TSession session_;
    testing::TShopForms shop_;
};

TEST_F(RecordConditionTest, OnlyABooleanFalseFails) {
    const std::unique_ptr<db::TQuery> record = database_->Engine().OpenQuery(
        forms::FormSelectSql(*shop_.Orders, 0, 0) + " where t2.id=11");
    const std::pair<std::string_view, bool> cases[] = {
        {"", true},
        {"   ", true},
        {"// only a comment", true},
        {"[Total] = 1", true},
        {"[Total] > 1", false},
        {"[Customer]", true},    // Null holds
        {"[Total]", true},       // so does a number
        {"[Note] + 'x'", true},  // and a text
        {"[Customer] = 7", false},
    };
    for (const auto& [condition, expected] : cases) {
        SCOPED_TRACE(condition);
        EXPECT_EQ(
            ConditionHolds(session_, database_->Engine(), *shop_.Orders, record.get(), condition),
            expected);
    }
    EXPECT_THROW(
        ConditionHolds(session_, database_->Engine(), *shop_.Orders, record.get(), "[Nope] = 1"),
        ECalcError);  // errors go to the page handler
}

TEST_F(RecordConditionTest, ChecksTheRoleConditionOfAStoredRecord) {
    LogInWithRights(
        R"(<fright form="2" visible="1" adding="1" editing="1" deleting="1"
                   editcond="[Total] &gt; 100" delcond="[Note] = 'note'"/>)");
    EXPECT_FALSE(Holds(10, TRecordCondition::Edit));
    EXPECT_TRUE(Holds(10, TRecordCondition::Delete));
    EXPECT_FALSE(Holds(11, TRecordCondition::Delete));
    EXPECT_FALSE(Holds(999, TRecordCondition::Delete));  // no record: the fields read as Null

    LogInWithRights(R"(<fright form="2" visible="1" editing="1" deleting="1"/>)");
    EXPECT_TRUE(Holds(10, TRecordCondition::Edit));  // blank conditions hold
    session_.UserManager->CurrentUserId = -1;        // nobody logged in: no conditions
    EXPECT_TRUE(Holds(10, TRecordCondition::Edit));
}

TEST_F(RecordConditionTest, AChildRowThatFailsItsConditionStopsDeletion) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},  // no rights entries: nothing limits
        {R"(<fright form="3" visible="1" editing="1" deleting="1" delcond="[Price] &lt; 2"/>)",
         "Items"},
        {R"(<fright form="3" visible="1" editing="1" deleting="1" editcond="[!Total] &lt; 10"/>)",
         "Items"},  // the condition may read the parent record
        {R"(<fright form="3" visible="1" editing="1" deleting="1" delcond="[Price] &lt; 3"/>)", ""},
        {R"(<fright form="3" visible="1" editing="1" deleting="0"/>)", "Items"},
        {R"(<fright form="3" visible="1" editing="0" deleting="1"/>)", "Items"},
    };
    for (const auto& [rights, expected] : cases) {
        SCOPED_TRACE(rights);
        LogInWithRights(rights);
        EXPECT_EQ(LimitedChild(10), expected);
    }
    // Conditions only concern the rows of the record being deleted (order 11 has none).
    LogInWithRights(
        R"(<fright form="3" visible="1" editing="1" deleting="1" delcond="[Price] &lt; 2"/>)");
    EXPECT_EQ(LimitedChild(11), "");
}

}  // namespace
}  // namespace expr
