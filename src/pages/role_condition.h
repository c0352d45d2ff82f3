#pragma once
// The role's record filter of a form as an SQL condition over the form's table: the one
// translation the list page, child grids and the edit page's access check share.

#include <optional>
#include <string>

namespace db {
class TDBEngine;
}
namespace forms {
class TovForm;
}
namespace host {
class TSession;
}

namespace pages {

struct TRoleCondition {
    std::string Sql;                   // "" when the role sees every record
    std::optional<std::string> Error;  // the filter cannot be read: show no record at all
};

// Sql is bracketed, ready to be joined to other conditions with " and ": the filter parser
// joins alternatives with a bare "or".
TRoleCondition RoleRecordCondition(host::TSession& session, db::TDBEngine& engine,
                                   forms::TovForm& form);

}  // namespace pages
