// The database functions of the expression language with their conditions translated by the
// report-source filter parser, as the program installs it, on a real embedded database:
// Orders (form 1) with the child table Items (form 2, a lookup of a customer) and Customers
// (form 3).

#include "filters/source_condition_hook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "db/query.h"
#include "db/testing/temp_database.h"
#include "expr/evaluate.h"
#include "expr/functions_grid_db.h"
#include "expr/test_helpers.h"
#include "filters/test_forms.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "host/session.h"

namespace filters {
namespace {

using testing::AddField;
using testing::MakeForm;

// Order 11's note holds quotes that would change a statement pasted in unquoted. Item f4 is the
// Customer lookup column, so items 101 and 103 point to customer 8 and item 102 to customer 7.
constexpr const char* kSchema = R"(
    create table t1 (id integer not null primary key, f1 varchar(50));
    create table t2 (id integer not null primary key, pid integer, f2 varchar(50),
                     f3 double precision, f4 integer);
    create table t3 (id integer not null primary key, f6 varchar(50));
    insert into t1 (id, f1) values (10, 'first');
    insert into t1 (id, f1) values (11, 'x'' or ''1''=''1');
    insert into t3 (id, f6) values (7, 'O''Brien');
    insert into t3 (id, f6) values (8, 'Smith');
    insert into t2 (id, pid, f2, f3, f4) values (101, 10, 'A', 40, 8);
    insert into t2 (id, pid, f2, f3, f4) values (102, 10, 'C', 140, 7);
    insert into t2 (id, pid, f2, f3, f4) values (103, 10, 'B', null, 8);
    insert into t2 (id, pid, f2, f3, f4) values (111, 11, 'D', 10, null);
)";

class SourceConditionHookTest : public ::testing::Test {
protected:
    // One database and one installed hook serve every test of the suite.
    static void SetUpTestSuite() {
        database_ = std::make_unique<db::testing::TTempDatabase>(kSchema);
        InstallSourceConditionHook();
    }
    static void TearDownTestSuite() {
        // The hook is cleared before the database goes, so no later suite runs conditions through
        // this translator.
        expr::SetSourceConditionHook(nullptr);
        database_.reset();
    }

    // Field ids equal the schema's column numbers: Note is t1.f1, Name t2.f2, Price t2.f3,
    // Customer t2.f4 and the customer's Name t3.f6. Items is a child of Orders through PId 1.
    SourceConditionHookTest() {
        session_.FormManager = std::make_unique<forms::TFormManager>();
        auto orders = MakeForm(1, "Orders");
        AddField<forms::TovEdit>(*orders, 1, "Note");
        auto items = MakeForm(2, "Items");
        items->PId = 1;
        AddField<forms::TovEdit>(*items, 2, "Name");
        AddField<forms::TovCalcEdit>(*items, 3, "Price");
        auto& customer = AddField<forms::TovLookupComboBox>(*items, 4, "Customer");
        customer.SourceTId = 3;
        customer.SourceFId = 6;
        auto customers = MakeForm(3, "Customers");
        AddField<forms::TovEdit>(*customers, 6, "Name");
        // The raw pointer is taken before the form's unique_ptr is moved into the manager, which
        // then owns the same object.
        orders_ = orders.get();
        for (auto* form : {&orders, &items, &customers})
            session_.FormManager->Forms.Add(std::move(*form));
    }

    // The value of `text` evaluated on the order with that id, shown with its kind.
    std::string OnOrder(int id, std::string_view text) {
        // The record of that order is the current record, so a bare field name on the right of a
        // condition takes its value.
        const std::unique_ptr<db::TQuery> record = database_->Engine().OpenQuery(
            forms::FormSelectSql(*orders_, 0, 0) + " where t1.id=" + std::to_string(id));
        expr::TExpressionBuilder builder;
        expr::SetContext(builder, expr::TEvalContext{&session_, &database_->Engine(), orders_,
                                                     record.get(), std::to_string(id)});
        // An error becomes its message text, so the failing case compares like any other, e.g.
        // "DBCOUNT -> Source field [Nothing] not found".
        try {
            return expr::testing::Show(expr::testing::Eval(builder, text));
        } catch (const std::exception& error) {
            return error.what();
        }
    }

    // Static inline storage lets the static suite hooks and every test instance share the one
    // database.
    static inline std::unique_ptr<db::testing::TTempDatabase> database_;
    host::TSession session_;
    forms::TovForm* orders_ = nullptr;
};

TEST_F(SourceConditionHookTest, ConditionsSelectTheRecordsTheySay) {
    // The conditions run over the whole Items table, not only the order's items. For DBSUM, item
    // 101 adds 40 and item 111 adds 10, and item 103's null price adds nothing, giving 50. DBGETID
    // returns 101 because 103's null price fails [Price] > 0.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"DBCOUNT('Items', \"[Name] = 'A'\")", "Integer 1"},
        {"DBGET('Items', 'Name', '[Price] > 100')", "String C"},
        {"DBSUM('Items', 'Price', \"[Name] <> 'C'\")", "Float 50"},
        {"DBCOUNT('Items', \"[!Note] = 'first'\")", "Integer 3"},          // the parent's field
        {"DBCOUNT('Items', \"[Customer|Name] = 'Smith'\")", "Integer 2"},  // a lookup path
        {"DBGETID('Items', \"[Customer|Name] = 'Smith' & [Price] > 0\")", "Integer 101"},
        {"DBCOUNT('Items', \"[Name] = 'A' | [Name] = 'B'\")", "Integer 2"},
        {"DBCOUNT('Items', \"[Nothing] = 'A'\")", "DBCOUNT -> Source field [Nothing] not found"},
    };
    for (const auto& [text, expected] : cases) {
        // SCOPED_TRACE names the expression in any failure inside the loop.
        SCOPED_TRACE(text);
        EXPECT_EQ(OnOrder(10, text), expected);
    }
}

// Each order's note matches only its own record, so the count is 1. Item 111 is the only item
// whose order has order 11's note.
TEST_F(SourceConditionHookTest, ValuesFromTheRecordReachTheStatementQuoted) {
    // Order 11's note is a quote-breaking text; it is compared as a value, never run as SQL.
    EXPECT_EQ(OnOrder(11, "DBCOUNT('Orders', '[Note] = [Note]')"), "Integer 1");
    EXPECT_EQ(OnOrder(11, "DBCOUNT('Items', '[!Note] = [Note]')"), "Integer 1");
    EXPECT_EQ(OnOrder(10, "DBCOUNT('Orders', '[Note] = [Note]')"), "Integer 1");
}

}  // namespace
}  // namespace filters
