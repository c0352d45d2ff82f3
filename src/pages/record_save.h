#pragma once
// Creating and saving records: "new" inserts a record at once (generated id and counters,
// today's date and time where asked, defaults) and opens its edit page; "post" stores the
// values sent from the edit page, checks them, recomputes calculated fields and remembers the
// record among the form's recently saved ones. Messages travel in the session's Errors to the
// edit page the redirect leads to. Every change is committed before the redirect is answered.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class TDBEngine;
}
namespace forms {
class TovField;
class TovForm;
class TovLookupComboBox;
}  // namespace forms
namespace host {
class THtmlShow;
class TSession;
struct TSaveError;
}  // namespace host

namespace pages {

// The message text with each "%s" replaced by the next argument, in order; an argument's own
// "%s" is never replaced.
std::string FormatMessage(std::string_view text, std::initializer_list<std::string_view> arguments);

// Checks a typed value for its field and normalises dates and times to the server's formats.
// A refused value adds its message (with the field's Id) to `errors` and gives false.
bool ValidateValue(const forms::TovField& field, std::string& text,
                   std::vector<host::TSaveError>& errors);

// The display text of the record the lookup points to by `id_text`; "" for an empty or
// non-integer text and for a record that does not exist.
std::string LookupText(db::TDBEngine& engine, const forms::TovLookupComboBox& field,
                       const std::string& id_text);

// For a child form: the user may edit the parent form and its edit condition holds for the
// parent record (the session's RecId). True for a top-level form.
bool ParentMayChange(host::TSession& session, db::TDBEngine& engine, const forms::TovForm& form);

// The caption of a saved record in the recently-saved bar: the first three fields' sent texts
// (a lookup's display text), each followed by a blank.
std::string SavedRecordCaption(host::THtmlShow& page, db::TDBEngine& engine,
                               const std::vector<forms::TovField*>& tab_fields);

// Action "new". Throws host::ENotFound for an unknown form.
std::string AddRecord(host::THtmlShow& page, db::TDBEngine& engine);
// Action "post": only a POSTed form is saved (host::EBadRequest otherwise), so that a link
// or a reload can never empty a record.
std::string SaveRecord(host::THtmlShow& page, db::TDBEngine& engine);

}  // namespace pages
