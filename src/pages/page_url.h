#pragma once
// The relative URL of the page the current request shows, from the session's request fields.

#include <string>

namespace host {
class TSession;
}

namespace pages {

// Levels: 1 "?fm=<FormId>", 2 adds "&pg=<Page>" (list page), 3 adds "&rec=<RecId>" (edit page),
// 4 adds "&tbl=<TableId>", 5 adds "&row=<Row>" (edit page of a child row). 0 or less gives "".
std::string PageUrl(const host::TSession& session, int level);

// The edit page of the current record: level 5 for a child row (TableId not 0), else 3.
std::string EditUrl(const host::TSession& session);

}  // namespace pages
