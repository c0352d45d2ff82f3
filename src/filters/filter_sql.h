#pragma once
// The conditions other pages ask for: the filter of a lookup's option list and a role's record
// filter on a form. Both give "" when there is nothing to filter; callers join a non-empty
// result to their other conditions with " and ".

#include <string>
#include <string_view>

namespace db {
class TDBEngine;
class TQuery;
}  // namespace db
namespace forms {
class TovComboBox;
class TovForm;
}  // namespace forms
namespace host {
class TSession;
}

namespace filters {

// The condition of the lookup's Filter on its source form. Value expressions see the record
// being edited (`record`, may be null) of the form holding the lookup and the main form's open
// record id. `engine` lets them read lookup paths and parent records (may be null). Empty when
// the lookup has no Filter or its source form is missing. Throws EFilterParserError.
std::string LookupFilterSql(host::TSession& session, const forms::TovComboBox& lookup,
                            db::TQuery* record, const std::string& parent_rec_id,
                            db::TDBEngine* engine = nullptr);

// The condition of `filter` (a role's record filter) on `form`; values see only the session.
std::string FormFilterSql(host::TSession& session, forms::TovForm& form, std::string_view filter,
                          db::TDBEngine* engine = nullptr);

}  // namespace filters
