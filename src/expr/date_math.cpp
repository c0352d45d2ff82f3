/*
 * Calendar arithmetic on the day-count date format, built on the decoding and encoding in
 * db/date_time.h.
 */
#include "expr/date_math.h"

#include <algorithm>
#include <cmath>

namespace expr {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) {
        return 29;
    }
    // The month must be 1 to 12; it is not checked.
    return kDays[month - 1];
}

bool InDateRange(double days) {
    return days >= kMinDateDays && days < kMaxDateDays;
}

double TimeOfDay(db::TDateTime value) {
    // fabs keeps the fraction positive for dates before the epoch: -1.25 gives 0.25.
    return std::fabs(value.Days - std::trunc(value.Days));
}

double DatePart(db::TDateTime value) {
    return std::trunc(value.Days);
}

int DayOfWeek(db::TDateTime value) {
    // 1899-12-30 was a Saturday.
    const int64_t days = db::DaysFromDate(db::DecodeDate(value));
    // Day 0 gives (0 + 5) % 7 + 1 = 6, which is Saturday. The extra + 7 keeps negative day counts
    // within 1..7.
    return static_cast<int>(((days + 5) % 7 + 7) % 7) + 1;
}

int IsoWeekOfYear(db::TDateTime value) {
    const int64_t days = db::DaysFromDate(db::DecodeDate(value));
    // A week belongs to the year of its Thursday.
    const int64_t thursday = days - DayOfWeek(value) + 4;
    const db::TDateParts parts = db::DateFromDays(thursday);
    const int64_t first_day = db::DaysFromDate({parts.Year, 1, 1});
    return static_cast<int>((thursday - first_day) / 7 + 1);
}

db::TDateTime AddMonths(db::TDateTime value, int64_t months) {
    db::TDateParts date;
    db::TTimeParts time;
    db::DecodeDateTime(value, date, time);
    const int64_t index = static_cast<int64_t>(date.Year) * 12 + (date.Month - 1) + months;
    // Floor division handles negative indexes: index -1 gives year -1 and month 12.
    const int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
    date.Year = static_cast<int>(year);
    date.Month = static_cast<int>(index - year * 12) + 1;
    // For example, 2024-01-31 plus one month gives February with day min(31, 29) = 29.
    date.Day = std::min(date.Day, DaysInMonth(date.Year, date.Month));
    return db::EncodeDateTime(date, time);
}

db::TDateTime CombineDateTime(db::TDateTime date, db::TDateTime time) {
    db::TTimeParts time_parts = db::DecodeTime(time);
    time_parts.Millisecond = 0;
    return db::EncodeDateTime(db::DecodeDate(date), time_parts);
}

int64_t MillisecondsBetween(db::TDateTime a, db::TDateTime b) {
    return std::llround(std::fabs(a.Days - b.Days) * 86400000.0);
}

}  // namespace expr
