#pragma once
// Style classes of rendered components. A component's font and background make a style
// text; equal texts share one CSS class "f" + index in the page's Styles list, and CssRules
// writes the list for the edit page's style sheet. Also the absolute position of a control.

#include <string>
#include <vector>

#include "forms/components.h"

namespace host {
class THtmlShow;
}

namespace pages {

struct TRgb {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    friend bool operator==(const TRgb&, const TRgb&) = default;
};
// A color's red, green and blue: a system color by the fixed table of this server, any other
// by its low three bytes (red lowest).
TRgb ColorRgb(forms::TColor color);

// "rgb(r,g,b)" of a color: a system color by the fixed table of this server, any other by
// its low three bytes (red lowest).
std::string CssColor(forms::TColor color);

// The style text of a font of a control (inheriting what is not set) and of a form's own font
// (only what is set; "" for an all-default font).
std::string FontStyleText(const forms::TovFont& font);
std::string FormFontStyleText(const forms::TovFont& font);
// The component's full style text: its font and, when it has one, its background color.
std::string StyleText(const forms::TovComponent& component);

// The class name ("f0", "f1", …) of the component, appending its style text to `styles`
// when it is new.
std::string StyleClass(std::vector<std::string>& styles, const forms::TovComponent& component);
std::string StyleClass(host::THtmlShow& page, const forms::TovComponent& component);

// ".f<i> {<text>} " for each style in order.
std::string CssRules(const std::vector<std::string>& styles);

// "position: absolute; left: Lpx; top: Tpx; width: Wpx; height: Hpx; " (no width for labels).
std::string PositionCss(const forms::TovComponent& component);

// The font height of the component, else of its nearest ancestor that sets one, else 10.
int EffectiveFontHeight(const forms::TovComponent& component);

}  // namespace pages
