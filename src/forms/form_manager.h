#pragma once
// TFormManager: all forms of the application for one session, read from the table ov_forms
// and parsed once when the session is created. Owns every form tree; lookups are linear scans
// in load order. Pointers it hands out live as long as the manager.

#include <memory>
#include <string>
#include <string_view>

#include "forms/components.h"
#include "support/utf8_string_list.h"

namespace db {
class TDBEngine;
}

namespace forms {

// Forms by FormCaption (added in load order; a Sorted list orders them by caption).
using TFormList = support::TUtf8StringList<TovForm*>;

class TFormManager {
public:
    // Reads and parses every definition. A parser or conversion error, or a failing query,
    // leaves at once: forms loaded before it stay. A row whose text yields no form is skipped
    // and logged.
    void LoadForms(db::TDBEngine& engine);
    // Parses and appends one definition text; false (and nothing added) when it yields no form.
    bool AddDefinition(std::string_view text);

    int FormCount() const { return Forms.Count(); }
    TovForm* Form(int index) const;

    TovForm* FindForm(int id) const;
    // Case-insensitive over all of Unicode.
    TovForm* FindFormByCaption(std::string_view caption) const;
    // Clear the list, then add the top-level forms (PId 0) or the children of a form.
    void GetTopForms(TFormList& list) const;
    void GetChildForms(int parent_id, TFormList& list) const;

    TOwningList<TovForm> Forms;  // owns the forms, in the order the database returned them
};

}  // namespace forms
