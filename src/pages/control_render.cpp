/*
 * Turns a form component into its HTML by trying each kind in turn with dynamic_cast and handing
 * it to the matching writer. It also supplies helpers those writers share: a field's displayed
 * column text, its tab index, and the current role's rights over a control. RenderControl checks
 * visibility first, then labels, then the editable field kinds, then every other kind;
 * RenderChildren applies it to each component of a container in order. Grids are written only
 * through hooks held on the render context.
 */
#include <algorithm>

#include "db/query.h"
#include "files/edit_picture.h"
#include "forms/field_values.h"
#include "forms/form_sql.h"
#include "forms/form_walk.h"
#include "host/html.h"
#include "host/html_show.h"
#include "host/session.h"
#include "pages/control_internal.h"
#include "users/user_manager.h"

namespace pages {
namespace {

using namespace forms;

// A control the role may not see keeps its box on the page as an empty bordered div at the same
// position.
std::string DummyBox(const TovComponent& component) {
    return "<div class=dummy style=\"border: 1px solid;" + PositionCss(component) + "\"></div>";
}

// Each branch passes the component's own Expression where the writer takes one; a component of
// none of these kinds gives an empty string.
std::string RenderFieldKinds(TRenderContext& context, const TovComponent& component) {
    using namespace detail;
    if (const auto* edit = dynamic_cast<const TovEdit*>(&component))
        return RenderEdit(context, *edit, edit->Expression);
    if (const auto* number = dynamic_cast<const TovCalcEdit*>(&component))
        return RenderTypedEdit(context, *number, number->Expression);
    if (const auto* date = dynamic_cast<const TovDateEdit*>(&component))
        return RenderTypedEdit(context, *date, date->Expression);
    if (const auto* memo = dynamic_cast<const TovMemo*>(&component))
        return RenderMemo(context, *memo);
    if (const auto* check_box = dynamic_cast<const TovCheckBox*>(&component))
        return RenderCheckBox(context, *check_box);
    if (const auto* lookup = dynamic_cast<const TovLookupComboBox*>(&component))
        return RenderLookup(context, *lookup);
    if (const auto* combo_box = dynamic_cast<const TovComboBox*>(&component))
        return RenderComboBox(context, *combo_box);
    return {};
}

std::string RenderOtherKinds(TRenderContext& context, const TovComponent& component) {
    using namespace detail;
    if (const auto* shape = dynamic_cast<const TovShape*>(&component))
        return RenderShape(context, *shape);
    // A grid or query grid writes nothing when the context's matching hook is unset.
    if (const auto* grid = dynamic_cast<const TovGrid*>(&component))
        return context.GridHtml ? context.GridHtml(context, *grid) : std::string();
    if (const auto* query_grid = dynamic_cast<const TovQueryGrid*>(&component))
        return context.QueryGridHtml ? context.QueryGridHtml(context, *query_grid) : std::string();
    if (const auto* group = dynamic_cast<const TovGroup*>(&component))
        return RenderGroup(context, *group);
    if (const auto* page_control = dynamic_cast<const TovPageControl*>(&component))
        return RenderPageControl(context, *page_control);
    if (const auto* image = dynamic_cast<const TovImage*>(&component))
        return RenderImage(context, *image);
    if (const auto* db_image = dynamic_cast<const TovDBImage*>(&component))
        return RenderDBImage(context, *db_image);
    if (const auto* file = dynamic_cast<const TovFile*>(&component))
        return RenderFile(context, *file);
    if (const auto* object = dynamic_cast<const TovObjectField*>(&component))
        return RenderObjectField(context, *object);
    if (const auto* time = dynamic_cast<const TovTimeEdit*>(&component))
        return RenderTypedEdit(context, *time, time->Expression);
    if (const auto* counter = dynamic_cast<const TovCounter*>(&component))
        return RenderCounter(context, *counter);
    // Kinds without a branch, such as a tab sheet placed directly on a form, come out as an empty
    // string.
    return {};
}

}  // namespace

std::string RenderControl(TRenderContext& context, const TovComponent& component) {
    // Rights are checked before any kind is tried, so a hidden control of any kind, labels
    // included, becomes the placeholder.
    if (!ControlRights(*context.Page.Session, component).Visible)
        return DummyBox(component);
    if (const auto* label = dynamic_cast<const TovLabel*>(&component))
        return detail::RenderLabel(context, *label);
    const bool field_kind = Is<TovEdit>(&component) || Is<TovCalcEdit>(&component) ||
                            Is<TovDateEdit>(&component) || Is<TovMemo>(&component) ||
                            Is<TovCheckBox>(&component) || Is<TovComboBox>(&component);
    if (field_kind)
        return RenderFieldKinds(context, component);
    return RenderOtherKinds(context, component);
}

std::string RenderChildren(TRenderContext& context, const TovContainer& container) {
    std::string html;
    // Children are written in the order held in Components; an empty container gives an empty
    // string.
    for (const auto& child : container.Components)
        html += RenderControl(context, *child);
    return html;
}

std::string ValueText(const db::TQuery* record, const TovField& field) {
    if (!record)
        return {};
    // The column is the field's ColumnName; a file field reads the companion column with a d
    // suffix, so field 10 shows f10d rather than its blob f10.
    std::string column = ColumnName(field.Id);
    if (Is<TovFile>(&field))
        column += "d";
    // The display formats of number and time columns were set on the record's columns when
    // it was opened, so FieldText writes every kind as its control shows it.
    return host::HtmlEscape(FieldText(record->FieldByName(column)));
}

std::string ValueText(const host::THtmlShow& page, const TovField& field) {
    return ValueText(page.Record.get(), field);
}

// Counts from 1 by position in the page's tab order, so the first entry gets 1; a control missing
// from TabFields gets 0.
int TabIndex(const host::THtmlShow& page, const TovComponent& component) {
    const auto found = std::find(page.TabFields.begin(), page.TabFields.end(), &component);
    if (found == page.TabFields.end())
        return 0;
    return static_cast<int>(found - page.TabFields.begin()) + 1;
}

// Rights are looked up by the root form's id and the component's Name; without a user manager or a
// root form a default TControlRights is returned.
TControlRights ControlRights(const host::TSession& session, const TovComponent& component) {
    const TovForm* form = RootForm(component);
    if (!session.UserManager || !form)
        return {};
    return {session.UserManager->ControlVisible(form->Id, component.Name),
            session.UserManager->ControlEditable(form->Id, component.Name)};
}

// Forwards to files::MakeThumbnail with the same arguments.
bool MakeThumbnail(const std::string& file_name, int size, const TovDBImage& field,
                   const db::TQuery& record) {
    return files::MakeThumbnail(file_name, size, field, record);
}

}  // namespace pages
