/*
 * Loads form definitions from the ov_forms table into the manager's owning list and answers
 * lookups by id, caption and parent id. Each lookup walks Forms in load order and returns the
 * first match, so of two forms with the same Id or caption the earlier row wins.
 */
#include "forms/form_manager.h"

#include "db/db_engine.h"
#include "forms/lfm_parser.h"
#include "support/log.h"

namespace forms {

// The query has no order by, so Forms keeps whatever order the rows come in. Column 1 holds the
// definition text; column 0, the row id, is used only in the log message.
void TFormManager::LoadForms(db::TDBEngine& engine) {
    const std::unique_ptr<db::TQuery> rows = engine.OpenQuery("select id, form from ov_forms");
    TLfmParser parser;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        std::unique_ptr<TovForm> form = parser.Parse(rows->Fields(1).AsString());
        if (!form) {
            // Every lookup reads each entry's Id, so a row without a form is left out.
            support::LogError("TFormManager", "Row " + rows->Fields(0).AsString() +
                                                  " of ov_forms holds no form definition");
            continue;
        }
        Forms.Add(std::move(form));
    }
}

bool TFormManager::AddDefinition(std::string_view text) {
    std::unique_ptr<TovForm> form = TLfmParser().Parse(text);
    if (!form)
        return false;
    Forms.Add(std::move(form));
    return true;
}

TovForm* TFormManager::Form(int index) const {
    return Forms[index];
}

TovForm* TFormManager::FindForm(int id) const {
    for (const auto& form : Forms) {
        if (form->Id == id)
            return form.get();
    }
    return nullptr;
}

TovForm* TFormManager::FindFormByCaption(std::string_view caption) const {
    for (const auto& form : Forms) {
        if (support::Utf8SameText(form->FormCaption, caption))
            return form.get();
    }
    return nullptr;
}

void TFormManager::GetTopForms(TFormList& list) const {
    GetChildForms(0, list);
}

// The list is cleared first, so a second call with another parent replaces the earlier result. A
// parent id of 0 gives the top forms.
void TFormManager::GetChildForms(int parent_id, TFormList& list) const {
    list.Clear();
    for (const auto& form : Forms) {
        if (form->PId == parent_id)
            list.Add(form->FormCaption, form.get());
    }
}

}  // namespace forms
