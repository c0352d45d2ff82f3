/*
 * Builds the option list that a lookup or source-bound combo box shows. The query selects id and
 * the display column of the source table, sorted by that column, and the role's record filter,
 * parsed through FormFilterSql, narrows it when the role applies that filter to lookups. Each row
 * becomes an option keyed by id or by escaped text, marked selected where the key matches.
 */
#include "filters/lookup_list.h"

#include "db/db_engine.h"
#include "filters/filter_sql.h"
#include "forms/components.h"
#include "forms/field_values.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "host/html.h"
#include "host/session.h"
#include "support/utf8_string_list.h"
#include "users/user_manager.h"

namespace filters {
namespace {

// The role's record filter of the source form when the role applies it to lookups, else "".
std::string RoleLookupCondition(db::TDBEngine& engine, host::TSession& session, int source_id) {
    // Without user or form managers, no role filter applies and every source record is listed.
    if (!session.UserManager || !session.FormManager)
        return {};
    if (!session.UserManager->SelCondForLookups(source_id))
        return {};
    const std::string filter = session.UserManager->SelCondOf(source_id);
    forms::TovForm* source = session.FormManager->FindForm(source_id);
    if (filter.empty() || !source)
        return {};
    // The engine is passed along so the role filter's values can read lookup paths and parent
    // records.
    return FormFilterSql(session, *source, filter, &engine);
}

}  // namespace

std::string LookupListSql(const forms::TovComboBox& field, const std::string& condition) {
    const std::string column = forms::ColumnName(field.SourceFId);
    std::string sql = "select id, " + column + " from " + forms::TableName(field.SourceTId);
    if (!condition.empty())
        sql += " where " + condition;
    return sql + " order by " + column;
}

std::string LookupOptions(db::TDBEngine& engine, host::TSession& session,
                          const forms::TovComboBox& field, TOptionKey key,
                          std::string_view selected) {
    if (field.SourceTId == 0)
        return {};
    std::string options = "<option value=\"\"></value>";
    const std::string condition = RoleLookupCondition(engine, session, field.SourceTId);
    const auto rows = engine.OpenQuery(LookupListSql(field, condition));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // Field 0 is the id and field 1 the display column, in the order LookupListSql selects
        // them.
        const std::string text = forms::FieldText(rows->Fields(1));
        const std::string escaped = host::HtmlEscape(text);
        options += "<option value=";
        if (key == TOptionKey::ById) {
            const std::string id = rows->Fields(0).AsString();
            options += id;
            // Ids are compared as exact strings with the posted value.
            if (id == selected)
                options += " selected ";
        } else {
            // A text key is escaped inside quotes, and the " selected " that follows the closing
            // quote is the marker ComboBoxInputs searches for.
            options += "\"" + escaped + "\"";
            if (support::Utf8SameText(text, selected))
                options += " selected ";
        }
        options += ">" + escaped + "</option>";
    }
    return options;
}

}  // namespace filters
