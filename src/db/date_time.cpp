/*
 * Converts between TDateTime, stored as days from 1899-12-30 with the time of day as the fraction,
 * and separate date and time parts. Day counts are delegated to the support calendar functions.
 * Encoding adds or subtracts the time fraction depending on the sign of the day number. Decoding
 * takes the whole days toward zero, rounds the remainder to milliseconds and carries a full day
 * over.
 */
#include "db/date_time.h"

#include <cmath>

namespace db {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

}  // namespace

int64_t DaysFromDate(const TDateParts& date) {
    return support::DaysFromDateParts(date);
}

TDateParts DateFromDays(int64_t days) {
    return support::DatePartsFromDays(days);
}

TDateTime EncodeDate(int year, int month, int day) {
    return {static_cast<double>(DaysFromDate({year, month, day}))};
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    // 12:00:00.000 is 43,200,000 ms, which gives a fraction of 0.5.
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
    // The day part is truncated toward zero and the fraction is taken as an absolute value,
    // matching EncodeDateTime. For example, -1.25 gives day -1 (29 Dec 1899) and 0.25 of a day,
    // which is 21,600,000 ms or 06:00.
    double whole = std::trunc(value.Days);
    int64_t ms = std::llround(std::fabs(value.Days - whole) * kMillisecondsPerDay);
    // Rounding can reach a full day, as with 0.9999999999. In that case the time becomes
    // 00:00:00.000 and the date moves one day away from zero.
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
