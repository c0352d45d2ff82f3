/*
 * Builds SQL conditions by handing filter text to a TSQLLookupFilterParser whose expression
 * builder is set up for the caller's context. A lookup filter is parsed against the lookup's
 * source form, while its values can read the edited record, the root form of the lookup and the
 * parent record id. A role filter is parsed against the given form, and its values see only the
 * session.
 */
#include "filters/filter_sql.h"

#include "expr/expression.h"
#include "filters/filter_parser.h"
#include "forms/form_manager.h"
#include "forms/form_walk.h"
#include "host/session.h"

namespace filters {

std::string LookupFilterSql(host::TSession& session, const forms::TovComboBox& lookup,
                            db::TQuery* record, const std::string& parent_rec_id,
                            db::TDBEngine* engine) {
    if (lookup.Filter.empty() || !session.FormManager)
        return {};
    forms::TovForm* source = session.FormManager->FindForm(lookup.SourceTId);
    if (!source)
        return {};
    expr::TExpressionBuilder builder;
    builder.Session = &session;
    // Values are worked out on the root form that holds the lookup, but the parser resolves field
    // names on the source form (set at 28), so the two sides of a comparison belong to different
    // forms.
    builder.Form = forms::RootForm(lookup);
    builder.DataSet = record;
    builder.ParentRecId = parent_rec_id;
    builder.SkipLabels = true;
    builder.Engine = engine;
    TSQLLookupFilterParser parser(builder);
    parser.Form = source;
    return parser.Parse(lookup.Filter);
}

std::string FormFilterSql(host::TSession& session, forms::TovForm& form, std::string_view filter,
                          db::TDBEngine* engine) {
    expr::TExpressionBuilder builder;
    builder.Session = &session;
    builder.SkipLabels = true;
    builder.Engine = engine;
    TSQLLookupFilterParser parser(builder);
    parser.Form = &form;
    return parser.Parse(filter);
}

}  // namespace filters
