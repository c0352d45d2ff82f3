/*
 * Converts between day-count date-times and calendar fields, and writes and reads dates and times
 * as text. Split turns a date-time into signed whole days and a non-negative millisecond time of
 * day, rounding once so that DecodeDate, DecodeTime and IsMidnight agree on any carry into the
 * next day. The civil-calendar helpers map days to year, month and day and back. FormatDateTime
 * walks a format once, copying literals and expanding each run of letters through FormatField.
 * ParseDate and ParseTime split text with ReadNumberParts on the separator taken from the locale's
 * format, then validate through EncodeDate and EncodeTime.
 */
#include "support/locale_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace support {

namespace {

constexpr int64_t kMillisecondsPerDay = 86'400'000;
constexpr int64_t kDayOfDayZero = -25'569;  // 1899-12-30 counted from 1970-01-01
// Far beyond year 9999; keeps the millisecond count of garbage values inside int64.
constexpr double kLargestDays = 1e11;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil calendar algorithm).
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // Counts the year from March, so the leap day falls last in it and January and February belong
    // to the previous year.
    year -= month <= 2 ? 1 : 0;
    // Flooring division for negative years: the -399 puts year -1 in era -1 rather than era 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

TDateParts CivilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t month_index = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
    // month_index 0 is March; indexes 10 and 11 become January and February of the next year,
    // hence the +1 on the year below.
    const int month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

struct TSplitDateTime {
    int64_t Days = 0;          // the date, counted from 1899-12-30
    int64_t Milliseconds = 0;  // the time of day
};

// The sign belongs to the date only: -1.25 is day -1 at 06:00.
TSplitDateTime Split(double date_time) {
    if (!std::isfinite(date_time)) {
        // NaN and infinities read as day 0 at midnight.
        return {};
    }
    // Works on the magnitude so rounding is symmetric, and clamps it so the product with
    // kMillisecondsPerDay stays inside the int64 conversion.
    const double magnitude = std::min(std::fabs(date_time), kLargestDays);
    // Rounding before splitting carries into the day: 0.99999999999 gives a total of 86,400,000,
    // which is day 1 at 00:00.
    const auto total = static_cast<int64_t>(std::llround(magnitude * kMillisecondsPerDay));
    const int64_t days = total / kMillisecondsPerDay;
    // Only the days take the sign: -1.25 gives a total of 108,000,000, so days 1 becomes -1, with
    // 21,600,000 ms (06:00).
    return {date_time < 0 ? -days : days, total % kMillisecondsPerDay};
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1..12; EncodeDate checks it before this call is reached.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
bool IsAsciiLetter(char c) {
    return LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Text already at or beyond width is not cut: 2024 stays four digits under width 2.
std::string Padded(int64_t number, int width) {
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    }
    return text;
}

// One run of a format letter ("dd", "yyyy") written for the moment.
std::string FormatField(char letter, size_t count, bool minutes_for_m, const TDateParts& date,
                        const TTimeParts& time) {
    // Any run of two or more letters pads to 2, so ddd writes the same as dd; only y and z use
    // other widths.
    const int width = count >= 2 ? 2 : 1;
    switch (letter) {
        case 'd':
            return Padded(date.Day, width);
        case 'm':
            return Padded(minutes_for_m ? time.Minute : date.Month, width);
        case 'y':
            // A single y or yy writes the last two digits zero-padded (2005 gives 05); three or
            // more y pad the full year to four digits.
            return count <= 2 ? Padded(date.Year % 100, 2) : Padded(date.Year, 4);
        case 'h':
            return Padded(time.Hour, width);
        case 'n':
            return Padded(time.Minute, width);
        case 's':
            return Padded(time.Second, width);
        case 'z':
            // A single z writes milliseconds unpadded; zzz and longer pad to three digits (7 gives
            // 007).
            return Padded(time.Millisecond, count >= 3 ? 3 : 1);
        default:
            return {};
    }
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The first character of a format that is neither a letter nor quoted text.
char FormatSeparator(std::string_view format, char fallback) {
    // Digits and blanks count as separators, being non-letters. A quote ends the search, so a
    // format that starts with quoted text yields the fallback; "dd.mm.yyyy" gives '.'.
    for (const char c : format) {
        if (c == '"' || c == '\'') {
            break;
        }
        if (!IsAsciiLetter(c)) {
            return c;
        }
    }
    return fallback;
}

// The text's parts between separators, each of 1 to 4 digits, at most max_parts of them.
std::optional<std::vector<int>> ReadNumberParts(std::string_view text, char separator,
                                                size_t max_parts, std::vector<size_t>* widths) {
    std::vector<int> parts;
    size_t start = 0;
    while (true) {
        // After the last separator find returns npos, and min turns that into the text's end, so
        // the last part is read like the others.
        const size_t end = std::min(text.find(separator, start), text.size());
        const std::string_view part = text.substr(start, end - start);
        // Any of these rejects the whole text: an empty part (from a leading, trailing or doubled
        // separator), more than four digits, a part beyond max_parts, or a non-digit. "31..12"
        // fails on its empty part.
        if (part.empty() || part.size() > 4 || parts.size() == max_parts ||
            !std::all_of(part.begin(), part.end(), IsDigit)) {
            return std::nullopt;
        }
        // At most four digits keep atoi well inside int.
        parts.push_back(std::atoi(std::string(part).c_str()));
        if (widths) {
            widths->push_back(part.size());
        }
        if (end == text.size()) {
            return parts;
        }
        start = end + 1;
    }
}

}  // namespace

int64_t DaysFromDateParts(const TDateParts& date) {
    // Subtracting the negative kDayOfDayZero adds 25,569: 1970-01-01 is 0 from DaysFromCivil and
    // 25,569 here.
    return DaysFromCivil(date.Year, date.Month, date.Day) - kDayOfDayZero;
}

TDateParts DatePartsFromDays(int64_t days) {
    return CivilFromDays(days + kDayOfDayZero);
}

std::optional<double> EncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    return static_cast<double>(DaysFromCivil(year, month, day) - kDayOfDayZero);
}

