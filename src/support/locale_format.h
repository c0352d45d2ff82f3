#pragma once
// Writing and reading dates, times and numbers with a TLocale: the one place where every page,
// log line, report and print template gets its formats from.
//
// A date-time is a double counting days from 30 December 1899, the fraction being the time of
// day (db::TDateTime holds one; support cannot include db, so callers wrap). Before that day
// the whole part counts back and the fraction still counts forward: -1.25 is 29 December 1899,
// 06:00.
//
// Date-time format letters (case does not matter): d dd day, m mm month, yy yyyy year, h hh
// hour, n nn minute, s ss second, z zzz millisecond; the doubled letters pad with zeros. An m
// right after an hour means minutes. Text in single or double quotes and every other character
// is copied as it stands.
//
// Number patterns: 0 a digit always written, # a digit written when needed, the first . the
// decimal point (written as the locale's separator), a , anywhere before it groups thousands,
// E+ E- e+ e- followed by zeros an exponent; up to three sections "positive;negative;zero".
// Quoted text and other characters are copied, before or after the number as they stand.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/locale.h"

namespace support {

struct TDateParts {
    int Year = 1899, Month = 12, Day = 30;
    friend bool operator==(const TDateParts&, const TDateParts&) = default;
};

struct TTimeParts {
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    friend bool operator==(const TTimeParts&, const TTimeParts&) = default;
};

// Whole days from 1899-12-30 of a proleptic Gregorian date, and back; no range check.
int64_t DaysFromDateParts(const TDateParts& date);
TDateParts DatePartsFromDays(int64_t days);

// nullopt for a day that does not exist or a year outside 1..9999.
std::optional<double> EncodeDate(int year, int month, int day);
// nullopt outside 00:00:00.000..23:59:59.999.
std::optional<double> EncodeTime(int hour, int minute, int second, int millisecond = 0);
// A date (whole days) and a time of day (fraction) as one date-time.
double ComposeDateTime(double date, double time);
// Both round to the nearest millisecond, carrying into the next day.
TDateParts DecodeDate(double date_time);
TTimeParts DecodeTime(double date_time);
bool IsMidnight(double date_time);

std::string FormatDateTime(std::string_view format, double date_time);
std::string FormatShortDate(const TLocale& locale, double date_time);
std::string FormatLongTime(const TLocale& locale, double date_time);
// The short date, then a blank and the long time unless the time is exactly midnight.
std::string FormatDateAndTime(const TLocale& locale, double date_time);

// A date in the order of the short date format's d, m and y, its parts separated by the
// format's first separator character; blanks around the text are ignored. A year of one or two
// digits is 2000 + yy below 50 and 1900 + yy from 50.
std::optional<double> ParseDate(const TLocale& locale, std::string_view text);
// h, h:n or h:n:s (n and s one or two digits, s optionally with .zzz), separated by the long
// time format's first separator character; blanks around the text are ignored.
std::optional<double> ParseTime(const TLocale& locale, std::string_view text);

// The thousands separator that goes with the locale: "," beside a decimal point, otherwise a
// blank (the locale names no separate one).
char ThousandSeparator(const TLocale& locale);

std::string FormatNumber(std::string_view pattern, double value, const TLocale& locale);
// The shortest text of up to 15 significant digits: fixed-point from 0.00001 to below 1E15,
// otherwise scientific as 1.5E20 or 1E-6; no thousands separators.
std::string FloatToText(double value, char decimal_separator);
// [blanks][+|-]digits[sep digits][(e|E)[+|-]digits][blanks], with at least one mantissa digit;
// nullopt for anything else, including a number too large for a double.
std::optional<double> ParseFloat(std::string_view text, char decimal_separator);

}  // namespace support
