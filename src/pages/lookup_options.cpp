#include <algorithm>

#include "db/db_engine.h"
#include "db/query.h"
#include "filters/filter_sql.h"
#include "filters/lookup_list.h"
#include "forms/field_values.h"
#include "forms/form_manager.h"
#include "forms/form_sql.h"
#include "host/html.h"
#include "host/html_show.h"
#include "host/session.h"
#include "pages/controls.h"
#include "support/utf8_string_list.h"
#include "users/user_manager.h"

namespace pages {
namespace {

// The role's record filter of the lookup's source form, when the role applies it to lookups.
std::string RoleCondition(TRenderContext& context, const forms::TovComboBox& field) {
    host::TSession& session = *context.Page.Session;
    if (!session.UserManager || !session.FormManager)
        return {};
    if (!session.UserManager->SelCondForLookups(field.SourceTId))
        return {};
    const std::string filter = session.UserManager->SelCondOf(field.SourceTId);
    forms::TovForm* source = session.FormManager->FindForm(field.SourceTId);
    if (filter.empty() || !source)
        return {};
    return filters::FormFilterSql(session, *source, filter, &context.Engine);
}

std::string OptionById(const std::string& id, const std::string& text, const std::string& cur) {
    return "<option value=" + id + (id == cur ? " selected" : "") + ">" + host::HtmlEscape(text) +
           "</option>";
}

bool IsRecordId(const std::string& text) {
    return !text.empty() && text.size() < 19 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The record's own choice stays on the page even when the lookup's filter no longer offers it
// (an inactive customer, say): otherwise saving any other field would silently clear the
// reference. Its text is shown only when the role may see that record; else its id.
std::string KeptOption(TRenderContext& context, const forms::TovComboBox& field,
                       const std::string& id) {
    std::string condition = forms::TableName(field.SourceTId) + ".id=" + id;
    if (const std::string role = RoleCondition(context, field); !role.empty())
        condition = "(" + role + ") and " + condition;
    const auto rows = context.Engine.OpenQuery(filters::LookupListSql(field, condition));
    const std::string text = rows->IsEmpty() ? id : forms::FieldText(rows->Fields(1));
    return "<option value=" + id + " selected>" + host::HtmlEscape(text) + "</option>";
}

}  // namespace

std::string LookupCondition(TRenderContext& context, const forms::TovComboBox& field) {
    host::TSession& session = *context.Page.Session;
    const std::string lookup = filters::LookupFilterSql(
        session, field, context.Page.Record.get(), std::to_string(session.RecId), &context.Engine);
    const std::string role = RoleCondition(context, field);
    if (lookup.empty())
        return role;
    if (role.empty())
        return lookup;
    // Each side may be a chain of "or"s; without the brackets the role's filter would bind only
    // to the last of them and let the other records through.
    return "(" + lookup + ") and (" + role + ")";
}

std::string EditLookupOptions(TRenderContext& context, const forms::TovComboBox& field,
                              TLookupKey key) {
    if (field.SourceTId == 0)
        return {};
    const std::string cur = ValueText(context.Page, field);
    // The odd closing tag is how the empty choice has always been written; browsers ignore it.
    std::string html = "<option value=\"\"></value>";
    const auto rows =
        context.Engine.OpenQuery(filters::LookupListSql(field, LookupCondition(context, field)));
    bool selected = false;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const std::string text = forms::FieldText(rows->Fields(1));
        if (key == TLookupKey::ById) {
            const std::string id = rows->Fields(0).AsString();
            selected = selected || id == cur;
            html += OptionById(id, text, cur);
            continue;
        }
        const bool same = support::Utf8SameText(text, cur);
        selected = selected || same;
        html += "<option value=\"" + host::HtmlEscape(text) + "\"" + (same ? " selected" : "") +
                ">" + host::HtmlEscape(text) + "</option>";
    }
    if (key == TLookupKey::ByText && !selected && !cur.empty())
        html += "<option value=\"" + cur + "\" selected>" + cur + "</option>";
    if (key == TLookupKey::ById && !selected && IsRecordId(cur))
        html += KeptOption(context, field, cur);
    return html;
}

}  // namespace pages
