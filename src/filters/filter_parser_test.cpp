/*
 * Tests the translation of filter expressions into SQL conditions in two settings. The lookup
 * parser works over form 12, built in memory, and is checked against expected SQL text, expected
 * error messages, a folder of odd inputs, and a temporary database that runs each condition. The
 * source parser resolves lookup paths into left joins, with aliases recorded in a vector the
 * fixture owns. Each lookup case builds a fresh parser through Parse, and the value [Owner]
 * computes comes from the one record, so SetOwner must run before the Parse calls that depend on
 * it.
 */
#include "filters/filter_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "db/query.h"
#include "db/testing/temp_database.h"
#include "expr/expression.h"
#include "filters/filter_sql.h"
#include "filters/source_filter_parser.h"
#include "filters/test_forms.h"
#include "forms/form_manager.h"
#include "host/session.h"

namespace filters {
namespace {

using testing::AddField;
using testing::MakeForm;

// Form 12: Status (text 3), Owner (lookup 4), Amount (number 5), Photo (image 6), Doc (file 7),
// Done (check box 8), Day (date 9), and inside a group Note (memo 10) and Qty (counter 11).
// The builder's record holds Owner; the filter's values read it as [Owner].
class LookupFilterTest : public ::testing::Test {
protected:
    // Form id 12 becomes table t12 and each field id a column such as f3. The record has only
    // column f4, so [Owner] is the one name a value can read; Append and Post leave exactly one
    // record for SetOwner to overwrite.
    LookupFilterTest() : form_(MakeForm(12, "Orders")) {
        AddField<forms::TovEdit>(*form_, 3, "Status");
        auto& owner = AddField<forms::TovLookupComboBox>(*form_, 4, "Owner");
        owner.SourceTId = 30;
        owner.SourceFId = 31;
        AddField<forms::TovCalcEdit>(*form_, 5, "Amount");
        AddField<forms::TovDBImage>(*form_, 6, "Photo");
        AddField<forms::TovFile>(*form_, 7, "Doc");
        AddField<forms::TovCheckBox>(*form_, 8, "Done");
        AddField<forms::TovDateEdit>(*form_, 9, "Day");
        // Note and Qty sit inside a group rather than directly on the form, so the cases using
        // them check that name lookup descends into nested containers.
        auto group = std::make_unique<forms::TovGroup>();
        AddField<forms::TovMemo>(*group, 10, "Note");
        AddField<forms::TovCounter>(*group, 11, "Qty");
        form_->AddChild(std::move(group));
        record_.AddField("f4", db::TFieldType::Integer);
        record_.Append();
        record_.Post();
        // The builder needs both the form and the record to compute value expressions such as
        // [Owner].
        builder_.Form = form_.get();
        builder_.DataSet = &record_;
    }

    // First moves to the single record before overwriting f4; every later Parse computes [Owner]
    // from this value until the next call.
    void SetOwner(const db::TValue& owner) {
        record_.First();
        record_.FieldByName("f4").SetValue(owner);
        record_.Post();
    }

    // A new parser per call needs Form set before Parse, since FieldSql resolves names among that
    // form's fields.
    std::string Parse(std::string_view filter) {
        TSQLLookupFilterParser parser(builder_);
        parser.Form = form_.get();
        return parser.Parse(filter);
    }

    // Returns the translated message so cases compare plain text. A filter that parses yields "no
    // error", which shows up as a mismatch, and any other exception type escapes and fails the
    // test.
    std::string ErrorOf(std::string_view filter) {
        try {
            Parse(filter);
        } catch (const EFilterParserError& error) {
            return error.what();
        }
        return "no error";
    }

