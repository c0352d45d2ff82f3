// Grid and database functions against a real embedded database: Orders (form 1) with the
// child table Items (form 2, listed by name, last first) and an unrelated Customers form.

#include <gtest/gtest.h>

#include <map>

#include "db/query.h"
#include "db/testing/temp_database.h"
#include "expr/evaluate.h"
#include "expr/functions_grid_db.h"
#include "expr/test_forms.h"
#include "expr/test_helpers.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "host/session.h"
#include "support/settings.h"

namespace expr {
namespace {

using testing::AddField;
using testing::AddForm;
using testing::ErrorOf;
using testing::Eval;
using testing::Show;

using TCase = std::pair<std::string_view, std::string_view>;

// The three tables back Orders, Items and Customers, and field ids 1 to 6 match the columns f1 to
// f6. Order 10 has three items, one without a price; order 11 has none; order 12 has three date
// rows, one without an end date. t2 holds six rows in all.
constexpr const char* kSchema = R"(
    create table t1 (id integer not null primary key, f1 varchar(50));
    create table t2 (id integer not null primary key, pid integer, f2 varchar(50),
                     f3 double precision, f4 date, f5 date);
    create table t3 (id integer not null primary key, f6 varchar(50));
    insert into t1 (id, f1) values (10, 'first');
    insert into t1 (id, f1) values (11, 'empty');
    insert into t1 (id, f1) values (12, 'dates');
    insert into t2 (id, pid, f2, f3) values (101, 10, 'A', 40);
    insert into t2 (id, pid, f2, f3) values (102, 10, 'C', 140);
    insert into t2 (id, pid, f2, f3) values (103, 10, 'B', null);
    insert into t2 (id, pid, f4, f5) values (121, 12, '2016-01-01', '2016-01-31');
    insert into t2 (id, pid, f4, f5) values (122, 12, '2016-02-01', null);
    insert into t2 (id, pid, f4, f5) values (123, 12, '2016-03-01', '2016-03-31');
    insert into t3 (id, f6) values (7, 'O''Brien');
    insert into t3 (id, f6) values (8, 'Smith');
)";

// Stands in for the report manager: only the names of the reports matter here.
class TReportNames : public host::TSessionReports {
public:
    // The single entry has id 5, the id of the query grid placed on Orders. That lets the name
    // "Sales" reach the "not available yet" path.
    std::vector<TEntry> ReportEntries() const override { return {{5, "Sales", 0}}; }
};

// A translation of a few fixed condition texts, standing in for the report-source filter
// parser that the program installs.
TSourceCondition FixedConditions(TExpressionBuilder&, forms::TovForm&, forms::TovForm&,
                                 std::string_view condition) {
    // A condition missing from this map makes at() throw std::out_of_range, so tests may only use
    // these two texts while the hook is installed.
    static const std::map<std::string_view, TSourceCondition> known = {
        {"[Name] = 'Z'", {"t2.f2 = 'Z'", ""}},
        {"[!Note] = 'first'", {"t1.f1 = 'first'", ""}},
    };
    return known.at(condition);
}

class GridFunctionsTest : public ::testing::Test {
protected:
    // One database serves the whole suite. The tests only read from it, so every test sees the
    // rows exactly as kSchema inserted them.
    static void SetUpTestSuite() {
        database_ = std::make_unique<db::testing::TTempDatabase>(kSchema);
    }
    static void TearDownTestSuite() { database_.reset(); }

    // Unlike the database, the forms are built again for each test, inside that test's own
    // session.
    GridFunctionsTest() {
        forms::TFormManager& manager = *session_.FormManager;
        orders_ = &AddForm(manager, 1, 0, "Orders");
        AddField<forms::TovEdit>(*orders_, 1, "Note");
        auto query_grid = std::make_unique<forms::TovQueryGrid>();
        query_grid->Id = 5;
        orders_->AddChild(std::move(query_grid));

        items_ = &AddForm(manager, 2, 1, "Items");
        AddField<forms::TovEdit>(*items_, 2, "Name");
        AddField<forms::TovCalcEdit>(*items_, 3, "Price");
        AddField<forms::TovDateEdit>(*items_, 4, "Start");
        AddField<forms::TovDateEdit>(*items_, 5, "End");
        auto list = std::make_unique<forms::TovGrid>();
        // The Items list shows the Name column and sorts descending, which gives the order C, B, A
        // expected from MERGE.
        list->Columns.Add(std::make_unique<forms::TovColumn>())->FieldId = 2;
        list->SortCols.Add()->Desc = true;
        items_->AddChild(std::move(list));

        // Customers has no link to Orders, so grid functions must fail to find it.
        AddField<forms::TovEdit>(AddForm(manager, 3, 0, "Customers"), 6, "Name");
        session_.ReportManager = std::make_unique<TReportNames>();
    }

