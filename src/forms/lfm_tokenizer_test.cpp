/*
 * Tests TLfmTokenizer on string literals with quotes and character codes, on line breaks ending
 * strings, on the kind given to each token form, on which bytes count as blank and on an unclosed
 * set. Tokens collects every token up to the End token.
 */
#include "forms/lfm_tokenizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace forms {
namespace {

using K = TLfmTokenKind;

std::vector<TLfmToken> Tokens(std::string_view text) {
    TLfmTokenizer tokenizer(text);
    std::vector<TLfmToken> tokens;
    for (TLfmToken token = tokenizer.Next(); token.Kind != K::End; token = tokenizer.Next()) {
        tokens.push_back(token);
    }
    return tokens;
}

TEST(LfmTokenizer, Strings) {
    // Each case must come out as a single String token. In #1013#13#10, the leading #10 is not
    // decoded because a digit follows it, so #1013 stays as written and only the later #13#10
    // becomes CR LF.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"'plain'", "plain"},
        {"'It''s'", "It's"},                 // doubled quote
        {"'one'#13#10'two'", "one\r\ntwo"},  // parts joined by CR LF
        {"'a#13b#10c'", "a\rb\nc"},          // codes inside quotes too
        {"#1040'x'", "#1040x"},              // other codes stay as written
        {"'Привет'#1057", "Привет#1057"},
        {"#1013#13#10'x'", "#1013\r\nx"},
        {"'done' trailing text", "done trailing text"},  // rest of the line belongs to it
        {"'unclosed", "unclosed"},
        {"''", ""},
        {"'a'''", "a'"},
        {"#13#10", "\r\n"},
        {"'x'#", "x#"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const auto tokens = Tokens(text);
        // A second token would mean the string stopped before the end of its line.
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].Kind, K::String);
        EXPECT_EQ(tokens[0].Text, expected);
    }
}

TEST(LfmTokenizer, AStringEndsAtItsLineBreak) {
    // The line break that ends a string is consumed with it, so the next line starts a fresh
    // token.
    const auto tokens = Tokens("'first' x\r\nsecond\n'third'\n");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].Text, "first x");
    EXPECT_EQ(tokens[1].Kind, K::Identifier);
    EXPECT_EQ(tokens[1].Text, "second");
    EXPECT_EQ(tokens[2].Text, "third");
}

TEST(LfmTokenizer, TokenKinds) {
    // $ is not a letter, so it becomes a Char token and FF an Identifier; each byte of the
    // two-byte UTF-8 sequence is its own Char token.
    const auto tokens =
        Tokens("Font.Name = -12.5E+3 [fsBold, fsItalic] {0A 0B} $FF <>(): \xD0\x96");
    const std::vector<std::pair<K, std::string>> expected = {
        {K::Identifier, "Font.Name"},
        {K::Char, "="},
        {K::Number, "-12.5E+3"},
        {K::Set, "fsBold, fsItalic"},
        {K::Binary, "0A 0B"},
        {K::Char, "$"},
        {K::Identifier, "FF"},
        {K::Char, "<"},
        {K::Char, ">"},
        {K::Char, "("},
        {K::Char, ")"},
        {K::Char, ":"},
        {K::Char, "\xD0"},
        {K::Char, "\x96"},
    };
    ASSERT_EQ(tokens.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(tokens[index].Kind, expected[index].first);
        EXPECT_EQ(tokens[index].Text, expected[index].second);
    }
}

TEST(LfmTokenizer, OnlyFourBytesAreBlank) {
    // Vertical tab and form feed are not blank, so the four tokens are a, \x0B, b and \x0C.
    const auto tokens = Tokens(
        "\t\r\n a\x0B"
        "b\x0C");
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].Text, "a");
    EXPECT_EQ(tokens[1].Text, "\x0B");
    EXPECT_EQ(tokens[2].Text, "b");
}

TEST(LfmTokenizer, UnclosedSetRunsToTheEnd) {
    // With no ']' present, the set takes the rest of the text.
    const auto tokens = Tokens("[fsBold");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].Kind, K::Set);
    EXPECT_EQ(tokens[0].Text, "fsBold");
}

}  // namespace
}  // namespace forms
