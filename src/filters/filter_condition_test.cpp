/*
 * Tests that turn stored filter text into SQL where conditions for a form. The generated text is
 * first compared with expected strings, then run against a temporary table. MakeProducts maps each
 * field id to a column t3.f<id>. kToday fixes the day the period shortcuts count back from. The
 * two locales show how the server's decimal separator and short date format change the reading of
 * typed bounds. Separate tests cover the round trip of the filter text, PeriodRange's periods and
 * CheckRange's checking and normalising of bounds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "db/testing/temp_database.h"
#include "filters/filter_parser.h"
#include "filters/filter_text.h"
#include "filters/test_forms.h"
#include "forms/form_walk.h"
#include "support/locale_format.h"

namespace filters {
namespace {

using testing::AddField;
using testing::MakeForm;

// Thursday, 14 March 2024.
const double kToday = *support::EncodeDate(2024, 3, 14);
// Default locale; the PeriodRange expectations below show it writes dates as dd.mm.yyyy and reads
// numbers with a point.
const support::TLocale kPointLocale;
// Same date and time formats as kPointLocale but a comma as the decimal separator, to check that
// such bounds still reach SQL with a point.
const support::TLocale kCommaLocale{"dd.mm.yyyy", "hh:nn:ss", ','};

// Form 3 with a field of every kind; form 4 is its child table with a text field.
std::unique_ptr<forms::TovForm> MakeProducts() {
    auto form = MakeForm(3, "Products");
    AddField<forms::TovEdit>(*form, 12, "Name");
    AddField<forms::TovCalcEdit>(*form, 15, "Price");
    AddField<forms::TovCounter>(*form, 16, "No");
    AddField<forms::TovDateEdit>(*form, 17, "Day");
    AddField<forms::TovTimeEdit>(*form, 18, "At");
    AddField<forms::TovCheckBox>(*form, 19, "Done");
    // A source table makes Owner a lookup, so its filter values are record ids compared with "="
    // rather than text matched with "containing".
    AddField<forms::TovLookupComboBox>(*form, 20, "Owner").SourceTId = 9;
    AddField<forms::TovComboBox>(*form, 21, "Color");
    AddField<forms::TovMemo>(*form, 22, "Note");
    // An image field: the cases below expect it to yield no condition.
    AddField<forms::TovDBImage>(*form, 23, "Photo");
    return form;
}

std::unique_ptr<forms::TovForm> MakeParts() {
    // Form 4 is made a child of Products by PId 3; only the exists-clause test uses it.
    auto form = MakeForm(4, "Parts");
    form->PId = 3;
    AddField<forms::TovEdit>(*form, 41, "Part");
    return form;
}

TEST(FilterCondition, WritesEachKindOfValue) {
    const auto form = MakeProducts();
    // Items are id|not|null|values, joined by " ~~ " into and-ed groups, and the ';'-ended values
    // of one item become or-ed alternatives. In the first case 12|0|0|abc;def; gives two
    // containing tests, and 15|1|1|10 .. 20 gives not (is null or range): the null flag adds an
    // is-null alternative and the not flag negates the group. Empty values are skipped, quotes are
    // doubled, a bound that isn't a number is dropped, and $2, $3 and $4 count back from kToday to
    // Monday 11 March, 1 March and 1 January.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"FILTER:12|0|0|abc;def; ~~ 15|1|1|10 .. 20;",
         "(t3.f12 containing 'abc' or t3.f12 containing 'def') and "
         "(not (t3.f15 is null or (t3.f15>=10 and t3.f15<=20)))"},
        {"FILTER:12|0|0|abc;;;", "(t3.f12 containing 'abc')"},
        {"FILTER:12|0|0|O'Brien;", "(t3.f12 containing 'O''Brien')"},
        {"FILTER:21|0|0|red; ~~ 22|0|0|sweet;",
         "(t3.f21 containing 'red') and (t3.f22 containing 'sweet')"},
        {"FILTER:15|0|0| .. 20;", "((t3.f15<=20))"},
        {"FILTER:15|0|0|2.50 .. ;", "((t3.f15>=2.5))"},
        {"FILTER:15|0|0|5;", "((t3.f15>=5 and t3.f15<=5))"},  // no range: one exact value
        {"FILTER:15|0|0| .. ;", ""},
        {"FILTER:15|0|0|1 or 1=1 .. 3;", "((t3.f15<=3))"},  // not a number: no bound
        {"FILTER:16|0|0|2 .. 5; ~~ 16|0|0|x .. 7;",
         "((t3.f16>=2 and t3.f16<=5)) and ((t3.f16<=7))"},
        {"FILTER:17|0|0|01.02.2024 .. ;", "((t3.f17>='2024-02-01'))"},  // dates in SQL: ISO
        {"FILTER:18|0|0|08:00:00 .. 12:30:00;", "((t3.f18>='08:00:00' and t3.f18<='12:30:00'))"},
        {"FILTER:17|0|0|$1;", "((t3.f17>='2024-03-14' and t3.f17<='2024-03-14'))"},
        {"FILTER:17|0|0|$2;", "((t3.f17>='2024-03-11' and t3.f17<='2024-03-14'))"},
        {"FILTER:17|0|0|$3;", "((t3.f17>='2024-03-01' and t3.f17<='2024-03-14'))"},
        {"FILTER:17|0|0|$4;", "((t3.f17>='2024-01-01' and t3.f17<='2024-03-14'))"},
        {"FILTER:17|0|0|$9;", ""},
        {"FILTER:19|0|0|1;", "(t3.f19=1)"},
        {"FILTER:20|0|0|7;x;8;", "(t3.f20=7 or t3.f20=8)"},
        {"FILTER:15|1|1|;", "(not (t3.f15 is null))"},
        {"FILTER:15|0|1|", "(t3.f15 is null)"},
        {"FILTER:23|0|0|x;", ""},                                      // images cannot be filtered
        {"FILTER:99|0|0|x; ~~ 12|0|0|a;", "(t3.f12 containing 'a')"},  // field is gone
        {"FILTER:", ""},
        {"12|0|0|abc;", ""},  // no prefix: no filter
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        // Puts the filter text into any failure message, so the failing row of the table can be
        // found.
        SCOPED_TRACE(text);
        // The day is passed in rather than read from the clock, so the $n period cases stay fixed.
        EXPECT_EQ(FilterCondition(*form, text, kToday, kPointLocale), expected);
    }
}

// Under the comma locale "1,5" reads as 1.5 and "2 25" as 2.25, a blank standing for the comma,
// while the SQL still uses a point.
TEST(FilterCondition, ReadsBoundsWithTheServerDecimalComma) {
    const auto form = MakeProducts();
    EXPECT_EQ(FilterCondition(*form, "FILTER:15|0|0|1,5 .. 2 25;", kToday, kCommaLocale),
              "((t3.f15>=1.5 and t3.f15<=2.25))");
}

// Unlike an unknown but well-formed id, which is skipped, a non-integer id or an empty id in a
// later item throws.
TEST(FilterCondition, RejectsAMalformedFieldId) {
    const auto form = MakeProducts();
    for (const std::string_view text : {"FILTER:x|0|0|a;", "FILTER:12|0|0|a; ~~ |0|0|b;"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(FilterCondition(*form, text, kToday, kPointLocale), EFilterParserError);
    }
}

// Writing puts "FILTER:" first, joins items with " ~~ ", writes the flags as 0 or 1 and ends each
// value with ';', so an item with no values ends right after its last '|'. Reading keeps empty
// values, three for "abc;;;". The prefix must match in case: "filter:" reads as no items.
TEST(FilterText, ReadsAndWritesItems) {
    const std::vector<TFilterItem> items = {
        {12, false, false, {"abc", "def"}}, {15, true, true, {"10 .. 20"}}, {16, false, true, {}}};
    const std::string text = "FILTER:12|0|0|abc;def; ~~ 15|1|1|10 .. 20; ~~ 16|0|1|";
    EXPECT_EQ(WriteFilterText(items), text);
    EXPECT_EQ(ReadFilterText(text), items);
    EXPECT_EQ(ReadFilterText("FILTER:12|0|0|abc;;;")[0].Values,
              (std::vector<std::string>{"abc", "", ""}));
    EXPECT_TRUE(ReadFilterText("filter:12|0|0|a;").empty());
}

// The range always ends on the given day, written in the locale's date format. Kind 2 starts on
// Monday of that week, so Sunday 17 March goes back to 11 March and Monday alone gives a one-day
// range. Kind 3 starts on the month's first day and kind 4 on the year's. The day's fraction
// (kToday + 0.75) does not move the dates, and kind 0 gives an empty string.
TEST(PeriodRange, StartsAtTheBeginningOfThePeriod) {
    const double sunday = *support::EncodeDate(2024, 3, 17);
    const double monday = *support::EncodeDate(2024, 3, 11);
    EXPECT_EQ(PeriodRange(2, sunday, kPointLocale), "11.03.2024 .. 17.03.2024");
    EXPECT_EQ(PeriodRange(2, monday, kPointLocale), "11.03.2024 .. 11.03.2024");
    EXPECT_EQ(PeriodRange(3, kToday, kPointLocale), "01.03.2024 .. 14.03.2024");
    EXPECT_EQ(PeriodRange(4, kToday + 0.75, kPointLocale), "01.01.2024 .. 14.03.2024");
    EXPECT_EQ(PeriodRange(0, kToday, kPointLocale), "");
}

TEST(CheckRange, ChecksAndNormalisesBoundsByKind) {
    const auto form = MakeProducts();
    struct TCase {
        int FieldId;
        // A reference member: the cases only name the namespace-level locales, which outlive the
        // array.
        const support::TLocale& Locale;
        std::string From, To;
        bool Valid;
        std::string_view NewFrom, NewTo;
    };
    // Numbers are checked but kept as typed ("1 5" stays), counters take integers only, and dates
    // and times are rewritten in the locale's format ("1 2 2024" becomes 01.02.2024, "8 30"
    // becomes 08:30:00). A day that doesn't exist, such as 31 February, fails, and text fields
    // accept anything unchanged.
    const TCase cases[] = {
        {15, kPointLocale, "1.5", "", true, "1.5", ""},
        {15, kPointLocale, "1", "abc", false, "", ""},
        {15, kCommaLocale, "1 5", "2,5", true, "1 5", "2,5"},  // a blank stands for the comma
        {17, kPointLocale, "1 2 2024", "", true, "01.02.2024", ""},
        {17, kPointLocale, "31.02.2024", "", false, "", ""},
        {18, kPointLocale, "", "8 30", true, "", "08:30:00"},
        {16, kPointLocale, "5", "7", true, "5", "7"},
        {16, kPointLocale, "5", "7.5", false, "", ""},
        {12, kPointLocale, "any", "thing", true, "any", "thing"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.FieldId) + " " + test.From + " .. " + test.To);
        // Copies, because CheckRange rewrites its bound arguments in place.
        std::string from = test.From;
        std::string to = test.To;
        const bool valid =
            CheckRange(*forms::FindField(*form, test.FieldId), from, to, test.Locale);
        EXPECT_EQ(valid, test.Valid);
        // After a failed check the bounds are not compared.
        if (valid) {
            EXPECT_EQ(from, test.NewFrom);
            EXPECT_EQ(to, test.NewTo);
        }
    }
}

// The conditions run against a real table and select exactly the expected records.
class FilterConditionDatabaseTest : public ::testing::Test {
protected:
    // Columns are named f<field id> as MakeProducts' ids require, so generated conditions run
    // unchanged. Rows hold nulls in different columns to show how "not" and "null" treat missing
    // values. The t4 rows point through pid to parents 1, 2 and 3.
    static constexpr const char* kFixture = R"(
        create table t3 (id integer not null primary key, f12 varchar(100), f15 double precision,
            f16 integer, f17 date, f18 time, f19 smallint, f20 integer, f21 varchar(50),
            f22 blob sub_type text);
        create table t4 (id integer not null primary key, pid integer, f41 varchar(50));
        insert into t3 values (1, 'Apple pie', 5, 1, '2024-03-01', '08:00:00', 1, 1, 'red', 'sweet');
        insert into t3 values (2, 'Banana', 15, 2, '2024-03-12', '12:30:00', 0, 2, 'yellow', 'soft');
        insert into t3 values (3, 'apple juice', 25, 3, '2024-02-10', '18:00:00', 1, null, null, null);
        insert into t3 values (4, null, null, 4, null, null, null, 1, null, 'O''Brien''s');
        insert into t3 values (5, 'O''Brien', 1.5, 5, '2024-03-14', '07:15:00', 0, 2, 'red', null);
        insert into t4 values (1, 1, 'crust');
        insert into t4 values (2, 2, 'peel');
        insert into t4 values (3, 3, 'crust');
    )";

    // Runs the condition as the where clause of a query over t3, with no where clause when it is
    // empty, and returns the matching ids in order joined by commas, such as "1,3".
    std::string Ids(const std::string& condition) {
        const std::string where = condition.empty() ? "" : " where " + condition;
        auto rows = database_.Engine().OpenQuery("select id from t3" + where + " order by id");
        std::string ids;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            ids += (ids.empty() ? "" : ",") + rows->Fields(0).AsString();
        }
        return ids;
    }

    // Built from the fixture script; gtest makes a new fixture object for each test, so each test
    // starts from these rows.
    db::testing::TTempDatabase database_{kFixture};
    std::unique_ptr<forms::TovForm> form_ = MakeProducts();
};

TEST_F(FilterConditionDatabaseTest, SelectsTheFilteredRecords) {
    // Row 4 has no name, so "not containing apple" is unknown for it in SQL and leaves it out,
    // while the null flag alone adds it. $2 from 14 March covers 11 to 14 March, which matches
    // rows 2 and 5. "20|0|1|1" selects owner 1 or no owner, which is rows 1, 3 and 4.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "1,2,3,4,5"},
        {"FILTER:12|0|0|APPLE;", "1,3"},  // containing ignores letter case
        {"FILTER:12|0|0|apple;banana;", "1,2,3"},
        {"FILTER:12|1|0|apple;", "2,5"},  // "not" leaves records without a name out
        {"FILTER:12|1|1|apple;", "2,5"},
        {"FILTER:12|0|1|apple;", "1,3,4"},
        {"FILTER:12|0|0|O'Brien;", "5"},
        {"FILTER:22|0|0|brien's;", "4"},
        {"FILTER:21|0|0|red;", "1,5"},
        {"FILTER:15|0|0|5 .. 20;", "1,2"},
        {"FILTER:15|0|0| .. 5;", "1,5"},
        {"FILTER:15|0|0|20 .. ;", "3"},
        {"FILTER:15|0|0| .. 2;30 .. ;", "5"},
        {"FILTER:15|1|1| .. 2;", "1,2,3"},
        {"FILTER:15|1|1|;", "1,2,3,5"},
        {"FILTER:16|0|0|2 .. 4;", "2,3,4"},
        {"FILTER:17|0|0|01.03.2024 .. 12.03.2024;", "1,2"},
        {"FILTER:17|0|0|01.03.2024 .. ;", "1,2,5"},
        {"FILTER:17|0|0|$2;", "2,5"},
        {"FILTER:17|0|0|$3;", "1,2,5"},
        {"FILTER:17|0|0|$4;", "1,2,3,5"},
        {"FILTER:18|0|0|08:00:00 .. 12:30:00;", "1,2"},
        {"FILTER:19|0|0|1;", "1,3"},
        {"FILTER:19|0|0|0;1;", "1,2,3,5"},
        {"FILTER:20|0|0|2;", "2,5"},
        {"FILTER:20|0|1|1;", "1,3,4"},
        {"FILTER:12|0|0|apple; ~~ 15|0|0|20 .. ;", "3"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Ids(FilterCondition(*form_, text, kToday, kPointLocale)), expected);
    }
}

TEST_F(FilterConditionDatabaseTest, CommaServerNumbersRunAsPointNumbers) {
    // "1,5 .. 5" becomes 1.5 to 5, matching prices 5 (row 1) and 1.5 (row 5).
    EXPECT_EQ(Ids(FilterCondition(*form_, "FILTER:15|0|0|1,5 .. 5;", kToday, kCommaLocale)), "1,5");
}

TEST_F(FilterConditionDatabaseTest, DatesOfAnyShortDateFormatSelectTheSameDays) {
    // The database reads "01/03/2024" month first; the filter means the first of March.
    const support::TLocale slashes{"dd/mm/yyyy", "hh:nn:ss", '.'};
    // The filter reads the date day first and writes it to SQL in ISO form, so the database cannot
    // take it for 3 January.
    EXPECT_EQ(
        Ids(FilterCondition(*form_, "FILTER:17|0|0|01/03/2024 .. 12/03/2024;", kToday, slashes)),
        "1,2");
    // The $3 period is formatted in the same slashed format and still selects the March rows.
    EXPECT_EQ(Ids(FilterCondition(*form_, "FILTER:17|0|0|$3;", kToday, slashes)), "1,2,5");
}

// The list page restricts parents to those with matching children through an exists clause
// around the child form's condition.
TEST_F(FilterConditionDatabaseTest, ChildConditionRunsInsideAnExistsClause) {
    const auto parts = MakeParts();
    // The child's condition names t4's columns only; the test links it to the parent through pid
    // inside the exists clause.
    const std::string child = FilterCondition(*parts, "FILTER:41|0|0|crust;", kToday, kPointLocale);
    EXPECT_EQ(child, "(t4.f41 containing 'crust')");
    // Only parents 1 and 3 have a part whose text contains "crust".
    EXPECT_EQ(Ids("exists (select t4.id from t4 where t4.pid=t3.id and " + child + ")"), "1,3");
}

}  // namespace
}  // namespace filters
