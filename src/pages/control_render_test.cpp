/*
 * Pins the exact HTML RenderControl writes for every field kind, for control rights, for group
 * boxes, for page controls and for grid hooks. Expected strings use {P} for the position CSS of a
 * component left at Add's defaults, expanded by WithPosition. The table-driven test builds each
 * case in its own TPageFixture, so records, errors and counters never carry from one case to the
 * next. The other tests share page_ and render several controls on it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "pages/control_test_support.h"
#include "pages/controls.h"

namespace pages {
namespace {

using namespace forms;
using db::TFieldType;
using testing::Add;
using testing::TPageFixture;

// Matches Add's default place: left 10, top 20, 100 by 21.
constexpr const char* kPosition =
    "position: absolute; left: 10px; top: 20px; width: 100px; height: 21px; ";

std::string WithPosition(std::string text) {
    // Searching again from the start after each replacement ends because kPosition holds no {P} of
    // its own.
    for (size_t at = text.find("{P}"); at != std::string::npos; at = text.find("{P}"))
        text.replace(at, 3, kPosition);
    return text;
}

class ControlRenderTest : public ::testing::Test {
protected:
    std::string Render(const TovComponent& component) {
        return RenderControl(page_.Context, component);
    }

    db::TDBEngine engine_;  // not connected: these pages have no lookups
    TPageFixture page_{engine_};
};

TEST_F(ControlRenderTest, WritesEveryFieldKind) {
    // Trace labels a failing case, Build sets up the page, and Expected is the whole HTML of the
    // form's first component.
    struct TCase {
        const char* Trace;
        std::function<void(TPageFixture&)> Build;
        std::string Expected;
    };
    const TCase cases[] = {
        {"label with two lines, right aligned",
         [](TPageFixture& page) {
             auto& label = Add<TovLabel>(*page.Form, 1);
             // The CR LF pair in the caption becomes a <br>.
             label.Caption = "One\r\nTwo";
             label.Alignment = kAlignRight;
         },
         "<span class=f0 style=\"position: absolute; left: 10px; top: 20px; height: 21px; "
         "text-align: right;\">One<br>Two</span>"},
        {"designed caption: markup kept",
         [](TPageFixture& page) { Add<TovLabel>(*page.Form, 1).Caption = "<b>Total</b>"; },
         "<span class=f0 style=\"position: absolute; left: 10px; top: 20px; height: 21px; "
         "\"><b>Total</b></span>"},
        {"calculated caption: a value from the record, escaped",
         [](TPageFixture& page) {
             auto& label = Add<TovLabel>(*page.Form, 1);
             label.Expression = "[Name]";
             // Setting an Expression makes the caption record data, so its markup is escaped while
             // the line break still becomes <br>.
             label.Caption = "<img src=x onerror=alert(1)>\r\nnext";
         },
         "<span class=f0 style=\"position: absolute; left: 10px; top: 20px; height: 21px; "
         "\">&lt;img src=x onerror=alert(1)&gt;<br>next</span>"},
        {"centred label",
         [](TPageFixture& page) { Add<TovLabel>(*page.Form, 1).Alignment = kAlignCenter; },
         "<span class=f0 style=\"position: absolute; left: 10px; top: 20px; height: 21px; "
         "text-align: center;\"></span>"},
        {"edit: markup escaped, ampersand kept, tab index from the tab order",
         [](TPageFixture& page) {
             // Being first in TabFields gives tabindex=1; the value's < and > are escaped but an
             // existing &amp; is left as it is.
             page.Page.TabFields.push_back(&Add<TovEdit>(*page.Form, 1));
             page.SetRecord({{"f1", TFieldType::String, "<b>bold</b>&amp;"}});
         },
         WithPosition("<input class=f0 name=f1 type=text value=\"&lt;b&gt;bold&lt;/b&gt;&amp;\" "
                      "style=\"{P}\" tabindex=1>")},
        {"calculated edit is read-only, null is empty",
         [](TPageFixture& page) {
             // An Expression makes the edit read-only, and a null value writes an empty value
             // attribute.
             Add<TovEdit>(*page.Form, 1).Expression = "[a] + 1";
             page.SetRecord({{"f1", TFieldType::String, db::TValue::Null()}});
         },
         WithPosition("<input class=f0 name=f1 type=text value=\"\" style=\"{P}\" tabindex=0 "
                      "readonly>")},
        {"number with its display format and a save error",
         [](TPageFixture& page) {
             Add<TovCalcEdit>(*page.Form, 2);
             page.SetRecord({{"f2", TFieldType::Float, 12.5}});
             // The column's display format writes 12.5 as 12.50.
             page.Page.Record->FieldByName("f2").DisplayFormat = "0.00";
             // An error tied to field 2 adds err to the class, which is then written in quotes.
             page.Session.Errors.push_back({"Wrong number", 2});
         },
         WithPosition("<input class=\"f0 err\" name=f2 type=text value=\"12.50\" style=\"{P}\" "
                      "tabindex=0>")},
        {"date",
         [](TPageFixture& page) {
             Add<TovDateEdit>(*page.Form, 3);
             page.SetRecord({{"f3", TFieldType::Date, db::TDateTime{45356}}});
             // The error names field 2, not 3, so this field's class is plain f0, though still
             // quoted.
             page.Session.Errors.push_back({"Another field", 2});
         },
         WithPosition("<input class=\"f0\" name=f3 type=text value=\"05.03.2024\" style=\"{P}\" "
                      "tabindex=0>")},
        {"time with its format",
         [](TPageFixture& page) {
             Add<TovTimeEdit>(*page.Form, 11).Expression = "Now";
             // Half a day, 0.5, is written as 12:00 under the hh:nn format; the Now expression
             // makes the box read-only.
             page.SetRecord({{"f11", TFieldType::Time, db::TDateTime{0.5}}});
             page.Page.Record->FieldByName("f11").DisplayFormat = "hh:nn";
         },
         WithPosition("<input class=\"f0\" name=f11 type=text value=\"12:00\" style=\"{P}\" "
                      "tabindex=0 readonly>")},
        {"memo",
         [](TPageFixture& page) {
             Add<TovMemo>(*page.Form, 4);
             page.SetRecord({{"f4", TFieldType::Memo, "a<b"}});
         },
         WithPosition("<textarea class=f0 name=f4 style=\"{P}\" tabindex=0>a&lt;b</textarea>")},
        {"check box holding 1",
         [](TPageFixture& page) {
             // A check box caption keeps its markup, and the value 1 ticks the box.
             Add<TovCheckBox>(*page.Form, 5).Caption = "<i>Paid</i>";
             page.SetRecord({{"f5", TFieldType::Smallint, 1}});
         },
         WithPosition("<span class=f0 style=\"{P}\"><input type=checkbox name=f5 value=\"1\" "
                      "checked tabindex=0><i>Paid</i></span>")},
        {"check box holding null",
         [](TPageFixture& page) {
             Add<TovCheckBox>(*page.Form, 5).Caption = "Paid";
             // Null leaves the box unticked, while its value attribute stays 1.
             page.SetRecord({{"f5", TFieldType::Smallint, db::TValue::Null()}});
         },
         WithPosition("<span class=f0 style=\"{P}\"><input type=checkbox name=f5 value=\"1\" "
                      "tabindex=0>Paid</span>")},
        {"combo box choosing its item without regard to case",
         [](TPageFixture& page) {
             auto& combo_box = Add<TovComboBox>(*page.Form, 6);
             combo_box.Style = kComboStyleDropDownList;
             // GRÜN selects Grün, so the match ignores case beyond ASCII; a drop-down list adds a
             // blank first option and no free-text helpers.
             combo_box.Items = {"Red", "Grün"};
             page.SetRecord({{"f6", TFieldType::String, "GRÜN"}});
         },
         WithPosition("<select class=f0 name=f6 style=\"{P}\" tabindex=0 id=f6>"
                      "<option value=\"\"></option><option value=\"Red\">Red</option>"
                      "<option value=\"Grün\" selected>Grün</option></select>")},
        {"free-text combo box with a value not among its items",
         [](TPageFixture& page) {
             // Without the drop-down list style, a value outside Items is added as its own
             // selected option, followed by a hidden text box and button. The box is 75 wide and
             // the 23-wide button starts at 87, so 75 + 2 + 23 spans the combo's 100 pixels.
             Add<TovComboBox>(*page.Form, 6).Items = {"Red"};
             page.SetRecord({{"f6", TFieldType::String, "Blue"}});
         },
         WithPosition("<select class=f0 name=f6 style=\"{P}\" tabindex=0 id=f6 "
                      "onchange=\"showedit(6)\"><option value=\"\"></option>"
                      "<option value=\"Red\">Red</option>"
                      "<option value=\"Blue\" selected>Blue</option></select>") +
             "<input type=text class=f0 style=\"position: absolute; left: 10px; top: 20px; "
             "width: 75px; height: 21px; visibility: hidden;\" id=f6t tabindex=0>"
             "<input type=button value=\"\" style=\"position: absolute; left: 87px; top: 20px; "
             "width: 23px; height: 21px; visibility: hidden;\" tabindex=0 "
             "onclick=\"showcbx(6)\" id=f6b>"},
        {"object field",
         [](TPageFixture& page) {
             Add<TovObjectField>(*page.Form, 8);
             page.SetRecord({{"f8", TFieldType::String, "Oslo"}});
         },
         WithPosition("<input class=f0 name=f8 type=text value=\"Oslo\" style=\"{P}\" "
                      "tabindex=0>")},
        {"read-only counter",
         [](TPageFixture& page) {
             // ReadOnly on the counter itself writes readonly with no space before the >, unlike
             // the rights lock below.
             Add<TovCounter>(*page.Form, 9).ReadOnly = true;
             page.SetRecord({{"f9", TFieldType::Integer, 7}});
         },
         WithPosition("<input class=f0 name=f9 type=text value=\"7\" style=\"{P}\" tabindex=0 "
                      "readonly>")},
        {"tab sheet outside a page control",
         [](TPageFixture& page) { Add<TovTabSheet>(*page.Form, 1); }, ""},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Trace);
        db::TDBEngine engine;
        // A fresh engine and fixture per case keep each case's record, errors and rights apart.
        TPageFixture page(engine);
        item.Build(page);
        EXPECT_EQ(RenderControl(page.Context, *page.Form->Components[0]), item.Expected);
    }
}

TEST_F(ControlRenderTest, ControlRightsHideOrLockControls) {
    // c1 is hidden, and c2 is visible but not editable.
    page_.SetRoleRights(
        "<cright name=\"c1\" visible=\"0\" editing=\"1\"/>"
        "<cright name=\"c2\" visible=\"1\" editing=\"0\"/>");
    auto& hidden = Add<TovCheckBox>(*page_.Form, 1);
    auto& memo = Add<TovMemo>(*page_.Form, 2);
    page_.SetRecord({{"f1", TFieldType::Integer, 1}, {"f2", TFieldType::String, "x"}});
    // The hidden check box becomes the bordered placeholder at its own position.
    EXPECT_EQ(Render(hidden), WithPosition("<div class=dummy style=\"border: 1px solid;{P}\">"
                                           "</div>"));
    EXPECT_EQ(Render(memo),
              WithPosition("<textarea class=f0 name=f2 style=\"{P}\" tabindex=0 readonly >x"
                           "</textarea>"));

    // The same lock on the kinds that write it differently.
    struct TCase {
        TovField* Field;
        const char* Expected;
    };
    auto& edit = Add<TovEdit>(*page_.Form, 3);
    auto& check_box = Add<TovCheckBox>(*page_.Form, 4);
    auto& combo_box = Add<TovComboBox>(*page_.Form, 5);
    auto& counter = Add<TovCounter>(*page_.Form, 6);
    // Rights are keyed by Name, so renaming all four to c2 puts them under the same read-only
    // right.
    for (TovField* field : {static_cast<TovField*>(&edit), static_cast<TovField*>(&check_box),
                            static_cast<TovField*>(&combo_box), static_cast<TovField*>(&counter)})
        field->Name = "c2";
    combo_box.Style = kComboStyleDropDownList;
    page_.SetRecord({{"f3", TFieldType::String, ""},
                     {"f4", TFieldType::Integer, 0},
                     {"f5", TFieldType::String, ""},
                     {"f6", TFieldType::Integer, 1}});
    // Edit and counter gain readonly, while check box and combo box gain disabled; the empty combo
    // value still leaves only the blank option.
    const TCase cases[] = {
        {&edit, "<input class=f0 name=f3 type=text value=\"\" style=\"{P}\" tabindex=0 readonly >"},
        {&check_box,
         "<span class=f0 style=\"{P}\"><input type=checkbox name=f4 value=\"1\" "
         "tabindex=0 disabled ></span>"},
        {&combo_box,
         "<select class=f0 name=f5 style=\"{P}\" tabindex=0 id=f5 disabled >"
         "<option value=\"\"></option></select>"},
        {&counter,
         "<input class=f0 name=f6 type=text value=\"1\" style=\"{P}\" tabindex=0 "
         "readonly >"},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Field->Id);
        EXPECT_EQ(Render(*item.Field), WithPosition(item.Expected));
    }
}

TEST_F(ControlRenderTest, GroupBoxHoldsItsChildrenUnderItsCaption) {
    auto& group = Add<TovGroup>(*page_.Form, 1, 10, 20, 200, 100);
    group.Caption = "Address";
    auto& label = Add<TovLabel>(group, 2, 4, 6, 50, 15);
    label.Caption = "City";
    // Color 0x0000FF is written as rgb(255,0,0), so the lowest byte is red; the coloured label
    // gets its own style class, f1.
    label.Color = 0x0000FF;
    Add<TovLabel>(group, 3, 4, 30, 50, 15).Caption = "Street";
    // The frame drops 7 pixels for the caption: top 20 + 7 = 27 and height 100 − 7 = 93. The inner
    // area is 200 − 4 = 196 wide and 93 − 7 = 86 high, and the caption sits at left 10 + 8 = 18 on
    // the original top 20.
    EXPECT_EQ(Render(group),
              "<div style=\"position: absolute; left: 10px; top: 27px; width: 200px; "
              "height: 93px; border-style: solid; border-width: 1px;\" class=f0>"
              "<div style=\"position: absolute; left: 1px; top: 5px;width: 196px; "
              "height: 86px;\">"
              "<span class=f1 style=\"position: absolute; left: 4px; top: 6px; height: 15px; "
              "\">City</span>"
              "<span class=f0 style=\"position: absolute; left: 4px; top: 30px; height: 15px; "
              "\">Street</span></div></div>"
              "<span style=\"position: absolute; left: 18px; top: 20px; background-color: white; "
              "padding-left: 4px; padding-right: 4px;\" class=f0>Address</span>");
    // Styles holds f0 for the inherited font and f1 for the coloured label, in the order they were
    // first used.
    EXPECT_EQ(CssRules(page_.Page.Styles),
              ".f0 {font: inherit; color: inherit; text-decoration: inherit; } "
              ".f1 {font: inherit; color: inherit; text-decoration: inherit; "
              "background-color: rgb(255,0,0); } ");
}

class PageControlTest : public ControlRenderTest {
protected:
    // Adds a page control with sheets A, B and C, each holding one label; ids run on from the
    // control's, so control 10 gets sheets c11, c13 and c15 and labels 12, 14 and 16.
    TovPageControl& AddPageControl(TovContainer& parent, int id) {
        auto& control = Add<TovPageControl>(parent, id, 0, 0, 200, 100);
        for (const char* caption : {"A", "B", "C"}) {
            auto& sheet = Add<TovTabSheet>(control, ++id);
            sheet.Caption = caption;
            Add<TovLabel>(sheet, ++id, 1, 2, 3, 4).Caption = caption;
        }
        return control;
    }

    // Sheets lie below the 15-pixel tab strip, and every sheet but the shown one carries
    // visibility: hidden.
    static std::string Sheet(const char* caption, bool shown) {
        return std::string(
                   "<div style=\"position: absolute; left: 0px; top: 15px; width: 200px; "
                   "height: 80px; border-style: solid; border-width: 1px;") +
               (shown ? "" : "visibility: hidden; ") +
               "\"><span class=f0 style=\"position: absolute; left: 1px; top: 2px; height: 4px; "
               "\">" +
               caption + "</span></div>";
    }
    // Only the tab at index 0 is highlighted and bold.
    static std::string Tab(int control, int index, const char* caption) {
        return std::string("<a class=f0") +
               (index == 0 ? " style=\"background-color: rgb(240,240,240); font-weight: bold;\""
                           : "") +
               " onclick=\"pagecontrol_tabclick(" + std::to_string(control) + "," +
               std::to_string(index) + ")\" href=\"#\">" + caption + "</a>";
    }
    // The outer div's id is pg followed by the control's number on the page.
    static std::string Head(int control) {
        return "<div id=pg" + std::to_string(control) +
               " style=\"position: absolute; left: 0px; top: 0px; width: 200px; height: 100px;\">"
               "<div style=\"position: absolute; left: 0px; top: 0px; width: 200px; "
               "height: 15px;\">";
    }
};

TEST_F(PageControlTest, WritesTabsAndPagesShowingTheFirst) {
    const std::string separator = "&nbsp;|&nbsp;";
    const std::string expected = Head(0) + Tab(0, 0, "A") + separator + Tab(0, 1, "B") + separator +
                                 Tab(0, 2, "C") + "</div>" + Sheet("A", true) + Sheet("B", false) +
                                 Sheet("C", false) + "</div>";
    EXPECT_EQ(Render(AddPageControl(*page_.Form, 10)), expected);
    EXPECT_EQ(page_.Page.PageControlCount, 1);
    // Numbers carry on across renders of the same page, so the second control is pg1 and its third
    // tab calls pagecontrol_tabclick(1,2).
    const std::string second = Render(AddPageControl(*page_.Form, 20));
    EXPECT_EQ(second.substr(0, 12), "<div id=pg1 ");
    EXPECT_NE(second.find("pagecontrol_tabclick(1,2)"), std::string::npos);
}

TEST_F(PageControlTest, LeavesOutPagesTheRoleMayNotSee) {
    page_.SetRoleRights("<cright name=\"c11\" visible=\"0\"/><cright name=\"c15\" visible=\"0\"/>");
    // B (c13) stays; A (c11) and C (c15) are hidden: A's tab is gone but its page is still
    // the one shown, and B keeps its separator since it is not the last child.
    const std::string expected =
        Head(0) + Tab(0, 1, "B") + "&nbsp;|&nbsp;" + "</div>" + Sheet("B", false) + "</div>";
    EXPECT_EQ(Render(AddPageControl(*page_.Form, 10)), expected);
}

TEST_F(PageControlTest, NumbersNestedPageControlsInTheOrderWritten) {
    auto& outer = AddPageControl(*page_.Form, 10);
    // Components[1] is sheet B, so the inner control sits on the outer control's second page.
    auto& inner = AddPageControl(static_cast<TovContainer&>(*outer.Components[1]), 30);
    const std::string html = Render(outer);
    // The outer control takes 0 before its sheets are written, so the inner one is numbered 1.
    EXPECT_NE(html.find("<div id=pg1 "), std::string::npos);
    EXPECT_NE(html.find("pagecontrol_tabclick(1,0)"), std::string::npos);
    EXPECT_EQ(page_.Page.PageControlCount, 2);
    (void)inner;
}

TEST_F(ControlRenderTest, GridsComeFromTheirHooks) {
    auto& grid = Add<TovGrid>(*page_.Form, 1);
    auto& query_grid = Add<TovQueryGrid>(*page_.Form, 2);
    // With no hooks set, both grids write nothing.
    EXPECT_EQ(RenderChildren(page_.Context, *page_.Form), "");
    page_.Context.GridHtml = [](TRenderContext&, const TovGrid& item) {
        return "<grid " + std::to_string(item.Width) + ">";
    };
    page_.Context.QueryGridHtml = [](TRenderContext&, const TovQueryGrid&) {
        return std::string("<report>");
    };
    // The width is set after the hook is installed; the hook reads the grid as it is at render
    // time, so 7 appears.
    grid.Width = 7;
    EXPECT_EQ(RenderChildren(page_.Context, *page_.Form), "<grid 7><report>");
    (void)query_grid;
}

}  // namespace
}  // namespace pages
