/*
 * Unit tests for the style-class helpers and the page URL builders. Each StyleText case runs
 * through one label, so a control's inherited font and optional background are checked against
 * exact strings. The form cases check that only the set font parts are written, with no
 * background. StyleClass cases check that classes are numbered by first appearance in one shared
 * list, which CssRules writes back in that order. The remaining tests cover label positions, the
 * font-height lookup up the parent chain, and how PageUrl and EditUrl add one query field per
 * level.
 */
#include "pages/styles.h"

#include <gtest/gtest.h>

#include "host/session.h"
#include "pages/page_url.h"

namespace pages {
namespace {

using forms::TovFont;

// Red is the lowest byte, so 0xFF there makes this rgb(255,0,0) in every expected string.
constexpr forms::TColor kRed = 0x0000FF;

TEST(StyleText, WritesFontsAndBackgrounds) {
    struct TCase {
        const char* Trace;
        TovFont Font;
        forms::TColor Background;
        const char* Expected;
    };
    // A color that is not a system color splits byte by byte from the low end: 0x00FF8000 gives
    // red 0x00, green 0x80 and blue 0xFF, hence rgb(0,128,255). Only the all-default font writes
    // the "font: inherit" shorthand. The other cases write separate family, size and color parts.
    // The high-bit system colors resolve through the server's fixed table, and their expected rgb
    // values come from it.
    const TCase cases[] = {
        {"default font",
         {},
         forms::kColorDefault,
         "font: inherit; color: inherit; text-decoration: inherit; "},
        {"red background",
         {},
         kRed,
         "font: inherit; color: inherit; text-decoration: inherit; "
         "background-color: rgb(255,0,0); "},
        {"bold and underline",
         {"", 0, forms::kColorDefault, 9},
         forms::kColorDefault,
         "font-family: inherit; font-size: inherit; color: inherit; font-weight: bold; "
         "text-decoration: underline ; "},
        {"strike-out",
         {"", 0, forms::kColorDefault, 4},
         forms::kColorDefault,
         "font-family: inherit; font-size: inherit; color: inherit; "
         "text-decoration: line-through; "},
        {"name, size and color, plain style",
         {"Arial", 14, 0x00FF8000, 0},
         forms::kColorDefault,
         "font-family: 'Arial'; font-size: 14px; color: rgb(0,128,255);"
         "font-style: normal; font-weight: normal; text-decoration: none;"},
        {"italic bold, both lines",
         {"", 0, forms::kColorDefault, 15},
         forms::kColorDefault,
         "font-family: inherit; font-size: inherit; color: inherit; font-style: italic; "
         "font-weight: bold; text-decoration: underline line-through; "},
        {"system colors",
         {"", 0, static_cast<forms::TColor>(0x80000008u), 0},
         static_cast<forms::TColor>(0x8000000Fu),
         "font-family: inherit; font-size: inherit; color: rgb(0,0,0);font-style: normal; "
         "font-weight: normal; text-decoration: none;background-color: rgb(240,240,240); "},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Trace);
        forms::TovLabel label;
        label.Font = item.Font;
        label.Color = item.Background;
        EXPECT_EQ(StyleText(label), item.Expected);
    }
}

TEST(StyleText, FormFontHoldsOnlyWhatIsSet) {
    forms::TovForm form;
    form.Color = kRed;  // a form's background is not part of its class
    // With the default font nothing is written at all, so the form's style text is empty.
    EXPECT_EQ(StyleText(form), "");
    form.Font = {"Tahoma", 12, kRed, forms::kFontItalic | forms::kFontUnderline};
    EXPECT_EQ(StyleText(form),
              "font-family: 'Tahoma'; font-size: 12px; color: rgb(255,0,0);"
              "font-style: italic; text-decoration: underline ; ");
}

TEST(StyleClass, EqualStylesShareOneClass) {
    std::vector<std::string> styles;
    forms::TovLabel first, second, red;
    red.Color = kRed;
    forms::TovForm form;
    // Second has the same text as first, so it reuses f0 without growing the list.
    EXPECT_EQ(StyleClass(styles, first), "f0");
    EXPECT_EQ(StyleClass(styles, red), "f1");
    EXPECT_EQ(StyleClass(styles, second), "f0");
    EXPECT_EQ(StyleClass(styles, form), "f2");  // an empty style is still a class
    // Each class appears once, in list order, and the empty form style becomes an empty rule.
    EXPECT_EQ(CssRules(styles),
              ".f0 {font: inherit; color: inherit; text-decoration: inherit; } "
              ".f1 {font: inherit; color: inherit; text-decoration: inherit; "
              "background-color: rgb(255,0,0); } .f2 {} ");
}

TEST(PositionCss, LeavesTheWidthToLabels) {
    forms::TovLabel label;
    forms::TovEdit edit;
    // Both components get the same geometry, so the only difference in the output is the label's
    // absent width.
    for (forms::TovComponent* component :
         {static_cast<forms::TovComponent*>(&label), static_cast<forms::TovComponent*>(&edit)}) {
        component->Left = 5;
        component->Top = 6;
        component->Width = 70;
        component->Height = 21;
    }
    EXPECT_EQ(PositionCss(label), "position: absolute; left: 5px; top: 6px; height: 21px; ");
    EXPECT_EQ(PositionCss(edit),
              "position: absolute; left: 5px; top: 6px; width: 70px; height: 21px; ");
}

TEST(EffectiveFontHeight, TakesTheNearestHeightUpTheTree) {
    forms::TovForm form;
    // Group and edit are references to the children just added, so later font changes on them are
    // seen by the lookup that starts from edit.
    auto& group =
        static_cast<forms::TovGroup&>(*form.AddChild(std::make_unique<forms::TovGroup>()));
    auto& edit = *group.AddChild(std::make_unique<forms::TovEdit>());
    // Nothing sets a height yet, so the fallback of 10 applies. Each later step sets a nearer
    // level, and that level wins.
    EXPECT_EQ(EffectiveFontHeight(edit), 10);
    form.Font.Height = 16;
    EXPECT_EQ(EffectiveFontHeight(edit), 16);
    group.Font.Height = 12;
    EXPECT_EQ(EffectiveFontHeight(edit), 12);
    edit.Font.Height = 9;
    EXPECT_EQ(EffectiveFontHeight(edit), 9);
}

TEST(PageUrl, AddsOneRequestFieldPerLevel) {
    host::TSession session;
    session.FormId = 3;
    session.Page = 2;
    session.RecId = 12;
    session.TableId = 7;
    session.Row = 40;
    // Levels at or below 0 give no query, and levels past 5 stop at row, so the level is clamped
    // at both ends.
    const std::pair<int, const char*> cases[] = {
        {-1, ""},
        {0, ""},
        {1, "?fm=3"},
        {2, "?fm=3&pg=2"},
        {3, "?fm=3&pg=2&rec=12"},
        {4, "?fm=3&pg=2&rec=12&tbl=7"},
        {5, "?fm=3&pg=2&rec=12&tbl=7&row=40"},
        {6, "?fm=3&pg=2&rec=12&tbl=7&row=40"},
    };
    for (const auto& [level, expected] : cases) {
        SCOPED_TRACE(level);
        EXPECT_EQ(PageUrl(session, level), expected);
    }
    EXPECT_EQ(EditUrl(session), "?fm=3&pg=2&rec=12&tbl=7&row=40");
    // With no table, EditUrl stops after rec instead of writing tbl and row.
    session.TableId = 0;
    EXPECT_EQ(EditUrl(session), "?fm=3&pg=2&rec=12");
}

}  // namespace
}  // namespace pages
