// Date and time functions. A DateTime counts days; whole differences are truncated toward
// zero and never negative.

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "db/date_time.h"
#include "db/query.h"
#include "expr/date_math.h"
#include "expr/expr_strings.h"
#include "expr/functions_internal.h"
#include "expr/value_convert.h"
#include "forms/components.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "support/locale_format.h"

namespace expr {

// Gives the current local date and time as a day count with a fraction; a builder with Now set
// supplies that value instead, which lets tests fix the clock.
double CurrentDateTime(const TExpressionBuilder& builder) {
    if (builder.Now) {
        return builder.Now();
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // localtime_r is the POSIX reentrant form and fills `local` rather than a shared buffer.
    localtime_r(&seconds, &local);
    // The milliseconds come from the same instant as `seconds`, so both parts describe one moment.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    return db::EncodeDateTime(
               {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
               {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(milliseconds)})
        .Days;
}

namespace fn {

namespace {

// Shifts beyond these cannot land inside the years 1 to 9999.
constexpr int64_t kMaxDayShift = 3700000;
// 24 * 60 * 60 * 1000 milliseconds.
constexpr double kMillisecondsPerDay = 86400000.0;
// 120000 months is 10000 years.
constexpr int64_t kMaxMonthShift = 120000;
// The day limit in seconds, so time shifts keep to the same range as day shifts.
constexpr int64_t kMaxSecondShift = kMaxDayShift * 86400;

db::TDateTime DateArg(const TCall& call, size_t index) {
    return ToDateTime(call.Arg(index));
}

// Reads a shift count and refuses one beyond plus or minus limit before any multiplication, which
// keeps units * milliseconds_per_unit and the week and year products inside int64_t.
int64_t Shift(const TCall& call, size_t index, int64_t limit) {
    const int64_t shift = ToInteger(call.Arg(index));
    if (shift > limit || shift < -limit) {
        throw EConvertError(FormatText(rs::outofrange, std::to_string(shift)));
    }
    return shift;
}

// Throws when the day count falls outside the range InDateRange accepts; otherwise wraps the date
// unchanged as a value.
TValue CheckedResult(db::TDateTime value) {
    if (!InDateRange(value.Days)) {
        throw EConvertError(FormatText(rs::outofrange, support::FloatToText(value.Days, '.')));
    }
    return value;
}

// A translatable list of words separated by blanks; the word at `index`, or "".
std::string Word(const support::TResourceString& words, int index) {
    // Walks the blank-separated words up to the index'th: for "a b c" and index 1 the first blank
    // is at 1, start moves to 2 and "b" is returned. An index past the last word, or a negative
    // one, runs out of blanks and gives "".
    const std::string& text = support::Tr(words);
    size_t start = 0;
    for (int current = 0;; ++current) {
        const size_t blank = text.find(' ', start);
        if (current == index) {
            return text.substr(start,
                               blank == std::string::npos ? std::string::npos : blank - start);
        }
        if (blank == std::string::npos) {
            return "";
        }
        start = blank + 1;
    }
}

int64_t WholeBetween(const TCall& call, int64_t milliseconds_per_unit) {
    // Arguments 0 and 1 are the date and time of the first moment, 2 and 3 of the second; the
    // integer division drops any partial unit, so 90 minutes is 1 hour.
    const db::TDateTime first = CombineDateTime(DateArg(call, 0), DateArg(call, 1));
    const db::TDateTime second = CombineDateTime(DateArg(call, 2), DateArg(call, 3));
    return MillisecondsBetween(first, second) / milliseconds_per_unit;
}

// Moves a date-and-time pair by `milliseconds`, writes a changed date into the named date
// field of a record being edited, and gives the new time of day.
TValue ShiftTime(const TCall& call, int64_t milliseconds_per_unit) {
    const TExpressionBuilder& builder = call.Builder();
    // A form is required even when no field name is given.
    if (!builder.Form) {
        throw std::runtime_error(support::Tr(support::rs::formnotavail));
    }
    const std::string field_name = ValueToText(call.Arg(3));
    const forms::TovField* date_field = nullptr;
    // An empty field name skips the lookup and nothing is written back.
    if (!field_name.empty()) {
        date_field = forms::FindFieldByName(*builder.Form, field_name);
        if (!date_field) {
            throw std::runtime_error(FormatText(support::rs::fieldnotfound, field_name));
        }
        if (!forms::Is<forms::TovDateEdit>(date_field)) {
            throw std::runtime_error(FormatText(support::rs::fieldnotdate, field_name));
        }
    }
    const db::TDateTime start = CombineDateTime(DateArg(call, 0), DateArg(call, 1));
    // The limit is the second limit expressed in this unit, for hours kMaxSecondShift * 1000 /
    // 3600000.
    const int64_t units = Shift(call, 2, kMaxSecondShift * 1000 / milliseconds_per_unit);
    const double shifted_days =
        start.Days + static_cast<double>(units * milliseconds_per_unit) / kMillisecondsPerDay;
    // Called only so that an out-of-range result throws; its value is not used.
    CheckedResult(db::TDateTime{shifted_days});
    db::TDateParts date;
    db::TTimeParts time;
    db::DecodeDateTime(db::TDateTime{shifted_days}, date, time);
    // The new date is written only into a dataset not in Browse state, into the column made from
    // the field's id.
    if (date_field && builder.DataSet && builder.DataSet->State() != db::TQueryState::Browse) {
        builder.DataSet->FieldByName(forms::ColumnName(date_field->Id))
            .SetValue(db::EncodeDate(date.Year, date.Month, date.Day));
    }
    // Only the time of day is returned: 22:00 plus 5 hours decodes to 03:00 of the next day, whose
    // date went to the field above.
    return db::EncodeTime(time.Hour, time.Minute, time.Second, time.Millisecond);
}

constexpr int64_t kMillisecondsPerHour = 3600000;
constexpr int64_t kMillisecondsPerMinute = 60000;
constexpr int64_t kMillisecondsPerSecond = 1000;

}  // namespace

TValue Date(const TCall& call) {
    // Truncation keeps the whole day, that is today at midnight.
    return db::TDateTime{std::trunc(CurrentDateTime(call.Builder()))};
}

TValue Time(const TCall& call) {
    // Keeps only the fraction of the day, the time of the current moment.
    return db::TDateTime{TimeOfDay(db::TDateTime{CurrentDateTime(call.Builder())})};
}

TValue YearsBetween(const TCall& call) {
    // 365.25 days per year, truncated: 800 days give 2 years.
    const double days =
        MillisecondsBetween(DateArg(call, 0), DateArg(call, 1)) / kMillisecondsPerDay;
    return static_cast<int64_t>(days / 365.25);
}

TValue MonthsBetween(const TCall& call) {
    const double days =
        MillisecondsBetween(DateArg(call, 0), DateArg(call, 1)) / kMillisecondsPerDay;
    // 30.4375 is 365.25 / 12, so 400 days give 13 months.
    return static_cast<int64_t>(days / 30.4375);
}

TValue DaysBetween(const TCall& call) {
    // Integer division by the milliseconds of a day keeps whole days only.
    return MillisecondsBetween(DateArg(call, 0), DateArg(call, 1)) / 86400000;
}

TValue DayOf(const TCall& call) {
    return db::DecodeDate(DateArg(call, 0)).Day;
}
TValue MonthOf(const TCall& call) {
    return db::DecodeDate(DateArg(call, 0)).Month;
}
TValue YearOf(const TCall& call) {
    return db::DecodeDate(DateArg(call, 0)).Year;
}
TValue WeekOf(const TCall& call) {
    return IsoWeekOfYear(DateArg(call, 0));
}
TValue DayOfWeek(const TCall& call) {
    return expr::DayOfWeek(DateArg(call, 0));
}

TValue WeekDay(const TCall& call) {
    // DayOfWeek counts from 1 and the word list from 0.
    return Word(support::rs::weeknames, expr::DayOfWeek(DateArg(call, 0)) - 1);
}
TValue WeekDayBrief(const TCall& call) {
    return Word(support::rs::weeknamesbrief, expr::DayOfWeek(DateArg(call, 0)) - 1);
}
TValue Month(const TCall& call) {
    return Word(support::rs::monthnames, db::DecodeDate(DateArg(call, 0)).Month - 1);
}
TValue MonthBrief(const TCall& call) {
    return Word(support::rs::monthnamesbrief, db::DecodeDate(DateArg(call, 0)).Month - 1);
}

TValue CDate(const TCall& call) {
    const std::string text = ValueToText(call.Arg(0));
    // Only the first 255 characters are parsed.
    return TextToDate(std::string_view(text).substr(0, 255));
}

TValue CTime(const TCall& call) {
    const std::string text = ValueToText(call.Arg(0));
    return TextToTime(std::string_view(text).substr(0, 255));
}

TValue AddDay(const TCall& call) {
    const double days = static_cast<double>(Shift(call, 1, kMaxDayShift));
    return CheckedResult(db::TDateTime{DateArg(call, 0).Days + days});
}

TValue AddWeek(const TCall& call) {
    // The week limit is the day limit over 7, so the product in days stays within kMaxDayShift.
    const double days = static_cast<double>(Shift(call, 1, kMaxDayShift / 7) * 7);
    return CheckedResult(db::TDateTime{DateArg(call, 0).Days + days});
}

TValue AddMonth(const TCall& call) {
    return CheckedResult(AddMonths(DateArg(call, 0), Shift(call, 1, kMaxMonthShift)));
}

TValue AddYear(const TCall& call) {
    // A year shift becomes months, with a limit of 10000 years.
    return CheckedResult(AddMonths(DateArg(call, 0), Shift(call, 1, kMaxMonthShift / 12) * 12));
}

TValue HourOf(const TCall& call) {
    return db::DecodeTime(DateArg(call, 0)).Hour;
}
TValue MinuteOf(const TCall& call) {
    return db::DecodeTime(DateArg(call, 0)).Minute;
}
TValue SecondOf(const TCall& call) {
    return db::DecodeTime(DateArg(call, 0)).Second;
}

TValue HoursBetween(const TCall& call) {
    return WholeBetween(call, kMillisecondsPerHour);
}
TValue MinutesBetween(const TCall& call) {
    return WholeBetween(call, kMillisecondsPerMinute);
}
TValue SecondsBetween(const TCall& call) {
    return WholeBetween(call, kMillisecondsPerSecond);
}

TValue AddHour(const TCall& call) {
    return ShiftTime(call, kMillisecondsPerHour);
}
TValue AddMinute(const TCall& call) {
    return ShiftTime(call, kMillisecondsPerMinute);
}
TValue AddSecond(const TCall& call) {
    return ShiftTime(call, kMillisecondsPerSecond);
}

}  // namespace fn
}  // namespace expr
