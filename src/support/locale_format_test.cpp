/*
 * Tests the date, time and number conversions of locale_format in both directions. A moment is a
 * double that counts days from 1899-12-30, with the time of day as its fraction. The tests build
 * moments with Moment, format them through pattern letters or a TLocale, and parse text back to
 * check the result. Each table test uses SCOPED_TRACE so that a failing row names itself.
 */
#include "support/locale_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace support {
namespace {

const TLocale kDotted{};  // dd.mm.yyyy, hh:nn:ss, "."
// The aggregate order is short date format, long time format, decimal separator; "hh:nn" has no
// seconds, so times come out as "13:30".
const TLocale kIso{"yyyy-mm-dd", "hh:nn", ','};

// Only for valid parts: the optionals from EncodeDate and EncodeTime are dereferenced without a
// check.
double Moment(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return ComposeDateTime(*EncodeDate(year, month, day), *EncodeTime(hour, minute, second));
}

// Day zero is 1899-12-30, so 1900-01-01 is day 2 and the day before zero is -1; the range is years
// 1 to 9999.
TEST(DateTimeEncoding, CountsDaysFromTheEndOf1899) {
    const std::pair<TDateParts, double> cases[] = {
        {{1899, 12, 30}, 0},       {{1900, 1, 1}, 2},     {{1899, 12, 29}, -1},
        {{2000, 2, 29}, 36585},    {{2016, 2, 1}, 42401}, {{1, 1, 1}, -693593},
        {{9999, 12, 31}, 2958465},
    };
    // Each row is checked both ways: parts to days and days back to the same parts.
    for (const auto& [date, days] : cases) {
        SCOPED_TRACE(days);
        EXPECT_EQ(EncodeDate(date.Year, date.Month, date.Day), days);
        EXPECT_EQ(DecodeDate(days), date);
    }
    // February 29 of 2015 and of 1900 (a century that is not a leap year), month 13, April 31, and
    // years 0 and 10000 all lie outside the calendar.
    for (const auto& [year, month, day] : {std::tuple{2015, 2, 29},
                                           {1900, 2, 29},
                                           {2016, 13, 1},
                                           {2016, 4, 31},
                                           {0, 1, 1},
                                           {10000, 1, 1}}) {
        EXPECT_EQ(EncodeDate(year, month, day), std::nullopt) << year << "-" << month << "-" << day;
    }
    // Hours run 0 to 23 and minutes 0 to 59, so 24:00 and 12:60 are refused.
    EXPECT_EQ(EncodeTime(24, 0, 0), std::nullopt);
    EXPECT_EQ(EncodeTime(12, 60, 0), std::nullopt);
}

TEST(DateTimeEncoding, TimeOfDayRoundsToMillisecondsAndCarries) {
    // A quarter of a day is 6 hours.
    EXPECT_EQ(DecodeTime(0.25), (TTimeParts{6, 0, 0, 0}));
    EXPECT_EQ(DecodeTime(Moment(2016, 2, 1, 23, 59, 59)), (TTimeParts{23, 59, 59, 0}));
    // A value a hair below midnight is midnight of the next day, not 23:59:59.999... or 24:00.
    const double almost = *EncodeDate(2016, 2, 1) + 0.99999999999;
    // 1e-11 of a day is about 0.000000864 ms; the time rounds up to 86,400,000 ms, which carries
    // into the next day.
    EXPECT_EQ(DecodeDate(almost), (TDateParts{2016, 2, 2}));
    EXPECT_TRUE(IsMidnight(almost));
    // Before day zero the fraction still counts forward.
    EXPECT_EQ(DecodeDate(-1.25), (TDateParts{1899, 12, 29}));
    // Day -1 with fraction 0.25 reads as 06:00 of 1899-12-29, not 18:00; ComposeDateTime therefore
    // makes the magnitude grow to -1.25.
    EXPECT_EQ(DecodeTime(-1.25), (TTimeParts{6, 0, 0, 0}));
    EXPECT_EQ(ComposeDateTime(-1, 0.25), -1.25);
    // NaN decodes as day zero instead of failing.
    EXPECT_EQ(DecodeDate(std::numeric_limits<double>::quiet_NaN()), (TDateParts{1899, 12, 30}));
}

TEST(FormatDateTime, WritesEveryLetter) {
    // 42 / 86,400,000 of a day is 42 ms, which "zzz" shows as "042".
    const double moment = Moment(2016, 2, 1, 7, 5, 9) + 42.0 / 86'400'000;
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"dd.mm.yyyy", "01.02.2016"},
        {"d.m.yy", "1.2.16"},
        {"yyyy-mm-dd", "2016-02-01"},
        {"hh:nn:ss", "07:05:09"},
        {"h:n:s", "7:5:9"},
        {"hh:mm", "07:05"},  // m right after an hour means minutes
        {"hh:nn:ss.zzz", "07:05:09.042"},
        {"DD/MM/YYYY", "01/02/2016"},
        {"dd 'of' mm", "01 of 02"},  // quoted text is copied
    };
    // A doubled letter pads to two digits and a single one does not; "yy" gives two year digits,
    // and upper-case letters count the same.
    for (const auto& [format, expected] : cases) {
        SCOPED_TRACE(format);
        EXPECT_EQ(FormatDateTime(format, moment), expected);
    }
}

