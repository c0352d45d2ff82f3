/*
 * Tests the filter and sort pages through their handlers. PageTest installs a form manager with
 * Products and People, an unrestricted user manager and session state pointing at form 3 and list
 * page 2. It also creates a temporary database of people and stub templates that just list their
 * placeholders. The HTML of value inputs, lookup options, stored rows, buttons and selectors is
 * compared exactly. The handlers are checked for what they store in the session or grid and for
 * refusing unknown, forbidden or malformed input.
 */
#include "filters/filter_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "db/testing/temp_database.h"
#include "filters/lookup_list.h"
#include "filters/sort_page.h"
#include "filters/test_forms.h"
#include "forms/form_manager.h"
#include "forms/form_walk.h"
#include "host/errors.h"
#include "host/html_show.h"
#include "host/http_text.h"
#include "host/request.h"
#include "host/session.h"
#include "support/folders.h"
#include "users/user_manager.h"

namespace filters {
namespace {

using testing::AddField;
using testing::MakeForm;

// Form 3 "Products": Name (text 12), Price (number 15), Day (date 17), Done (check box 19),
// Color (combo box 21 with its own items), Photo (image 23, not filterable); its list grid
// shows Name, Price and Day. Form 9 "People" is the source of the Owner lookup (20) and of the
// Maker combo box (24). The database holds the people; templates list their placeholders.
class PageTest : public ::testing::Test {
protected:
    PageTest() {
        auto form = MakeForm(3, "Products");
        AddField<forms::TovEdit>(*form, 12, "Name");
        AddField<forms::TovCalcEdit>(*form, 15, "Price");
        AddField<forms::TovDateEdit>(*form, 17, "Day");
        // Lower case on purpose: its place between "Day" and "Maker" in the selectors shows the
        // order is not plain byte order.
        AddField<forms::TovCheckBox>(*form, 19, "done");
        // Offers the records of table 9 by id and shows field 91, so its option values are ids.
        auto& owner = AddField<forms::TovLookupComboBox>(*form, 20, "Owner");
        owner.SourceTId = 9;
        owner.SourceFId = 91;
        // The quote in an item checks that option values and text are HTML-escaped.
        AddField<forms::TovComboBox>(*form, 21, "Color").Items = {"Red", "Green \"lime\""};
        AddField<forms::TovDBImage>(*form, 23, "Photo");
        // A combo box that takes its items from table 9 but, unlike the lookup, uses the text as
        // option value.
        auto& maker = AddField<forms::TovComboBox>(*form, 24, "Maker");
        maker.SourceTId = 9;
        maker.SourceFId = 91;
        // Grid columns in order 12, 15, 17, so sort column indexes 0, 1 and 2 stand for Name,
        // Price and Day.
        auto grid = std::make_unique<forms::TovGrid>();
        for (const int field_id : {12, 15, 17}) {
            auto column = std::make_unique<forms::TovColumn>();
            column->FieldId = field_id;
            grid->Columns.Add(std::move(column));
        }
        grid_ = grid.get();
        form->AddChild(std::move(grid));
        // Presets as "name=text"; PresetsReplaceTheFilter uses index 1.
        form->Filters = {"Open=FILTER:12|0|0|open;", "Cheap=FILTER:15|0|0| .. 10;"};
        auto people = MakeForm(9, "People");
        AddField<forms::TovEdit>(*people, 91, "Person");
        // Kept before the form's ownership moves to the form manager; stays valid as long as
        // session_ holds that manager.
        form_ = form.get();
        session_.FormManager = std::make_unique<forms::TFormManager>();
        session_.FormManager->Forms.Add(std::move(form));
        session_.FormManager->Forms.Add(std::move(people));
        session_.UserManager = std::make_unique<users::TovUserManager>();
        session_.InitFormData();
        session_.FormId = 3;
        // Page 2 makes ListUrl "?fm=3&pg=2" and lets the tests see PostFilter reset it to 1.
        session_.Page = 2;
        session_.FilterIndex = 3;
        page_.Session = &session_;
        page_.Request = &request_;
        // Templates are looked up under the application path, so it points at the temporary folder
        // where the stubs are written.
        support::SetAppPath(database_.Folder().string());
        std::filesystem::create_directory(database_.Folder() / "html");
        for (const char* name : {"filterform.html", "sortform.html"}) {
            // Each stub lists its placeholders between '|' characters, so a handler's result shows
            // in order what went into each.
            std::ofstream(database_.Folder() / "html" / name)
                << "[title]|[action]|[buttons]|[fields]|[content]";
        }
    }

