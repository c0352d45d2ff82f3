#pragma once
// The record conditions of roles: whether a condition text holds for a record, whether the
// role's edit or delete condition holds for a stored record, and which child form stops the
// deletion of the current record. A blank condition holds, and so does every value except
// the Boolean false. Errors of the conditions (syntax, evaluation, database) pass on.

#include <string>
#include <string_view>

namespace db {
class TDBEngine;
class TQuery;
}  // namespace db
namespace forms {
class TovForm;
}
namespace host {
class TSession;
}

namespace expr {

enum class TRecordCondition { Edit, Delete };

// The condition for `record` (the current record of `form` on the page); the parent id of
// "!" references is the session's RecId.
bool ConditionHolds(host::TSession& session, db::TDBEngine& engine, forms::TovForm& form,
                    db::TQuery* record, std::string_view condition);

// The role's edit or delete condition of form `form_id` for its stored record `rec_id`.
bool RecordConditionHolds(host::TSession& session, db::TDBEngine& engine, int form_id, int rec_id,
                          TRecordCondition which);

// The caption of the first child form (by the grids of the session's form) whose rows of the
// session's record the user may not change or delete, or whose edit or delete condition one
// of those rows fails; empty when deleting may go on.
std::string FindLimitedChildForm(host::TSession& session, db::TDBEngine& engine);

}  // namespace expr
