#pragma once
// The records a lookup or source-bound combo box offers: their query and their HTML options.

#include <string>
#include <string_view>

namespace db {
class TDBEngine;
}
namespace forms {
class TovComboBox;
}
namespace host {
class TSession;
}

namespace filters {

// "select id, f<SourceFId> from t<SourceTId>[ where <condition>] order by f<SourceFId>".
std::string LookupListSql(const forms::TovComboBox& field, const std::string& condition);

// How an option is told apart: by the record id (lookups) or by its text (combo boxes).
enum class TOptionKey { ById, ByText };

// The <option> list of the field's source records, led by an empty option; "" when the field
// has no source form. The role's record filter of the source form limits the records when the
// role applies it to lookups. Option texts are HTML-escaped.
std::string LookupOptions(db::TDBEngine& engine, host::TSession& session,
                          const forms::TovComboBox& field, TOptionKey key,
                          std::string_view selected);

}  // namespace filters
