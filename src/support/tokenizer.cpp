/*
 * Splits filter expressions into tokens one call at a time. The caller keeps a byte position;
 * GetToken skips blanks and comments, chooses a reader by the first character and moves the
 * position past the token it read. Quoted and bracketed texts have their own readers, and
 * operators, numbers and names are measured by a run-length helper. Any other character becomes a
 * token of its own, spanning a whole UTF-8 sequence when its bytes form one. No state survives
 * between calls except the position.
 */
#include "support/tokenizer.h"

namespace support {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNamePart(char c) {
    return IsNameStart(c) || IsDigit(c);
}

bool StartsWith(std::string_view text, size_t position, std::string_view prefix) {
    // The position check makes a start at or past the end never match; without it, substr would
    // throw for a position beyond the size.
    return position < text.size() && text.substr(position, prefix.size()) == prefix;
}

// The length of the run of characters that satisfy a test, from position.
template <typename Test>
size_t RunLength(std::string_view text, size_t position, Test test) {
    size_t end = position;
    while (end < text.size() && test(text[end])) {
        ++end;
    }
    return end - position;
}

// The length of the UTF-8 character that begins with a lead byte (1 for a stray byte).
size_t Utf8Length(std::string_view text, size_t position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    // The lead byte sets the expected length: for example, 0xD1, the first byte of "ё", is at
    // least 0xC0 but below 0xE0, so two bytes are expected.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (size_t i = 1; i < length; ++i) {
        const size_t at = position + i;
        // Each following byte must have the form 10xxxxxx; a cut or malformed sequence falls back
        // to one byte, so "\xd1" alone becomes a one-byte token.
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

TToken ReadQuoted(std::string_view text, size_t& position) {
    const char quote = text[position];
    // Only the opening kind of quote closes, and a doubled quote is no escape: "'it''s'" gives
    // "it" and then "s". Without a closing quote, the token takes the rest of the text.
    const size_t close = text.find(quote, position + 1);
    const size_t end = close == std::string_view::npos ? text.size() : close;
    TToken token{kTokenQuoted, std::string(text.substr(position + 1, end - position - 1))};
    position = close == std::string_view::npos ? text.size() : close + 1;
    return token;
}

TToken ReadBracketed(std::string_view text, size_t& position) {
    int depth = 1;
    size_t end = position + 1;
    for (; end < text.size(); ++end) {
        // Nested pairs raise and lower the depth, so in "[a[b]c]" only the last bracket ends the
        // token, and "a[b]c" is kept whole.
        depth += text[end] == '[' ? 1 : text[end] == ']' ? -1 : 0;
        if (depth == 0) {
            break;
        }
    }
    TToken token{kTokenBracketed, std::string(text.substr(position + 1, end - position - 1))};
    // When no closing bracket was found, end equals the size, and the position stops there instead
    // of one past it.
    position = end < text.size() ? end + 1 : text.size();
    return token;
}

}  // namespace

void SkipBlanks(std::string_view text, size_t& position) {
    while (true) {
        position += RunLength(
            text, position, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
        if (StartsWith(text, position, "//")) {
            const size_t line_end = text.find_first_of("\r\n", position);
            position = line_end == std::string_view::npos ? text.size() : line_end;
            continue;
        }
        if (StartsWith(text, position, "/*")) {
            const size_t close = text.find("*/", position + 2);
            position = close == std::string_view::npos ? text.size() : close + 2;
            continue;
        }
        return;
    }
}

TToken GetToken(std::string_view text, size_t& position) {
    SkipBlanks(text, position);
    // A position past the end is pulled back to the size, so the caller's position stays valid and
    // the empty end token is returned.
    if (position >= text.size()) {
        position = text.size();
        return {};
    }
    const char first = text[position];
    if (first == '"' || first == '\'') {
        return ReadQuoted(text, position);
    }
    if (first == '[') {
        return ReadBracketed(text, position);
    }
    size_t length = 1;
    char kind = first;
    // Any of these characters followed by = or > makes a two-character token, so ">=", "<>" and
    // even "(=" are each one operator.
    if (std::string_view("#&()*+-/<=>|").find(first) != std::string_view::npos) {
        kind = kTokenOperator;
        const bool pair =
            position + 1 < text.size() && (text[position + 1] == '=' || text[position + 1] == '>');
        length = pair ? 2 : 1;
    } else if (IsDigit(first)) {
        kind = kTokenNumber;
        // Points are taken along with the digits without counting them, so "12.5.3" is a single
        // number token.
        length = RunLength(text, position, [](char c) { return IsDigit(c) || c == '.'; });
    } else if (IsNameStart(first)) {
        kind = kTokenName;
        length = RunLength(text, position, IsNamePart);
    } else {
        // The kind stays the first byte, so "ё" gives kind 0xD1 and both bytes as its text.
        length = Utf8Length(text, position);
    }
    TToken token{kind, std::string(text.substr(position, length))};
    position += length;
    return token;
}

}  // namespace support
