#pragma once
// The sort page of a form's record list. The order lives in the sort columns of the form's
// list grid in the session's own copy of the form definitions, so it lasts for the session and
// concerns nobody else. A missing form, one the user may not view, or one without a list grid
// is answered "not found".

#include <string>
#include <string_view>

namespace forms {
class TovForm;
class TovGrid;
}  // namespace forms
namespace host {
class THtmlShow;
}

namespace filters {

struct TSortPageParts {
    std::string Buttons;
    std::string Controls;
    std::string Fields;
    std::string Content;
};
TSortPageParts SortPageParts(const forms::TovForm& form, const forms::TovGrid& grid,
                             std::string_view list_url);

// "sort": the page of form FormId.
std::string ShowSortPage(host::THtmlShow& page);
// "sortok": replaces the list grid's sort columns by the posted rows and goes back to the list.
std::string PostSort(host::THtmlShow& page);

}  // namespace filters
