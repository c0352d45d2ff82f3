#pragma once
// The filter page of a form's record list: one row per filtered field with "Not" and "Null"
// check boxes and one or more value columns. The page keeps no state; the browser sends the
// whole table back and PostFilter stores it as the form's filter text in the session.
//
// Handlers take the request's page builder; the engine reads the records that lookup fields
// offer. A missing form, or one the user may not view, is answered "not found".

#include <string>
#include <string_view>
#include <vector>

namespace db {
class TDBEngine;
}
namespace forms {
class TovField;
class TovForm;
}  // namespace forms
namespace host {
class THtmlShow;
class TSession;
}  // namespace host

namespace filters {

// What building the page's inputs reads: lookup fields list their source records.
struct TFilterPageContext {
    db::TDBEngine& Engine;
    host::TSession& Session;
};

// The drop-down that adds a row for a field (the script's fieldAdd): an empty choice, then the
// fields by name in the UTF-8 aware order. Shared by the filter and sort pages.
std::string FieldSelectorHtml(const std::vector<forms::TovField*>& fields);

// The input control(s) of one value of the field, named "f" + id + suffix (and "f" + id + "e" +
// suffix for a range's upper bound or a combo box's typed text); "" for kinds that cannot be
// filtered.
std::string FilterValueInput(const TFilterPageContext& context, const forms::TovField& field,
                             std::string_view value, std::string_view suffix);

// The page's placeholders other than title, tabs and action.
struct TFilterPageParts {
    std::string Buttons;
    std::string Controls;
    std::string Fields;
    std::string Content;
};
// Builds them for the form and its stored filter text; `list_url` is where "Back" goes.
TFilterPageParts FilterPageParts(const TFilterPageContext& context, const forms::TovForm& form,
                                 std::string_view filter_text, std::string_view list_url);

// "flt": the page of form FilterIndex.
std::string ShowFilterPage(host::THtmlShow& page, db::TDBEngine& engine);
// "fltok": stores the posted filter of form FilterIndex and goes back to the list's page 1.
std::string PostFilter(host::THtmlShow& page);
// "fltpr": applies preset PresetIndex of form FormId.
std::string ApplyFilterPreset(host::THtmlShow& page);

// Shared by the filter and sort pages.
// The form the session's form manager holds with that id when the user may view it; else
// throws host::ENotFound.
forms::TovForm& ViewableForm(const host::TSession& session, int form_id);
// "?fm=<FormId>&pg=<Page>": the list page the user came from.
std::string ListUrl(const host::TSession& session);

}  // namespace filters
