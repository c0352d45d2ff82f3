#pragma once
// Russian text of amounts, dates and periods, for printed documents and labels. Every
// routine answers "Unsupported" unless the interface language is "ru"; the language is
// passed in so that each call sees the current setting.

#include <string>
#include <string_view>

#include "db/value.h"

namespace expr {

enum class TAmountKind { Plain, Roubles };

struct TPeriod {
    int Years = 0;
    int Months = 0;
    int Days = 0;
};

inline constexpr std::string_view kUnsupportedText = "Unsupported";

// TOWORDS (Plain) and RURTOWORDS (Roubles).
std::string NumberToWords(std::string_view language, TAmountKind kind, double amount);
// FDATE: "5 марта 2016".
std::string DateToWords(std::string_view language, db::TDateTime date);

// The calendar difference, both ends included (1 to 31 January is 31 days).
TPeriod PeriodBetween(db::TDateTime start, db::TDateTime end);
// Years, months and days in words; `parts` says how many of them (from years on) may show.
std::string PeriodToWords(std::string_view language, const TPeriod& period, int64_t parts);
// PERIOD and AGE; AGE does not count the end day.
std::string PeriodText(std::string_view language, db::TDateTime start, db::TDateTime end,
                       int64_t parts);
std::string AgeText(std::string_view language, db::TDateTime start, db::TDateTime end,
                    int64_t parts);
// Adds one row's period to a running total (30 days carry into a month, 12 months into a year).
void AddPeriod(TPeriod& total, const TPeriod& row);

}  // namespace expr
