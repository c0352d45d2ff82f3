/*
 * Writes numbers through patterns or in the shortest general form, and reads them back, using the
 * TLocale's separators rather than the C library's locale. A value first becomes a TDecimal of at
 * most 15 significant digits. FormatNumber splits the pattern into sign sections, ReadLayout turns
 * one section into a TNumberLayout, and FixedDigits or ScientificDigits round the digits with
 * RoundToDigits and lay them out. These helpers work on magnitudes, and FormatNumber decides the
 * sign. FloatToText shares ToDecimal, while ParseFloat rewrites text into the plain form
 * std::from_chars reads.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/locale_format.h"

namespace support {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Padded(int number, int width) {
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    }
    return text;
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

namespace {

// A number as decimal digits: 0.Digits × 10^Exponent, Digits without leading or trailing
// zeros (empty for zero). Rounding works on these digits, so 2.675 rounds to 2.68 as written
// rather than by its binary value 2.67499999...
struct TDecimal {
    std::string Digits;
    int Exponent = 0;
};

constexpr int kSignificantDigits = 15;

void StripTrailingZeros(TDecimal& decimal) {
    while (!decimal.Digits.empty() && decimal.Digits.back() == '0') {
        decimal.Digits.pop_back();
    }
}

// |value| to 15 significant digits.
TDecimal ToDecimal(double value) {
    char buffer[64];
    // Scientific notation with 14 decimals gives exactly 15 significant digits, e.g.
    // 2.67500000000000e+00, so to_chars rounds at the 15th digit.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    TDecimal decimal;
    for (const char c : text.substr(0, e)) {
        if (IsDigit(c)) {
            decimal.Digits += c;
        }
    }
    // The exponent is one more than the printed one because TDecimal reads 0.Digits: 2.675 is
    // 0.2675 × 10^1.
    decimal.Exponent = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    StripTrailingZeros(decimal);
    // Zero prints as all zeros, which strip to nothing; resetting the exponent gives every zero
    // the same form.
    if (decimal.Digits.empty()) {
        decimal.Exponent = 0;
    }
    return decimal;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundToDigits(TDecimal& decimal, int keep) {
    if (keep >= static_cast<int>(decimal.Digits.size())) {
        return;
    }
    // A negative keep drops every digit. keep 0 keeps none but may still round up: 0.6 (digits 6,
    // exponent 0) becomes digits 1, exponent 1.
    if (keep < 0 || (keep == 0 && decimal.Digits[0] < '5')) {
        decimal = {};
        return;
    }
    // Only the first dropped digit decides the rounding: 9.995 with keep 3 drops the 5 and carries
    // through 999 to digits 1, exponent 2, which is 10.
    const bool up = decimal.Digits[static_cast<size_t>(keep)] >= '5';
    decimal.Digits.resize(static_cast<size_t>(keep));
    // The carry runs leftwards. Reaching i = -1 means every kept digit was 9, so a new leading 1
    // goes in front and the exponent grows.
    for (int i = keep - 1; up && i >= -1; --i) {
        if (i < 0) {
            decimal.Digits.insert(decimal.Digits.begin(), '1');
            ++decimal.Exponent;
            break;
        }
        char& digit = decimal.Digits[static_cast<size_t>(i)];
        if (digit != '9') {
            ++digit;
            break;
        }
        digit = '0';
    }
    StripTrailingZeros(decimal);
    if (decimal.Digits.empty()) {
        decimal.Exponent = 0;
    }
}

// The digit at a position counted from the decimal point (0 = first before it, going left
// as position goes down: position p holds the digit of 10^(Exponent-1-p)).
char DigitAt(const TDecimal& decimal, int index) {
    // Positions outside the stored digits read as zero, which supplies both the integer zeros of
    // 1200 (digits 12) and padding after the last digit.
    return index >= 0 && index < static_cast<int>(decimal.Digits.size())
               ? decimal.Digits[static_cast<size_t>(index)]
               : '0';
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0 ? "-INF" : "INF";
}

// One section of a number pattern, taken apart.
struct TNumberLayout {
    std::string Prefix, Suffix;  // literal text before and after the number
    bool HasDigits = false;
    int IntegerZeros = 0;
    int IntegerPlaces = 0;  // 0 and # before the point
    int MinDecimals = 0, MaxDecimals = 0;
    bool Grouping = false;
    bool Scientific = false;
    bool ExponentPlus = false;  // E+ writes the sign of positive exponents too
    int ExponentDigits = 0;
};

// For "#,##0.00" this gives four integer places, one integer zero, grouping, and two decimals,
// both forced.
TNumberLayout ReadLayout(std::string_view section) {
    TNumberLayout layout;
    bool after_point = false;
    size_t i = 0;
    while (i < section.size()) {
        const char c = section[i];
        // Text goes to Prefix until the first digit placeholder and to Suffix after it, wherever
        // it stands in the section.
        std::string& literal = layout.HasDigits ? layout.Suffix : layout.Prefix;
        if (c == '"' || c == '\'') {
            const size_t close = std::min(section.find(c, i + 1), section.size());
            literal.append(section.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        // E or e starts an exponent only after a digit, only once, and only when a sign follows;
        // otherwise it is literal text.
        if ((c == 'E' || c == 'e') && layout.HasDigits && !layout.Scientific &&
            i + 1 < section.size() && (section[i + 1] == '+' || section[i + 1] == '-')) {
            layout.Scientific = true;
            layout.ExponentPlus = section[i + 1] == '+';
            i += 2;
            // Only zeros directly after E+ or E- count as exponent digits.
            while (i < section.size() && section[i] == '0') {
                ++layout.ExponentDigits;
                ++i;
            }
            continue;
        }
        // After the exponent, 0 and # are plain text, as are a second point and a comma after the
        // point.
        const bool placeholder = (c == '0' || c == '#') && !layout.Scientific;
        if (placeholder) {
            layout.HasDigits = true;
            if (after_point) {
                ++layout.MaxDecimals;
                layout.MinDecimals += c == '0' ? 1 : 0;
            } else {
                ++layout.IntegerPlaces;
                layout.IntegerZeros += c == '0' ? 1 : 0;
            }
        } else if (c == '.' && !after_point && !layout.Scientific) {
            after_point = true;
        } else if (c == ',' && !after_point && !layout.Scientific) {
            layout.Grouping = true;
        } else {
            literal += c;
        }
        ++i;
    }
    // Trailing # decimals only write digits that are not zero; the zeros come first in use.
    layout.MinDecimals = std::min(layout.MinDecimals, layout.MaxDecimals);
    return layout;
}

std::string Grouped(const std::string& digits, char separator) {
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // 1234567 becomes 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += separator;
        }
        text += digits[i];
    }
    return text;
}

// The rounded digits of |value| as integer and fraction texts of a fixed-point layout.
std::string FixedDigits(TDecimal decimal, const TNumberLayout& layout, const TLocale& locale) {
    // Rounding to Exponent + MaxDecimals digits keeps MaxDecimals digits after the point. The
    // loops below read Exponent after rounding, which a carry may have raised.
    RoundToDigits(decimal, decimal.Exponent + layout.MaxDecimals);
    std::string integer;
    for (int i = 0; i < decimal.Exponent; ++i) {
        integer += DigitAt(decimal, i);
    }
    // A value below one has no integer digits, and IntegerZeros pads them: "0.00" writes a 0
    // before the point, while "#.##" writes none.
    if (static_cast<int>(integer.size()) < layout.IntegerZeros) {
        integer.insert(0, static_cast<size_t>(layout.IntegerZeros) - integer.size(), '0');
    }
    std::string fraction;
    for (int i = 0; i < layout.MaxDecimals; ++i) {
        fraction += DigitAt(decimal, decimal.Exponent + i);
    }
    // Trailing zeros beyond the forced decimals are dropped: with "0.0#", 1.50 writes 1.5 and 1.25
    // writes 1.25.
    while (static_cast<int>(fraction.size()) > layout.MinDecimals && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string text = layout.Grouping ? Grouped(integer, ThousandSeparator(locale)) : integer;
    if (!fraction.empty()) {
        text += locale.DecimalSeparator;
        text += fraction;
    }
    return text;
}

std::string ScientificDigits(TDecimal decimal, const TNumberLayout& layout, const TLocale& locale) {
    // The mantissa keeps at least one digit before the point and the exponent takes the rest.
    // 12345 with "0.00E+00" keeps digits 123 with exponent 5 - 1 = 4, giving 1.23E+04.
    const int integer_places = std::max(1, layout.IntegerPlaces);
    RoundToDigits(decimal, integer_places + layout.MaxDecimals);
    // Zero has no digits and so gets exponent 0.
    const int exponent = decimal.Digits.empty() ? 0 : decimal.Exponent - integer_places;
    std::string text;
    for (int i = 0; i < integer_places; ++i) {
        text += DigitAt(decimal, i);
    }
    std::string fraction;
    for (int i = 0; i < layout.MaxDecimals; ++i) {
        fraction += DigitAt(decimal, integer_places + i);
    }
    while (static_cast<int>(fraction.size()) > layout.MinDecimals && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (!fraction.empty()) {
        text += locale.DecimalSeparator;
        text += fraction;
    }
    text += 'E';
    // Without E+, positive exponents get no sign; 0.00123 with "0.0E-0" writes 1.2E-3.
    if (exponent < 0 || layout.ExponentPlus) {
        text += exponent < 0 ? '-' : '+';
    }
    return text + Padded(std::abs(exponent), layout.ExponentDigits);
}

// |value| written with one section; empty digits when it rounds to zero are reported.
std::string WriteSection(std::string_view section, double value, const TLocale& locale,
                         bool& rounds_to_zero) {
    const TNumberLayout layout = ReadLayout(section);
    if (!layout.HasDigits) {
        // A section without placeholders writes only its literals and counts as zero only for an
        // exact 0.
        rounds_to_zero = value == 0;
        return layout.Prefix + layout.Suffix;
    }
    const TDecimal decimal = ToDecimal(value);
    const std::string digits = layout.Scientific ? ScientificDigits(decimal, layout, locale)
                                                 : FixedDigits(decimal, layout, locale);
    const std::string_view mantissa =
        std::string_view(digits).substr(0, layout.Scientific ? digits.find('E') : digits.size());
    // Only the mantissa is inspected, so exponent digits cannot make a zero mantissa look
    // non-zero; no digit 1-9 means the text shows zero.
    rounds_to_zero = mantissa.find_first_of("123456789") == std::string_view::npos;
    return layout.Prefix + digits + layout.Suffix;
}

std::vector<std::string_view> Sections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A ; inside quotes does not split. Once two sections exist, the rest, further ; included,
        // becomes the third.
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';' && sections.size() < 2) {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

}  // namespace

char ThousandSeparator(const TLocale& locale) {
    return locale.DecimalSeparator == ',' ? ' ' : ',';
}

std::string FormatNumber(std::string_view pattern, double value, const TLocale& locale) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    if (pattern.empty()) {
        return FloatToText(value, locale.DecimalSeparator);
    }
    const std::vector<std::string_view> sections = Sections(pattern);
    bool rounds_to_zero = false;
    std::string text = WriteSection(sections[0], value, locale, rounds_to_zero);
    if (rounds_to_zero) {
        if (sections.size() == 3 && !sections[2].empty()) {
            // The zero section is written for 0 rather than for the value: 0.004 under
            // "0.00;;zero" writes "zero".
            return WriteSection(sections[2], 0, locale, rounds_to_zero);
        }
        return text;  // no "-0.00"
    }
    if (value >= 0) {
        return text;
    }
    if (sections.size() >= 2 && !sections[1].empty()) {
        // The negative section gets the magnitude, so its own literals carry the sign:
        // "0.00;(0.00)" writes (1.50) for -1.5.
        return WriteSection(sections[1], value, locale, rounds_to_zero);
    }
    // A plain minus otherwise; -0.004 under "0.00" never reaches here, having rounded to zero
    // above.
    return "-" + text;
}

std::string FloatToText(double value, char decimal_separator) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    const TDecimal decimal = ToDecimal(value);
    if (decimal.Digits.empty()) {
        return "0";
    }
    std::string text = value < 0 ? "-" : "";
    const int digit_count = static_cast<int>(decimal.Digits.size());
    // Exponent is one more than the scientific exponent, so fixed form covers 0.00001 (exponent
    // -4) up to 999999999999999 (exponent 15). 1E15 has exponent 16 and 0.000001 has -5.
    if (decimal.Exponent < -4 || decimal.Exponent > 15) {
        text += decimal.Digits[0];
        if (digit_count > 1) {
            text += decimal_separator;
            text.append(decimal.Digits, 1);
        }
        const int exponent = decimal.Exponent - 1;
        return text + "E" + (exponent < 0 ? "-" : "") + std::to_string(std::abs(exponent));
    }
    if (decimal.Exponent <= 0) {
        text += '0';
        text += decimal_separator;
        // 0.05 is digits 5 with exponent -1: one zero after the point, then the digits.
        text.append(static_cast<size_t>(-decimal.Exponent), '0');
        return text + decimal.Digits;
    }
    // Runs to whichever is longer, so 1200 (digits 12, exponent 4) gets its zeros from DigitAt,
    // and 1234.5 puts the separator after four digits.
    for (int i = 0; i < std::max(decimal.Exponent, digit_count); ++i) {
        if (i == decimal.Exponent) {
            text += decimal_separator;
        }
        text += DigitAt(decimal, i);
    }
    return text;
}

std::optional<double> ParseFloat(std::string_view text, char decimal_separator) {
    text = Trimmed(text);
    std::string normal;
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && IsDigit(text[i])) {
            normal += text[i++];
        }
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // from_chars accepts no leading +, so it is dropped while - is kept.
        normal += text[i] == '-' ? "-" : "";
        ++i;
    }
    size_t mantissa_digits = digits();
    // The locale's separator becomes '.', the only decimal point from_chars reads.
    if (i < text.size() && text[i] == decimal_separator) {
        normal += '.';
        ++i;
        mantissa_digits += digits();
    }
    // At least one digit is needed before or after the separator, so "." or "+" alone is rejected.
    if (mantissa_digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            normal += text[i++];
        }
        // An exponent marker needs digits, so "1e" and "1e+" are rejected.
        if (digits() == 0) {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // Leftover text, such as trailing letters or a second separator in "1.5.2", rejects the input.
    // So does any error from_chars reports, including a value too large for a double.
    if (i != text.size() || result.ec != std::errc() ||
        result.ptr != normal.data() + normal.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace support