    std::unique_ptr<forms::TovForm> form_;
    db::TQuery record_;
    expr::TExpressionBuilder builder_;
};

// With Owner at 7, [?Owner] = [Owner] computes 7, which is not blank, so it is written; as a
// lookup value it comes out quoted as '7'. The two blanks before "or" come from kOr.
TEST_F(LookupFilterTest, TranslatesConditionsWithAKnownOwner) {
    SetOwner(7);
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"  // only a comment", ""},
        {"[Status] = 'open' & {[?Owner] = [Owner] | [Amount] >= 100}",
         "t12.f3='open' and (t12.f4='7'  or t12.f5>=100)"},
        {"[Status] == 'x'", "t12.f3 containing 'x'"},
        {"[Status] # 'x'", "t12.f3 not containing 'x'"},
        {"[status] <> \"x\"", "t12.f3<>'x'"},  // names ignore letter case
        {"[Amount] < 1 | [Amount] > 2", "t12.f5<1  or t12.f5>2"},
        {"[Amount] <= 50 * 2 & [Amount] >= (1 + 1) * 3", "t12.f5<=100 and t12.f5>=6"},
        {"[Amount] = 1.5", "t12.f5=1.5"},
        // No precedence of its own: written in order, the database binds "and" first.
        {"[Amount] = 1 | [Status] = 2 & [Qty] = 3", "t12.f5=1  or t12.f3='2' and t12.f11=3"},
        {"[Note] == 'x' /* nested in a group */", "t12.f10 containing 'x'"},
        {"[Done] = 1", "t12.f8=1"},
        {"[Day] = '1.2.2024'", "t12.f9='2024-02-01'"},  // read as a date, written as ISO
        {"[Owner] = [Owner]", "t12.f4='7'"},
        {"{[Amount] = 1}", "(t12.f5=1)"},
        {"{{[Amount] = 1} | [Qty] = 2}", "((t12.f5=1)  or t12.f11=2)"},
    };
    // SCOPED_TRACE attaches the filter text to any failing EXPECT_EQ inside the loop.
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter);
        EXPECT_EQ(Parse(filter), expected);
    }
}

// The quoted "&", "(" and "}" stay inside the value because the tokenizer hands a quoted text over
// as one token. A double-quoted text containing an apostrophe is requoted with single quotes and
// the inner quote doubled, so the injection-shaped case stays one literal. The number 12 on a text
// field is quoted too.
TEST_F(LookupFilterTest, QuotesTextValuesSafely) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[Status] = 'a & b'", "t12.f3='a & b'"},  // a quoted "&" is a value
        {"[Status] = '(x' & [Qty] = 1", "t12.f3='(x' and t12.f11=1"},
        {"[Status] = '}'", "t12.f3='}'"},
        {"[Status] = \"it's\"", "t12.f3='it''s'"},
        {"[Status] = 'say \"hi\"'", "t12.f3='say \"hi\"'"},
        {"[Status] = \"x' or '1'='1\"", "t12.f3='x'' or ''1''=''1'"},
        {"[Status] = 12", "t12.f3='12'"},
    };
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter);
        EXPECT_EQ(Parse(filter), expected);
    }
}

// A blank computed value becomes a null test whatever the operator: only "<>" gives "is not null",
// so "<", "==" and "#" all give "is null". The trailing blank comes from those fixed texts.
TEST_F(LookupFilterTest, WritesNullValuesAsNullTests) {
    SetOwner(db::TValue::Null());
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[Owner] = [Owner]", "t12.f4 is null "}, {"[Owner] <> [Owner]", "t12.f4 is not null "},
        {"[Owner] < [Owner]", "t12.f4 is null "}, {"[Owner] == [Owner]", "t12.f4 is null "},
        {"[Owner] # [Owner]", "t12.f4 is null "},
    };
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter);
        EXPECT_EQ(Parse(filter), expected);
    }
}

