// FilterCondition: the SQL condition of a stored filter text (see filter_text.h).

#include <charconv>

#include "filters/filter_text.h"
#include "filters/sql_text.h"
#include "forms/components.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "support/locale_format.h"
#include "support/text_utils.h"

namespace filters {
namespace {

using forms::Is;

// Each piece is appended with its separator, and the trailing one is cut by CutSuffix, so no piece
// has to know whether it comes first.
constexpr std::string_view kOr = " or ";
constexpr std::string_view kAnd = " and ";

// Does nothing when the text does not end with the suffix, including when it is empty.
void CutSuffix(std::string& text, std::string_view suffix) {
    if (text.ends_with(suffix))
        text.resize(text.size() - suffix.size());
}

// Only blanks are removed, not tabs or other whitespace.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The whole text must be one integer that fits long long. "12a", "" and an overflowing number give
// false, and from_chars accepts a leading "-" but not "+" or a blank.
bool IsInteger(std::string_view text) {
    long long number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A number bound as an SQL literal, or nothing when it is not a number. The stored bound has
// the server's decimal separator, or a point, or (as typed on a phone) a blank for it.
std::optional<std::string> NumberLiteral(std::string bound, const support::TLocale& locale) {
    // With "," as separator, "3,5" becomes "3.5" and parses with a point. The locale parse is the
    // fallback for other forms. The result is formatted again with a point, so the literal never
    // carries the locale's separator.
    for (char& character : bound) {
        if (character == locale.DecimalSeparator)
            character = '.';
    }
    std::optional<double> number = support::ParseFloat(bound, '.');
    if (!number)
        number = support::TryTextToFloat(bound, locale);
    if (!number)
        return std::nullopt;
    return support::FloatToText(*number, '.');
}

// " 42 " gives "42", while "4.2" gives nothing, so that bound is dropped.
std::optional<std::string> CounterLiteral(std::string_view bound) {
    bound = Trimmed(bound);
    if (!IsInteger(bound))
        return std::nullopt;
    return std::string(bound);
}

// "(C>=from and C<=to) or " with the bounds that are given; "" when neither is.
std::string RangeCondition(const std::string& column, const std::optional<std::string>& from,
                           const std::optional<std::string>& to) {
    // Example: from "1" and no `to` give "(C>=1) or ". No bounds give "", so the value adds no
    // condition.
    std::string condition;
    if (from)
        condition += column + ">=" + *from + std::string(kAnd);
    if (to)
        condition += column + "<=" + *to + std::string(kAnd);
    if (condition.empty())
        return {};
    CutSuffix(condition, kAnd);
    return "(" + condition + ")" + std::string(kOr);
}

class TConditionWriter {
public:
    TConditionWriter(double today, const support::TLocale& locale)
        : today_(today), locale_(locale) {}

    // The condition that one value adds for the field, "" when it adds none.
    std::string ValueCondition(const forms::TovField& field, const std::string& column,
                               const std::string& value) const {
        // Check boxes and lookups compare an integer exactly; a value that is not an integer adds
        // nothing. Text fields match any text containing the quoted value.
        const forms::TovComponent* component = &field;
        if (Is<forms::TovCheckBox>(component) || Is<forms::TovLookupComboBox>(component)) {
            return IsInteger(value) ? column + "=" + value + std::string(kOr) : "";
        }
        if (Is<forms::TovEdit>(component) || Is<forms::TovMemo>(component) ||
            Is<forms::TovComboBox>(component)) {
            return column + " containing " + SqlQuote(value) + std::string(kOr);
        }
        if (Is<forms::TovCalcEdit>(component)) {
            // A bound that is missing or does not read as a number is left out of the range.
            const TRange range = SplitRange(value);
            return RangeCondition(column, Number(range.From), Number(range.To));
        }
        if (Is<forms::TovCounter>(component)) {
            const TRange range = SplitRange(value);
            return RangeCondition(column, Counter(range.From), Counter(range.To));
        }
        if (Is<forms::TovDateEdit>(component)) {
            const TRange range = DateRange(field, value);
            return RangeCondition(column, Date(range.From), Date(range.To));
        }
        if (Is<forms::TovTimeEdit>(component)) {
            const TRange range = SplitRange(value);
            return RangeCondition(column, Quoted(range.From), Quoted(range.To));
        }
        return {};
    }

private:
    std::optional<std::string> Number(const std::string& bound) const {
        if (bound.empty())
            return std::nullopt;
        return NumberLiteral(bound, locale_);
    }
    static std::optional<std::string> Counter(const std::string& bound) {
        if (bound.empty())
            return std::nullopt;
        return CounterLiteral(bound);
    }
    static std::optional<std::string> Quoted(const std::string& bound) {
        if (bound.empty())
            return std::nullopt;
        return SqlQuote(bound);
    }

    std::optional<std::string> Date(const std::string& bound) const {
        if (bound.empty())
            return std::nullopt;
        return SqlDateLiteral(bound, locale_);
    }

    TRange DateRange(const forms::TovField& field, const std::string& value) const {
        // A "$<code>" value of a date field means a period from PeriodStart to today. A code that
        // does not parse stays 0 and is passed to PeriodStart as 0.
        if (!Is<forms::TovDateEdit>(&field) || !value.starts_with('$'))
            return SplitRange(value);
        int code = 0;
        std::from_chars(value.data() + 1, value.data() + value.size(), code);
        const std::optional<double> start = PeriodStart(code, today_);
        if (!start)
            return {};  // an unknown period selects nothing more
        // Both ends are formatted as short dates, so they take the same SqlDateLiteral path as
        // typed bounds.
        return {support::FormatShortDate(locale_, *start),
                support::FormatShortDate(locale_, today_)};
    }

    double today_;
    const support::TLocale& locale_;
};

}  // namespace

std::string FilterCondition(const forms::TovForm& form, std::string_view text, double today,
                            const support::TLocale& locale) {
    const TConditionWriter writer(today, locale);
    std::string result;
    // Items whose field is not on the form are skipped.
    for (const TFilterItem& item : ReadFilterText(text)) {
        const forms::TovField* field = forms::FindField(form, item.FieldId);
        if (!field)
            continue;
        const std::string column = forms::TableName(form.Id) + "." + forms::ColumnName(field->Id);
        // The Null flag adds "is null" as one more alternative, joined by "or" to the conditions
        // of the non-empty values.
        std::string condition = item.Null ? column + " is null" + std::string(kOr) : "";
        for (const std::string& value : item.Values) {
            if (!value.empty())
                condition += writer.ValueCondition(*field, column, value);
        }
        CutSuffix(condition, kOr);
        if (condition.empty())
            continue;
        // "Not" negates the whole "or" group of the item.
        if (item.Not)
            condition = "not (" + condition + ")";
        // Items are joined by "and". For example, Null plus value "ab" on an edit field gives "(C
        // is null or C containing <quoted ab>)".
        result += "(" + condition + ")" + std::string(kAnd);
    }
    CutSuffix(result, kAnd);
    return result;
}

std::string FilterCondition(const forms::TovForm& form, std::string_view text) {
    // Uses today's date and the current locale for period and date bounds.
    return FilterCondition(form, text, Today(), support::CurrentLocale());
}

}  // namespace filters
