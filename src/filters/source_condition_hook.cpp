/*
 * Turns the conditions of the expression language's database functions into an SQL where clause
 * and left joins by running the report-source filter parser. Installing registers that translator
 * with the expression subsystem.
 */
#include "filters/source_condition_hook.h"

#include <string>

#include "expr/functions_grid_db.h"
#include "filters/source_filter_parser.h"

namespace filters {
namespace {

expr::TSourceCondition TranslateSourceCondition(expr::TExpressionBuilder& builder,
                                                forms::TovForm& main_form,
                                                forms::TovForm& table_form,
                                                std::string_view condition) {
    // The parser resolves plain names on table_form and "!" names on main_form, and reaches lookup
    // source forms through the builder's session.
    TSQLSourceFilterParser parser(builder);
    parser.MainForm = &main_form;
    parser.TableForm = &table_form;
    parser.Session = builder.Session;
    expr::TSourceCondition result;
    result.Where = parser.Parse(condition);
    // The joins the parser added for lookup paths go back with the clause, because the where text
    // names their aliases.
    result.Joins = parser.Joins;
    return result;
}

}  // namespace

void InstallSourceConditionHook() {
    expr::SetSourceConditionHook(&TranslateSourceCondition);
}

}  // namespace filters