// An optional condition with a Null value is left out and takes the operator after it away.
TEST_F(LookupFilterTest, SkipsOptionalConditionsWithoutValue) {
    // Trace of "[Amount] = 1 & [?Owner] = [Owner]": " and " is appended and operator_end_ marks
    // its end; the skipped condition adds nothing, so Finish sees the operator dangling and cuts 4
    // characters, leaving "t12.f5=1 " with its blank. An optional condition first in the text
    // writes nothing, so the operator after it is never written at all.
    SetOwner(db::TValue::Null());
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[Status] = 'open' & {[?Owner] = [Owner] | [Amount] >= 100}",
         "t12.f3='open' and (t12.f5>=100)"},
        {"[?Owner] = [Owner] & [Amount] = 1", "t12.f5=1"},
        {"[Amount] = 1 & [?Owner] = [Owner]", "t12.f5=1 "},
        {"[Amount] = 1 | [?Owner] = [Owner]", "t12.f5=1 "},
        {"[?Owner] = [Owner]", ""},
        // At the end of a group the operator in front goes, and an emptied group is no
        // condition at all: the database must accept every result.
        {"{[Amount] = 1 & [?Owner] = [Owner]} & [Status] = 'x'", "(t12.f5=1 ) and t12.f3='x'"},
        {"{[?Owner] = [Owner]}", ""},
        {"{[?Owner] = [Owner]} | [Status] = 'x'", "t12.f3='x'"},
        {"[Status] = 'x' & {[?Owner] = [Owner]}", "t12.f3='x' "},
        {"{{[?Owner] = [Owner]}} & [Status] = 'x'", "t12.f3='x'"},
        {"{[Status] = 'x' | {[?Owner] = [Owner]}}", "(t12.f3='x' )"},
    };
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter);
        EXPECT_EQ(Parse(filter), expected);
    }
}

// The text fails even with Owner null, since ReadBoolean sets has_last_boolean_ for a skipped
// condition too. "{}" fails because "}" in the Field state reaches ReadField as a token that is
// not bracketed. In the stray-"}" cases the error is raised when "}" is met at depth zero. "&" and
// "=>" are not substrings of kComparisons, and the check box refuses 2.
TEST_F(LookupFilterTest, RejectsMalformedFilters) {
    SetOwner(db::TValue::Null());
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[Status] = 'a' &", "Source field expected"},
        {"[Status] = 'a' & [?Owner] = [Owner] |", "Source field expected"},
        {"{}", "Source field expected"},
        {"'a' = [Status]", "Source field expected"},
        {"{[Status] = 'a'", "Character } expected"},
        {"[Status] = 'a'}", "Character { expected"},
        {"[Status] = 'a'} & {[Amount] = 1", "Character { expected"},  // depth 0 at the end
        {"[Nope] = 1", "Source field [Nope] not found"},
        {"[?Nope] = 1", "Source field [Nope] not found"},
        {"[Doc] = 'a'", "Source field [Doc] not found"},  // files and images do not count
        {"[Photo] = 1", "Source field [Photo] not found"},
        {"[Status]", "Comparsion operation expected"},
        {"[Status] 'a'", "Comparsion operation expected"},
        {"[Status] & 'a'", "Invalid comparison operation"},
        {"[Status] => 'a'", "Invalid comparison operation"},
        {"[Status] =", "Expression expected"},
        {"[Status] = & [Amount] = 1", "Expression expected"},
        {"[Amount] = 'abc'", "Incompatible types"},
        {"[Owner] = 'x'", "Incompatible types"},
        {"[Done] = 2", "Incompatible types"},
        {"{[Status] = 'a'} [Amount] = 1", "Boolean operation expected"},
    };
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter);
        EXPECT_EQ(ErrorOf(filter), expected);
    }
}

// The value text is rebuilt from its tokens without blanks and without comments, so "1 +" appears
// as "1+" and the empty comment vanishes before "( )". The builder's own message follows the
// colon, so only the prefix is compared.
TEST_F(LookupFilterTest, ReportsExpressionErrorsWithTheValueText) {
    EXPECT_TRUE(ErrorOf("[Status] = 1 +").starts_with("Error in expression ( 1+ ): "));
    EXPECT_TRUE(ErrorOf("[Status] = [Missing]").starts_with("Error in expression ( [Missing] ): "));
    EXPECT_EQ(ErrorOf("[Status] = /* nothing */ ( )").substr(0, 26), "Error in expression ( () )");
}