// The time is left out only when the moment falls exactly at midnight; with kIso it follows the
// "hh:nn" format.
TEST(FormatDateTime, DateAndTimeLeavesOutMidnight) {
    EXPECT_EQ(FormatDateAndTime(kDotted, Moment(2016, 2, 1)), "01.02.2016");
    EXPECT_EQ(FormatDateAndTime(kDotted, Moment(2016, 2, 1, 13, 30)), "01.02.2016 13:30:00");
    EXPECT_EQ(FormatDateAndTime(kIso, Moment(2016, 2, 1, 13, 30)), "2016-02-01 13:30");
}

// Fields are read in the order of the locale's short date format, separated by its separator. A
// two-digit year below 50 maps to 20xx and 50 or more to 19xx: "49" gives 2049 and "50" gives
// 1950.
TEST(ParseDate, ReadsInTheOrderOfTheFormat) {
    const std::tuple<const TLocale*, std::string_view, TDateParts> cases[] = {
        {&kDotted, "01.02.2016", {2016, 2, 1}},  {&kDotted, " 1.2.2016 ", {2016, 2, 1}},
        {&kDotted, "29.02.2016", {2016, 2, 29}}, {&kDotted, "1.2.16", {2016, 2, 1}},
        {&kDotted, "1.2.49", {2049, 2, 1}},      {&kDotted, "1.2.50", {1950, 2, 1}},
        {&kIso, "2016-02-01", {2016, 2, 1}},     {&kIso, "16-2-1", {2016, 2, 1}},
    };
    for (const auto& [locale, text, date] : cases) {
        SCOPED_TRACE(text);
        const auto days = ParseDate(*locale, text);
        ASSERT_TRUE(days);
        EXPECT_EQ(DecodeDate(*days), date);
        // A parsed date has no time fraction.
        EXPECT_TRUE(IsMidnight(*days));
    }
}

// Refused here: too few or too many fields, a foreign separator, a letter, a three-digit day, an
// empty field, a sign, February 30, month 13, and text in another locale's order.
TEST(ParseDate, RefusesWhatIsNotADate) {
    const std::pair<const TLocale*, std::string_view> cases[] = {
        {&kDotted, ""},           {&kDotted, "01.02"},       {&kDotted, "01.02.2016.1"},
        {&kDotted, "30.02.2016"}, {&kDotted, "01-02-2016"},  {&kDotted, "01 02 2016"},
        {&kDotted, "a1.02.2016"}, {&kDotted, "001.02.2016"}, {&kDotted, "01..2016"},
        {&kDotted, "1.2.-16"},    {&kIso, "01.02.2016"},     {&kIso, "2016-13-01"},
    };
    for (const auto& [locale, text] : cases) {
        EXPECT_EQ(ParseDate(*locale, text), std::nullopt) << text;
    }
}

