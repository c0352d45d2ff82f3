/*
 * Renders group boxes and page controls as absolutely positioned divs, with each container's
 * content coming from RenderChildren. A page control takes its number from page.PageControlCount.
 * That number names the outer div (pg plus the number) and is passed to the tab links' script
 * calls. The counter is raised before the control's pages are rendered. Only tab sheets whose
 * rights say visible get a link and a box. The box at index 0 is shown and every other box starts
 * hidden.
 */
#include "host/html_show.h"
#include "host/session.h"
#include "pages/control_internal.h"

namespace pages::detail {
namespace {

using namespace forms;
using std::to_string;

// Visibility comes from the session's rights on the tab sheet itself, not on its page control.
bool PageVisible(const TRenderContext& context, const TovComponent& page) {
    return ControlRights(*context.Page.Session, page).Visible;
}

// The links of the visible pages. Separators follow every page but the last child, visible or
// not, and the first page is highlighted even when it is hidden: the script counts on it.
std::string TabStrip(TRenderContext& context, const TovPageControl& control, int number) {
    const std::string style_class = StyleClass(context.Page, control);
    std::string html =
        "<div style=\"position: absolute; left: 0px; top: 0px; width: " + to_string(control.Width) +
        "px; height: " + to_string(EffectiveFontHeight(control) + 5) + "px;\">";
    const int count = control.Components.Count();
    for (int index = 0; index < count; ++index) {
        // Children that are not tab sheets are skipped, but their index still counts, so the
        // script receives each page's position among all of the control's children.
        const auto* page = dynamic_cast<const TovTabSheet*>(control.Components[index]);
        if (!page || !PageVisible(context, *page))
            continue;
        html += "<a class=" + style_class;
        if (index == 0)
            html += " style=\"background-color: rgb(240,240,240); font-weight: bold;\"";
        html += " onclick=\"pagecontrol_tabclick(" + to_string(number) + "," + to_string(index) +
                ")\" href=\"#\">" + page->Caption + "</a>";
        if (index != count - 1)
            html += "&nbsp;|&nbsp;";
    }
    return html + "</div>";
}

std::string PageBox(TRenderContext& context, const TovPageControl& control, const TovTabSheet& page,
                    int index) {
    std::string html = "<div style=\"position: absolute; left: 0px; top: " +
                       to_string(EffectiveFontHeight(page) + 5) +
                       "px; width: " + to_string(control.Width) +
                       "px; height: " + to_string(control.Height - 20) +
                       "px; border-style: solid; border-width: 1px;";
    if (index != 0)
        html += "visibility: hidden; ";
    return html + "\">" + RenderChildren(context, page) + "</div>";
}

}  // namespace

std::string RenderGroup(TRenderContext& context, const TovGroup& group) {
    const std::string style_class = StyleClass(context.Page, group);
    // half lowers the frame so that the caption, drawn at group.Top, sits across its top border.
    // For example, a font height of 14 puts the frame at Top+9 and makes it Height-9 high.
    const int half = EffectiveFontHeight(group) / 2;
    const int height = EffectiveFontHeight(group);
    std::string html = "<div style=\"position: absolute; left: " + to_string(group.Left) +
                       "px; top: " + to_string(half + group.Top + 2) +
                       "px; width: " + to_string(group.Width) +
                       "px; height: " + to_string(group.Height - half - 2) +
                       "px; border-style: solid; border-width: 1px;\" class=" + style_class + ">";
    html += "<div style=\"position: absolute; left: 1px; top: " + to_string(half) +
            "px;width: " + to_string(group.Width - 4) +
            "px; height: " + to_string(group.Height - height - 4) + "px;\">" +
            RenderChildren(context, group) + "</div></div>";
    // The caption sits on the border line, over a white patch that hides the line behind it.
    return html + "<span style=\"position: absolute; left: " + to_string(group.Left + 8) +
           "px; top: " + to_string(group.Top) +
           "px; background-color: white; padding-left: 4px; padding-right: 4px;\" class=" +
           style_class + ">" + group.Caption + "</span>";
}

std::string RenderPageControl(TRenderContext& context, const TovPageControl& control) {
    const int number = context.Page.PageControlCount;
    std::string html = "<div id=pg" + to_string(number) +
                       " style=\"position: absolute; left: " + to_string(control.Left) +
                       "px; top: " + to_string(control.Top) +
                       "px; width: " + to_string(control.Width) +
                       "px; height: " + to_string(control.Height) + "px;\">";
    html += TabStrip(context, control, number);
    // Counted before the pages are written, so page controls inside them number on from here.
    ++context.Page.PageControlCount;
    for (int index = 0; index < control.Components.Count(); ++index) {
        const auto* page = dynamic_cast<const TovTabSheet*>(control.Components[index]);
        if (page && PageVisible(context, *page))
            html += PageBox(context, control, *page, index);
    }
    return html + "</div>";
}

}  // namespace pages::detail
