/*
 * Renders picture-like controls. Static images and shapes become PNG files in the session's cache
 * folder and are shown by img tags. A database image becomes a thumbnail with a hidden command
 * menu, and a file field becomes a text box with a button that opens a similar menu. Static
 * pictures are named form id, dash, page.ImageCount, and each call raises that count; database
 * images use files::EditPictureName with the form, record and field. Failures while writing are
 * caught so the page still renders. The menu's open and clear links appear only when MayChange
 * allows, while the view or save link is always present.
 */
#include <algorithm>
#include <exception>

#include "files/image_codec.h"
#include "files/page_names.h"
#include "forms/form_walk.h"
#include "host/html_show.h"
#include "host/session.h"
#include "pages/control_internal.h"
#include "support/file_utils.h"
#include "support/folders.h"

namespace pages::detail {
namespace {

using namespace forms;
using std::to_string;

// A component with no root form counts as form 0 in picture names.
int FormIdOf(const TovComponent& component) {
    const TovForm* form = RootForm(component);
    return form ? form->Id : 0;
}

// The next generated picture's file name; the count goes up even when writing it fails.
std::string NextPictureName(TRenderContext& context, const TovComponent& component) {
    // For example, form 3 with ImageCount at 2 gives "3-2.png" and leaves the count at 3.
    return to_string(FormIdOf(component)) + "-" + to_string(context.Page.ImageCount++) + ".png";
}

std::string CachePathOf(const TRenderContext& context, const std::string& name) {
    return support::CachePath(context.Page.Session->CacheName) + name;
}

std::string PictureTag(const TRenderContext& context, const TovComponent& component,
                       const std::string& name) {
    return "<img style=\"" + PositionCss(component) + "\" src=\"" +
           context.Page.Session->CacheUrl(name) + "\">";
}

void WriteStaticPicture(const TovImage& image, const std::string& path) {
    // Picture data that cannot be decoded writes no file, so the tag points at a file that is not
    // there.
    const auto decoded = files::DecodeImage(image.Picture);
    if (decoded)
        support::WriteFileAtomically(path, files::EncodePng(*decoded));
}

// The changes to an image or a file need the record, its parent and the field to be editable.
bool MayChange(const TRenderContext& context, const TovField& field) {
    // All three must hold: the page's edit right, an editable parent, and the field's own edit
    // right.
    return context.Page.CanEdit && context.Page.ParentEditable &&
           ControlRights(*context.Page.Session, field).Editable;
}

std::string MenuLink(const TRenderContext& context, const TovField& field,
                     const std::string& action, const std::string& icon) {
    return "<a href=\"" + EditUrl(*context.Page.Session) + "&" + action + "=" +
           to_string(field.Id) + "\"><img width=25px height=25px src=\"img/" + icon + "\"></a>";
}

std::string CommandLinks(const TRenderContext& context, const TovField& field,
                         const std::string& prefix, const std::string& show_action,
                         const std::string& show_icon) {
    // Both editing links use the prefix: "img" gives imgupfm and imgclr, and "fl" gives flupfm and
    // flclr.
    const bool change = MayChange(context, field);
    std::string html;
    if (change)
        html += MenuLink(context, field, prefix + "upfm", "open.png") + "<br>";
    html += MenuLink(context, field, show_action, show_icon) + "<br>";
    if (change)
        html += MenuLink(context, field, prefix + "clr", "delete.png");
    return html;
}

}  // namespace

std::string RenderImage(TRenderContext& context, const TovImage& image) {
    const std::string name = NextPictureName(context, image);
    try {
        WriteStaticPicture(image, CachePathOf(context, name));
    } catch (const std::exception&) {
        // A picture that cannot be written leaves its tag pointing at a missing file.
    }
    return PictureTag(context, image, name);
}

std::string RenderShape(TRenderContext& context, const TovShape& shape) {
    const std::string name = NextPictureName(context, shape);
    ShapeToFile(shape, CachePathOf(context, name));  // a failure leaves a missing picture
    return PictureTag(context, shape, name);
}

std::string RenderDBImage(TRenderContext& context, const TovDBImage& field) {
    const host::TSession& session = *context.Page.Session;
    const std::string name =
        files::EditPictureName(FormIdOf(field), session.CurrentRecId(), field.Id);
    std::string source;
    try {
        // The thumbnail is sized to the larger side; for example, a field 120 wide and 80 high
        // gives 120.
        const int size = std::max(field.Width, field.Height);
        // Without a record no thumbnail is attempted, and src stays empty.
        if (context.Page.Record &&
            MakeThumbnail(CachePathOf(context, name), size, field, *context.Page.Record))
            source = session.CacheUrl(name);
    } catch (const std::exception&) {
        // An unreadable picture shows as an empty image that still opens the menu.
    }
    const std::string id = to_string(field.Id);
    return "<img style=\"cursor: pointer; " + PositionCss(field) + "\" src=\"" + source +
           "\" onclick=\"show_menu(" + id + ")\">" + "<div class=cmd id=f" + id +
           " style=\"position: absolute; left: " + to_string(field.Left) +
           "px; top: " + to_string(field.Top) +
           "px; width=25px; height=75px; visibility: hidden; z-index: 10000; \">" +
           CommandLinks(context, field, "img", "imgvw", "eyes.png") + "</div>";
}

std::string RenderFile(TRenderContext& context, const TovFile& field) {
    const TFieldParts parts = FieldParts(context, field);
    const std::string& id = parts.Id;
    // For example, a tab index of 5 is written as 4 on the text box.
    const int tab = TabIndex(context.Page, field) - 1;  // the file box counts its tab from 0
    return "<input class=" + parts.Class + " name=f" + id + " type=text value=\"" + parts.Value +
           "\" style=\"" + parts.Position + "\" tabindex=" + to_string(tab) + parts.ReadOnly + ">" +
           "<input type=button style=\"left: " + to_string(field.Left + field.Width + 2) +
           "px; top: " + to_string(field.Top) + "px; width: " + to_string(field.Height) +
           "px; height: " + to_string(field.Height) +
           "px; position: absolute; \" value=\"\" onclick=\"show_menu(" + id + ")\">" +
           "<div class=cmd id=f" + id + " style=\"position: absolute; left: " +
           to_string(field.Left + field.Width + field.Height) + "px; top: " + to_string(field.Top) +
           "px; width=25px; height=75px; visibility: hidden; z-index: 10000;\">" +
           CommandLinks(context, field, "fl", "fldl", "save.png") + "</div>";
}

}  // namespace pages::detail
