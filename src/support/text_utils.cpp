/*
 * Implements the shared text helpers. Two private scanners do the work: one builds a copy with
 * every match replaced, and one cuts a text at each match of a delimiter. The public splitters,
 * the entity decoder and the readers of typed values are thin wrappers over those scanners or over
 * the locale parsers.
 */
#include "support/text_utils.h"

#include <algorithm>
#include <cassert>

#include "support/locale_format.h"

namespace support {

namespace {

// Builds a new text rather than replacing in place: one pass, and it avoids a false
// -Wrestrict warning of GCC 12 on std::string::replace.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    // The result is usually about as long as the input, so one reservation covers most texts; a
    // longer replacement can still make it grow.
    result.reserve(text.size());
    size_t start = 0;
    size_t found = 0;
    while ((found = text.find(from, start)) != std::string_view::npos) {
        result.append(text.substr(start, found - start));
        result.append(to);
        // Scanning resumes after the whole match, so matches never overlap: "&lt;&lt;" has two
        // matches and gives "<<".
        start = found + from.size();
    }
    result.append(text.substr(start));
    return result;
}

std::vector<std::string> Split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> parts;
    size_t start = 0;
    size_t found = 0;
    while ((found = text.find(delimiter, start)) != std::string_view::npos) {
        parts.emplace_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
    // A delimiter at the very end leaves start equal to the size, so no empty last part is added:
    // ",," gives two empty parts, not three.
    if (start < text.size()) {
        parts.emplace_back(text.substr(start));
    }
    return parts;
}

}  // namespace

std::vector<std::string> SplitByChar(std::string_view text, char delimiter) {
    return Split(text, std::string_view(&delimiter, 1));
}

std::vector<std::string> SplitByString(std::string_view text, std::string_view delimiter) {
    // Release builds drop the assert, so this branch returns the whole text as one part, or no
    // part for an empty text, instead of scanning for an empty delimiter.
    assert(!delimiter.empty() && "SplitByString needs a delimiter");
    if (delimiter.empty()) {
        return text.empty() ? std::vector<std::string>{} : std::vector{std::string(text)};
    }
    return Split(text, delimiter);
}

std::string UnescapeText(std::string_view text) {
    // Each pass works on the previous pass's output in this fixed order, so "&lt;&lt;&gr;" becomes
    // "<<&gr;" and then "<<>".
    std::string result = ReplaceAll(std::string(text), "&quot;", "\"");
    result = ReplaceAll(std::move(result), "&lt;", "<");
    return ReplaceAll(std::move(result), "&gr;", ">");
}

std::optional<double> TryTextToFloat(std::string_view text, const TLocale& locale) {
    std::string changed(text);
    // Only the first blank is replaced: "3 5" becomes "3,5" and reads as 3.5 with a comma
    // separator, while "1 000 5" becomes "1,000 5", which the test expects to be rejected.
    const size_t blank = changed.find(' ');
    if (blank != std::string::npos) {
        changed[blank] = ',';
    }
    return ParseFloat(changed, locale.DecimalSeparator);
}

std::optional<double> TryTextToDate(std::string_view text, const TLocale& locale) {
    std::string changed(text);
    // Every blank is replaced here, so "01 02 2016" is read as "01.02.2016".
    std::replace(changed.begin(), changed.end(), ' ', '.');
    return ParseDate(locale, changed);
}

std::optional<double> TryTextToTime(std::string_view text, const TLocale& locale) {
    std::string changed(text);
    std::replace(changed.begin(), changed.end(), ' ', ':');
    return ParseTime(locale, changed);
}

}  // namespace support
