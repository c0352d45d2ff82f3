#include "db/date_time.h"

#include <cmath>

namespace db {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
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
    const int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
    const int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
    const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochOffset = -25569;

}  // namespace

int64_t DaysFromDate(const TDateParts& date) {
    return DaysFromCivil(date.Year, date.Month, date.Day) - kEpochOffset;
}

TDateParts DateFromDays(int64_t days) {
    return CivilFromDays(days + kEpochOffset);
}

TDateTime EncodeDate(int year, int month, int day) {
    return {static_cast<double>(DaysFromDate({year, month, day}))};
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    const double ms = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
    return {ms / kMillisecondsPerDay};
}

TDateTime EncodeDateTime(const TDateParts& date, const TTimeParts& time) {
    const double days = static_cast<double>(DaysFromDate(date));
    const double fraction = EncodeTime(time.Hour, time.Minute, time.Second, time.Millisecond).Days;
    // Before 1899-12-30 the fraction still counts forward from midnight: -1.25 is 29 Dec 06:00.
    return {days >= 0 ? days + fraction : days - fraction};
}

void DecodeDateTime(TDateTime value, TDateParts& date, TTimeParts& time) {
    double whole = std::trunc(value.Days);
    int64_t ms = std::llround(std::fabs(value.Days - whole) * kMillisecondsPerDay);
    if (ms >= static_cast<int64_t>(kMillisecondsPerDay)) {
        ms -= static_cast<int64_t>(kMillisecondsPerDay);
        whole += value.Days >= 0 ? 1 : -1;
    }
    date = DateFromDays(static_cast<int64_t>(whole));
    time.Millisecond = static_cast<int>(ms % 1000);
    time.Second = static_cast<int>(ms / 1000 % 60);
    time.Minute = static_cast<int>(ms / 60000 % 60);
    time.Hour = static_cast<int>(ms / 3600000);
}

TDateParts DecodeDate(TDateTime value) {
    TDateParts date;
    TTimeParts time;
    DecodeDateTime(value, date, time);
    return date;
}

TTimeParts DecodeTime(TDateTime value) {
    TDateParts date;
    TTimeParts time;
    DecodeDateTime(value, date, time);
    return time;
}

}  // namespace db
