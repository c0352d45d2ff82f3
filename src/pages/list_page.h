#pragma once
// The record list page of a form (actions "fm" and "pg"): the buttons (append, filter target
// and filter, presets, sort), the list grid's records of one page with their sort marks, and
// the page buttons. The list shows the records that pass the user's filter, the filters of
// the form's child forms (parents with matching children) and the role's record filter; that
// condition is kept as the form's FilterSql for the pages that work on "the records listed".

#include <optional>
#include <string>

namespace db {
class TDBEngine;
}
namespace forms {
class TovForm;
}
namespace host {
class THtmlShow;
class TSession;
}  // namespace host

namespace pages {

// The buttons above the list; `may_append` enables "Append".
std::string ListButtonsHtml(host::TSession& session, const forms::TovForm& form, bool may_append);

// The list's condition W from the session's filters of the form and its child forms and the
// role's record filter. `RoleFilterError` holds the message when the role's filter cannot be
// translated; the list then shows that message and no records.
struct TListCondition {
    std::string Sql;
    std::optional<std::string> RoleFilterError;
};
TListCondition ListCondition(host::TSession& session, db::TDBEngine& engine, forms::TovForm& form);

// The condition of the form's child forms' filters: "exists (…) and exists (…)", or "".
std::string ChildFilterConditions(host::TSession& session, const forms::TovForm& form);

// The page ("form.html" filled). Throws host::ENotFound for an unknown form; a user who may
// not view the form gets the "Access denied" page.
std::string ShowListPage(host::THtmlShow& page, db::TDBEngine& engine);

}  // namespace pages
