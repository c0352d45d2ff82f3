#pragma once
// The parts that the record list page and the child grids of the edit page share: the
// column widths, the heads with their sort marks, the order clause of the grid's sort entries
// and the cell of one field in one record.

#include <string>

namespace db {
class TQuery;
}
namespace forms {
class TovField;
class TovForm;
class TovGrid;
}  // namespace forms
namespace host {
class THtmlShow;
}

namespace pages {

// Where a record table is written: check boxes show their texts on the list page only.
enum class TGridPlace { ListPage, ChildGrid };

// "<col width=Wpx>" for each visible column.
std::string GridColumnsHtml(const forms::TovGrid& grid);

// "<th>…</th>" for each visible column: the field's name on the list page; in a child grid
// the column's caption, or the field's name when the caption is one blank. A column with a
// sort entry carries the arrow of its direction, and its position when it is not the first.
std::string GridHeadCellsHtml(const forms::TovForm& form, const forms::TovGrid& grid,
                              TGridPlace place);

// "<td>…</td>" of the field in the current row of `data` (the form's FormSelectSql result).
// An image field's thumbnail is copied from its stored column into the session's cache folder.
std::string RecordCellHtml(host::THtmlShow& page, const forms::TovForm& form,
                           const forms::TovField& field, const db::TQuery& data, TGridPlace place);

// The cells of all visible columns of the grid for the current row of `data`; a column whose
// field the form lacks gets an empty cell.
std::string RecordRowCellsHtml(host::THtmlShow& page, const forms::TovForm& form,
                               const forms::TovGrid& grid, const db::TQuery& data,
                               TGridPlace place);

}  // namespace pages
