#pragma once
// Calendar helpers for TDateTime (days from 1899-12-30, the fraction being the time of day).

#include <cstdint>

#include "db/value.h"

namespace db {

struct TDateParts {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
};

struct TTimeParts {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// Whole days from 1899-12-30 for a proleptic Gregorian date (no range check).
int64_t DaysFromDate(const TDateParts& date);
TDateParts DateFromDays(int64_t days);

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);
TDateTime EncodeDateTime(const TDateParts& date, const TTimeParts& time);
// Splits a TDateTime, rounding to the nearest millisecond (so 0.5 s never becomes 0.4999 s).
void DecodeDateTime(TDateTime value, TDateParts& date, TTimeParts& time);
TDateParts DecodeDate(TDateTime value);
TTimeParts DecodeTime(TDateTime value);

}  // namespace db