    TFilterPageContext Context() { return {database_.Engine(), session_}; }
    // A reference, so tests can set the stored filter before a call and read what a handler stored
    // after it.
    std::string& StoredFilter() { return session_.FormDataList.FindFormData(3)->Filter; }
    void Post(host::TFields fields) { request_.ContentFields = std::move(fields); }

    // Ids are not in name order and one name holds angle brackets, to check sorting by name and
    // HTML escaping of option text.
    db::testing::TTempDatabase database_{R"(
        create table t9 (id integer not null primary key, f91 varchar(50));
        insert into t9 values (1, 'Zoe');
        insert into t9 values (2, 'Adam <admin>');
        insert into t9 values (3, 'Mia');
    )"};
    host::TSession session_;
    host::TRequest request_;
    host::THtmlShow page_;
    forms::TovForm* form_ = nullptr;
    forms::TovGrid* grid_ = nullptr;
};

TEST_F(PageTest, ValueInputsFollowTheFieldKind) {
    // Builds the input for field id with the given stored value and name suffix.
    const auto input = [this](int id, std::string_view value, std::string_view suffix) {
        return FilterValueInput(Context(), *forms::FindField(*form_, id), value, suffix);
    };
    // Values are HTML-escaped, and an empty value leaves out the value attribute.
    EXPECT_EQ(input(12, "a\"b", ""), "<input class=one name=f12 type=text value=\"a&quot;b\" >");
    EXPECT_EQ(input(12, "", "-1"), "<input class=one name=f12-1 type=text>");
    // A range value is split at its separator into the lower input f15-2 and the upper input
    // f15e-2.
    EXPECT_EQ(input(15, "1 .. ", "-2"),
              "<input class=two name=f15-2 type=text value=\"1\" >&nbsp;"
              "<input class=two name=f15e-2 type=text>");
    EXPECT_EQ(input(17, " .. 02.03.2024", ""),
              "<input class=two name=f17 type=text>&nbsp;"
              "<input class=two name=f17e type=text value=\"02.03.2024\" >");
    // A check box filters through a True/False select whose options are valued 1 and 0.
    EXPECT_EQ(input(19, "0", ""),
              "<select class=one name=f19><option value=\"\"></option><option value=1 >True"
              "</options><option value=0 selected>False</option></select>");
    // Lookup options are sorted by the shown name, valued by id and escaped; "2" selects Adam.
    EXPECT_EQ(input(20, "2", "-1"),
              "<select class=one name=f20-1><option value=\"\"></value>"
              "<option value=2 selected >Adam &lt;admin&gt;</option>"
              "<option value=3>Mia</option><option value=1>Zoe</option></select>");
    // The stored text picks an item regardless of letter case, "red" selecting "Red", and the
    // typed input then stays empty.
    EXPECT_EQ(input(21, "red", ""),
              "<select class=two name=f21><option value=\"\"></option>"
              "<option value=\"Red\" selected >Red</option>"
              "<option value=\"Green &quot;lime&quot;\">Green &quot;lime&quot;</option></select>"
              "&nbsp;<input class=two type=text  name=f21e>");
    // Text that matches no item goes into the typed input instead.
    EXPECT_EQ(input(21, "Blue", ""),
              "<select class=two name=f21><option value=\"\"></option>"
              "<option value=\"Red\">Red</option>"
              "<option value=\"Green &quot;lime&quot;\">Green &quot;lime&quot;</option></select>"
              "&nbsp;<input class=two type=text  value=\"Blue\"  name=f21e>");
    EXPECT_EQ(input(24, "mia", ""),
              "<select class=two name=f24><option value=\"\"></value>"
              "<option value=\"Adam &lt;admin&gt;\">Adam &lt;admin&gt;</option>"
              "<option value=\"Mia\" selected >Mia</option>"
              "<option value=\"Zoe\">Zoe</option></select>"
              "&nbsp;<input class=two type=text  name=f24e>");
    // Kinds that cannot be filtered yield no input.
    EXPECT_EQ(input(23, "x", ""), "");
}

TEST_F(PageTest, LookupOptionsFollowTheRoleFilterWhenItAppliesToLookups) {
    // Gives the user's role a selection condition on form 9 that is also applied to lookups.
    session_.UserManager->LoadDocuments(
        R"(<users><user id="1" roleid="2"/></users>)",
        R"(<roles><role id="2"><fright form="9" visible="1" selcond="[Person] # 'a'"
             applyselcondtoobj="1"/></role></roles>)");
    session_.UserManager->CurrentUserId = 1;
    const auto& owner = *dynamic_cast<forms::TovComboBox*>(forms::FindField(*form_, 20));
    // With that condition the lookup's options shrink to Zoe.
    EXPECT_EQ(LookupOptions(database_.Engine(), session_, owner, TOptionKey::ById, ""),
              "<option value=\"\"></value><option value=1>Zoe</option>");
    // The list query selects id and the source field, with the given where clause, ordered by the
    // source field.
    EXPECT_EQ(LookupListSql(owner, "t9.id>1"), "select id, f91 from t9 where t9.id>1 order by f91");
}

TEST_F(PageTest, FilterPageShowsTheStoredFilter) {
    // Field 99 is unknown and yields no row. Name has two values and Price three, so three columns
    // are counted and "fields" lists only 12 and 15.
    StoredFilter() = "FILTER:12|0|0|abc;; ~~ 99|0|0|gone; ~~ 15|1|1|1 .. 2;x .. ;y .. ;";
    const TFilterPageParts parts = FilterPageParts(Context(), *form_, StoredFilter(), "?fm=3&pg=2");
    EXPECT_EQ(parts.Buttons,
              "<input type=submit value=\"OK\">&nbsp;<input type=button value=\"Back\" "
              "onclick=\"location.href='?fm=3&pg=2'\">&nbsp;<input type=button value=\"Add value\" "
              "onclick=\"addValue()\">&nbsp;<input type=button value=\"Delete\" "
              "onclick=\"delValue()\">");
    EXPECT_EQ(parts.Fields,
              "<select onchange=\"fieldAdd(this)\"><option value=\"\"></option>"
              "<option value=21>Color</option><option value=17>Day</option>"
              "<option value=19>done</option><option value=24>Maker</option>"
              "<option value=12>Name</option><option value=20>Owner</option>"
              "<option value=15>Price</option></select>"
              "<input name=cnt value=3 style=\"display: none\">"
              "<input name=fields value=\"12 15 \" type=text style=\"display: none\">");
    const std::string head12 =
        "<tr><td><input type=button value=\"Delete\" onclick=\"fieldDel(this)\"></td>"
        "<td>Name</td><td><input type=checkbox name=not12 value=1 >Not</td>"
        "<td><input type=checkbox name=null12 value=1 >Null</td>";
    const std::string head15 =
        "<tr><td><input type=button value=\"Delete\" onclick=\"fieldDel(this)\"></td>"
        "<td>Price</td><td><input type=checkbox name=not15 value=1 checked>Not</td>"
        "<td><input type=checkbox name=null15 value=1 checked>Null</td>";
    // Only the first Price column has an upper bound ("2"); the others were stored with an empty
    // one.
    const auto range = [](std::string suffix, std::string from) {
        return "<td><input class=two name=f15" + suffix + " type=text value=\"" + from +
               "\" >&nbsp;<input class=two name=f15e" + suffix + " type=text" +
               (suffix.empty() ? " value=\"2\" " : "") + "></td>";
    };
    // A row has the value cells of the columns counted so far; the page's script pads them.
    EXPECT_EQ(parts.Content,
              "<colgroup><col><col><col><col><col width=250px><col width=250px>"
              "<col width=250px></colgroup>" +
                  head12 + "<td><input class=one name=f12 type=text value=\"abc\" ></td>" +
                  "<td><input class=one name=f12-1 type=text></td></tr>" + head15 + range("", "1") +
                  range("-1", "x") + range("-2", "y") + "</tr>");
    EXPECT_TRUE(
        parts.Controls.starts_with("<td id=f12><input class=one name=f12 type=text></td>"
                                   "<td id=f15><input class=two name=f15 type=text>"));
    EXPECT_TRUE(parts.Controls.ends_with(
        "<td id=del><input type=button value=\"Delete\" onclick=\"fieldDel(this)\"></td>"
        "<td id=not><input type=checkbox value=1>Not</td>"
        "<td id=null><input type=checkbox value=1>Null</td>"));
    // The image field is not filterable, so no control cell is made for it.
    EXPECT_EQ(parts.Controls.find("f23"), std::string::npos);
}

TEST_F(PageTest, FilterPageWithoutFilterHasOneValueColumn) {
    // Both texts read as no items, leaving no rows and the single starting column.
    for (const char* text : {"", "12|0|0|abc;"}) {  // no prefix: no filter
        SCOPED_TRACE(text);
        const TFilterPageParts parts = FilterPageParts(Context(), *form_, text, "?fm=3&pg=1");
        EXPECT_EQ(parts.Content, "<colgroup><col><col><col><col><col width=250px></colgroup>");
        EXPECT_TRUE(
            parts.Fields.ends_with("<input name=cnt value=1 style=\"display: none\">"
                                   "<input name=fields value=\"\" type=text "
                                   "style=\"display: none\">"));
    }
}

TEST_F(PageTest, ShowFilterPageFillsTheTemplate) {
    StoredFilter() = "FILTER:12|0|0|abc;";
    const std::string html = ShowFilterPage(page_, database_.Engine());
    // The stub template starts with the form caption, then the action: the list URL with fltok and
    // form 3.
    EXPECT_TRUE(html.starts_with("Products|?fm=3&pg=2&fltok=3|<input type=submit")) << html;
    EXPECT_NE(html.find("value=\"abc\""), std::string::npos);
}

TEST_F(PageTest, PostFilterStoresThePostedTable) {
    struct TCase {
        std::string_view Name;
        host::TFields Fields;
        std::string_view Stored;
    };
    // In "flags and ranges" column 2 of Price has an invalid lower bound and of Day no bounds, so
    // both store empty values, while "1 2 2024" is normalised. In "combo box text" Color falls
    // back to its typed text and Maker's selection wins over it. The huge count is capped at the
    // three posted fields.
    const TCase cases[] = {
        {"no count clears", {{"fields", "12 "}, {"f12", "abc"}}, ""},
        {"count 0 clears", {{"cnt", "0"}, {"fields", "12 "}, {"f12", "abc"}}, ""},
        {"no rows", {{"cnt", "1"}, {"fields", ""}}, "FILTER:"},
        {"text columns",
         {{"cnt", "3"}, {"fields", "12 "}, {"f12", "abc"}, {"f12-1", ""}, {"f12-2", ""}},
         "FILTER:12|0|0|abc;;;"},
        {"flags and ranges",
         {{"cnt", "2"},
          {"fields", "15 17 "},
          {"not15", "1"},
          {"null15", "1"},
          {"f15", "10"},
          {"f15e", "20"},
          {"f15-1", "x"},
          {"f15e-1", "5"},
          {"f17", "1 2 2024"},
          {"f17e", ""}},
         "FILTER:15|1|1|10 .. 20;; ~~ 17|0|0|01.02.2024 .. ;;"},
        {"combo box text",
         {{"cnt", "1"},
          {"fields", "21 24"},
          {"f21", ""},
          {"f21e", "Blue"},
          {"f24", "Mia"},
          {"f24e", "x"}},
         "FILTER:21|0|0|Blue; ~~ 24|0|0|Mia;"},
        {"unknown field", {{"cnt", "1"}, {"fields", "99 19 "}, {"f19", "1"}}, "FILTER:19|0|0|1;"},
        // One field per value column at least: a huge count cannot make a huge text.
        {"huge count",
         {{"cnt", "1000000000"}, {"fields", "19 "}, {"f19", "1"}},
         "FILTER:19|0|0|1;;;"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // Each case starts from an old filter and page 4, so every case shows its own clearing and
        // its page reset.
        StoredFilter() = "FILTER:12|0|0|old;";
        session_.Page = 4;
        Post(test.Fields);
        EXPECT_EQ(PostFilter(page_), host::RedirectPage("?fm=3"));
        EXPECT_EQ(StoredFilter(), test.Stored);
        EXPECT_EQ(session_.Page, 1);
    }
}

TEST_F(PageTest, PostFilterRefusesAMalformedFieldId) {
    // The malformed id "x" follows a valid one, so the post fails partway through.
    Post({{"cnt", "1"}, {"fields", "12 x "}, {"f12", "a"}});
    EXPECT_THROW(PostFilter(page_), host::EBadRequest);
}

TEST_F(PageTest, FilterPagesOfMissingOrForbiddenFormsAreNotFound) {
    // Form 77 does not exist, so showing and posting both fail before anything is built.
    session_.FilterIndex = 77;
    EXPECT_THROW(ShowFilterPage(page_, database_.Engine()), host::ENotFound);
    EXPECT_THROW(PostFilter(page_), host::ENotFound);
    // The role hides form 3, so the filter, sort and preset handlers all refuse it.
    session_.UserManager->LoadDocuments(R"(<users><user id="1" roleid="2"/></users>)",
                                        R"(<roles><role id="2"><fright form="3" visible="0"/>
                                           </role></roles>)");
    session_.UserManager->CurrentUserId = 1;
    session_.FilterIndex = 3;
    EXPECT_THROW(ShowFilterPage(page_, database_.Engine()), host::ENotFound);
    EXPECT_THROW(PostFilter(page_), host::ENotFound);
    EXPECT_THROW(ShowSortPage(page_), host::ENotFound);
    EXPECT_THROW(ApplyFilterPreset(page_), host::ENotFound);
}

TEST_F(PageTest, PresetsReplaceTheFilter) {
    // Index 1 is the "Cheap" preset; only the text after '=' is stored.
    session_.PresetIndex = 1;
    EXPECT_EQ(ApplyFilterPreset(page_), host::RedirectPage("?fm=3"));
    EXPECT_EQ(StoredFilter(), "FILTER:15|0|0| .. 10;");
    EXPECT_EQ(session_.Page, 1);
    // -1 and 2, the size of the list, both fall outside the presets.
    for (const int index : {-1, 2}) {
        session_.PresetIndex = index;
        EXPECT_THROW(ApplyFilterPreset(page_), host::ENotFound);
    }
}

// The posted table stored and shown again gives the same inputs back.
TEST_F(PageTest, PostedFilterShowsAgainAsPosted) {
    // Price's first column has only a lower bound and its second only an upper one, so each is
    // stored as a half-open range. The name values carry an apostrophe and a quote, which must
    // come back escaped only as HTML.
    Post({{"cnt", "2"},
          {"fields", "12 15 "},
          {"f12", "O'Brien"},
          {"f12-1", "x\"y"},
          {"not15", "1"},
          {"f15", "1.5"},
          {"f15e", ""},
          {"f15-1", ""},
          {"f15e-1", "9"}});
    PostFilter(page_);
    const std::string content = FilterPageParts(Context(), *form_, StoredFilter(), "").Content;
    for (const char* expected :
         {"name=f12 type=text value=\"O'Brien\" >", "name=f12-1 type=text value=\"x&quot;y\" >",
          "name=not15 value=1 checked>", "name=f15 type=text value=\"1.5\" >",
          "name=f15e-1 type=text value=\"9\" >"}) {
        EXPECT_NE(content.find(expected), std::string::npos) << expected;
    }
}

TEST_F(PageTest, SortPageShowsTheSortColumns) {
    // Sort columns point to grid column positions: index 1 is Price, index 0 is Name, and index 7
    // matches no column.
    grid_->SortCols.Add()->ColumnIndex = 1;
    grid_->SortCols[0]->Desc = true;
    grid_->SortCols.Add()->ColumnIndex = 0;
    grid_->SortCols.Add()->ColumnIndex = 7;  // no such column: not shown
    const TSortPageParts parts = SortPageParts(*form_, *grid_, "?fm=3&pg=2");
    EXPECT_EQ(parts.Buttons,
              "<input type=submit value=\"OK\">&nbsp;<input type=button value=\"Back\" "
              "onclick=\"location.href='?fm=3&pg=2'\">");
    EXPECT_EQ(parts.Controls,
              "<td id=del><input type=button value=\"Delete\" onclick=\"fieldDel(this)\"></td>"
              "<td id=desc><input type=checkbox value=1>Descending</td>");
    // Unlike the filter page, the sort page's "fields" input has no trailing space and there is no
    // cnt input.
    EXPECT_EQ(parts.Fields,
              "<select onchange=\"fieldAdd(this)\"><option value=\"\"></option>"
              "<option value=21>Color</option><option value=17>Day</option>"
              "<option value=19>done</option><option value=24>Maker</option>"
              "<option value=12>Name</option><option value=20>Owner</option>"
              "<option value=15>Price</option></select>"
              "<input name=fields value=\"15 12\" type=text style=\"display: none\">");
    EXPECT_EQ(parts.Content,
              "<colgroup><col><col><col></colgroup>"
              "<tr><td><input type=button value=\"Delete\" onclick=\"fieldDel(this)\"></td>"
              "<td id=f15>Price</td><td><input type=checkbox name=desc15 value=1 checked>"
              "Descending</td></tr>"
              "<tr><td><input type=button value=\"Delete\" onclick=\"fieldDel(this)\"></td>"
              "<td id=f12>Name</td><td><input type=checkbox name=desc12 value=1 >"
              "Descending</td></tr>");
    EXPECT_TRUE(ShowSortPage(page_).starts_with("Products|?fm=3&pg=2&sortok|"));
}

TEST_F(PageTest, PostSortReplacesTheSortColumns) {
    grid_->SortCols.Add()->ColumnIndex = 2;
    // Day and Name map to grid columns 2 and 0 in the posted order; desc<id> set to 1 makes a
    // column descending.
    Post({{"fields", "17 12 19 "}, {"desc12", "1"}, {"desc19", "1"}});
    EXPECT_EQ(PostSort(page_), host::RedirectPage("?fm=3&pg=2"));
    ASSERT_EQ(grid_->SortCols.Count(), 2);  // Done has no grid column
    EXPECT_EQ(grid_->SortCols[0]->ColumnIndex, 2);
    EXPECT_FALSE(grid_->SortCols[0]->Desc);
    EXPECT_EQ(grid_->SortCols[1]->ColumnIndex, 0);
    EXPECT_TRUE(grid_->SortCols[1]->Desc);
    // Unlike PostFilter, PostSort keeps the list's page.
    EXPECT_EQ(session_.Page, 2);

    // The malformed id fails before the grid is changed.
    Post({{"fields", "12 x"}});
    EXPECT_THROW(PostSort(page_), host::EBadRequest);
    EXPECT_EQ(grid_->SortCols.Count(), 2);  // left as it was

    // An empty list removes every sort column.
    Post({{"fields", ""}});
    PostSort(page_);
    EXPECT_TRUE(grid_->SortCols.Empty());
}

}  // namespace
}  // namespace filters
