// Field references, calculated labels and calculated fields against a real embedded
// database: Customers (form 1), Orders (form 2, with a lookup of a customer) and Items
// (form 3, a child table of Orders).

#include "expr/field_ref.h"

#include <gtest/gtest.h>

#include "db/date_time.h"
#include "db/query.h"
#include "db/testing/temp_database.h"
#include "expr/calc_error.h"
#include "expr/evaluate.h"
#include "expr/test_forms.h"
#include "expr/test_helpers.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "host/session.h"

namespace expr {
namespace {

using testing::ErrorOf;
using testing::Eval;
using testing::Show;

// The database is built once for the whole suite and kept in a static member, while each test gets
// its own fixture object and so its own session, forms and builder; labels or CalcFields that one
// test adds to a form never reach the next test.
class FieldReferenceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database_ = std::make_unique<db::testing::TTempDatabase>(testing::kShopSchema);
    }
    static void TearDownTestSuite() { database_.reset(); }

    FieldReferenceTest() {
        // The three forms are added to this test's own session, and their pointers are kept for
        // OpenRecord and Context.
        const testing::TShopForms shop = testing::AddShopForms(*session_.FormManager);
        customers_ = shop.Customers;
        orders_ = shop.Orders;
        items_ = shop.Items;
    }

    // Reads one row by id through the form's own select text plus a where clause on its table's id
    // column; the id is a number written by std::to_string, never text taken from an expression.
    std::unique_ptr<db::TQuery> OpenRecord(const forms::TovForm& form, int id) {
        return database_->Engine().OpenQuery(forms::FormSelectSql(form, 0, 0) + " where " +
                                             forms::TableName(form.Id) +
                                             ".id=" + std::to_string(id));
    }

    // A builder on the order with that id.
    TExpressionBuilder& OnOrder(int id) {
        // The record is opened first because Context takes record_.get() at the moment it is
        // called; swapping these two lines would give the builder the previous record or none.
        record_ = OpenRecord(*orders_, id);
        // Replacing the builder ends the life of the one returned by an earlier OnOrder call, so
        // only the latest reference may be used.
        builder_ = std::make_unique<TExpressionBuilder>();
        // An empty parent id: on an order, "[!Name]" has no parent record to read and reads the
        // order itself.
        SetContext(*builder_, Context(*orders_, ""));
        return *builder_;
    }

    // The context captures the record pointer now, so tests that set record_ directly must do so
    // before calling this.
    TEvalContext Context(forms::TovForm& form, std::string parent_id) {
        return TEvalContext{&session_, &database_->Engine(), &form, record_.get(),
                            std::move(parent_id)};
    }

    // One database for the suite: the tests only read it (edits stay in memory).
    static inline std::unique_ptr<db::testing::TTempDatabase> database_;
    host::TSession session_;
    forms::TovForm* customers_ = nullptr;
    forms::TovForm* orders_ = nullptr;
    forms::TovForm* items_ = nullptr;
    std::unique_ptr<db::TQuery> record_;
    std::unique_ptr<TExpressionBuilder> builder_;
};

TEST_F(FieldReferenceTest, ReadsFieldsOfTheRecordAndItsLookups) {
    TExpressionBuilder& builder = OnOrder(10);
    // Each case pairs an expression with the kind and value that Show prints for order 10; [Total]
    // is 12.5 there, so [Total] * 2 gives Float 25.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[Total] * 2", "Float 25"},
        {"[total]", "Float 12.5"},  // names ignore case
        {"[Note] + '!'", "String note!"},
        {"[Customer]", "Integer 7"},  // a lookup alone gives the id it holds
        {"[Customer|City]", "String Oslo"},
        {"[Customer|Name] + ' from ' + [Customer|City]", "String Smith from Oslo"},
        {"[Customer|City|]", "String Oslo"},  // an empty last part is dropped
        {"[!Total]", "Float 12.5"},           // no parent form: the same as [Total]
        {"[:Total]", "Float 12.5"},
        {"[Date1] = [Date2]", "Boolean True"},
        {"DAYOF([Date1])", "Integer 5"},
        {"[Number]", "Integer 3"},
    };
    for (const auto& [text, expected] : cases) {
        // Names the failing expression in the output, since all cases share one assertion.
        SCOPED_TRACE(text);
        EXPECT_EQ(Show(Eval(builder, text)), expected);
    }
    // Two dates may be compared but not subtracted; the text is the message ErrorOf reports from
    // the thrown error.
    EXPECT_EQ(ErrorOf(builder, "[Date1] - [Date2]"), "Illegal date/time operation");
}

