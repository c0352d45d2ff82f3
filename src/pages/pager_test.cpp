/*
 * Checks the pager's page counting, its window of page numbers, the HTML of its buttons and the
 * count query, using the list page size of 20.
 */
#include "pages/pager.h"

#include <gtest/gtest.h>

#include "forms/components.h"

namespace pages {
namespace {

TEST(Pager, CountsPagesRoundingUp) {
    // Pairs of record count and expected pages: 20 records still fit one page, 21 need a second.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}};
    for (const auto& [records, pages] : cases) {
        SCOPED_TRACE(records);
        EXPECT_EQ(PageCount(records, kListPageSize), pages);
    }
}

TEST(Pager, WindowKeepsFiveNumbersAroundThePage) {
    struct TCase {
        int Page;
        int Pages;
        TPagerWindow Window;
    };
    // Each row holds the page, the page count and the expected window; with 12 pages, pages 10 to
    // 12 all keep the last five numbers.
    const TCase cases[] = {
        {1, 3, {1, 3}},  {3, 5, {1, 5}},    {1, 12, {1, 5}},   {3, 12, {1, 5}},
        {6, 12, {4, 8}}, {10, 12, {8, 12}}, {11, 12, {8, 12}}, {12, 12, {8, 12}},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(std::to_string(row.Page) + " of " + std::to_string(row.Pages));
        EXPECT_EQ(PagerWindow(row.Page, row.Pages), row.Window);
    }
}

TEST(Pager, NothingWhenOnePageHoldsEverything) {
    EXPECT_EQ(PagerHtml("?fm=3", 1, 20, kListPageSize), "");
    EXPECT_EQ(PagerHtml("?fm=3", 1, 0, kListPageSize), "");
}

TEST(Pager, WritesButtonsOfFirstPage) {
    // 41 records make 3 pages, so the window shows all three. On page 1 the first and previous
    // buttons are disabled, and the previous one still points at page 0.
    EXPECT_EQ(PagerHtml("?fm=3", 1, 41, kListPageSize),
              "<input type=button value=\"|&lt;\" onclick=\"location.href='?fm=3&pg=1'\" "
              "disabled >&nbsp;"
              "<input type=button value=\"&lt;\" onclick=\"location.href='?fm=3&pg=0'\" "
              "disabled >&nbsp;"
              "<span style=\"vertical-align: middle; \">1</span>&nbsp;"
              "<input type=button value=\"2\" onclick=\"location.href='?fm=3&pg=2'\">&nbsp;"
              "<input type=button value=\"3\" onclick=\"location.href='?fm=3&pg=3'\">&nbsp;"
              "<input type=button value=\"&gt;\" onclick=\"location.href='?fm=3&pg=2'\">&nbsp;"
              "<input type=button value=\"&gt;|\" onclick=\"location.href='?fm=3&pg=3'\">");
}

TEST(Pager, DisablesForwardButtonsOnLastPage) {
    // 240 records make exactly 12 pages. On the last one the next button targets page 13 but is
    // disabled, and the window 8..12 leaves out 7.
    const std::string html = PagerHtml("?fm=3", 12, 240, kListPageSize);
    EXPECT_NE(html.find("'?fm=3&pg=13'\" disabled >&nbsp;"), std::string::npos);
    EXPECT_TRUE(html.ends_with("'?fm=3&pg=12'\" disabled >"));
    EXPECT_NE(html.find("value=\"8\""), std::string::npos);
    EXPECT_EQ(html.find("value=\"7\""), std::string::npos);
    EXPECT_NE(html.find("'?fm=3&pg=11'\">&nbsp;<span style=\"vertical-align: middle; \">12"),
              std::string::npos);
}

TEST(Pager, CountSqlAddsConditionOnlyWhenGiven) {
    forms::TovForm form;
    form.Id = 7;
    EXPECT_EQ(CountRecordsSql(form, ""), "select count(id) from t7");
    EXPECT_EQ(CountRecordsSql(form, "t7.f1>2"), "select count(id) from t7 where t7.f1>2");
}

}  // namespace
}  // namespace pages