// Odd inputs give a condition or a filter error, never a crash or another exception.
TEST_F(LookupFilterTest, OddInputsGiveAConditionOrAFilterError) {
    // Owner is null so optional conditions in the files can be skipped. Files are read in binary
    // so every byte reaches the parser. The folder path is relative to the working directory, and
    // any exception other than EFilterParserError escapes the empty catch and fails the test.
    SetOwner(db::TValue::Null());
    const std::filesystem::path folder = "src/filters/odd_inputs";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), {});
        try {
            Parse(text);
        } catch (const EFilterParserError&) {
        }
    }
}

// The conditions run in the database and pick the expected records.
class LookupFilterDatabaseTest : public LookupFilterTest {
protected:
    // An empty condition adds no where clause, so every row is listed; ids are joined with commas,
    // giving "" when no row matches.
    std::string Ids(const std::string& condition) {
        const std::string where = condition.empty() ? "" : " where " + condition;
        auto rows = database_.Engine().OpenQuery("select id from t12" + where + " order by id");
        std::string ids;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            ids += (ids.empty() ? "" : ",") + rows->Fields(0).AsString();
        }
        return ids;
    }

    // Row 4 has null f4 for the null tests and quotes in f3 and f10; row 3 has a null date and
    // memo, so date and containing tests skip it.
    db::testing::TTempDatabase database_{R"(
        create table t12 (id integer not null primary key, f3 varchar(50), f4 integer,
            f5 double precision, f8 smallint, f9 date, f10 blob sub_type text, f11 integer);
        insert into t12 values (1, 'open', 7, 50, 1, '2024-02-01', 'red apple', 1);
        insert into t12 values (2, 'open', 8, 150, 0, '2024-02-02', 'green', 2);
        insert into t12 values (3, 'closed', 7, 500, 1, null, null, 3);
        insert into t12 values (4, 'it''s', null, null, null, null, 'O''Brien', null);
    )"};
};

// Trace of the first case with Owner 7: rows 1 and 2 are open, row 1 has f4 = 7 and row 2 has 150
// >= 100, giving "1,2". With Owner null the group keeps only the amount test, so only row 2 is
// returned. The "OPE" case shows containing ignores letter case.
TEST_F(LookupFilterDatabaseTest, SelectsTheRecordsOfEachCondition) {
    struct TCase {
        std::string_view Filter;
        db::TValue Owner;
        std::string_view Ids;
    };
    const db::TValue null = db::TValue::Null();
    const TCase cases[] = {
        {"[Status] = 'open' & {[?Owner] = [Owner] | [Amount] >= 100}", 7, "1,2"},
        {"[Status] = 'open' & {[?Owner] = [Owner] | [Amount] >= 100}", null, "2"},
        {"[Amount] = 1 | [Owner] = [Owner] & [Status] = 'closed'", 7, "3"},
        {"[Status] == 'OPE' & [Note] # 'apple'", 7, "2"},
        {"[Status] = \"it's\" | [Note] == \"o'b\"", 7, "4"},
        {"[Owner] = [Owner]", null, "4"},
        {"[Owner] <> [Owner]", null, "1,2,3"},
        {"[Done] = 1 & [Day] >= '02.02.2024'", 7, ""},
        {"[Done] = 1 & [Day] <= '02.02.2024'", 7, "1"},
        {"[Qty] >= 2 & [Amount] < 200", 7, "2"},
        {"[Amount] = 50 & [?Owner] = [Owner]", null, "1"},
        {"{[Amount] = 50 & [?Owner] = [Owner]} | [Qty] = 3", null, "1,3"},
        {"{[?Owner] = [Owner]} | [Qty] = 3", null, "3"},
        {"[Qty] = 3 & {[?Owner] = [Owner]}", null, "3"},
        {"{{[?Owner] = [Owner]}}", null, "1,2,3,4"},
        {"{[Qty] = 1 | {[?Owner] = [Owner]}} & [Status] = 'open'", null, "1"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Filter);
        SetOwner(test.Owner);
        EXPECT_EQ(Ids(Parse(test.Filter)), test.Ids);
    }
}

