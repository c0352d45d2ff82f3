#pragma once
// Calendar questions of the expression functions beyond db/date_time.h: week days, ISO
// weeks, month arithmetic and the checked conversions to and from the day count.

#include <cstdint>

#include "db/date_time.h"
#include "db/value.h"

namespace expr {

// Day counts of 0001-01-01 and 9999-12-31: every date the functions accept lies between.
constexpr double kMinDateDays = -693593.0;
constexpr double kMaxDateDays = 2958466.0;  // exclusive: 10000-01-01

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool InDateRange(double days);

// The time of day as a fraction 0 <= t < 1, and the date part as whole days.
double TimeOfDay(db::TDateTime value);
double DatePart(db::TDateTime value);

// 1 = Monday ... 7 = Sunday.
int DayOfWeek(db::TDateTime value);
// ISO 8601 week of the year 1..53.
int IsoWeekOfYear(db::TDateTime value);

// The same day `months` months later, the day clamped to the target month; time kept.
// The caller checks the range of the result.
db::TDateTime AddMonths(db::TDateTime value, int64_t months);

// Date of one value joined with the hour, minute and second of another (milliseconds 0).
db::TDateTime CombineDateTime(db::TDateTime date, db::TDateTime time);

// Whole milliseconds between two values, never negative. Counting in rounded milliseconds
// keeps 15:00 - 10:00 at five whole hours despite the binary fractions of a day.
int64_t MillisecondsBetween(db::TDateTime a, db::TDateTime b);

}  // namespace expr