// One to three colon-separated fields; a missing minute or second counts as zero, and blanks
// around the text are allowed.
TEST(ParseTime, ReadsHoursMinutesAndSeconds) {
    const std::pair<std::string_view, std::optional<TTimeParts>> cases[] = {
        {"13:30:15", TTimeParts{13, 30, 15, 0}},
        {"7:5", TTimeParts{7, 5, 0, 0}},
        {" 23 ", TTimeParts{23, 0, 0, 0}},
        {"00:00:00", TTimeParts{}},
        {"24:00", std::nullopt},
        {"12:60", std::nullopt},
        {"12:30:00:00", std::nullopt},
        {"12.30", std::nullopt},
        {"012:30", std::nullopt},
        {"", std::nullopt},
        {"12:", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const auto time = ParseTime(kDotted, text);
        ASSERT_EQ(time.has_value(), expected.has_value());
        if (time) {
            EXPECT_EQ(DecodeTime(*time), *expected);
            // A parsed time carries no date, so its day part is day zero.
            EXPECT_EQ(DecodeDate(*time), (TDateParts{1899, 12, 30}));
        }
    }
}

// Each row is formatted with a point locale and a comma locale. In the comma locale, groups are
// split by a blank. ";" separates the positive, negative and zero sections, quoted text is copied,
// and an empty pattern gives the shortest form, as FloatToText does.
TEST(FormatNumber, WritesPatternsInBothLocales) {
    const std::tuple<std::string_view, double, std::string_view, std::string_view> cases[] = {
        // pattern, value, with ".", with ","
        {"0", 2.5, "3", "3"},  // half away from zero
        {"0", -2.5, "-3", "-3"},
        {"0.00", 2.5, "2.50", "2,50"},
        {"0.00", 2.675, "2.68", "2,68"},   // rounds the decimal digits, not the binary value
        {"0.00", -0.001, "0.00", "0,00"},  // no minus on a zero
        {"0.###", 1.5, "1.5", "1,5"},
        {"0.###", 2, "2", "2"},
        {"0.###", 0.12345, "0.123", "0,123"},
        {"#,##0.00", 1234567.891, "1,234,567.89", "1 234 567,89"},
        {"#,##0.00", -999.999, "-1,000.00", "-1 000,00"},
        {"#,##0", 12, "12", "12"},
        {"#.##", 0.5, ".5", ",5"},
        {"000", 7, "007", "007"},
        {"0.00", 99.995, "100.00", "100,00"},
        {"0", 1e20, "100000000000000000000", "100000000000000000000"},
        {"0.00E+00", 1234.5, "1.23E+03", "1,23E+03"},
        {"0.0E-0", 0.00012, "1.2E-4", "1,2E-4"},
        {"0.00;(0.00)", -3.5, "(3.50)", "(3,50)"},
        {"0.00;(0.00);'zero'", 0.001, "zero", "zero"},
        {"'$'0.00' net'", 5, "$5.00 net", "$5,00 net"},
        {"", 0.1 + 0.2, "0.3", "0,3"},
    };
    // A copy of kDotted that changes only the decimal separator.
    TLocale comma = kDotted;
    comma.DecimalSeparator = ',';
    for (const auto& [pattern, value, dotted, with_comma] : cases) {
        SCOPED_TRACE(std::string(pattern) + " " + std::to_string(value));
        EXPECT_EQ(FormatNumber(pattern, value, kDotted), dotted);
        EXPECT_EQ(FormatNumber(pattern, value, comma), with_comma);
    }
    // Infinity gives "INF" whatever the pattern.
    EXPECT_EQ(FormatNumber("0.00", std::numeric_limits<double>::infinity(), kDotted), "INF");
}

// At most 15 significant digits (1/3 gives fifteen 3s). Exponent form starts at 1E15 and below
// 0.00001: 0.00001 stays plain, while 0.000001 becomes "1E-6".
TEST(FloatToText, WritesTheShortestForm) {
    const std::pair<double, std::string_view> cases[] = {
        {0, "0"},
        {3.5, "3.5"},
        {-3.5, "-3.5"},
        {0.1 + 0.2, "0.3"},
        {100, "100"},
        {1.0 / 3, "0.333333333333333"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {-1.5e20, "-1.5E20"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(FloatToText(value, '.'), expected);
    }
    EXPECT_EQ(FloatToText(-0.25, ','), "-0,25");
}

// Only the given separator counts as a decimal point. Grouping, hexadecimal, nan, inf,
// out-of-range values and leftover characters are refused with nullopt.
TEST(ParseFloat, ReadsWithTheGivenSeparator) {
    const std::tuple<std::string_view, char, std::optional<double>> cases[] = {
        {"3.5", '.', 3.5},
        {" -3.5 ", '.', -3.5},
        {"+2", '.', 2},
        {".5", '.', 0.5},
        {"5.", '.', 5},
        {"1e3", '.', 1000},
        {"1.5E-2", '.', 0.015},
        {"3,5", ',', 3.5},
        {"3,5", '.', std::nullopt},
        {"3.5", ',', std::nullopt},  // the point is no separator beside a comma
        {"", '.', std::nullopt},
        {".", '.', std::nullopt},
        {"-", '.', std::nullopt},
        {"1e", '.', std::nullopt},
        {"1 000", '.', std::nullopt},
        {"1,000", '.', std::nullopt},
        {"0x10", '.', std::nullopt},
        {"nan", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"1e999", '.', std::nullopt},
        {"3.5.1", '.', std::nullopt},
    };
    for (const auto& [text, separator, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseFloat(text, separator), expected);
    }
}

}  // namespace
}  // namespace support