TEST_F(FieldReferenceTest, AnEmptyLookupGivesNull) {
    // Order 11 holds no customer, so both the lookup alone and a path through it give Null instead
    // of raising an error.
    TExpressionBuilder& builder = OnOrder(11);
    EXPECT_EQ(Show(Eval(builder, "[Customer|City]")), "Null");
    EXPECT_EQ(Show(Eval(builder, "[Customer]")), "Null");
}

// Each text must already fail in Build, before any evaluation; Data names the unknown part (only
// the first part, "NoSource", when the source is unknown), the function for a bad argument, and
// nothing for a type clash.
TEST_F(FieldReferenceTest, RejectsReferencesThatDoNotResolve) {
    TExpressionBuilder& builder = OnOrder(10);
    const struct {
        std::string_view text;
        TCalcErrorCode code;
        std::string_view data;
    } cases[] = {
        {"[Nope]", TCalcErrorCode::FieldNotFound, "Nope"},
        {"[Customer|Nope]", TCalcErrorCode::FieldNotFound, "Customer|Nope"},
        {"[Note|City]", TCalcErrorCode::FieldIsNotObject, "Note|City"},
        {"[NoSource|City]", TCalcErrorCode::UnknownFieldSource, "NoSource"},
        {"[NoSource]", TCalcErrorCode::UnknownFieldSource, "NoSource"},
        {"[Note] + 1", TCalcErrorCode::IncompatibleTypes, ""},
        {"[Date1] + 1", TCalcErrorCode::IncompatibleTypes, ""},
        {"LENGTH([Total])", TCalcErrorCode::IncompatibleArgument, "LENGTH"},
        {"[Customer] + 'x' + [Total]", TCalcErrorCode::IncompatibleTypes, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        try {
            builder.Build(row.text);
            ADD_FAILURE() << "no error";
        } catch (const ECalcError& error) {
            EXPECT_EQ(error.ErrorCode(), row.code) << error.what();
            EXPECT_EQ(error.Data(), row.data);
            // A positive position shows that the error points into the text.
            EXPECT_GT(error.Position(), 0);
        }
    }
}

TEST_F(FieldReferenceTest, ReadsTheParentRecordOfAChildRow) {
    // Item 100 is a row of the Items child table; each builder in the loop reads it with parent id
    // "10", that is order 10.
    record_ = OpenRecord(*items_, 100);
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[Price]", "Float 2.5"},
        {"[Total]", "Null"},         // the child's own Total, empty
        {"[!Total]", "Float 12.5"},  // the parent's
        {"[!Customer|City]", "String Oslo"},
        {"[!Total] * [Price]", "Float 31.25"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        TExpressionBuilder builder;
        // Plain names read the item and "!" names read order 10, so [!Total] * [Price] is 12.5 *
        // 2.5 = 31.25.
        SetContext(builder, Context(*items_, "10"));
        EXPECT_EQ(Show(Eval(builder, text)), expected);
    }
    // A parent record that cannot be read gives Null; the id never reaches SQL unchecked.
    for (std::string parent_id : {"999", "", "10 or 1=1", "10; drop table t2"}) {
        SCOPED_TRACE(parent_id);
        TExpressionBuilder builder;
        SetContext(builder, Context(*items_, parent_id));
        EXPECT_EQ(Show(Eval(builder, "[!Total]")), "Null");
    }
    // t2 still holding two rows shows that the extra text in those ids was not run as a statement.
    EXPECT_EQ(database_->Engine().OpenQuery("select count(*) from t2")->Fields(0).AsInteger(), 2);
}

TEST_F(FieldReferenceTest, ComputesEachLabelOncePerCall) {
    // Net adds one to the session variable "runs" each time it is computed, which lets the test
    // count its runs.
    testing::AddLabel(*orders_, "Net", "BLOCK(SETVAR('runs', GETVAR('runs') + 1), [Total] / 2)");
    auto& group =
        static_cast<forms::TovGroup&>(*orders_->AddChild(std::make_unique<forms::TovGroup>()));
    // Gross sits inside a group, so labels below the form's top level are found too; Gross reads
    // Net twice and Twice reads Gross, yet "runs" ends at 1.
    auto& gross = testing::AddLabel(group, "Gross", "[Net] + [Net]");
    auto& twice = testing::AddLabel(*orders_, "Twice", "[Gross] * 2");
    // An empty expression leaves the caption as it is.
    auto& plain = testing::AddLabel(*orders_, "Title", "");
    auto& broken = testing::AddLabel(*orders_, "Broken", "[Net] + 'x'");
    session_.Vars.AddVar("runs", 0);
    record_ = OpenRecord(*orders_, 10);

    std::vector<std::string> errors;
    // Errors are collected as "caption: message" when a vector is given; with nullptr, as further
    // down, they are not collected.
    CalcLabels(Context(*orders_, ""), &errors);

    EXPECT_EQ(Show(session_.Vars.FindVar("runs")->Value), "Float 1");
    // Net is 12.5 / 2 = 6.25, so Gross is 6.25 + 6.25 = 12.5 and Twice is 25.
    EXPECT_EQ(gross.Caption, "12.5");
    EXPECT_EQ(twice.Caption, "25");
    EXPECT_EQ(plain.Caption, "Title");  // not a calculated label
    // A label whose expression fails keeps its caption.
    EXPECT_EQ(broken.Caption, "Broken");
    EXPECT_EQ(errors, std::vector<std::string>{"Broken: Incompatible types"});

    // Computing again starts afresh.
    CalcLabels(Context(*orders_, ""), nullptr);
    // The count rising to 2 shows that label values kept during one CalcLabels call do not carry
    // into the next.
    EXPECT_EQ(Show(session_.Vars.FindVar("runs")->Value), "Float 2");

    // Calculated fields skip labels; references of labels and CalcFields do not.
    EXPECT_THROW(EvalExpr(Context(*orders_, ""), "[Net]", TLabelUse::Skip), ECalcError);
    EXPECT_EQ(Show(EvalExpr(Context(*orders_, ""), "[Gross]", TLabelUse::Resolve)), "Float 12.5");
    EXPECT_EQ(Show(EvalExpr(Context(*orders_, ""), " // nothing", TLabelUse::Skip)), "Null");
}

TEST_F(FieldReferenceTest, ALabelCycleEndsWithAnError) {
    // A and B refer to each other and Self to itself; three errors are expected, one per label,
    // and errors[1] is left unchecked.
    testing::AddLabel(*orders_, "A", "[B] + 1");
    testing::AddLabel(*orders_, "B", "[A] + 1");
    auto& self = testing::AddLabel(*orders_, "Self", "[Self]");
    record_ = OpenRecord(*orders_, 10);

    std::vector<std::string> errors;
    CalcLabels(Context(*orders_, ""), &errors);

    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "A: Calculated label [A] depends on itself");
    EXPECT_EQ(errors[2], "Self: Calculated label [Self] depends on itself");
    EXPECT_EQ(self.Caption, "Self");
}

