#pragma once
// The page buttons under a record list and the record count they are built from.

#include <string>
#include <string_view>

namespace db {
class TDBEngine;
}
namespace forms {
class TovForm;
}

namespace pages {

// Records shown on one page of a form's list.
inline constexpr int kListPageSize = 20;

// The page numbers the pager offers as buttons: all of them up to five pages, otherwise five
// numbers around the current page, pushed inwards at both ends.
struct TPagerWindow {
    int First = 1;
    int Last = 1;
    friend bool operator==(const TPagerWindow&, const TPagerWindow&) = default;
};
TPagerWindow PagerWindow(int page, int page_count);

// Number of pages for `record_count` records, `page_size` to a page (rounded up).
int PageCount(int record_count, int page_size);

// "select count(id) from t<N>[ where <condition>]".
std::string CountRecordsSql(const forms::TovForm& form, std::string_view condition);
int CountRecords(db::TDBEngine& engine, const forms::TovForm& form, std::string_view condition);

// The buttons first, previous, the page numbers, next and last; each loads `list_url`
// ("?fm=N") with "&pg=" and its page. "" when everything fits on one page.
std::string PagerHtml(std::string_view list_url, int page, int record_count, int page_size);

}  // namespace pages
