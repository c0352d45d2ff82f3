/*
 * Reads and writes the stored record-list filter text, and supports its range values: it splits
 * bounds, turns period codes into date ranges and checks bounds against a field's kind. Reading
 * splits the text into items at the item separator and each item at bars. The field id is read
 * strictly, and the flags are true only for "1". Writing emits every item with all four parts. The
 * period helpers end each range at the current local date that Today gives.
 */
#include "filters/filter_text.h"

#include <charconv>
#include <cmath>

#include "expr/expression.h"
#include "filters/filter_parser.h"
#include "forms/components.h"
#include "support/locale_format.h"
#include "support/text_utils.h"

namespace filters {
namespace {

// The parts between the bars, an empty last part included.
std::vector<std::string> SplitParts(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        // When no bar is left, bar is npos and bar - start wraps to a huge count, which substr
        // clamps to the rest of the text. So "1|0" gives "1","0", and "1|" gives "1","".
        const size_t bar = text.find('|', start);
        parts.emplace_back(text.substr(start, bar - start));
        if (bar == std::string_view::npos)
            return parts;
        start = bar + 1;
    }
}

// Accepts only a whole decimal int that fills the text. "12" gives 12, while "", "12a", " 12" or a
// number too big for int throw.
int ReadFieldId(const std::string& text) {
    int id = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        throw EFilterParserError("'" + text + "' is not a valid integer value");
    }
    return id;
}

// Uses the same strict test as ReadFieldId, but over long long and without throwing; CheckRange
// uses it for counter bounds.
bool IsInteger(std::string_view text) {
    long long number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

std::vector<TFilterItem> ReadFilterText(std::string_view text) {
    std::vector<TFilterItem> items;
    if (!text.starts_with(kFilterPrefix))
        return items;
    text.remove_prefix(kFilterPrefix.size());
    for (const std::string& item_text : support::SplitByString(text, kItemSeparator)) {
        const std::vector<std::string> parts = SplitParts(item_text);
        TFilterItem item;
        // SplitParts always yields at least one part, so parts[0] exists; an item whose id part is
        // empty throws here.
        item.FieldId = ReadFieldId(parts[0]);
        // Missing parts default to false and to no values, so an item "12" reads as field 12 with
        // no flags.
        item.Not = parts.size() > 1 && parts[1] == "1";
        item.Null = parts.size() > 2 && parts[2] == "1";
        if (parts.size() > 3)
            item.Values = support::SplitByChar(parts[3], ';');
        items.push_back(std::move(item));
    }
    return items;
}

std::string WriteFilterText(const std::vector<TFilterItem>& items) {
    std::string text(kFilterPrefix);
    for (size_t index = 0; index < items.size(); ++index) {
        const TFilterItem& item = items[index];
        if (index > 0)
            text += kItemSeparator;
        // Every item gets its id, both flags and a closing bar, even when it has no values. Values
        // abc and def on field 12 end the item as "|abc;def;".
        text += std::to_string(item.FieldId) + "|" + support::BoolToText(item.Not) + "|" +
                support::BoolToText(item.Null) + "|";
        for (const std::string& value : item.Values)
            text += value + ";";
    }
    return text;
}

// Splits at the first separator only: "1 .. 2 .. 3" gives From "1" and To "2 .. 3".
TRange SplitRange(std::string_view value) {
    const size_t separator = value.find(kRangeSeparator);
    if (separator == std::string_view::npos)
        return {std::string(value), std::string(value)};
    return {std::string(value.substr(0, separator)),
            std::string(value.substr(separator + kRangeSeparator.size()))};
}

// The default builder serves only as the clock argument, and floor drops the fractional time of
// day.
double Today() {
    const expr::TExpressionBuilder clock;
    return std::floor(expr::CurrentDateTime(clock));
}

std::optional<double> PeriodStart(int code, double today) {
    const double day = std::floor(today);
    const support::TDateParts parts = support::DecodeDate(day);
    switch (code) {
        case 1:
            return day;
        case 2: {
            // Day 0 (30 December 1899) was a Saturday, five days after a Monday.
            const double since_monday = std::fmod(std::fmod(day + 5, 7) + 7, 7);
            // For day 5 (a Thursday), fmod(10,7) is 3, so the Monday is day 2. For day -10,
            // fmod(-5,7) is -5, and the outer +7 and fmod turn it into 2, giving day -12. The
            // second fmod keeps the offset in 0..6 for days before day 0.
            return day - since_monday;
        }
        case 3:
            return support::EncodeDate(parts.Year, parts.Month, 1);
        case 4:
            return support::EncodeDate(parts.Year, 1, 1);
        default:
            return std::nullopt;
    }
}

// Both ends use the same locale and whole days. Code 1 gives a range whose two bounds are the same
// day, and an unknown code gives "" rather than a half range.
std::string PeriodRange(int code, double today, const support::TLocale& locale) {
    const std::optional<double> start = PeriodStart(code, today);
    if (!start)
        return {};
    return support::FormatShortDate(locale, *start) + std::string(kRangeSeparator) +
           support::FormatShortDate(locale, std::floor(today));
}

// Takes today's date and the current locale; RangeInputs uses this form when it expands a "$"
// preset.
std::string PeriodRange(int code) {
    return PeriodRange(code, Today(), support::CurrentLocale());
}

bool CheckRange(const forms::TovComponent& field, std::string& from, std::string& to,
                const support::TLocale& locale) {
    const forms::TovComponent* component = &field;
    // Both bounds go through the same checks in order, and an empty bound is left untouched. If
    // the second bound is refused, a date or time first bound has already been rewritten when
    // false comes back.
    for (std::string* bound : {&from, &to}) {
        if (bound->empty())
            continue;
        // A number is only validated, never rewritten, so its text keeps the user's form.
        if (forms::Is<forms::TovCalcEdit>(component)) {
            if (!support::TryTextToFloat(*bound, locale))
                return false;
        } else if (forms::Is<forms::TovDateEdit>(component)) {
            const std::optional<double> date = support::TryTextToDate(*bound, locale);
            if (!date)
                return false;
            *bound = support::FormatShortDate(locale, *date);
        } else if (forms::Is<forms::TovTimeEdit>(component)) {
            const std::optional<double> time = support::TryTextToTime(*bound, locale);
            if (!time)
                return false;
            *bound = support::FormatLongTime(locale, *time);
        } else if (forms::Is<forms::TovCounter>(component)) {
            // from_chars takes no leading '+', spaces or group separators, whatever the locale, so
            // "1 000" is refused for a counter.
            if (!IsInteger(*bound))
                return false;
        }
    }
    return true;
}

bool CheckRange(const forms::TovComponent& field, std::string& from, std::string& to) {
    return CheckRange(field, from, to, support::CurrentLocale());
}

}  // namespace filters