TEST_F(FieldReferenceTest, LongLabelChainsEndWithAnError) {
    // Labels computed inside one another add to the stack: a long chain of small labels, or a
    // short chain of tall ones, is refused instead of overflowing it.
    std::string deep_tail;
    // Each Deep label adds 400 " + 1" terms after its reference to the next label, so every level
    // of that chain is tall.
    for (int index = 0; index < 400; ++index) {
        deep_tail += " + 1";
    }
    for (int index = 0; index < 10; ++index) {
        testing::AddLabel(*orders_, "Deep" + std::to_string(index),
                          "[Deep" + std::to_string(index + 1) + "]" + deep_tail);
    }
    testing::AddLabel(*orders_, "Deep10", "0");
    // Long0 to Long99 each refer to the next with a single "+ 1", ending at Long100 = 0.
    for (int index = 0; index < 100; ++index) {
        testing::AddLabel(*orders_, "Long" + std::to_string(index),
                          "[Long" + std::to_string(index + 1) + "] + 1");
    }
    testing::AddLabel(*orders_, "Long100", "0");
    record_ = OpenRecord(*orders_, 10);

    std::vector<std::string> errors;
    CalcLabels(Context(*orders_, ""), &errors);

    // The first error names Deep0, the top of the tall chain, and the last names Long36; [Deep7]
    // goes down only three tall levels to Deep10 = 0 and computes to 3 * 400 = 1200.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Deep0: Expression is nested too deeply");
    EXPECT_EQ(errors.back(), "Long36: Expression is nested too deeply");
    // Shorter chains still compute.
    EXPECT_EQ(Show(EvalExpr(Context(*orders_, ""), "[Deep7]", TLabelUse::Resolve)), "Float 1200");
}

