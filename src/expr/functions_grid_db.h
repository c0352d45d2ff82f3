#pragma once
// The conditions of DBGET, DBSUM, DBAVG, DBMAX, DBMIN, DBCOUNT and DBGETID are written in the
// filter language of report sources, whose parser belongs to a subsystem built after this
// one. The program installs the translation once at start-up; without it a call with a
// non-empty condition raises "Function X is not available yet" (an empty condition needs
// none).

#include <string>
#include <string_view>

#include "expr/expression.h"

namespace forms {
class TovForm;
}

namespace expr {

struct TSourceCondition {
    std::string Where;  // the SQL condition, "" for none
    std::string Joins;  // " left join ..." clauses the condition's lookup paths need
};

// Translates `condition` for a query over `table_form` (columns "t<N>.f<M>") joined to its
// parent `main_form` (names after "!"); both are the same form when it has no parent.
// `builder` is the calling expression's context, for value expressions that read the current
// record. Values must reach the SQL only as validated numbers or quoted literals.
using TSourceConditionSql = TSourceCondition (*)(TExpressionBuilder& builder,
                                                 forms::TovForm& main_form,
                                                 forms::TovForm& table_form,
                                                 std::string_view condition);

void SetSourceConditionHook(TSourceConditionSql hook);

}  // namespace expr
