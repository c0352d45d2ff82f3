/*
 * Converts expression values between kinds and orders pairs of values. The Float, date and time
 * readings go through the current locale's separator and formats. Every failure raises
 * EConvertError, whose message is built by FormatText from a translated resource string. ToInteger
 * goes through ToFloat, and CompareValues falls back to ValueToText when a mixed pair cannot both
 * be read as numbers.
 */
#include "expr/value_convert.h"

#include <cmath>

#include "expr/date_math.h"
#include "expr/expr_strings.h"
#include "support/locale.h"
#include "support/locale_format.h"

namespace expr {

namespace {

std::string_view KindName(const db::TValue& value) {
    switch (value.Kind()) {
        case db::TValueKind::Empty:
            return "Empty";
        case db::TValueKind::Null:
            return "Null";
        case db::TValueKind::Boolean:
            return "Boolean";
        case db::TValueKind::Integer:
            return "Integer";
        case db::TValueKind::Float:
            return "Float";
        case db::TValueKind::String:
            return "String";
        case db::TValueKind::DateTime:
            return "DateTime";
    }
    return "?";
}

// The message names the kind of the value, not its content, together with the target kind.
[[noreturn]] void CannotConvert(const db::TValue& value, std::string_view target) {
    throw EConvertError(FormatText(rs::cannotconvert, KindName(value), target));
}

// The error message shows the original value as text, not the day count derived from it.
db::TDateTime CheckedDate(double days, const db::TValue& value) {
    if (!InDateRange(days)) {
        throw EConvertError(FormatText(rs::outofrange, ValueToText(value)));
    }
    return db::TDateTime{days};
}

// Only spaces are removed, not tabs. Text that is all spaces gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Only the ASCII capitals in `text` are lowered, so `word` must already be lowercase. For example,
// "TRUE" matches "true".
bool EqualsNoCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (size_t index = 0; index < text.size(); ++index) {
        const char letter = text[index];
        const char lower =
            (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter + 32) : letter;
        if (lower != word[index]) {
            return false;
        }
    }
    return true;
}

template <class T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

std::string FormatText(const support::TResourceString& text, std::string_view argument) {
    std::string result = support::Tr(text);
    const size_t at = result.find("%s");
    if (at != std::string::npos) {
        result.replace(at, 2, argument);
    }
    return result;
}

std::string FormatText(const support::TResourceString& text, std::string_view first,
                       std::string_view second) {
    std::string result = FormatText(text, first);
    // The search for the second "%s" starts past the first argument's text. This keeps a "%s"
    // carried inside the first argument from being replaced.
    const size_t at = result.find("%s", result.find(first) + first.size());
    if (at != std::string::npos) {
        result.replace(at, 2, second);
    }
    return result;
}

std::string ValueToText(const db::TValue& value) {
    switch (value.Kind()) {
        case db::TValueKind::Empty:
        case db::TValueKind::Null:
            return "";
        case db::TValueKind::Boolean:
            return value.AsBool() ? "True" : "False";
        case db::TValueKind::Integer:
            return std::to_string(value.AsInteger());
        case db::TValueKind::Float:
            return support::FloatToText(value.AsFloat(), support::CurrentLocale().DecimalSeparator);
        case db::TValueKind::String:
            return value.AsString();
        case db::TValueKind::DateTime:
            return support::FormatDateAndTime(support::CurrentLocale(), value.AsDateTime().Days);
    }
    return "";
}

double TextToFloat(std::string_view text) {
    const auto number = support::ParseFloat(text, support::CurrentLocale().DecimalSeparator);
    if (!number) {
        throw EConvertError(FormatText(rs::notanumber, text));
    }
    return *number;
}

// The whole trimmed text is tried as a date first. Only when that fails is it split at its first
// blank, with the left part read as a date and the right part as a time.
db::TDateTime TextToDate(std::string_view text) {
    const support::TLocale locale = support::CurrentLocale();
    const std::string_view trimmed = Trimmed(text);
    if (auto date = support::ParseDate(locale, trimmed)) {
        return db::TDateTime{*date};
    }
    // A date followed by a time: split at the first blank.
    const size_t blank = trimmed.find(' ');
    if (blank != std::string_view::npos) {
        const auto date = support::ParseDate(locale, trimmed.substr(0, blank));
        const auto time = support::ParseTime(locale, trimmed.substr(blank + 1));
        if (date && time) {
            return db::TDateTime{support::ComposeDateTime(*date, *time)};
        }
    }
    throw EConvertError(FormatText(rs::notadate, text));
}

db::TDateTime TextToTime(std::string_view text) {
    if (auto time = support::ParseTime(support::CurrentLocale(), text)) {
        return db::TDateTime{*time};
    }
    throw EConvertError(FormatText(rs::notatime, text));
}

double ToFloat(const db::TValue& value) {
    switch (value.Kind()) {
        case db::TValueKind::Boolean:
        case db::TValueKind::Integer:
        case db::TValueKind::Float:
        case db::TValueKind::DateTime:
            return value.ToDouble();
        case db::TValueKind::String:
            return TextToFloat(value.AsString());
        default:
            CannotConvert(value, "Float");
    }
}

int64_t CheckedTruncate(double value) {
    // 2^63 is exactly representable; everything below it in magnitude fits.
    if (!(std::fabs(value) < 9223372036854775808.0)) {
        throw EConvertError(FormatText(rs::outofrange, support::FloatToText(value, '.')));
    }
    return static_cast<int64_t>(value);
}

int64_t ToInteger(const db::TValue& value) {
    if (value.Kind() == db::TValueKind::Integer) {
        return value.AsInteger();
    }
    return CheckedTruncate(std::nearbyint(ToFloat(value)));
}

db::TDateTime ToDateTime(const db::TValue& value) {
    switch (value.Kind()) {
        case db::TValueKind::DateTime:
            return CheckedDate(value.AsDateTime().Days, value);
        case db::TValueKind::Boolean:
        case db::TValueKind::Integer:
        case db::TValueKind::Float:
            return CheckedDate(value.ToDouble(), value);
        case db::TValueKind::String: {
            const std::string& text = value.AsString();
            const auto time = support::ParseTime(support::CurrentLocale(), text);
            // A time is tried before a date, so text that reads as a time gives a value on day 0.
            return time ? db::TDateTime{*time} : TextToDate(text);
        }
        default:
            CannotConvert(value, "DateTime");
    }
}

bool ToBoolean(const db::TValue& value) {
    switch (value.Kind()) {
        case db::TValueKind::Boolean:
            return value.AsBool();
        case db::TValueKind::Integer:
        case db::TValueKind::Float:
        case db::TValueKind::DateTime:
            return value.ToDouble() != 0.0;
        case db::TValueKind::String: {
            // " True " and "FALSE" are read as words. Any other text must read as a number, where
            // "0" is false and "2.5" is true, or the conversion raises.
            const std::string_view text = Trimmed(value.AsString());
            if (EqualsNoCase(text, "true")) {
                return true;
            }
            if (EqualsNoCase(text, "false")) {
                return false;
            }
            const auto number =
                support::ParseFloat(text, support::CurrentLocale().DecimalSeparator);
            if (!number) {
                CannotConvert(value, "Boolean");
            }
            return *number != 0.0;
        }
        case db::TValueKind::Null:
            throw EConvertError(support::Tr(rs::nulltoboolean));
        default:
            CannotConvert(value, "Boolean");
    }
}

int CompareValues(const db::TValue& a, const db::TValue& b) {
    if (a.IsBlank() || b.IsBlank()) {
        // Since false orders before true, a blank value comes before a non-blank one, and two
        // blanks compare equal.
        return Order(!a.IsBlank(), !b.IsBlank());
    }
    const bool a_text = a.Kind() == db::TValueKind::String;
    const bool b_text = b.Kind() == db::TValueKind::String;
    if (a_text && b_text) {
        return Order(std::string_view(a.AsString()), std::string_view(b.AsString()));
    }
    // Two Integers are compared as 64-bit integers, so large values do not lose precision in
    // doubles.
    if (a.Kind() == db::TValueKind::Integer && b.Kind() == db::TValueKind::Integer) {
        return Order(a.AsInteger(), b.AsInteger());
    }
    if (!a_text && !b_text) {
        return Order(a.ToDouble(), b.ToDouble());
    }
    const char separator = support::CurrentLocale().DecimalSeparator;
    // A text and a number compare by value when the text reads as a number, so "10" sorts after 9.
    // Otherwise both sides are compared as text, so "abc" is set against "9".
    const auto a_number = a_text ? support::ParseFloat(a.AsString(), separator) : a.ToDouble();
    const auto b_number = b_text ? support::ParseFloat(b.AsString(), separator) : b.ToDouble();
    if (a_number && b_number) {
        return Order(*a_number, *b_number);
    }
    return Order(ValueToText(a), ValueToText(b));
}

}  // namespace expr
