#pragma once
// The edit page of one record (actions "rec" and "row"): the form's controls at their places
// with the record's values, its child grids and calculated labels, the messages of the last
// save or delete (shown once) and the buttons OK, Back, Delete and, with print templates, the
// template choice and Print. The page posts to the save action.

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

// The record passes the role's record filter for the form (a role without one passes every
// record). A filter that cannot be translated admits no record.
bool RecordInRoleFilter(host::TSession& session, db::TDBEngine& engine, forms::TovForm& form,
                        int rec_id);

// The user may view the form and its record `rec_id` (the role's record filter).
bool RecordViewable(host::TSession& session, db::TDBEngine& engine, int form_id, int rec_id);

// The request's records belong together and the user may view them. Without a child table
// the form is a top-level form and its record (when one is named) is viewable. With a child
// table "tbl", that form is a child of the page's form, the page's record is viewable, and a
// named child row that exists belongs to that record ("pid") and is viewable too. Every
// page that shows or changes a record asks this first: otherwise a row could be reached
// through the address of another parent, whose rights and conditions would then be checked
// in its place.
bool RecordAddressAllowed(host::TSession& session, db::TDBEngine& engine);

// The buttons text from the page's CanEdit, CanDelete and ParentEditable.
std::string EditButtonsHtml(const host::THtmlShow& page, const forms::TovForm& form);

// The session's messages of the last save or delete: each line with "<br>", then DeleteError.
std::string EditErrorsHtml(const host::TSession& session);

// The page ("editform.html" filled). Throws host::ENotFound for an unknown form; a record the
// user may not view gives the "Access denied" page. Consumes the session's messages, also
// when the page fails.
std::string ShowEditPage(host::THtmlShow& page, db::TDBEngine& engine);

}  // namespace pages