    // A builder on the order with that id, open in the edit page.
    TExpressionBuilder& OnOrder(int id) {
        session_.RecId = id;
        // The context below keeps a raw pointer to this result, so the fixture holds it for as
        // long as the builder is used.
        record_ = database_->Engine().OpenQuery(forms::FormSelectSql(*orders_, 0, 0) +
                                                " where t1.id=" + std::to_string(id));
        // Each call replaces the builder that a test got from an earlier call.
        builder_ = std::make_unique<TExpressionBuilder>();
        SetContext(*builder_, TEvalContext{&session_, &database_->Engine(), orders_, record_.get(),
                                           std::to_string(id)});
        return *builder_;
    }

    void ExpectAll(std::span<const TCase> cases, TExpressionBuilder& builder) {
        for (const auto& [text, expected] : cases) {
            // Labels any failure with the expression that produced it.
            SCOPED_TRACE(text);
            EXPECT_EQ(Show(Eval(builder, text)), expected);
        }
    }

    static inline std::unique_ptr<db::testing::TTempDatabase> database_;
    host::TSession session_;
    forms::TovForm* orders_ = nullptr;
    forms::TovForm* items_ = nullptr;
    std::unique_ptr<db::TQuery> record_;
    std::unique_ptr<TExpressionBuilder> builder_;
};

TEST_F(GridFunctionsTest, AggregatesReadTheChildRowsOfTheOpenRecord) {
    // The numbers come from order 10's prices 40, 140 and Null. SUM is 40 + 140 = 180, and AVG is
    // 180 over 3 rows. COUNTIF counts 140 and the Null row. SUMIF keeps only 40. AVGIF keeps A and
    // C, giving (40 + 140) / 2. MINIF picks A over C.
    const TCase cases[] = {
        {"COUNT('Items')", "Integer 3"},
        {"count('ITEMS')", "Integer 3"},  // names without regard to case
        {"SUM('Items', 'Price')", "Float 180"},
        {"AVG('Items', 'Price')", "Float 60"},  // the empty price counts as 0
        {"MAX('Items', 'Price')", "Float 140"},
        {"MIN('Items', 'Price')", "Float 40"},  // empty cells take no part
        {"MAX('Items', 'Name')", "String C"},
        {"COUNTIF('Items', '[Price] > 100')", "Integer 2"},  // Null condition counts
        {"COUNTIF('Items', '  ')", "Integer 3"},
        {"SUMIF('Items', 'Price', '[Price] < 100')", "Float 40"},
        {"AVGIF('Items', 'Price', \"[Name] <> 'B'\")", "Float 90"},
        {"MINIF('Items', 'Name', '[Price] > 0')", "String A"},
        {"MAXIF('Items', 'Price', '[Price] > 1000')", "Null"},
        {"MERGE('Items', 'Name', ', ')", "String C, B, A"},  // the list's order: name desc
        {"MERGE('Items', 'Name', '')", "String CBA"},
        {"RECNO('orders')", "Integer 1"},
        {"RECID('Orders')", "Integer 10"},
    };
    ExpectAll(cases, OnOrder(10));
}

TEST_F(GridFunctionsTest, AnEmptyGridGivesZeroNullOrEmptyText) {
    // Order 11 has no items. COUNT and SUM start from 0, while AVG, MAX and MIN have no value to
    // give and yield Null.
    const TCase cases[] = {
        {"COUNT('Items')", "Integer 0"},   {"SUM('Items', 'Price')", "Float 0"},
        {"AVG('Items', 'Price')", "Null"}, {"MAX('Items', 'Price')", "Null"},
        {"MIN('Items', 'Name')", "Null"},  {"MERGE('Items', 'Name', ', ')", "String "},
    };
    ExpectAll(cases, OnOrder(11));
}

TEST_F(GridFunctionsTest, MergeFollowsTheParentIdOfTheBuilder) {
    TExpressionBuilder& builder = OnOrder(10);
    // None of these ids finds a row. Order 11 has no items, and "10 or 1=1" and "" are not decimal
    // numbers, so they are bound as Null and never become part of the SQL.
    for (const auto& [parent_id, expected] : std::initializer_list<TCase>{
             {"11", "String "}, {"10 or 1=1", "String "}, {"", "String "}}) {
        SCOPED_TRACE(parent_id);
        builder.ParentRecId = parent_id;
        EXPECT_EQ(Show(Eval(builder, "MERGE('Items', 'Name', ',')")), expected);
    }
}

TEST_F(GridFunctionsTest, RecIdInAChildRowIsTheMainRecord) {
    OnOrder(10);
    const auto rows = database_->Engine().OpenQuery(forms::FormSelectSql(*items_, 0, 0) +
                                                    " where t2.pid=10 order by t2.id");
    // After one Next the current item is the second in id order, as RECNO's expected 2 shows.
    rows->Next();
    TExpressionBuilder builder;
    // A builder on the Items form for the row of order 10. RECID must still resolve to the order.
    SetContext(builder, TEvalContext{&session_, &database_->Engine(), items_, rows.get(), "10"});
    ExpectAll(std::initializer_list<TCase>{{"RECID('Orders')", "Integer 10"},
                                           {"RECNO('Items')", "Integer 2"}},
              builder);
}

TEST_F(GridFunctionsTest, SumPeriodAddsThePeriodsOfTheRows) {
    support::TAppSettings& settings = support::AppSettings();
    const std::string saved = settings.Language;
    // SUMPERIOD writes the period in the current language, so the expected text is in Russian. The
    // old language is restored afterwards so that other tests are not affected.
    settings.Language = "ru";
    // 31 days carry into a month; the row without an end date adds nothing.
    ExpectAll(std::initializer_list<TCase>{{"SUMPERIOD('Items', 'Start', 'End', 3)",
                                            "String 2 месяца 2 дня"}},
              OnOrder(12));
    settings.Language = saved;
}

TEST_F(GridFunctionsTest, GridErrorsNameWhatIsMissing) {
    // 'sales' reaches "not available yet" because the query grid's report has that name. Customers
    // has neither a parent link nor a report with that name.
    const TCase cases[] = {
        {"SUM('Items', '')", "SUM -> Field name is empty"},
        {"MERGE('Items', '', ',')", "MERGE -> Field name is empty"},
        {"SUMPERIOD('Items', 'Start', '', 3)", "SUMPERIOD -> Field name is empty"},
        {"SUM('NoSuchGrid', 'Price')", "SUM -> Form or query not found: NoSuchGrid"},
        // a form that is not a child of this one is looked for among the query grids
        {"COUNT('Customers')", "COUNT -> Form or query not found: Customers"},
        {"SUM('Items', 'Nothing')", "SUM -> Field not found: Nothing"},
        {"SUMPERIOD('Items', 'Start', 'Nothing', 3)", "SUMPERIOD -> Field not found: Nothing"},
        {"SUM('sales', 'Amount')", "SUM -> Function SUM is not available yet"},
        {"RECNO('Items')", "RECNO -> Form or query not found: Items"},
        {"RECID('Customers')", "RECID -> Form or query not found: Customers"},
        {"COUNTIF('Items', '[Price] >')", "COUNTIF -> Operand expected"},
    };
    TExpressionBuilder& builder = OnOrder(10);
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // Messages are compared whole, with the function name that TEFunction::Calc puts in front
        // of them.
        EXPECT_EQ(ErrorOf(builder, text), expected);
    }
}

