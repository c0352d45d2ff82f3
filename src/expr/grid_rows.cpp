/*
 * Resolves a grid name from an expression to an open result of child rows. OpenGridRows first
 * requires a form and an engine on the builder, then accepts the name only when it is the caption
 * of a form whose parent is the builder's form; otherwise IsQueryGridName picks between the "not
 * available yet" and "not found" errors. The field is resolved before any SQL runs. OpenChildRows
 * then binds the parent id as a parameter and orders the rows like the child's record list,
 * GridColumn finds the field's column, and the result is moved to its first row.
 */
#include "expr/grid_rows.h"

#include <charconv>
#include <stdexcept>

#include "db/db_engine.h"
#include "db/query.h"
#include "expr/expr_strings.h"
#include "expr/value_convert.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/session.h"
#include "support/utf8_string_list.h"

namespace expr {

namespace {

// Dereferences builder.Form without a check, so callers must ensure it is set, as OpenGridRows
// does. A form with the right caption but another parent is treated as not found.
forms::TovForm* FindChildForm(const TExpressionBuilder& builder, std::string_view grid_name) {
    if (!builder.Session || !builder.Session->FormManager) {
        return nullptr;
    }
    forms::TovForm* form = builder.Session->FormManager->FindFormByCaption(grid_name);
    if (!form || form->PId != builder.Form->Id) {
        return nullptr;
    }
    return form;
}

// Whether a query grid of the form shows the report named `grid_name`.
bool IsQueryGridName(const TExpressionBuilder& builder, std::string_view grid_name) {
    if (!builder.Session || !builder.Session->ReportManager) {
        return false;
    }
    // The report list is fetched once and matched against each query grid by id and name. The
    // test's 'sales' finding "Sales" shows that the name match ignores case.
    const auto reports = builder.Session->ReportManager->ReportEntries();
    for (const forms::TovComponent* grid : forms::GetGrids(*builder.Form)) {
        const auto* query_grid = dynamic_cast<const forms::TovQueryGrid*>(grid);
        if (!query_grid) {
            continue;
        }
        for (const auto& report : reports) {
            if (report.Id == query_grid->Id && support::Utf8SameText(report.Name, grid_name)) {
                return true;
            }
        }
    }
    return false;
}

std::unique_ptr<db::TQuery> OpenChildRows(db::TDBEngine& engine, const forms::TovForm& child,
                                          std::string_view parent_id) {
    const std::optional<int64_t> id = RecordIdOf(parent_id);
    // The parent's "pid" is qualified: a joined lookup form may be a child table with its own.
    const std::string sql = forms::FormListSelectSql(child, 0, 0) + " where " +
                            forms::TableName(child.Id) + ".pid=?" + ChildOrderClause(child);
    // An id that is no number matches no row; Null keeps the result's columns all the same.
    std::vector<db::TValue> params(1, db::TValue::Null());
    if (id)
        params[0] = db::TValue(*id);
    return engine.OpenQuery(sql, params);
}

}  // namespace

std::optional<int64_t> RecordIdOf(std::string_view text) {
    int64_t id = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts a leading '-' but no '+' or spaces, and `stop` must reach the end. So
    // "-3" gives -3, while "10 or 1=1" stops at the space and gives nullopt.
    const auto [stop, error] = std::from_chars(text.data(), end, id);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return id;
}

std::string ChildOrderClause(const forms::TovForm& child) {
    const forms::TovGrid* grid = forms::FindGrid(child, 0);
    return grid ? forms::GridOrderClause(child, *grid) : std::string();
}

const db::TField& GridColumn(const db::TQuery& rows, const forms::TovField& field,
                             std::string_view field_name) {
    const db::TField* column = rows.FindField(forms::ColumnName(field.Id));
    if (!column) {
        throw std::runtime_error(FormatText(rs::fieldnotfound, field_name));
    }
    return *column;
}

TGridRows OpenGridRows(const TExpressionBuilder& builder, std::string_view function_name,
                       std::string_view grid_name, std::string_view parent_id,
                       std::string_view field_name) {
    if (!builder.Form || !builder.Engine) {
        throw std::runtime_error(support::Tr(rs::formnotavail));
    }
    forms::TovForm* child = FindChildForm(builder, grid_name);
    if (!child) {
        if (IsQueryGridName(builder, grid_name)) {
            throw std::runtime_error(FormatText(rs::funcnotavail, function_name));
        }
        throw std::runtime_error(FormatText(rs::formqrynotfound, grid_name));
    }
    TGridRows grid;
    grid.ChildForm = child;
    // The field is checked before the query is opened, so a wrong field name fails without running
    // SQL. With an empty name, Field and Column stay null.
    if (!field_name.empty()) {
        grid.Field = forms::FindFieldByName(*child, field_name);
        if (!grid.Field) {
            throw std::runtime_error(FormatText(rs::fieldnotfound, field_name));
        }
    }
    grid.Rows = OpenChildRows(*builder.Engine, *child, parent_id);
    if (grid.Field) {
        grid.Column = &GridColumn(*grid.Rows, *grid.Field, field_name);
    }
    // Callers read the current row straight away, so the result is positioned here and not by
    // them.
    grid.Rows->First();
    return grid;
}

}  // namespace expr