// Form 12 is the source's table (Customer looks up form 56, Doc is a file field), form 10 the
// main form; form 56 has City and Country (a lookup to form 60 with Name). Ghost looks up a
// form that does not exist.
class SourceFilterTest : public ::testing::Test {
protected:
    // The raw pointers main_ and table_ are taken before the unique_ptrs are moved into the form
    // manager. PId 10 ties the table to the main form, and form 99, which Ghost looks up, is never
    // added.
    SourceFilterTest() {
        session_.FormManager = std::make_unique<forms::TFormManager>();
        auto main = MakeForm(10, "Invoices");
        AddField<forms::TovEdit>(*main, 11, "Title");
        auto table = MakeForm(12, "Lines");
        table->PId = 10;
        AddField<forms::TovLookupComboBox>(*table, 34, "Customer").SourceTId = 56;
        AddField<forms::TovLookupComboBox>(*table, 35, "Ghost").SourceTId = 99;
        AddField<forms::TovFile>(*table, 36, "Doc");
        auto customers = MakeForm(56, "Customers");
        AddField<forms::TovEdit>(*customers, 78, "City");
        AddField<forms::TovLookupComboBox>(*customers, 79, "Country").SourceTId = 60;
        auto countries = MakeForm(60, "Countries");
        AddField<forms::TovEdit>(*countries, 81, "Name");
        main_ = main.get();
        table_ = table.get();
        for (auto* form : {&main, &table, &customers, &countries}) {
            session_.FormManager->Forms.Add(std::move(*form));
        }
        // The alias list starts with "t12", the alias of the table form, and the parser appends
        // each joined alias after it.
        parser_.Aliases = &aliases_;
        parser_.TableForm = table_;
        parser_.MainForm = main_;
        parser_.Session = &session_;
    }

    host::TSession session_;
    forms::TovForm* main_ = nullptr;
    forms::TovForm* table_ = nullptr;
    expr::TExpressionBuilder builder_;
    std::vector<std::string> aliases_{"t12"};
    // Declared after builder_ and aliases_, so both exist when members are initialised in
    // declaration order and the parser is constructed with builder_.
    TSQLSourceFilterParser parser_{builder_};
};

// Each alias is the previous alias plus "_f", the lookup field id, "t" and the source form id:
// Customer (f34, form 56) gives t12_f34t56. The second path reuses that join and adds one for
// Country (f79, form 60).
TEST_F(SourceFilterTest, JoinsEachLookupPathOnce) {
    EXPECT_EQ(parser_.Parse("[Customer|City] = 'Oslo' | [Customer|City] = 'Bergen'"),
              "t12_f34t56.f78='Oslo'  or t12_f34t56.f78='Bergen'");
    EXPECT_EQ(parser_.Joins, " left join t56 t12_f34t56 on t12.f34=t12_f34t56.id");
    EXPECT_EQ(parser_.Parse("[customer|country|name] = 'NO'"), "t12_f34t56_f79t60.f81='NO'");
    EXPECT_EQ(parser_.Joins,
              " left join t56 t12_f34t56 on t12.f34=t12_f34t56.id"
              " left join t60 t12_f34t56_f79t60 on t12_f34t56.f79=t12_f34t56_f79t60.id");
    EXPECT_EQ(aliases_, (std::vector<std::string>{"t12", "t12_f34t56", "t12_f34t56_f79t60"}));
}

