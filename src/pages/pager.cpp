/*
 * Turns a record count into pages and renders the row of pager buttons under a list. CountRecords
 * can supply that count by running the query that CountRecordsSql builds. PagerHtml derives the
 * page count with PageCount and picks the numbers to offer with PagerWindow. It renders every
 * button through PageButton, so each one reloads the list URL with its own &pg value.
 */
#include "pages/pager.h"

#include <memory>

#include "db/db_engine.h"
#include "db/query.h"
#include "forms/components.h"
#include "forms/form_sql.h"

namespace pages {

namespace {

constexpr int kWindowSize = 5;

// Example: list_url "?fm=3", caption "2", target 2 and not disabled give <input type=button
// value="2" onclick="location.href='?fm=3&pg=2'">. The caption is inserted as given, so callers
// pass entities such as &lt;.
std::string PageButton(std::string_view list_url, std::string_view caption, int target,
                       bool disabled) {
    std::string html = "<input type=button value=\"";
    html += caption;
    html += "\" onclick=\"location.href='";
    html += list_url;
    html += "&pg=" + std::to_string(target) + "'\"";
    if (disabled) {
        html += " disabled ";
    }
    html += ">";
    return html;
}

}  // namespace

TPagerWindow PagerWindow(int page, int page_count) {
    if (page_count <= kWindowSize) {
        return {1, page_count};
    }
    // Example with 12 pages: page 3 gives 1..5 and page 6 gives 4..8. Page 11 gives 8..12 through
    // the last return, since 13 exceeds 12.
    if (page <= 3) {
        return {1, kWindowSize};
    }
    if (page + 2 <= page_count) {
        return {page - 2, page + 2};
    }
    return {page_count - 4, page_count};
}

int PageCount(int record_count, int page_size) {
    if (page_size <= 0 || record_count <= 0) {
        return 0;
    }
    // Ceiling division: 41 records at 20 a page give (41+19)/20 = 3.
    return (record_count + page_size - 1) / page_size;
}

std::string CountRecordsSql(const forms::TovForm& form, std::string_view condition) {
    std::string sql = "select count(id) from " + forms::TableName(form.Id);
    if (!condition.empty()) {
        sql += " where ";
        sql += condition;
    }
    return sql;
}

int CountRecords(db::TDBEngine& engine, const forms::TovForm& form, std::string_view condition) {
    const std::unique_ptr<db::TQuery> result = engine.OpenQuery(CountRecordsSql(form, condition));
    if (result->IsEmpty()) {
        return 0;
    }
    return static_cast<int>(result->Fields(0).AsInteger());
}

std::string PagerHtml(std::string_view list_url, int page, int record_count, int page_size) {
    const int page_count = PageCount(record_count, page_size);
    if (page_count <= 1) {
        return {};
    }
    // On page 1 the first and previous buttons are disabled; previous still targets page - 1,
    // which is 0.
    const bool at_first = page == 1;
    const bool at_last = page == page_count;
    std::string html = PageButton(list_url, "|&lt;", 1, at_first) + "&nbsp;" +
                       PageButton(list_url, "&lt;", page - 1, at_first) + "&nbsp;";
    const TPagerWindow window = PagerWindow(page, page_count);
    for (int number = window.First; number <= window.Last; ++number) {
        // The current page is plain text, not a button.
        if (number == page) {
            html += "<span style=\"vertical-align: middle; \">" + std::to_string(number) +
                    "</span>&nbsp;";
            continue;
        }
        html += PageButton(list_url, std::to_string(number), number, false) + "&nbsp;";
    }
    html += PageButton(list_url, "&gt;", page + 1, at_last) + "&nbsp;" +
            PageButton(list_url, "&gt;|", page_count, at_last);
    return html;
}

}  // namespace pages
