#pragma once
// The tokenizer of filter expressions (lookups, roles, report sources and the filter page).
// A token's kind is one character naming its class; any character outside the classes below
// is a token of its own with that character as its kind.

#include <cstddef>
#include <string>
#include <string_view>

namespace support {

inline constexpr char kTokenEnd = '\0';       // end of text; empty token
inline constexpr char kTokenQuoted = '\'';    // text in "..." or '...', without the quotes
inline constexpr char kTokenOperator = '=';   // # & ( ) * + - / < = > |, with a following = or >
inline constexpr char kTokenNumber = '0';     // digits and points
inline constexpr char kTokenName = 'a';       // A-Z a-z _ then letters, digits, underscores
inline constexpr char kTokenBracketed = '[';  // the text inside [...], inner pairs kept

struct TToken {
    char Kind = kTokenEnd;
    std::string Text;
    friend bool operator==(const TToken&, const TToken&) = default;
};

// Skips tabs, line feeds, carriage returns, blanks, "//" comments (to the end of the line) and
// "/*...*/" comments (to the end of the text when unclosed).
void SkipBlanks(std::string_view text, size_t& position);

// Skips blanks and comments, then reads the token at position and leaves position after it.
// Unclosed quotes and brackets take the rest of the text. A character outside the classes is
// taken whole when it is a multi-byte UTF-8 character; its kind is its first byte.
TToken GetToken(std::string_view text, size_t& position);

}  // namespace support
