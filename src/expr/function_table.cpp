/*
 * Keeps the built-in functions in a fixed array of name, signature, result letter and body,
 * searched from the top by a case-insensitive name match. FindFunction gives the index that a
 * function node keeps, and CallFunction maps that index back to its entry. Before running a body,
 * CallFunction returns Null when any argument is blank, except for the four functions that take
 * Null themselves; otherwise it hands the body a TCall made of the node and the argument values.
 */
#include "expr/function_table.h"

#include <array>

#include "expr/functions_internal.h"

namespace expr {

namespace {

// The stored order matters only in that a name is looked up from the top.
constexpr std::array<TFunctionInfo, kFunctionCount> kFunctions = {{
    {"COUNT", "s", 'n', fn::Count},
    {"SUM", "ss", 'n', fn::Sum},
    {"LENGTH", "s", 'n', fn::Length},
    {"CUT", "snn", 's', fn::Cut},
    {"FIND", "ssn", 'n', fn::Find},
    {"REPLACE", "sss", 's', fn::Replace},
    {"REPLACEALL", "sss", 's', fn::ReplaceAll},
    {"UPPER", "s", 's', fn::Upper},
    {"LOWER", "s", 's', fn::Lower},
    {"TOWORDS", "n", 's', fn::ToWords},
    {"RURTOWORDS", "n", 's', fn::RurToWords},
    {"FUPPER", "s", 's', fn::FUpper},
    {"ROUND", "nn", 'n', fn::Round},
    {"TRUNC", "n", 'n', fn::Trunc},
    {"FRAC", "nn", 'n', fn::Frac},
    {"POWER", "nn", 'n', fn::Power},
    {"DATE", "", 'd', fn::Date},
    {"TIME", "", 'd', fn::Time},  // "d", not "t": TIME is not accepted where a time is required
    {"YEARSBETWEEN", "dd", 'n', fn::YearsBetween},
    {"MONTHSBETWEEN", "dd", 'n', fn::MonthsBetween},
    {"DAYSBETWEEN", "dd", 'n', fn::DaysBetween},
    {"DAYOF", "d", 'n', fn::DayOf},
    {"MONTHOF", "d", 'n', fn::MonthOf},
    {"YEAROF", "d", 'n', fn::YearOf},
    {"WEEKOF", "d", 'n', fn::WeekOf},
    {"WEEKDAY", "d", 's', fn::WeekDay},
    {"WEEKDAYBRIEF", "d", 's', fn::WeekDayBrief},
    {"MONTH", "d", 's', fn::Month},
    {"MONTHBRIEF", "d", 's', fn::MonthBrief},
    {"NULL", "", 'v', fn::Null},
    {"IIF", "bvv", 'v', fn::Iif},
    {"DAYOFWEEK", "d", 'n', fn::DayOfWeek},
    {"RECNO", "s", 'n', fn::RecNo},
    {"SUMIF", "sss", 'n', fn::SumIf},
    {"COUNTIF", "ss", 'n', fn::CountIf},
    {"ROUNDTO", "nn", 's', fn::RoundTo},
    {"MAX", "ss", 'n', fn::Max},
    {"MAXIF", "sss", 'n', fn::MaxIf},
    {"MIN", "ss", 'n', fn::Min},
    {"MINIF", "sss", 'n', fn::MinIf},
    {"AVG", "ss", 'n', fn::Avg},
    {"AVGIF", "sss", 'n', fn::AvgIf},
    {"CSTR", "v", 's', fn::CStr},
    {"CNUM", "s", 'n', fn::CNum},
    {"CDATE", "s", 'd', fn::CDate},
    {"ADDDAY", "dn", 'd', fn::AddDay},
    {"ADDWEEK", "dn", 'd', fn::AddWeek},
    {"ADDMONTH", "dn", 'd', fn::AddMonth},
    {"ADDYEAR", "dn", 'd', fn::AddYear},
    {"CTIME", "s", 't', fn::CTime},
    {"HOUROF", "t", 'n', fn::HourOf},
    {"MINUTEOF", "t", 'n', fn::MinuteOf},
    {"SECONDOF", "t", 'n', fn::SecondOf},
    {"HOURSBETWEEN", "dtdt", 'n', fn::HoursBetween},
    {"MINUTESBETWEEN", "dtdt", 'n', fn::MinutesBetween},
    {"SECONDSBETWEEN", "dtdt", 'n', fn::SecondsBetween},
    {"ADDHOUR", "dtns", 't', fn::AddHour},
    {"ADDMINUTE", "dtns", 't', fn::AddMinute},
    {"ADDSECOND", "dtns", 't', fn::AddSecond},
    {"PERIOD", "ddn", 's', fn::Period},
    {"INDEXOF", "ns", 's', fn::IndexOf},
    {"NZ", "vv", 'v', fn::Nz},
    {"FDATE", "d", 's', fn::FDate},
    {"MERGE", "sss", 's', fn::Merge},
    {"RECID", "s", 'n', fn::RecId},
    {"OBJID", "sss", 'n', fn::ObjId},
    {"USER", "", 's', fn::User},
    {"ROLE", "", 's', fn::Role},
    {"DBGET", "sss", 'v', fn::DbGet},
    {"DBSUM", "sss", 'v', fn::DbSum},
    {"DBAVG", "sss", 'v', fn::DbAvg},
    {"DBMAX", "sss", 'v', fn::DbMax},
    {"DBMIN", "sss", 'v', fn::DbMin},
    {"DBCOUNT", "ss", 'v', fn::DbCount},
    {"DBGETBYID", "ssn", 'v', fn::DbGetById},
    {"MAXV", "...", 'v', fn::MaxV},
    {"MINV", "...", 'v', fn::MinV},
    {"DBGETID", "ss", 'n', fn::DbGetId},
    {"SETVAR", "sv", 'v', fn::SetVar},
    {"GETVAR", "s", 'v', fn::GetVar},
    {"IFZ", "nv", 'v', fn::IfZ},
    {"IFE", "sv", 'v', fn::IfE},
    {"TRIM", "s", 's', fn::Trim},
    {"ZEROS", "nn", 's', fn::Zeros},
    {"AGE", "ddn", 's', fn::Age},
    {"SUMPERIOD", "sssn", 's', fn::SumPeriod},
    {"BLOCK", "...", 'v', fn::Block},
    {"VAREXISTS", "s", 'n', fn::VarExists},
}};

// Compares a name with a table name that is already upper case; only ASCII a to z are folded, so
// "sum" matches "SUM" while any other byte must match exactly, and names of different length fail
// at once.
bool SameNameIgnoringCase(std::string_view upper_name, std::string_view name) {
    if (upper_name.size() != name.size()) {
        return false;
    }
    for (size_t index = 0; index < name.size(); ++index) {
        char letter = name[index];
        if (letter >= 'a' && letter <= 'z') {
            // 32 is the distance from 'a' (97) to 'A' (65).
            letter = static_cast<char>(letter - 32);
        }
        if (letter != upper_name[index]) {
            return false;
        }
    }
    return true;
}

// Functions that see Null arguments themselves instead of giving Null.
bool TakesNull(std::string_view name) {
    // IIF gets Null for its unchosen branch, NZ exists to replace Null, CSTR converts it and
    // SETVAR stores it; every other function gives Null as soon as one argument is blank.
    return name == "IIF" || name == "CSTR" || name == "NZ" || name == "SETVAR";
}

}  // namespace

std::span<const TFunctionInfo> FunctionTable() {
    return kFunctions;
}

// Scans from the top and returns the first match, so the index a node keeps is the entry's place
// in kFunctions; an unknown name gives -1.
int FindFunction(std::string_view name) {
    for (size_t index = 0; index < kFunctions.size(); ++index) {
        if (SameNameIgnoringCase(kFunctions[index].Name, name)) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

bool IsVariadic(const TFunctionInfo& info) {
    // Only the exact text "..." marks any number of arguments; "" means none.
    return info.Signature == "...";
}

db::TValue CallFunction(const TEFunction& node, std::span<const db::TValue> args) {
    // at() throws std::out_of_range for an index outside the table instead of reading past it; -1
    // converted to size_t is such an index.
    const TFunctionInfo& info = kFunctions.at(static_cast<size_t>(node.Index));
    if (!TakesNull(info.Name)) {
        for (const db::TValue& arg : args) {
            // One blank argument is enough: SUM with a Null grid name gives Null without opening
            // any rows.
            if (arg.IsBlank()) {
                return db::TValue::Null();
            }
        }
    }
    return info.Body(TCall{node, args});
}

}  // namespace expr
