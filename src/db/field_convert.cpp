/*
 * Converts query cell values between their stored kinds and the kinds a column or a reader asks
 * for, and formats and parses their text forms. ConvertForColumn dispatches on the column type to
 * helpers that turn integers, floats, strings, booleans and day counts into one another, returning
 * nothing when a value cannot be converted. ValueText goes the other way, formatting a value as
 * text. Parsers trim the text first, and the ISO reader is assembled from Digits, ParseTimePart
 * and ValidDate, leaving day arithmetic to date_time.h.
 */
#include "db/field_convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "db/date_time.h"

namespace db {

namespace {

std::string NumberText(double number) {
    char buffer[64];
    // to_chars without a format writes the shortest text that reads back to the same double, so
    // 2.5 gives "2.5" and 0.1 gives "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::string DateText(const TDateParts& date) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
    return buffer;
}

std::string TimeText(const TTimeParts& time) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", time.Hour, time.Minute, time.Second);
    std::string text = buffer;
    // Milliseconds are written only when nonzero: 07:30 gives "07:30:00", while noon plus half a
    // second gives "12:00:00.500".
    if (time.Millisecond != 0) {
        std::snprintf(buffer, sizeof buffer, ".%03d", time.Millisecond);
        text += buffer;
    }
    return text;
}

std::string DateTimeText(TDateTime value, TFieldType type) {
    TDateParts date;
    TTimeParts time;
    DecodeDateTime(value, date, time);
    // The column type picks the part shown: Date shows only yyyy-mm-dd, Time only the clock, and
    // any other type shows both, separated by a space.
    if (type == TFieldType::Date)
        return DateText(date);
    if (type == TFieldType::Time)
        return TimeText(time);
    return DateText(date) + " " + TimeText(time);
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<int64_t> ParseInteger(const std::string& text) {
    const std::string trimmed = Trimmed(text);
    int64_t number = 0;
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // std::from_chars accepts a leading '-' but not '+', so one '+' is skipped here; "+7" gives 7,
    // while "+" alone leaves an empty range and fails.
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, number);
    // The whole trimmed text must be consumed, so " 42 " gives 42 but "42x" or "4.5" gives
    // nothing; out-of-range values fail through ec.
    if (result.ec != std::errc() || result.ptr != end || begin == end)
        return std::nullopt;
    return number;
}

std::optional<double> ParseFloat(const std::string& text) {
    std::string trimmed = Trimmed(text);
    // Commas become points before parsing, so "3,25" reads as 3.25.
    for (char& c : trimmed)
        if (c == ',')
            c = '.';
    double number = 0;
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, number);
    if (result.ec != std::errc() || result.ptr != end || begin == end)
        return std::nullopt;
    return number;
}

// Reads up to `count` digits at text[pos]; at least one.
std::optional<int> Digits(const std::string& text, size_t& pos, size_t count) {
    int value = 0;
    size_t read = 0;
    while (read < count && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++read;
    }
    if (read == 0)
        return std::nullopt;
    return value;
}

std::optional<TTimeParts> ParseTimePart(const std::string& text, size_t pos) {
    TTimeParts time;
    auto hour = Digits(text, pos, 2);
    // The hour is one or two digits and must be followed by ':'; pos++ moves past the separator
    // only when one is present.
    if (!hour || pos >= text.size() || text[pos++] != ':')
        return std::nullopt;
    auto minute = Digits(text, pos, 2);
    if (!minute)
        return std::nullopt;
    time.Hour = *hour;
    time.Minute = *minute;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        auto second = Digits(text, pos, 2);
        if (!second)
            return std::nullopt;
        time.Second = *second;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            const size_t start = pos;
            auto fraction = Digits(text, pos, 3);
            if (!fraction)
                return std::nullopt;
            // Scales the fraction to milliseconds by the digits actually read: ".5" reads 5 from
            // one digit and becomes 500, and ".05" becomes 50.
            for (size_t i = pos - start; i < 3; ++i)
                *fraction *= 10;
            time.Millisecond = *fraction;
            // Digits past the third are skipped, not rounded, so ".4999" gives 499.
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
                ++pos;  // digits below a millisecond
        }
    }
    // Trailing text fails the parse, and ranges are checked only after reading, so "24:00" or
    // "10:60" give nothing.
    if (pos != text.size() || time.Hour > 23 || time.Minute > 59 || time.Second > 59)
        return std::nullopt;
    return time;
}

bool ValidDate(const TDateParts& date) {
    // Month and the lower day bound are checked directly; the per-month upper bound is left to the
    // day-count round trip below.
    if (date.Month < 1 || date.Month > 12 || date.Day < 1)
        return false;
    return DateFromDays(DaysFromDate(date)).Day == date.Day;  // rejects 2023-02-29
}

std::optional<double> NumberOf(const TValue& value) {
    switch (value.Kind()) {
        case TValueKind::Boolean:
        case TValueKind::Integer:
        case TValueKind::Float:
        case TValueKind::DateTime:
            return value.ToDouble();
        case TValueKind::String:
            return ParseFloat(value.AsString());
        default:
            return std::nullopt;
    }
}

