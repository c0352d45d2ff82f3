/*
 * Checks the text helpers against tables of inputs and expected results. It covers splitting by
 * one character and by a string, the "1"/"0" Booleans, the three decoded entities, and reading
 * numbers, dates and times under two fixed locales: one with comma decimals and dotted dates, one
 * with ISO dates and point decimals.
 */
#include "support/text_utils.h"

#include <gtest/gtest.h>

#include "support/locale_format.h"

namespace support {
namespace {

using TParts = std::vector<std::string>;

TEST(SplitText, KeepsInnerEmptyPartsButNoEmptyLastOne) {
    const std::pair<std::string_view, TParts> cases[] = {
        {"a,,b,", {"a", "", "b"}}, {",a", {"", "a"}},   {"", {}}, {",", {""}}, {"abc", {"abc"}},
        {",,", {"", ""}},          {"a,b", {"a", "b"}},
    };
    // Both splitters run over the same table with ",", so the one-character path and the string
    // path must agree on every case.
    for (const auto& [text, parts] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SplitByChar(text, ','), parts);
        EXPECT_EQ(SplitByString(text, ","), parts);
    }
    // The trailing delimiter adds no empty last part, so only "a" and "b" remain.
    EXPECT_EQ(SplitByString("a .. b .. ", " .. "), (TParts{"a", "b"}));
    EXPECT_EQ(SplitByString("1;;2", ";;"), (TParts{"1", "2"}));
    // Matching resumes after each whole delimiter: "x;;;y" pairs the first two semicolons and
    // leaves ";y" as the second part.
    EXPECT_EQ(SplitByString("x;;;y", ";;"), (TParts{"x", ";y"}));
    EXPECT_EQ(SplitByString("A..a", "a"), (TParts{"A.."}));  // compared exactly
}

TEST(BoolText, OnlyOneIsTrue) {
    EXPECT_EQ(BoolToText(true), "1");
    EXPECT_EQ(BoolToText(false), "0");
    EXPECT_TRUE(TextToBool("1"));
    // Any text other than exactly "1" reads as false, including "true", "01" and "1" with a
    // leading blank.
    for (const char* text : {"0", "", "true", "01", " 1"}) {
        EXPECT_FALSE(TextToBool(text)) << text;
    }
}

TEST(UnescapeText, DecodesOnlyTheThreeEntities) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a &gr; b", "a > b"},    {"a &gt; b", "a &gt; b"},
        {"&amp;lt;", "&amp;lt;"}, {"[x] &lt; &quot;y&quot;", "[x] < \"y\""},
        {"&lt;&lt;&gr;", "<<>"},  {"plain", "plain"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(UnescapeText(text), expected) << text;
    }
}

// Fixed locales make these results independent of the server's current locale.
const TLocale kRussian{"dd.mm.yyyy", "hh:nn:ss", ','};
const TLocale kIso{"yyyy-mm-dd", "hh:nn", '.'};

TEST(TryTextToValue, BlanksStandForSeparators) {
    EXPECT_EQ(TryTextToFloat("3 5", kRussian), 3.5);  // the first blank is the comma
    EXPECT_EQ(TryTextToFloat("3,5", kRussian), 3.5);
    EXPECT_EQ(TryTextToFloat("1 000 5", kRussian), std::nullopt);
    EXPECT_EQ(TryTextToFloat("3.5", kIso), 3.5);
    // Under the point-decimal locale the blank becomes a comma, which that locale does not read as
    // a separator, so nothing is returned.
    EXPECT_EQ(TryTextToFloat("3 5", kIso), std::nullopt);
    EXPECT_EQ(TryTextToFloat("abc", kIso), std::nullopt);

    EXPECT_EQ(TryTextToDate("01 02 2016", kRussian), EncodeDate(2016, 2, 1));
    EXPECT_EQ(TryTextToDate("01.02.2016", kRussian), EncodeDate(2016, 2, 1));
    EXPECT_EQ(TryTextToDate("2016-02-01", kIso), EncodeDate(2016, 2, 1));
    // The blanks become points, but 31 February is no date, so the parse gives nothing.
    EXPECT_EQ(TryTextToDate("31 02 2016", kRussian), std::nullopt);

    EXPECT_EQ(TryTextToTime("10 30", kRussian), EncodeTime(10, 30, 0));
    EXPECT_EQ(TryTextToTime("10:30:15", kIso), EncodeTime(10, 30, 15));
    EXPECT_EQ(TryTextToTime("25:00", kIso), std::nullopt);
}

}  // namespace
}  // namespace support
