/*
 * Turns the role's record filter for a form into bracketed SQL, and reports a filter that cannot
 * be read as error text instead of throwing.
 */
#include "pages/role_condition.h"

#include "expr/calc_error.h"
#include "filters/filter_parser.h"
#include "filters/filter_sql.h"
#include "forms/components.h"
#include "host/session.h"
#include "users/user_manager.h"

namespace pages {

TRoleCondition RoleRecordCondition(host::TSession& session, db::TDBEngine& engine,
                                   forms::TovForm& form) {
    const std::string filter = session.UserManager->SelCondOf(form.Id);
    if (filter.empty())
        return {};
    try {
        const std::string sql = filters::FormFilterSql(session, form, filter, &engine);
        return {sql.empty() ? sql : "(" + sql + ")", std::nullopt};
    } catch (const filters::EFilterParserError& error) {
        // Only parser and calculation errors are caught, each giving an empty Sql with the message
        // in Error; any other exception reaches the caller.
        return {"", error.what()};
    } catch (const expr::ECalcError& error) {
        return {"", error.what()};
    }
}

}  // namespace pages
