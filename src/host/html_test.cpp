/*
 * Tests that fix the escaping and template-filling rules of the host's HTML helpers.
 */
#include "host/html.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(HtmlEscape, EscapesQuotesAndAngleBracketsButNotAmpersands) {
    EXPECT_EQ(HtmlEscape(R"(<a href="x">Tom & "Jerry"</a>)"),
              "&lt;a href=&quot;x&quot;&gt;Tom & &quot;Jerry&quot;&lt;/a&gt;");
    // Non-ASCII UTF-8 text passes through unchanged.
    EXPECT_EQ(HtmlEscape("Ёлка"), "Ёлка");
}

TEST(FillTemplate, ReplacesOnlyTheFirstOccurrenceInOrder) {
    const std::string text = "<title>[title]</title><h1>[title]</h1>[content][missing]";
    // The second "[title]" and "[missing]" stay in place, and "[absent]" is skipped without an
    // error.
    EXPECT_EQ(FillTemplate(text, {{"[title]", "T"}, {"[content]", "C"}, {"[absent]", "A"}}),
              "<title>T</title><h1>[title]</h1>C[missing]");
}

TEST(FillTemplate, AValueHoldingALaterPlaceholderIsFilledItself) {
    // The caption is inserted first, so its "[content]" is the first one found afterwards.
    const std::string text = "<title>[title]</title><body>[content]</body>";
    EXPECT_EQ(FillTemplate(text, {{"[title]", "A [content] B"}, {"[content]", "X"}}),
              "<title>A X B</title><body>[content]</body>");
}

TEST(FillEvery, ReplacesEveryOccurrenceWithoutRescanningTheValue) {
    // Each inserted "[title]!" keeps its own "[title]", which shows that the search resumes after
    // the inserted value.
    EXPECT_EQ(FillEvery("[title]-[title]", "[title]", "[title]!"), "[title]!-[title]!");
}

}  // namespace
}  // namespace host
