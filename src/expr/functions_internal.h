/*
 * Declares the body of each built-in expression function, grouped under the source file that
 * defines it. function_table.cpp stores these pointers in the table that FindFunction searches by
 * name. Every body has one shape: it takes a TCall, reads arguments through Arg(index) and the
 * evaluation context through Builder(), and returns a db::TValue. This header brings TValue into
 * expr::fn under that name. Errors a body throws are prefixed with the calling function's name by
 * the evaluator, as the tests show.
 */
#pragma once
// The bodies of the built-in functions, one family per file, all registered in the one table
// of function_table.cpp. Each receives its evaluated arguments (the Null rule already applied).

#include "expr/function_table.h"

namespace expr::fn {

using db::TValue;

// Text: functions_text.cpp
TValue Length(const TCall& call);
TValue Cut(const TCall& call);
TValue Find(const TCall& call);
TValue Replace(const TCall& call);
TValue ReplaceAll(const TCall& call);
TValue Upper(const TCall& call);
TValue Lower(const TCall& call);
TValue FUpper(const TCall& call);
TValue Trim(const TCall& call);
TValue IndexOf(const TCall& call);
TValue CStr(const TCall& call);
// ZEROS pads the integer part with leading zeros up to the width, and leaves longer text as it is.
// For example, ZEROS(42, 5) gives 00042, and ZEROS(12345, 3) gives 12345.
TValue Zeros(const TCall& call);

// Numbers: functions_number.cpp
TValue Round(const TCall& call);
TValue Trunc(const TCall& call);
TValue Frac(const TCall& call);
TValue Power(const TCall& call);
TValue RoundTo(const TCall& call);
TValue CNum(const TCall& call);

// Dates and times: functions_date.cpp
TValue Date(const TCall& call);
TValue Time(const TCall& call);
TValue YearsBetween(const TCall& call);
TValue MonthsBetween(const TCall& call);
TValue DaysBetween(const TCall& call);
TValue DayOf(const TCall& call);
TValue MonthOf(const TCall& call);
TValue YearOf(const TCall& call);
TValue WeekOf(const TCall& call);
TValue WeekDay(const TCall& call);
TValue WeekDayBrief(const TCall& call);
TValue Month(const TCall& call);
TValue MonthBrief(const TCall& call);
TValue DayOfWeek(const TCall& call);
TValue CDate(const TCall& call);
TValue AddDay(const TCall& call);
TValue AddWeek(const TCall& call);
TValue AddMonth(const TCall& call);
TValue AddYear(const TCall& call);
TValue CTime(const TCall& call);
TValue HourOf(const TCall& call);
TValue MinuteOf(const TCall& call);
TValue SecondOf(const TCall& call);
TValue HoursBetween(const TCall& call);
TValue MinutesBetween(const TCall& call);
TValue SecondsBetween(const TCall& call);
TValue AddHour(const TCall& call);
TValue AddMinute(const TCall& call);
TValue AddSecond(const TCall& call);

// Choice: functions_choice.cpp
TValue Null(const TCall& call);
// IIF evaluates only the branch it takes, so IIF(1 = 1, 'a', 1 / 0) gives 'a' without a division
// error. A condition that is neither Boolean nor Null gives Null.
TValue Iif(const TCall& call);
TValue Nz(const TCall& call);
TValue IfZ(const TCall& call);
TValue IfE(const TCall& call);
TValue MaxV(const TCall& call);
TValue MinV(const TCall& call);
// BLOCK returns its last argument, or Null when it has none, which lets several SETVAR calls run
// in sequence.
TValue Block(const TCall& call);

// Session: functions_session.cpp
TValue User(const TCall& call);
TValue Role(const TCall& call);
TValue SetVar(const TCall& call);
TValue GetVar(const TCall& call);
TValue VarExists(const TCall& call);

// Russian words: functions_russian.cpp
TValue ToWords(const TCall& call);
TValue RurToWords(const TCall& call);
TValue FDate(const TCall& call);
TValue Period(const TCall& call);
TValue Age(const TCall& call);

// Child grids and the current record's place: functions_grid.cpp
TValue Count(const TCall& call);
TValue Sum(const TCall& call);
TValue Avg(const TCall& call);
TValue Max(const TCall& call);
TValue Min(const TCall& call);
TValue CountIf(const TCall& call);
TValue SumIf(const TCall& call);
TValue AvgIf(const TCall& call);
TValue MaxIf(const TCall& call);
TValue MinIf(const TCall& call);
TValue Merge(const TCall& call);
TValue SumPeriod(const TCall& call);
TValue RecNo(const TCall& call);
// RECNO and RECID describe the current record's place, which the grid functions read from the
// builder's context.
TValue RecId(const TCall& call);

// Records of any form: functions_grid_db.cpp
TValue ObjId(const TCall& call);
TValue DbGet(const TCall& call);
TValue DbSum(const TCall& call);
TValue DbAvg(const TCall& call);
TValue DbMax(const TCall& call);
TValue DbMin(const TCall& call);
// DBCOUNT and DBGETID take a form caption and a condition only. DBGETID returns 0 when no record
// matches.
TValue DbCount(const TCall& call);
TValue DbGetId(const TCall& call);
// DBGETBYID takes a form caption, a field name and a numeric record id.
TValue DbGetById(const TCall& call);

}  // namespace expr::fn
