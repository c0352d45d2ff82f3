#pragma once
// The rows of a grid named in an expression (COUNT('Items'), SUM('Order lines', 'Amount'),
// MERGE, SUMPERIOD): a child form shown on the expression's form, read from the database for
// one parent record in the order of the child form's own record list.
//
// A name that is not a child form of the expression's form is looked for among the form's
// query grids; those rows come from report queries, which this build cannot run yet, so such
// a name raises "Function X is not available yet".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "expr/expression.h"

namespace db {
class TQuery;
class TField;
}  // namespace db
namespace forms {
class TovForm;
class TovField;
}  // namespace forms

namespace expr {

// An open result positioned on its first row. Owns the rows; the form and field observe the
// session's form tree.
struct TGridRows {
    std::unique_ptr<db::TQuery> Rows;
    forms::TovForm* ChildForm = nullptr;
    const forms::TovField* Field = nullptr;  // the field named, when one was given
    const db::TField* Column = nullptr;      // its column in Rows, when one was given
};

// Opens the rows of grid `grid_name` belonging to the parent record `parent_id` (decimal
// text; anything else gives no rows). `field_name` may be empty. `function_name` names the
// caller in the "not available yet" error of query grids. Raises "In this expression forms
// is not available", "Form or query not found: %s" and "Field not found: %s".
TGridRows OpenGridRows(const TExpressionBuilder& builder, std::string_view function_name,
                       std::string_view grid_name, std::string_view parent_id,
                       std::string_view field_name);

// The column of `field` in rows read with the form's FormSelectSql; raises "Field not
// found: %s" with `field_name` when the result has no such column.
const db::TField& GridColumn(const db::TQuery& rows, const forms::TovField& field,
                             std::string_view field_name);

// " order by f3,f4 desc" from the sort entries of the form's own record list (its grid with
// Id 0); "" when it has none. Entries whose column or field is missing are left out.
std::string ChildOrderClause(const forms::TovForm& child);

// The decimal text as a record id; nullopt for anything else (so it never reaches SQL).
std::optional<int64_t> RecordIdOf(std::string_view text);

}  // namespace expr
