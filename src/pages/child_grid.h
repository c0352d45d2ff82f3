#pragma once
// The table of a child form's rows inside the edit page of their parent record, with links to
// each row's edit page and the button that appends a row.

#include <string>

namespace forms {
class TovGrid;
}

namespace pages {

struct TRenderContext;

// The rows of the grid's child form (grid Id) whose "pid" is the page's record, in the child
// list grid's sort order. "" when the child form is unknown; only the frame when the user may
// not view it. The Append button is enabled when the page's record and its parent may change.
std::string ChildGridHtml(TRenderContext& context, const forms::TovGrid& grid);

}  // namespace pages
