/*
 * Builds a page's query string from the session's request fields, each higher level appending one
 * more parameter in fixed order; EditUrl uses level 5 inside a child table and level 3 otherwise.
 */
#include "pages/page_url.h"

#include "host/session.h"

namespace pages {

std::string PageUrl(const host::TSession& session, int level) {
    if (level <= 0)
        return {};
    std::string url = "?fm=" + std::to_string(session.FormId);
    if (level >= 2)
        url += "&pg=" + std::to_string(session.Page);
    if (level >= 3)
        url += "&rec=" + std::to_string(session.RecId);
    if (level >= 4)
        url += "&tbl=" + std::to_string(session.TableId);
    if (level >= 5)
        url += "&row=" + std::to_string(session.Row);
    return url;
}

std::string EditUrl(const host::TSession& session) {
    return PageUrl(session, session.TableId != 0 ? 5 : 3);
}

}  // namespace pages
