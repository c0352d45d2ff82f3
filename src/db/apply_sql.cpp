/*
 * Turns the changed and appended rows of a TQuery result into parameterised SQL statements for
 * BuildApplyStatements. KeyField finds the "id" column and its table, which fixes the one table
 * that will be written. For each row, WrittenColumns picks the changed cells of that table.
 * UpdateStatement or InsertStatement then builds the SQL text and the parameter list in the same
 * column order. Values never enter the SQL text; only quoted names do.
 */
#include "db/apply_sql.h"

#include "db/db_engine.h"

namespace db {

namespace {

// Wraps a name in double quotes and doubles any embedded quote, so a"b becomes "a""b".
std::string QuoteName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

// An id that is an expression, or that has no table or column name, counts as no key, and the
// result cannot be applied.
const TField* KeyField(const TQuery& query) {
    const TField* key = query.FindField("id");
    if (key == nullptr || key->TableName().empty() || key->ColumnName().empty())
        return nullptr;
    return key;
}

// Columns of the key's table that the statement writes for this row.
std::vector<const TField*> WrittenColumns(const TQuery& query, const TField& key, int row) {
    std::vector<const TField*> columns;
    for (int i = 0; i < query.FieldCount(); ++i) {
        const TField& field = query.Fields(i);
        if (field.TableName() == key.TableName() && !field.ColumnName().empty() &&
            query.CellChanged(row, i))
            columns.push_back(&field);
    }
    return columns;
}

// Parameters are the new values in column order, followed by the key. The key is the row's
// original id when one is recorded and the current id otherwise, so id 3 edited to 30 gives "where
// ID = ?" with 3.
TApplyStatement UpdateStatement(const TQuery& query, const TField& key, int row,
                                const std::vector<const TField*>& columns) {
    TApplyStatement statement;
    statement.Sql = "update " + QuoteName(key.TableName()) + " set ";
    for (size_t i = 0; i < columns.size(); ++i) {
        statement.Sql += (i ? ", " : "") + QuoteName(columns[i]->ColumnName()) + " = ?";
        statement.Params.push_back(query.Cell(row, columns[i]->Index()));
    }
    statement.Sql += " where " + QuoteName(key.ColumnName()) + " = ?";
    const TValue& original = query.OriginalKey(row);
    statement.Params.push_back(original.IsBlank() ? query.Cell(row, key.Index()) : original);
    return statement;
}

TApplyStatement InsertStatement(const TQuery& query, const TField& key, int row,
                                const std::vector<const TField*>& columns) {
    TApplyStatement statement;
    // An appended row with no cell set in the key table is still inserted, with the table's
    // defaults.
    if (columns.empty()) {
        statement.Sql = "insert into " + QuoteName(key.TableName()) + " default values";
        return statement;
    }
    std::string names;
    std::string marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + QuoteName(columns[i]->ColumnName());
        marks += i ? ", ?" : "?";
        statement.Params.push_back(query.Cell(row, columns[i]->Index()));
    }
    statement.Sql =
        "insert into " + QuoteName(key.TableName()) + " (" + names + ") values (" + marks + ")";
    return statement;
}

}  // namespace

std::vector<TApplyStatement> BuildApplyStatements(const TQuery& query) {
    std::vector<TApplyStatement> statements;
    const TField* key = KeyField(query);
    // The missing key is only an error once a row has actually changed, so an untouched keyless
    // result yields no statements. Rows are visited in order, so statements run in row order.
    for (int row = 0; row < query.RecordCount(); ++row) {
        const TRowState state = query.RowState(row);
        if (state == TRowState::Unchanged)
            continue;
        if (key == nullptr)
            throw EDatabaseError(
                "Cannot apply the changes: the result has no column id of a table");
        const std::vector<const TField*> columns = WrittenColumns(query, *key, row);
        if (state == TRowState::Inserted)
            statements.push_back(InsertStatement(query, *key, row, columns));
        else if (!columns.empty())
            statements.push_back(UpdateStatement(query, *key, row, columns));
    }
    return statements;
}

}  // namespace db
