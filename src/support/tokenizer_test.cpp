/*
 * Runs the tokenizer over tables of expressions and compares whole token lists, including the
 * final end token. The tables cover every token class, unclosed quotes, brackets and comments, and
 * a cut UTF-8 byte; a further test checks the position left after each token.
 */
#include "support/tokenizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace support {
namespace {

// Every token up to and including the end token.
std::vector<TToken> Tokens(std::string_view text) {
    std::vector<TToken> tokens;
    size_t position = 0;
    while (true) {
        tokens.push_back(GetToken(text, position));
        if (tokens.back().Kind == kTokenEnd) {
            return tokens;
        }
        // Every token other than the end token uses at least one byte, so more tokens than bytes
        // plus one means the position stopped advancing, and the helper stops instead of looping
        // forever.
        if (tokens.size() > text.size() + 1) {
            ADD_FAILURE() << "no progress in " << text;
            return tokens;
        }
    }
}

TEST(Tokenizer, ReadsEveryTokenClass) {
    using TList = std::vector<TToken>;
    // Every list ends with the empty end token; "$" and ";" are kinds of their own, and the
    // two-byte "ё" stays one token whose kind is its lead byte.
    const std::pair<std::string_view, TList> cases[] = {
        {"  /* c */[a[b]c]>='x'", {{'[', "a[b]c"}, {'=', ">="}, {'\'', "x"}, {}}},
        {"[Name] <> \"it's\"", {{'[', "Name"}, {'=', "<>"}, {'\'', "it's"}, {}}},
        {"f_1=12.5.3 and", {{'a', "f_1"}, {'=', "="}, {'0', "12.5.3"}, {'a', "and"}, {}}},
        {"x//note\r\n|y", {{'a', "x"}, {'=', "|"}, {'a', "y"}, {}}},
        {"a<b", {{'a', "a"}, {'=', "<"}, {'a', "b"}, {}}},
        {"(=#&*+-/",
         {{'=', "(="}, {'=', "#"}, {'=', "&"}, {'=', "*"}, {'=', "+"}, {'=', "-"}, {'=', "/"}, {}}},
        {"1a", {{'0', "1"}, {'a', "a"}, {}}},
        {"'a\"b'", {{'\'', "a\"b"}, {}}},              // only the opening kind of quote closes
        {"'it''s'", {{'\'', "it"}, {'\'', "s"}, {}}},  // quotes are not doubled
        {"$;ё", {{'$', "$"}, {';', ";"}, {'\xd1', "ё"}, {}}},
        {"", {{}}},
        {" \t\r\n// only a comment", {{}}},
    };
    for (const auto& [text, tokens] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Tokens(text), tokens);
    }
}

TEST(Tokenizer, UnclosedTextsTakeTheRest) {
    using TList = std::vector<TToken>;
    const std::pair<std::string_view, TList> cases[] = {
        {"'abc", {{'\'', "abc"}, {}}},
        {"[a[b] c", {{'[', "a[b] c"}, {}}},
        {"x /* never closed", {{'a', "x"}, {}}},
        {"x /* a */ /* b */ y", {{'a', "x"}, {'a', "y"}, {}}},
        {"\xd1", {{'\xd1', "\xd1"}, {}}},  // a cut UTF-8 character is one byte
    };
    for (const auto& [text, tokens] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Tokens(text), tokens);
    }
}

TEST(Tokenizer, LeavesPositionAfterTheToken) {
    const std::string_view text = " [a] 'b' ";
    size_t position = 0;
    EXPECT_EQ(GetToken(text, position).Text, "a");
    // Position 4 is just past "]": the leading blank was skipped, then the three bytes of "[a]"
    // were read.
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(GetToken(text, position).Text, "b");
    EXPECT_EQ(position, 8u);
    SkipBlanks(text, position);
    EXPECT_EQ(position, text.size());
    position = 100;  // past the end reads as the end
    // GetToken pulls 100 back to the size and returns the empty end token.
    EXPECT_EQ(GetToken(text, position), TToken{});
}

}  // namespace
}  // namespace support
