#pragma once
// Rendering of form components as HTML for the edit page, and the helpers every form page
// shares: the page URL, the style classes, control rights, value texts and tab indexes.
//
// A TRenderContext lives for one page build. It observes the request's page builder (whose
// Styles, counters, Record and TabFields rendering reads and writes) and the database engine;
// both must outlive it. The record tables of grids and query grids are written by the list
// page code, which hands them in as hooks; a missing hook writes nothing.

#include <functional>
#include <string>

#include "pages/page_url.h"
#include "pages/shapes.h"
#include "pages/styles.h"

namespace db {
class TDBEngine;
class TQuery;
}  // namespace db
namespace forms {
class TovComponent;
class TovContainer;
class TovField;
class TovComboBox;
class TovDBImage;
class TovGrid;
class TovQueryGrid;
}  // namespace forms
namespace host {
class THtmlShow;
class TSession;
}  // namespace host

namespace pages {

struct TRenderContext {
    host::THtmlShow& Page;
    db::TDBEngine& Engine;
    // The child record table of a grid and the report table of a query grid.
    std::function<std::string(TRenderContext&, const forms::TovGrid&)> GridHtml;
    std::function<std::string(TRenderContext&, const forms::TovQueryGrid&)> QueryGridHtml;
};

// The HTML of one component at its designed position. A control the role may not see is a
// bordered placeholder box; a component of a kind not rendered (a tab sheet outside a page
// control, a form) gives "". Errors other than those of option lists leave the function.
std::string RenderControl(TRenderContext& context, const forms::TovComponent& component);
// RenderControl over the container's children, in order, concatenated.
std::string RenderChildren(TRenderContext& context, const forms::TovContainer& container);

// How a source-bound option list tells its options apart: by record id (lookups) or by text
// (combo boxes filled from another form).
enum class TLookupKey { ById, ByText };

// The <option> elements of a combo box with a source form; "" when it has none. The records
// are those of the lookup's filter for the page's Record and, when the user's role applies its
// record filter to lookups, that filter as well. Option texts are escaped.
std::string EditLookupOptions(TRenderContext& context, const forms::TovComboBox& field,
                              TLookupKey key);
// The condition EditLookupOptions uses ("" when nothing limits the records).
std::string LookupCondition(TRenderContext& context, const forms::TovComboBox& field);

// The field's value in the page's Record as shown in its control, escaped with HtmlEscape;
// "" for Null or when there is no Record. Numbers and times use their columns' display formats.
std::string ValueText(const db::TQuery* record, const forms::TovField& field);
std::string ValueText(const host::THtmlShow& page, const forms::TovField& field);

// Position in the page's TabFields plus 1; 0 for a component not among them.
int TabIndex(const host::THtmlShow& page, const forms::TovComponent& component);

// What the user's role allows on a control (by its root form and Name); a control without a
// right entry, or a session without users, allows both.
struct TControlRights {
    bool Visible = true;
    bool Editable = true;
};
TControlRights ControlRights(const host::TSession& session, const forms::TovComponent& component);

// The edit-page picture of an image field: the stored picture fitted into `size`, written as
// PNG to `file_name`. False when nothing is stored or it is not a readable picture.
bool MakeThumbnail(const std::string& file_name, int size, const forms::TovDBImage& field,
                   const db::TQuery& record);

}  // namespace pages