TEST_F(FieldReferenceTest, EvaluatesNamedCalculatedFields) {
    // Each entry is "Name=expression"; names are matched without regard to case, as "double"
    // shows.
    orders_->CalcFields = {"Double=[Total] * 2", "Broken=1 / 0", "Blank="};
    record_ = OpenRecord(*orders_, 10);
    const TEvalContext context = Context(*orders_, "");
    EXPECT_EQ(Show(*EvalFormCalcField(context, "double")), "Float 25");
    // Division by zero gives Null instead of an exception, and an empty expression gives Null too.
    EXPECT_EQ(Show(*EvalFormCalcField(context, "Broken")), "Null");  // errors are swallowed
    EXPECT_EQ(Show(*EvalFormCalcField(context, "Blank")), "Null");
    // A name with no entry gives an empty optional, which differs from a Null value.
    EXPECT_FALSE(EvalFormCalcField(context, "Missing").has_value());
}

TEST_F(FieldReferenceTest, ShiftedTimeCarriesIntoTheDateFieldOfAnEditedRecord) {
    TExpressionBuilder& builder = OnOrder(10);
    // 22:00 plus 5 hours passes midnight: the result holds only the time 03:00 on day 0, and the
    // extra day belongs to the field named in the last argument.
    const std::string_view text = "ADDHOUR([Date1], CTIME('22:00'), 5, 'Date1')";
    EXPECT_EQ(Show(Eval(builder, text)), "DateTime 30.12.1899 03:00:00");
    // While the record is browsed the date field is left unchanged.
    EXPECT_EQ(record_->FieldByName("f5").AsDateTime(), db::EncodeDate(2016, 3, 5));  // browsing

    // Once the record is in edit state the carried day is written into Date1's column f5.
    record_->Edit();
    EXPECT_EQ(Show(Eval(builder, text)), "DateTime 30.12.1899 03:00:00");
    EXPECT_EQ(record_->FieldByName("f5").AsDateTime(), db::EncodeDate(2016, 3, 6));
    // 00:10 minus 20 minutes goes back past midnight to 23:50; the empty field name means no field
    // is written.
    EXPECT_EQ(Show(Eval(builder, "ADDMINUTE([Date2], CTIME('00:10'), -20, '')")),
              "DateTime 30.12.1899 23:50:00");

    // The named field must exist on the form and be a date field; both errors carry the function
    // name as a prefix.
    EXPECT_EQ(ErrorOf(builder, "ADDSECOND([Date1], CTIME('1:00'), 1, 'Nope')"),
              "ADDSECOND -> Field not found: Nope");
    EXPECT_EQ(ErrorOf(builder, "ADDSECOND([Date1], CTIME('1:00'), 1, 'Note')"),
              "ADDSECOND -> Field [Note] not date");
}

}  // namespace
}  // namespace expr