std::optional<TValue> ToInteger(const TValue& value) {
    // Integers pass through, and integer-looking text is parsed exactly before the double
    // fallback, so 9007199254740993 keeps every digit.
    if (value.Kind() == TValueKind::Integer)
        return value;
    if (value.Kind() == TValueKind::String) {
        if (auto number = ParseInteger(value.AsString()))
            return TValue(*number);
    }
    auto number = NumberOf(value);
    // Non-finite values and magnitudes beyond the int64 range give nothing instead of reaching
    // llround, which rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > 9.2e18)
        return std::nullopt;
    return TValue(static_cast<int64_t>(std::llround(*number)));
}

std::optional<TValue> ToDateTime(const TValue& value, TFieldType type) {
    std::optional<TDateTime> result;
    if (value.Kind() == TValueKind::DateTime)
        result = value.AsDateTime();
    else if (value.Kind() == TValueKind::String)
        result = ParseIsoDateTime(Trimmed(value.AsString()));
    else if (value.Kind() == TValueKind::Integer || value.Kind() == TValueKind::Float)
        result = TDateTime{value.ToDouble()};
    if (!result)
        return std::nullopt;
    if (type == TFieldType::Date)
        return TValue(TDateTime{std::trunc(result->Days)});
    if (type == TFieldType::Time)
        return TValue(TDateTime{std::fabs(result->Days - std::trunc(result->Days))});
    return TValue(*result);
}

std::optional<TValue> ToBoolean(const TValue& value) {
    if (value.Kind() == TValueKind::Boolean)
        return value;
    if (value.Kind() == TValueKind::String) {
        const std::string text = Trimmed(value.AsString());
        // Only these spellings are accepted; any other text, including "2" or "yes", gives nothing
        // rather than being read as a number.
        if (text == "1" || text == "True" || text == "true" || text == "TRUE")
            return TValue(true);
        if (text == "0" || text == "False" || text == "false" || text == "FALSE")
            return TValue(false);
        return std::nullopt;
    }
    auto number = NumberOf(value);
    if (!number)
        return std::nullopt;
    return TValue(*number != 0);
}

}  // namespace

std::string ValueText(const TValue& value, TFieldType type) {
    switch (value.Kind()) {
        case TValueKind::Empty:
        case TValueKind::Null:
            // Empty and Null both give "", so the text cannot tell them from an empty string.
            return "";
        case TValueKind::Boolean:
            return value.AsBool() ? "True" : "False";
        case TValueKind::Integer:
            return std::to_string(value.AsInteger());
        case TValueKind::Float:
            return NumberText(value.AsFloat());
        case TValueKind::String:
            return value.AsString();
        case TValueKind::DateTime:
            return DateTimeText(value.AsDateTime(), type);
    }
    return "";
}

std::optional<TDateTime> ParseIsoDateTime(const std::string& text) {
    // A colon with no '-' at index 4 means a time without a date: "07:30" takes this branch,
    // "2020-05-17 10:00" does not. Shorter texts fall to the date path and fail there.
    if (text.size() >= 4 && text.find(':') != std::string::npos &&
        (text.size() < 5 || text[4] != '-')) {
        auto time = ParseTimePart(text, 0);
        if (!time)
            return std::nullopt;
        // The result carries no date part; "12:00:00.500" gives 0.5 + 0.5/86400.
        return EncodeTime(time->Hour, time->Minute, time->Second, time->Millisecond);
    }
    size_t pos = 0;
    TDateParts date;
    auto year = Digits(text, pos, 4);
    // The year must be exactly four digits, because pos has to be 4 after reading; "20-05-17"
    // stops at pos 2 and fails.
    if (!year || pos != 4 || pos >= text.size() || text[pos++] != '-')
        return std::nullopt;
    auto month = Digits(text, pos, 2);
    if (!month || pos >= text.size() || text[pos++] != '-')
        return std::nullopt;
    auto day = Digits(text, pos, 2);
    if (!day)
        return std::nullopt;
    date = {*year, *month, *day};
    if (!ValidDate(date))
        return std::nullopt;
    TTimeParts time;
    // Text after the date must start with a space or 'T' and be a full time; a bare date keeps the
    // default-constructed TTimeParts.
    if (pos < text.size()) {
        if (text[pos] != ' ' && text[pos] != 'T')
            return std::nullopt;
        auto parsed = ParseTimePart(text, pos + 1);
        if (!parsed)
            return std::nullopt;
        time = *parsed;
    }
    return EncodeDateTime(date, time);
}

std::optional<TValue> ConvertForColumn(const TValue& value, TFieldType type) {
    // Null and Empty become Null for every column type before any conversion is tried.
    if (value.IsBlank())
        return TValue::Null();
    switch (type) {
        case TFieldType::String:
        case TFieldType::Memo:
        case TFieldType::Blob:
            // Text and blob columns store the value's text form, so 2.5 is stored as "2.5" and
            // true as "True".
            return TValue(ValueText(value, type));
        case TFieldType::Smallint:
        case TFieldType::Integer:
        case TFieldType::LargeInt:
            return ToInteger(value);
        case TFieldType::Float:
        case TFieldType::Numeric: {
            auto number = NumberOf(value);
            if (!number)
                return std::nullopt;
            return TValue(*number);
        }
        case TFieldType::Date:
        case TFieldType::Time:
        case TFieldType::DateTime:
            return ToDateTime(value, type);
        case TFieldType::Boolean:
            return ToBoolean(value);
        case TFieldType::Unknown:
            return value;
    }
    return value;
}

}  // namespace db