TEST_F(GridFunctionsTest, DatabaseFunctionsReadAnyForm) {
    // The hook translates the two condition texts that appear below. It is removed at the end so
    // later tests start without it.
    SetSourceConditionHook(FixedConditions);
    // DBCOUNT with an empty condition counts all 6 items of all orders, and Orders has 3 records.
    // DBSUM is 180 because only order 10's items have prices. OBJID compares the whole text as one
    // value, so the text with quotes matches no customer and gives 0.
    const TCase cases[] = {
        {"OBJID('Customers', 'Name', 'Smith')", "Integer 8"},
        {"OBJID('customers', 'name', \"O'Brien\")", "Integer 7"},  // the quote matched as is
        {"OBJID('Customers', 'Name', \"x' or '1'='1\")", "Integer 0"},
        {"DBGETBYID('Items', 'Price', 102)", "Float 140"},
        {"DBGETBYID('Items', 'Price', 999999)", "Null"},
        {"DBCOUNT('Items', '')", "Integer 6"},
        {"DBCOUNT('Orders', '')", "Integer 3"},
        {"DBSUM('Items', 'Price', '')", "Float 180"},
        {"DBMAX('Customers', 'Name', '')", "String Smith"},
        {"DBGET('Items', 'Name', \"[Name] = 'Z'\")", "Null"},  // no such record
        {"DBGETID('Items', \"[Name] = 'Z'\")", "Integer 0"},
        {"DBCOUNT('Items', \"[!Note] = 'first'\")", "Integer 3"},        // through the parent
        {"DBAVG('Items', 'Price', \"[!Note] = 'first'\")", "Float 90"},  // SQL's avg skips Null
    };
    ExpectAll(cases, OnOrder(10));
    SetSourceConditionHook(nullptr);
}

TEST_F(GridFunctionsTest, DatabaseErrorsNameWhatIsMissing) {
    // Set explicitly so that this test does not depend on the hook another test may have left
    // installed.
    SetSourceConditionHook(nullptr);
    const TCase cases[] = {
        {"DBGET('Nobody', 'Name', '')", "DBGET -> Form [Nobody] not found"},
        {"DBGET('Items', 'Nothing', '')", "DBGET -> Field not found: Nothing"},
        {"DBGET('Items', '', '')", "DBGET -> Field name is empty"},
        {"OBJID('Customers', 'Nothing', 'x')", "OBJID -> Field not found: Nothing"},
        {"DBGETBYID('Nobody', 'Name', 1)", "DBGETBYID -> Form [Nobody] not found"},
        // conditions need the report-source filter translation the program installs
        {"DBCOUNT('Items', \"[Name] = 'A'\")", "DBCOUNT -> Function DBCOUNT is not available yet"},
    };
    TExpressionBuilder& builder = OnOrder(10);
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ErrorOf(builder, text), expected);
    }
}

}  // namespace
}  // namespace expr
