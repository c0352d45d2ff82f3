// The demo's filter texts (presets, lookup filters, the role's record filter) translate to
// SQL that runs and narrows its table without emptying it, so each shows something useful.

#include <gtest/gtest.h>

#include <string>

#include "db/date_time.h"
#include "db/testing/temp_database.h"
#include "demo_app.h"
#include "filters/filter_sql.h"
#include "filters/filter_text.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/session.h"
#include "support/locale.h"
#include "users/user_manager.h"

namespace demo {
namespace {

// A fixed Today keeps the date-based filter counts the same on every run.
constexpr db::TDateParts kToday{2024, 5, 15};

class DemoFiltersTest : public ::testing::Test {
protected:
    // The demo must be built first, because loading forms and users reads the ov_forms and
    // ov_users rows that BuildDemo writes.
    DemoFiltersTest() {
        BuildDemo(database_.Engine(), {kToday});
        session_.FormManager->LoadForms(database_.Engine());
        session_.UserManager->Load(database_.Engine());
    }

    // How many records of the form's table the condition keeps, and how many there are.
    std::pair<int64_t, int64_t> Narrowed(const forms::TovForm& form, const std::string& condition) {
        // forms::TableName turns the form id into the record table the condition is written
        // against.
        const std::string table = forms::TableName(form.Id);
        auto count = [this](const std::string& sql) {
            return database_.Engine().OpenQuery(sql)->Fields(0).AsInteger();
        };
        // The result is a pair: first the rows matching the condition, then all rows.
        return {count("select count(*) from " + table + " where " + condition),
                count("select count(*) from " + table)};
    }

    db::testing::TTempDatabase database_;
    host::TSession session_;
};

TEST_F(DemoFiltersTest, PresetsNarrowTheirListsWithoutEmptyingThem) {
    const double today = static_cast<double>(db::DaysFromDate(kToday));
    int presets = 0;
    for (const auto& form : session_.FormManager->Forms) {
        for (const std::string& line : form->Filters) {
            // If a line has no '=', find returns npos, npos + 1 wraps to 0, and the whole line is
            // used as the text.
            const std::string text = line.substr(line.find('=') + 1);
            if (text.empty())
                continue;  // "All ...": no filter
            SCOPED_TRACE(line);
            ++presets;
            const std::string condition =
                filters::FilterCondition(*form, text, today, support::TLocale{});
            ASSERT_FALSE(condition.empty());
            const auto [kept, total] = Narrowed(*form, condition);
            // The two checks fail a preset that matches nothing and one that matches everything.
            EXPECT_GT(kept, 0);
            EXPECT_LT(kept, total);
        }
    }
    // Requiring more than 5 presets stops the test from passing when few or no presets are found.
    EXPECT_GT(presets, 5);
}

TEST_F(DemoFiltersTest, LookupFiltersAndTheRoleFilterNarrowTheirForms) {
    for (const auto& form : session_.FormManager->Forms) {
        for (forms::TovField* field : forms::GetFields(*form)) {
            // Only lookup combo boxes carry a lookup filter; every other field is skipped.
            auto* lookup = dynamic_cast<forms::TovLookupComboBox*>(field);
            if (!lookup)
                continue;
            SCOPED_TRACE(lookup->FieldName);
            const std::string condition =
                filters::LookupFilterSql(session_, *lookup, nullptr, "", &database_.Engine());
            const auto [kept, total] =
                Narrowed(*session_.FormManager->FindForm(lookup->SourceTId), condition);
            EXPECT_GT(kept, 0);
            EXPECT_LT(kept, total);
        }
    }
    forms::TovForm& orders = *session_.FormManager->FindForm(kOrdersFormId);
    // The role filter is taken from the user "boris".
    session_.UserManager->CurrentUserId = session_.UserManager->Users.FindUserByName("boris")->Id;
    const std::string condition = filters::FormFilterSql(
        session_, orders, session_.UserManager->SelCondOf(kOrdersFormId), &database_.Engine());
    // Joined to another condition the role's filter must still hold as a whole.
    EXPECT_EQ(condition.front(), '(');
    const auto [kept, total] = Narrowed(orders, "t3.f46 = 'New' and " + condition);
    EXPECT_EQ(kept, 0);
    EXPECT_GT(Narrowed(orders, condition).first, 0);
}

}  // namespace
}  // namespace demo