std::optional<double> EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999) {
        return std::nullopt;
    }
    const int64_t total =
        ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    // 12:00 gives 43,200,000 / 86,400,000 = 0.5.
    return static_cast<double>(total) / kMillisecondsPerDay;
}

double ComposeDateTime(double date, double time) {
    // Before day zero the time is subtracted so the fraction still counts forward: date -1 with
    // time 0.25 gives -1.25, which Split decodes as day -1 at 06:00.
    return date < 0 ? date - time : date + time;
}

TDateParts DecodeDate(double date_time) {
    return CivilFromDays(Split(date_time).Days + kDayOfDayZero);
}

TTimeParts DecodeTime(double date_time) {
    const int64_t milliseconds = Split(date_time).Milliseconds;
    // Hours need no % 24, because Split keeps milliseconds below 86,400,000.
    return {static_cast<int>(milliseconds / 3'600'000),
            static_cast<int>(milliseconds / 60'000 % 60),
            static_cast<int>(milliseconds / 1000 % 60), static_cast<int>(milliseconds % 1000)};
}

bool IsMidnight(double date_time) {
    return Split(date_time).Milliseconds == 0;
}

std::string FormatDateTime(std::string_view format, double date_time) {
    const TDateParts date = DecodeDate(date_time);
    const TTimeParts time = DecodeTime(date_time);
    std::string text;
    bool after_hour = false;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '"' || c == '\'') {
            // An unclosed quote copies the rest of the format; i then moves past the end and the
            // loop stops.
            const size_t close = std::min(format.find(c, i + 1), format.size());
            text.append(format.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        const char letter = LowerAscii(c);
        if (std::string_view("dmyhnsz").find(letter) == std::string_view::npos) {
            text += c;
            ++i;
            continue;
        }
        size_t count = 1;
        // Letters match regardless of case, so "Dd" is one two-letter run.
        while (i + count < format.size() && LowerAscii(format[i + count]) == letter) {
            ++count;
        }
        text += FormatField(letter, count, after_hour, date, time);
        // Only a letter field changes after_hour; literals and quoted text leave it alone. In
        // "hh:mm" the colon does not stop mm meaning minutes, while in "hh dd mm" the dd resets it
        // and mm writes the month.
        after_hour = letter == 'h';
        i += count;
    }
    return text;
}

std::string FormatShortDate(const TLocale& locale, double date_time) {
    return FormatDateTime(locale.ShortDateFormat, date_time);
}

std::string FormatLongTime(const TLocale& locale, double date_time) {
    return FormatDateTime(locale.LongTimeFormat, date_time);
}

std::string FormatDateAndTime(const TLocale& locale, double date_time) {
    std::string text = FormatShortDate(locale, date_time);
    // Uses the same rounding as DecodeTime, so a time that rounds to 00:00:00.000 adds no time
    // part.
    if (!IsMidnight(date_time)) {
        text += ' ';
        text += FormatLongTime(locale, date_time);
    }
    return text;
}

std::optional<double> ParseDate(const TLocale& locale, std::string_view text) {
    // The order of the parts is the order in which d, m and y first appear in the format.
    std::string order;
    for (const char c : locale.ShortDateFormat) {
        const char letter = LowerAscii(c);
        if ((letter == 'd' || letter == 'm' || letter == 'y') &&
            order.find(letter) == std::string::npos) {
            order += letter;
        }
    }
    // Letters missing from the format are appended in d, m, y order, so order always holds three
    // letters; "yyyy-mm-dd" gives "ymd".
    for (const char letter : {'d', 'm', 'y'}) {
        if (order.find(letter) == std::string::npos) {
            order += letter;
        }
    }
    std::vector<size_t> widths;
    const auto parts =
        ReadNumberParts(Trimmed(text), FormatSeparator(locale.ShortDateFormat, '.'), 3, &widths);
    if (!parts || parts->size() != 3) {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0;
    for (size_t i = 0; i < 3; ++i) {
        const int value = (*parts)[i];
        if (order[i] == 'y') {
            // With one or two digits, 49 gives 2049 and 50 gives 1950; three or four digits are
            // the year as written, so 0099 is year 99.
            year = widths[i] <= 2 ? (value < 50 ? 2000 + value : 1900 + value) : value;
            continue;
        }
        // Day and month accept only one or two digits.
        if (widths[i] > 2) {
            return std::nullopt;
        }
        (order[i] == 'd' ? day : month) = value;
    }
    // EncodeDate rejects impossible dates such as 31.02.2024.
    return EncodeDate(year, month, day);
}

std::optional<double> ParseTime(const TLocale& locale, std::string_view text) {
    std::vector<size_t> widths;
    const auto parts =
        ReadNumberParts(Trimmed(text), FormatSeparator(locale.LongTimeFormat, ':'), 3, &widths);
    // Any part over two digits rejects the text. Missing minutes and seconds default to zero
    // below, so "7" is 07:00:00.
    if (!parts || std::any_of(widths.begin(), widths.end(), [](size_t w) { return w > 2; })) {
        return std::nullopt;
    }
    const auto part = [&](size_t i) { return i < parts->size() ? (*parts)[i] : 0; };
    return EncodeTime(part(0), part(1), part(2));
}

}  // namespace support
