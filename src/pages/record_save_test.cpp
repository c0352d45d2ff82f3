/*
 * Table-driven tests of ValidateValue and FormatMessage. Each validation row gives a field, a
 * typed text and either the normalised text expected on acceptance or the single message expected
 * on refusal. The loop checks the return value, the text afterwards and the errors list together.
 */
#include "pages/record_save.h"

#include <gtest/gtest.h>

#include <memory>

#include "forms/components.h"
#include "host/session.h"

namespace pages {
namespace {

// Every field gets Id 9, so a refusal can be checked to carry that Id as its ComponentId.
template <class TField>
std::unique_ptr<TField> Field(std::string name) {
    auto field = std::make_unique<TField>();
    field->Id = 9;
    field->FieldName = std::move(name);
    return field;
}

struct TValidation {
    const forms::TovField* Field;
    std::string Text;
    bool Accepted;
    std::string Normalised;  // the text afterwards (when accepted)
    std::string Message;     // the one message added (when refused)
};

TEST(ValidateValue, ChecksAndNormalisesByFieldKind) {
    auto sum = Field<forms::TovCalcEdit>("Sum");
    sum->MinValue = 0;
    sum->MaxValue = 100;
    auto any_number = Field<forms::TovCalcEdit>("Any");  // range 0 to 0: no range
    auto low = Field<forms::TovCalcEdit>("Low");
    // Only the minimum is set and the maximum stays 0, yet the range still applies, as the refused
    // "1" and its "-1.5 to 0" message show.
    low->MinValue = -1.5;
    auto date = Field<forms::TovDateEdit>("Day");
    auto time = Field<forms::TovTimeEdit>("At");
    auto counter = Field<forms::TovCounter>("No");
    auto text = Field<forms::TovEdit>("Name");
    // Dates and times come back padded to two digits and times gain seconds, so "9:05" becomes
    // "09:05:00". Impossible days and hours are refused.
    const TValidation cases[] = {
        {sum.get(), "100", true, "100", ""},
        {sum.get(), "150", false, "", "Sum: value should be from 0 to 100"},
        {sum.get(), "-0.5", false, "", "Sum: value should be from 0 to 100"},
        {sum.get(), "abc", false, "", "Incorrect field value [Sum]"},
        {any_number.get(), "-99999", true, "-99999", ""},
        {low.get(), "1", false, "", "Low: value should be from -1.5 to 0"},
        {date.get(), "1.2.2024", true, "01.02.2024", ""},
        {date.get(), "31.02.2024", false, "", "Incorrect field value [Day]"},
        {time.get(), "9:05", true, "09:05:00", ""},
        {time.get(), "25:00", false, "", "Incorrect field value [At]"},
        {counter.get(), "12", true, "12", ""},
        {counter.get(), "1.5", false, "", "Incorrect field value [No]"},
        {text.get(), "<anything>", true, "<anything>", ""},
    };
    for (const TValidation& row : cases) {
        SCOPED_TRACE(row.Field->FieldName + " " + row.Text);
        std::string value = row.Text;
        std::vector<host::TSaveError> errors;
        EXPECT_EQ(ValidateValue(*row.Field, value, errors), row.Accepted);
        if (row.Accepted) {
            EXPECT_EQ(value, row.Normalised);
            EXPECT_TRUE(errors.empty());
            continue;
        }
        // ASSERT rather than EXPECT, because with no message errors[0] would read past the end.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Message, row.Message);
        EXPECT_EQ(errors[0].ComponentId, 9);
    }
}

// An argument's own "%s" stays as it is, a placeholder with no argument left stays literal, and
// surplus arguments are dropped.
TEST(FormatMessage, FillsPlaceholdersInOrderAndNeverInsideArguments) {
    EXPECT_EQ(FormatMessage("%s: value should be from %s to %s", {"A%s", "1", "2"}),
              "A%s: value should be from 1 to 2");
    EXPECT_EQ(FormatMessage("[%s]", {}), "[%s]");
    EXPECT_EQ(FormatMessage("none", {"x"}), "none");
}

}  // namespace
}  // namespace pages