// "!" names a field of the main form, giving table t10. None of these names need a join, so Joins
// stays empty.
TEST_F(SourceFilterTest, ResolvesPlainAndMainFormFields) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[!Title] == 'x'", "t10.f11 containing 'x'"},
        {"[Customer] = 5", "t12.f34='5'"},
        {"[Doc] = 'a.txt'", "t12.f36='a.txt'"},  // file fields count in report sources
    };
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter);
        EXPECT_EQ(parser_.Parse(filter), expected);
    }
    EXPECT_EQ(parser_.Joins, "");
}

// Every case must throw; ADD_FAILURE records a filter that parsed.
TEST_F(SourceFilterTest, RejectsPathsThatDoNotResolve) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[Customer|Nope] = 1", "Source field [Customer|Nope] not found"},
        {"[Ghost|Name] = 1", "Source field [Ghost|Name] not found"},    // source form is gone
        {"[!Title|Name] = 1", "Source field [!Title|Name] not found"},  // not a lookup
        {"[Customer|] = 1", "Source field [Customer|] not found"},
        {"[!] = 1", "Source field [!] not found"},
        {"[Title] = 1", "Source field [Title] not found"},  // on the main form only
    };
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter);
        try {
            parser_.Parse(filter);
            ADD_FAILURE() << "no error";
        } catch (const EFilterParserError& error) {
            EXPECT_EQ(std::string(error.what()), expected);
        }
    }
}

// Without a table form only names prefixed with "!" resolve.
TEST_F(SourceFilterTest, WithoutTableFormOnlyMainFieldsResolve) {
    parser_.TableForm = nullptr;
    EXPECT_EQ(parser_.Parse("[!Title] = 'a'"), "t10.f11='a'");
    EXPECT_THROW(parser_.Parse("[Customer] = 1"), EFilterParserError);
}

TEST_F(SourceFilterTest, JoinedPathsRunInTheReportQuery) {
    db::testing::TTempDatabase database(R"(
        create table t60 (id integer not null primary key, f81 varchar(20));
        create table t56 (id integer not null primary key, f78 varchar(20), f79 integer);
        create table t12 (id integer not null primary key, f34 integer);
        insert into t60 values (1, 'NO');
        insert into t60 values (2, 'SE');
        insert into t56 values (1, 'Oslo', 1);
        insert into t56 values (2, 'Bergen', 1);
        insert into t56 values (3, 'Lund', 2);
        insert into t12 values (10, 1);
        insert into t12 values (11, 3);
        insert into t12 values (12, 2);
        insert into t12 values (13, null);
    )");
    const std::string condition =
        parser_.Parse("[Customer|Country|Name] = 'NO' & [Customer|City] # 'berg'");
    auto rows = database.Engine().OpenQuery("select t12.id from t12" + parser_.Joins + " where " +
                                            condition + " order by t12.id");
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->Fields(0).AsString(), "10");
}

// Components are indexed in the order AddField added them, so 0 is Customer and 1 is Ghost. Names
// in a lookup filter resolve on the source form 56, giving t56 columns; Country is a lookup, so 3
// is quoted.
TEST_F(SourceFilterTest, LookupAndRoleFiltersUseTheSessionForms) {
    auto& customer = *dynamic_cast<forms::TovComboBox*>(table_->Components[0]);
    EXPECT_EQ(LookupFilterSql(session_, customer, nullptr, ""), "");  // no Filter
    customer.Filter = "[City] == 'o' & [Country] = 3";
    EXPECT_EQ(LookupFilterSql(session_, customer, nullptr, ""),
              "t56.f78 containing 'o' and t56.f79='3'");
    auto& ghost = *dynamic_cast<forms::TovComboBox*>(table_->Components[1]);
    ghost.Filter = "[Name] = 'x'";
    EXPECT_EQ(LookupFilterSql(session_, ghost, nullptr, ""), "");  // source form is gone
    EXPECT_EQ(FormFilterSql(session_, *main_, "[Title] # 'draft'"),
              "t10.f11 not containing 'draft'");
}

}  // namespace
}  // namespace filters
