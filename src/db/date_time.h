#pragma once
// Calendar helpers for TDateTime (days from 1899-12-30, the fraction being the time of day).

#include <cstdint>

#include "db/value.h"
#include "support/locale_format.h"

namespace db {

using TDateParts = support::TDateParts;
using TTimeParts = support::TTimeParts;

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
