#pragma once
// Small text helpers many pages share: splitting, the "1"/"0" form of Booleans, the entity
// decoding of texts stored in the designer's XML, and reading numbers, dates and times typed
// by a user (blanks stand in for the separators a phone keyboard hides).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/locale.h"

namespace support {

// The parts between the delimiters, in order. Empty parts between two delimiters and before
// the first are kept; a last part only when it is not empty. An empty text gives no parts.
std::vector<std::string> SplitByChar(std::string_view text, char delimiter);
// The same with a delimiter of one or more characters (it must not be empty), compared exactly.
std::vector<std::string> SplitByString(std::string_view text, std::string_view delimiter);

inline std::string BoolToText(bool value) {
    return value ? "1" : "0";
}
inline bool TextToBool(std::string_view text) {
    return text == "1";
}

// "&quot;" → ", then "&lt;" → <, then "&gr;" → > (the designer writes "&gr;"; "&gt;" stays as
// it is), and nothing else.
std::string UnescapeText(std::string_view text);

// The first blank becomes "," and the text is read as a number with the locale's decimal
// separator.
std::optional<double> TryTextToFloat(std::string_view text, const TLocale& locale);
// Every blank becomes "." and the text is read as a date with the locale's short date format.
std::optional<double> TryTextToDate(std::string_view text, const TLocale& locale);
// Every blank becomes ":" and the text is read as a time with the locale's time format.
std::optional<double> TryTextToTime(std::string_view text, const TLocale& locale);

// The same with the server's current locale.
inline std::optional<double> TryTextToFloat(std::string_view text) {
    return TryTextToFloat(text, CurrentLocale());
}
inline std::optional<double> TryTextToDate(std::string_view text) {
    return TryTextToDate(text, CurrentLocale());
}
inline std::optional<double> TryTextToTime(std::string_view text) {
    return TryTextToTime(text, CurrentLocale());
}

}  // namespace support
