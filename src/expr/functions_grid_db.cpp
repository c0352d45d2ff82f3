// Functions that read records of any form from the database: OBJID, DBGET and its
// aggregates, DBCOUNT, DBGETID and DBGETBYID. Identifiers reach the SQL only as the generated
// t<N>/f<N> names; values only bound as parameters, as integers, or through the condition
// translation (functions_grid_db.h).

#include "expr/functions_grid_db.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "db/db_engine.h"
#include "db/query.h"
#include "expr/expr_strings.h"
#include "expr/functions_internal.h"
#include "expr/value_convert.h"
#include "forms/components.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/session.h"

namespace expr {

namespace {

// Returns a reference to one function-local pointer that stays null until SetSourceConditionHook
// stores a translation. DatabaseSql reads it at every call, so a hook installed later still
// applies to the queries that follow.
TSourceConditionSql& ConditionHook() {
    static TSourceConditionSql hook = nullptr;
    return hook;
}

}  // namespace

// Replaces any translation already installed. Passing nullptr makes non-empty conditions raise
// funcnotavail again.
void SetSourceConditionHook(TSourceConditionSql hook) {
    ConditionHook() = hook;
}

namespace fn {

namespace {

// Chooses the select list that OutputSql builds. Value reads the field as it is, Sum to Minimum
// and Count wrap the field in the SQL aggregate of the same name, and Id reads the record id
// instead of a field.
enum class TDbKind { Value, Sum, Average, Maximum, Minimum, Count, Id };

// The function's name as stored in the table, looked up by the call's node index, so error
// messages name the function the expression used.
std::string_view NameOf(const TCall& call) {
    return FunctionTable()[call.Node.Index].Name;
}

std::string TextArg(const TCall& call, size_t index) {
    return ValueToText(call.Arg(index));
}

// Throws funcnotavail naming the function when the builder has no database engine, so each
// database function fails with a message instead of dereferencing a null engine.
db::TDBEngine& EngineOf(const TCall& call) {
    if (!call.Builder().Engine) {
        throw std::runtime_error(FormatText(rs::funcnotavail, NameOf(call)));
    }
    return *call.Builder().Engine;
}

// A missing session, a missing form manager and an unknown caption all raise the same formnotfound
// error. For example, DBGET('Orders', 'Total', '') with no session gives "Form [Orders] not
// found".
forms::TovForm& FormNamed(const TCall& call, std::string_view caption) {
    const host::TSession* session = call.Builder().Session;
    forms::TovForm* form = session && session->FormManager
                               ? session->FormManager->FindFormByCaption(caption)
                               : nullptr;
    if (!form) {
        throw std::runtime_error(FormatText(rs::formnotfound, caption));
    }
    return *form;
}

forms::TovField& FieldNamed(const forms::TovForm& form, std::string_view name) {
    forms::TovField* field = forms::FindFieldByName(form, name);
    if (!field) {
        throw std::runtime_error(FormatText(rs::fieldnotfound, name));
    }
    return *field;
}

// Uses only the generated table and column names. For example, Sum yields "sum(<table>.<column>)
// f0". Id ignores the field and selects the table's id column.
std::string OutputSql(TDbKind kind, const forms::TovForm& form, const forms::TovField* field) {
    if (kind == TDbKind::Id) {
        return forms::TableName(form.Id) + ".id";
    }
    // Of the shown callers, only DbCount gets here, because DatabaseFieldValue refuses an empty
    // field name and Id returns earlier. count(*) therefore counts the matching records.
    if (!field) {
        return "count(*) f0";
    }
    const std::string column = forms::TableName(form.Id) + "." + forms::ColumnName(field->Id);
    switch (kind) {
        case TDbKind::Sum:
            return "sum(" + column + ") f0";
        case TDbKind::Average:
            return "avg(" + column + ") f0";
        case TDbKind::Maximum:
            return "max(" + column + ") f0";
        case TDbKind::Minimum:
            return "min(" + column + ") f0";
        case TDbKind::Count:
            return "count(" + column + ") f0";
        default:
            return column + " f0";
    }
}

// The records of the form, joined to their parent records when the form is a child table so
// that the condition may name the parent's fields after "!".
std::string DatabaseSql(const TCall& call, TDbKind kind, forms::TovForm& form,
                        const forms::TovField* field, std::string_view condition) {
    // The parent is looked up only when PId is positive. If it is not found, the query runs over
    // the form's own table, and the condition is translated with the form in both roles.
    const host::TSession* session = call.Builder().Session;
    forms::TovForm* parent = form.PId > 0 && session && session->FormManager
                                 ? session->FormManager->FindForm(form.PId)
                                 : nullptr;
    const std::string table = forms::TableName(form.Id);
    std::string sql = "select " + OutputSql(kind, form, field) + " from " + table;
    if (parent) {
        const std::string parent_table = forms::TableName(parent->Id);
        sql += " join " + parent_table + " on " + table + ".pid=" + parent_table + ".id";
    }
    // A condition made only of spaces, tabs or line breaks counts as empty. It needs no hook and
    // selects every record.
    if (condition.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return sql;
    }
    const TSourceConditionSql hook = ConditionHook();
    if (!hook) {
        throw std::runtime_error(FormatText(rs::funcnotavail, NameOf(call)));
    }
    // Passes the parent as the main form when there is one, and the form itself otherwise, as the
    // header's contract requires. The translated Joins are appended before the where clause so the
    // condition can use the tables they bring in.
    const TSourceCondition translated =
        hook(call.Builder(), parent ? *parent : form, form, condition);
    sql += translated.Joins;
    if (!translated.Where.empty()) {
        sql += " where " + translated.Where;
    }
    return sql;
}

TValue DatabaseValue(const TCall& call, TDbKind kind, std::string_view field_name,
                     std::string_view condition) {
    forms::TovForm& form = FormNamed(call, TextArg(call, 0));
    const forms::TovField* field = field_name.empty() ? nullptr : &FieldNamed(form, field_name);
    const std::unique_ptr<db::TQuery> rows =
        EngineOf(call).OpenQuery(DatabaseSql(call, kind, form, field, condition));
    // First then Eof covers a query that returns no row. Id then gives 0, and every other kind
    // gives Null. When several records match, Value and Id read only the first row the engine
    // returns.
    rows->First();
    if (kind == TDbKind::Id) {
        return rows->Eof() ? int64_t{0} : rows->Fields(0).AsInteger();
    }
    return rows->Eof() ? TValue::Null() : rows->Fields(0).AsValue();
}

// DBGET and its aggregates take a field name: an empty one is refused as the grid functions
// refuse it, instead of quietly counting records.
TValue DatabaseFieldValue(const TCall& call, TDbKind kind) {
    // Argument 0 is the form caption, which DatabaseValue reads. Argument 1 is the field and
    // argument 2 the condition.
    const std::string field_name = TextArg(call, 1);
    if (field_name.empty()) {
        throw std::runtime_error(support::Tr(rs::fieldnameempty));
    }
    return DatabaseValue(call, kind, field_name, TextArg(call, 2));
}

}  // namespace

TValue DbGet(const TCall& call) {
    return DatabaseFieldValue(call, TDbKind::Value);
}
TValue DbSum(const TCall& call) {
    return DatabaseFieldValue(call, TDbKind::Sum);
}
TValue DbAvg(const TCall& call) {
    return DatabaseFieldValue(call, TDbKind::Average);
}
TValue DbMax(const TCall& call) {
    return DatabaseFieldValue(call, TDbKind::Maximum);
}
TValue DbMin(const TCall& call) {
    return DatabaseFieldValue(call, TDbKind::Minimum);
}
// DBCOUNT and DBGETID take no field, so their argument 1 is the condition.
TValue DbCount(const TCall& call) {
    return DatabaseValue(call, TDbKind::Count, "", TextArg(call, 1));
}
TValue DbGetId(const TCall& call) {
    return DatabaseValue(call, TDbKind::Id, "", TextArg(call, 1));
}

// Gives the id of the first record whose field equals the text of argument 2, or 0 when no record
// matches.
TValue ObjId(const TCall& call) {
    forms::TovForm& form = FormNamed(call, TextArg(call, 0));
    const forms::TovField& field = FieldNamed(form, TextArg(call, 1));
    // The value is bound, never spliced: a quote in it is matched as it stands.
    const std::unique_ptr<db::TQuery> rows =
        EngineOf(call).OpenQuery("select id from " + forms::TableName(form.Id) + " where " +
                                     forms::ColumnName(field.Id) + "=?",
                                 {TValue(TextArg(call, 2))});
    rows->First();
    return rows->Eof() ? int64_t{0} : rows->Fields(0).AsInteger();
}

// Argument 2 is converted to an integer before it is put into the SQL text, so only a number
// reaches the query. A missing id gives Null.
TValue DbGetById(const TCall& call) {
    forms::TovForm& form = FormNamed(call, TextArg(call, 0));
    const forms::TovField& field = FieldNamed(form, TextArg(call, 1));
    const int64_t id = ToInteger(call.Arg(2));
    const std::unique_ptr<db::TQuery> rows =
        EngineOf(call).OpenQuery("select " + forms::ColumnName(field.Id) + " from " +
                                 forms::TableName(form.Id) + " where id=" + std::to_string(id));
    rows->First();
    return rows->Eof() ? TValue::Null() : rows->Fields(0).AsValue();
}

}  // namespace fn
}  // namespace expr
