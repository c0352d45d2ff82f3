#pragma once
// The conversions between expression values that functions and operators rely on: a value as
// text, number, integer, date-time or Boolean, and the ordering of two values. A value that
// does not convert raises EConvertError.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "db/value.h"
#include "support/strconsts.h"

namespace expr {

class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The translated text with its first "%s" replaced by `argument`.
std::string FormatText(const support::TResourceString& text, std::string_view argument);
std::string FormatText(const support::TResourceString& text, std::string_view first,
                       std::string_view second);

// Null and Empty give "", numbers their decimal text (locale separator), Booleans "True" or
// "False", dates the short date format followed by the time unless it is midnight.
std::string ValueToText(const db::TValue& value);

// Numbers as they are, Booleans 1 or 0, dates their day count, text read with the locale's
// decimal separator. Null, Empty and unreadable text raise EConvertError.
double ToFloat(const db::TValue& value);
// As ToFloat, then rounded to the nearest integer (ties to even); out of 64 bits raises.
int64_t ToInteger(const db::TValue& value);
// Numbers as a day count, text by the short date format (optionally followed by a time) or
// as a time alone; dates must lie within the years 1 to 9999.
db::TDateTime ToDateTime(const db::TValue& value);
// Booleans as they are, numbers true unless 0, the texts "true"/"false" in any case.
// Null raises EConvertError.
bool ToBoolean(const db::TValue& value);
// A Float that holds an integral value inside 64 bits, as that integer; else raises.
int64_t CheckedTruncate(double value);

// Text to number with the locale's decimal separator; raises EConvertError.
double TextToFloat(std::string_view text);
// Text to date by the locale's short date format, optionally followed by a time.
db::TDateTime TextToDate(std::string_view text);
// Text to a time of day by the locale's time format.
db::TDateTime TextToTime(std::string_view text);

// < 0, 0 or > 0: numbers and dates by value, texts byte by byte, a text against a number by
// the text's number when it reads as one, else both as text. Blank values come first.
int CompareValues(const db::TValue& a, const db::TValue& b);

}  // namespace expr
