// Text functions. Positions and lengths count characters of the UTF-8 text, not bytes; the
// first character is at position 1.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "expr/expr_strings.h"
#include "expr/functions_internal.h"
#include "expr/value_convert.h"
#include "support/utf8_string_list.h"

namespace expr::fn {

namespace {

// Padding beyond this is surely a mistake, and would only exhaust memory.
constexpr int64_t kMaxPaddedWidth = 4096;

// A byte of the form 10xxxxxx continues a multi-byte UTF-8 character, and every other byte starts
// one. Counting and offsets below rest on this.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Only bytes that start a character are counted, so "é", which is two bytes, counts as 1.
int64_t CharacterCount(std::string_view text) {
    int64_t count = 0;
    for (const char c : text) {
        count += IsContinuationByte(c) ? 0 : 1;
    }
    return count;
}

// Byte offset of the character with 0-based index `index` (the text's size when past it).
size_t ByteOffset(std::string_view text, int64_t index) {
    // Counts `index` down at each character start. For "héllo" and index 2 it returns byte 3: h
    // takes 1 byte and é takes 2.
    size_t offset = 0;
    while (offset < text.size()) {
        if (!IsContinuationByte(text[offset])) {
            if (index == 0) {
                return offset;
            }
            --index;
        }
        ++offset;
    }
    return text.size();
}

std::string Text(const TCall& call, size_t index) {
    return ValueToText(call.Arg(index));
}

std::string ReplaceText(const std::string& text, std::string_view old_text,
                        std::string_view new_text, bool every) {
    // An empty old_text would be found at `start` on every pass without moving it, so the loop
    // could never end. The text comes back unchanged instead.
    if (old_text.empty()) {
        return text;
    }
    std::string result;
    size_t start = 0;
    // Matches are taken left to right and never overlap: replacing "aa" with "b" in "aaa" gives
    // "ba".
    while (true) {
        const size_t found = text.find(old_text, start);
        if (found == std::string::npos) {
            break;
        }
        result.append(text, start, found - start);
        result.append(new_text);
        start = found + old_text.size();
        if (!every) {
            break;
        }
    }
    // Appends the tail after the last match, or the whole text when nothing matched.
    result.append(text, start);
    return result;
}

}  // namespace

TValue Length(const TCall& call) {
    return CharacterCount(Text(call, 0));
}

TValue Cut(const TCall& call) {
    const std::string text = Text(call, 0);
    const int64_t from = std::max<int64_t>(ToInteger(call.Arg(1)), 1);
    const int64_t count = ToInteger(call.Arg(2));
    // A count of 0 or less gives empty text, whatever the position.
    if (count <= 0) {
        return "";
    }
    const size_t begin = ByteOffset(text, from - 1);
    // The end is counted from `begin`, and a range past the text stops at its last byte. For
    // CUT("héllo", 2, 3): begin is 1 and end is 1 + 4 = 5, giving "éll".
    const size_t end = ByteOffset(std::string_view(text).substr(begin), count) + begin;
    return text.substr(begin, end - begin);
}

TValue Find(const TCall& call) {
    const std::string needle = Text(call, 0);
    const std::string text = Text(call, 1);
    const int64_t start = std::max<int64_t>(ToInteger(call.Arg(2)), 1);
    // An empty needle gives 0, not a match at the start position.
    if (needle.empty()) {
        return int64_t{0};
    }
    const size_t begin = ByteOffset(text, start - 1);
    const size_t found = text.find(needle, begin);
    if (found == std::string::npos) {
        return int64_t{0};
    }
    // Turns the byte position back into a 1-based character position. Finding "l" in "héllo" gives
    // byte 3, after 2 characters, so the result is 3.
    return CharacterCount(std::string_view(text).substr(0, found)) + 1;
}

TValue Replace(const TCall& call) {
    return ReplaceText(Text(call, 0), Text(call, 1), Text(call, 2), false);
}

TValue ReplaceAll(const TCall& call) {
    return ReplaceText(Text(call, 0), Text(call, 1), Text(call, 2), true);
}

TValue Upper(const TCall& call) {
    return support::Utf8Upper(Text(call, 0));
}

TValue Lower(const TCall& call) {
    return support::Utf8Lower(Text(call, 0));
}

TValue FUpper(const TCall& call) {
    // The whole text is lowercased first, so "hELLO" becomes "Hello".
    const std::string lower = support::Utf8Lower(Text(call, 0));
    if (lower.empty()) {
        return lower;
    }
    // The end of the first character in bytes, so a multi-byte first letter is uppercased whole.
    const size_t first_end = ByteOffset(lower, 1);
    return support::Utf8Upper(std::string_view(lower).substr(0, first_end)) +
           lower.substr(first_end);
}

TValue Trim(const TCall& call) {
    const std::string text = Text(call, 0);
    size_t begin = 0;
    size_t end = text.size();
    // Only bytes 0 to 32, the space and ASCII control characters, are trimmed. Multi-byte
    // whitespace stays.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) {
        --end;
    }
    return text.substr(begin, end - begin);
}

TValue IndexOf(const TCall& call) {
    const int64_t wanted = ToInteger(call.Arg(0));
    const std::string text = Text(call, 1);
    std::vector<std::string_view> items;
    size_t start = 0;
    while (true) {
        const size_t separator = text.find(';', start);
        if (separator == std::string::npos) {
            items.push_back(std::string_view(text).substr(start));
            break;
        }
        items.push_back(std::string_view(text).substr(start, separator - start));
        start = separator + 1;
    }
    // A trailing ";" adds no empty item, so "a;b;" gives "a" and "b", and empty text gives no
    // items. Indexes start at 0.
    if (items.back().empty()) {
        items.pop_back();
    }
    if (wanted < 0 || wanted >= static_cast<int64_t>(items.size())) {
        return "";
    }
    return std::string(items[static_cast<size_t>(wanted)]);
}

TValue CStr(const TCall& call) {
    return Text(call, 0);
}

TValue Zeros(const TCall& call) {
    const double number = ToFloat(call.Arg(0));
    // Truncates toward zero: 3.9 gives "3" and -3.9 gives "-3".
    std::string text = std::to_string(CheckedTruncate(std::trunc(number)));
    const int64_t width = ToInteger(call.Arg(1));
    // The zeros go before the whole text, sign included: ZEROS(-5, 4) is "00-5".
    if (width > kMaxPaddedWidth) {
        throw EConvertError(FormatText(rs::outofrange, std::to_string(width)));
    }
    // A width no longer than the text, negative widths included, leaves the text as it is.
    if (width > static_cast<int64_t>(text.size())) {
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    }
    return text;
}

}  // namespace expr::fn
