#pragma once
// The filter a user sets on a form's record list, stored as text in the session:
//
//   FILTER:12|0|0|abc;def; ~~ 15|1|1|10 .. 20;
//
// "FILTER:", then items separated by " ~~ "; an item is the field id, the "not" flag, the
// "null" flag and the values, separated by "|"; every value is followed by ";". A value of a
// number, counter, date or time field is a range "from .. to" (either bound may be empty), and
// a date value may be "$" and a period code (from presets). Any text without the prefix is no
// filter. The text has no escaping: a value holding ";", "|" or " ~~ " does not read back whole.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/locale.h"

namespace forms {
class TovComponent;
class TovForm;
}  // namespace forms

namespace filters {

inline constexpr std::string_view kFilterPrefix = "FILTER:";
inline constexpr std::string_view kItemSeparator = " ~~ ";
inline constexpr std::string_view kRangeSeparator = " .. ";

struct TFilterItem {
    int FieldId = 0;
    bool Not = false;
    bool Null = false;
    std::vector<std::string> Values;  // the empty rest after the last ";" is no value
    friend bool operator==(const TFilterItem&, const TFilterItem&) = default;
};

// The items of a filter text; none when the text lacks the prefix. A field id that is not a
// whole number throws EFilterParserError.
std::vector<TFilterItem> ReadFilterText(std::string_view text);
std::string WriteFilterText(const std::vector<TFilterItem>& items);

// The bounds of a range value; a value without " .. " is one exact value (both bounds).
struct TRange {
    std::string From;
    std::string To;
};
TRange SplitRange(std::string_view value);

// Today's date as a whole day count (local time).
double Today();

// The first day of period `code` containing `today`: 1 today, 2 the Monday of the week, 3 the
// first of the month, 4 January 1; nothing for other codes.
std::optional<double> PeriodStart(int code, double today);
// "start .. today" in the short date format; "" for an unknown code.
std::string PeriodRange(int code, double today, const support::TLocale& locale);
std::string PeriodRange(int code);

// Checks the non-empty bounds of a range for the field's kind and normalises them: numbers
// must read as numbers, dates and times are rewritten in the server's formats, counters must
// be integers; other kinds take anything. False when a bound is refused.
bool CheckRange(const forms::TovComponent& field, std::string& from, std::string& to,
                const support::TLocale& locale);
bool CheckRange(const forms::TovComponent& field, std::string& from, std::string& to);

// The SQL condition of a stored filter text on the form, "" for no filter. Items of fields the
// form lacks are left out. Number bounds are written as the numbers they read as; a bound that
// does not read as a number of its kind is left out.
std::string FilterCondition(const forms::TovForm& form, std::string_view text, double today,
                            const support::TLocale& locale);
std::string FilterCondition(const forms::TovForm& form, std::string_view text);

}  // namespace filters
