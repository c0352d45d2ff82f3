#pragma once
// Deleting a record (action "del"): refused without the rights and conditions of the role,
// when a child table of the record is limited for the role, or when a lookup of any form
// points to the record. The reason travels in the session's DeleteError to the edit page.

#include <string>

namespace db {
class TDBEngine;
}
namespace forms {
class TFormManager;
}
namespace host {
class THtmlShow;
}

namespace pages {

// A lookup field of any form of `manager` points to record `rec_id` of form `form_id`.
bool IsReferenced(db::TDBEngine& engine, const forms::TFormManager& manager, int form_id,
                  int rec_id);

// Action "del". Throws host::ENotFound for an unknown form.
std::string DeleteRecord(host::THtmlShow& page, db::TDBEngine& engine);

}  // namespace pages
