/*
 * Converts component colours and fonts into CSS text. ColorRgb maps a colour value to RGB,
 * CssColor prints it, and the font functions build declarations from a font. StyleClass collects
 * each distinct style text of a page into a numbered class, and CssRules later writes those
 * classes in the same order. PositionCss and EffectiveFontHeight give a component's absolute
 * placement and the font height it inherits.
 */
#include "pages/styles.h"

#include <array>
#include <cstdint>

#include "host/html_show.h"

namespace pages {
namespace {

// The values of the system colors. A server has no desktop theme to ask, so these are fixed:
// the light theme most forms were designed against.
//   index  color                    rgb
//    0     scroll bar               200,200,200
//    1     desktop background       0,0,0
//    2     active caption           153,180,209
//    3     inactive caption         191,205,219
//    4     menu                     240,240,240
//    5     window                   255,255,255
//    6     window frame             100,100,100
//    7     menu text                0,0,0
//    8     window text              0,0,0
//    9     caption text             0,0,0
//   10     active border            180,180,180
//   11     inactive border          244,247,252
//   12     application workspace    171,171,171
//   13     highlight                0,120,215
//   14     highlight text           255,255,255
//   15     button face              240,240,240
//   16     button shadow            160,160,160
//   17     gray text                109,109,109
//   18     button text              0,0,0
//   19     inactive caption text    0,0,0
//   20     button highlight         255,255,255
//   21     3D dark shadow           105,105,105
//   22     3D light                 227,227,227
//   23     tooltip text             0,0,0
//   24     tooltip background       255,255,225
//   25     (unused)                 0,0,0
//   26     hot light                0,102,204
//   27     gradient active caption  185,209,234
//   28     gradient inactive caption 215,228,242
//   29     menu highlight           0,120,215
//   30     menu bar                 240,240,240
//   31     form                     240,240,240
// Any other index is black.
constexpr std::array<TRgb, 32> kSystemColors{{
    {200, 200, 200}, {0, 0, 0},       {153, 180, 209}, {191, 205, 219}, {240, 240, 240},
    {255, 255, 255}, {100, 100, 100}, {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
    {180, 180, 180}, {244, 247, 252}, {171, 171, 171}, {0, 120, 215},   {255, 255, 255},
    {240, 240, 240}, {160, 160, 160}, {109, 109, 109}, {0, 0, 0},       {0, 0, 0},
    {255, 255, 255}, {105, 105, 105}, {227, 227, 227}, {0, 0, 0},       {255, 255, 225},
    {0, 0, 0},       {0, 102, 204},   {185, 209, 234}, {215, 228, 242}, {0, 120, 215},
    {240, 240, 240}, {240, 240, 240},
}};

}  // namespace

TRgb ColorRgb(forms::TColor color) {
    const auto bits = static_cast<uint32_t>(color);
    // A top byte of 0x80 marks a system colour whose lower bits index the table above. 0x80000005
    // is the window colour 255,255,255, and an index past the table gives black.
    if ((bits & 0xFF000000u) == 0x80000000u) {
        const uint32_t index = bits & 0x00FFFFFFu;
        return index < kSystemColors.size() ? kSystemColors[index] : TRgb{};
    }
    // Otherwise the low byte is red, the next green and the next blue, and the top byte is
    // ignored: 0x0000FF gives 255,0,0.
    return {static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
            static_cast<int>((bits >> 16) & 0xFF)};
}

namespace {

std::string DecorationText(int style) {
    // Underline alone gives "text-decoration: underline ; ", both flags give "text-decoration:
    // underline line-through; ", and neither gives nothing.
    if ((style & (forms::kFontUnderline | forms::kFontStrikeOut)) == 0)
        return {};
    std::string text = "text-decoration: ";
    if (style & forms::kFontUnderline)
        text += "underline ";
    if (style & forms::kFontStrikeOut)
        text += "line-through";
    return text + "; ";
}

std::string ItalicBoldText(int style) {
    std::string text;
    if (style & forms::kFontItalic)
        text += "font-style: italic; ";
    if (style & forms::kFontBold)
        text += "font-weight: bold; ";
    return text;
}

}  // namespace

std::string CssColor(forms::TColor color) {
    const TRgb rgb = ColorRgb(color);
    return "rgb(" + std::to_string(rgb.Red) + "," + std::to_string(rgb.Green) + "," +
           std::to_string(rgb.Blue) + ")";
}

std::string FontStyleText(const forms::TovFont& font) {
    // A default font inherits everything from the enclosing element.
    if (font.IsDefault())
        return "font: inherit; color: inherit; text-decoration: inherit; ";
    std::string text = "font-family: ";
    text += font.Name.empty() ? "inherit; " : "'" + font.Name + "'; ";
    text += "font-size: ";
    text += font.Height > 0 ? std::to_string(font.Height) + "px; " : "inherit; ";
    text += "color: ";
    // The missing blank after the color's semicolon is kept: style texts are compared whole.
    text += font.Color != forms::kColorDefault ? CssColor(font.Color) + ";" : "inherit; ";
    // A font with no style bits resets italic, bold and decoration explicitly, so none of them
    // carries over from an enclosing element.
    if (font.Style == 0)
        return text + "font-style: normal; font-weight: normal; text-decoration: none;";
    return text + ItalicBoldText(font.Style) + DecorationText(font.Style);
}

// Unlike FontStyleText, only the properties the font sets are written, nothing is set to inherit
// or reset, and the result may be empty.
std::string FormFontStyleText(const forms::TovFont& font) {
    std::string text;
    if (!font.Name.empty())
        text += "font-family: '" + font.Name + "'; ";
    if (font.Height > 0)
        text += "font-size: " + std::to_string(font.Height) + "px; ";
    if (font.Color != forms::kColorDefault)
        text += "color: " + CssColor(font.Color) + ";";
    return text + ItalicBoldText(font.Style) + DecorationText(font.Style);
}

std::string StyleText(const forms::TovComponent& component) {
    // A form gets only its font, with no background colour.
    if (forms::Is<forms::TovForm>(&component))
        return FormFontStyleText(component.Font);
    std::string text = FontStyleText(component.Font);
    if (component.Color != forms::kColorDefault)
        text += "background-color: " + CssColor(component.Color) + "; ";
    return text;
}

// Equal style texts share one class, numbered by the index of the first identical text in styles,
// which is appended when new. Classes are thus numbered f0, f1, ... in order of first use, and the
// list must keep that order until CssRules writes it.
std::string StyleClass(std::vector<std::string>& styles, const forms::TovComponent& component) {
    const std::string text = StyleText(component);
    size_t index = 0;
    while (index < styles.size() && styles[index] != text)
        ++index;
    if (index == styles.size())
        styles.push_back(text);
    return "f" + std::to_string(index);
}

std::string StyleClass(host::THtmlShow& page, const forms::TovComponent& component) {
    return StyleClass(page.Styles, component);
}

// Rule n is written for class fn, matching the indices StyleClass handed out.
std::string CssRules(const std::vector<std::string>& styles) {
    std::string rules;
    for (size_t index = 0; index < styles.size(); ++index)
        rules += ".f" + std::to_string(index) + " {" + styles[index] + "} ";
    return rules;
}

std::string PositionCss(const forms::TovComponent& component) {
    std::string css = "position: absolute; left: " + std::to_string(component.Left) +
                      "px; top: " + std::to_string(component.Top) + "px; ";
    // Labels get no width, so their absolutely positioned box shrinks to the width of their text.
    if (!forms::Is<forms::TovLabel>(&component))
        css += "width: " + std::to_string(component.Width) + "px; ";
    return css + "height: " + std::to_string(component.Height) + "px; ";
}

int EffectiveFontHeight(const forms::TovComponent& component) {
    // Walks up the Parent chain to the first non-zero height, negative values included, and falls
    // back to 10 when no component sets one.
    for (const forms::TovComponent* item = &component; item; item = item->Parent) {
        if (item->Font.Height != 0)
            return item->Font.Height;
    }
    return 10;
}

}  // namespace pages
