/*
 * Tests how lookup combo boxes, and combo boxes bound to another form, build their options from
 * table t7 of form 7 in a temporary database. The fixture registers form 7, with fields 1 and 2,
 * in the session's form manager. SourceBound places a control on the page's form, bound to form
 * 7's field 1 in drop-down-list style. The tests cover id-keyed and text-keyed option lists and
 * their order. They also cover the lookup's own filter combined with the role's record filter, a
 * current value outside the list, and the error box a broken filter produces.
 */
#include <gtest/gtest.h>

#include "db/testing/temp_database.h"
#include "pages/control_test_support.h"
#include "pages/controls.h"

namespace pages {
namespace {

using namespace forms;
using db::TFieldType;
using testing::Add;
using testing::TPageFixture;

constexpr const char* kPosition =
    "position: absolute; left: 10px; top: 20px; width: 100px; height: 21px; ";

// Form 7 "Cities" (City f1, Region f2) is the source of the lookups on form 3.
class LookupTest : public ::testing::Test {
protected:
    // Row 3's city holds markup characters, which show that option texts are escaped. Row 2's
    // lower-case city sorts after the capitalised ones in the expected lists.
    LookupTest()
        : database_(R"(
            create table t7 (id integer not null primary key, f1 varchar(100), f2 integer);
            insert into t7 values (1, 'Oslo', 1);
            insert into t7 values (2, 'bergen', 2);
            insert into t7 values (3, '<Tromsø>', 1);
            insert into t7 values (4, 'Alta', 3);
          )"),
          page_(database_.Engine()) {
        auto source = std::make_unique<TovForm>();
        source->Id = 7;
        Add<TovEdit>(*source, 1).FieldName = "City";
        Add<TovCalcEdit>(*source, 2).FieldName = "Region";
        page_.Session.FormManager->Forms.Add(std::move(source));
    }

    template <class T>
    T& SourceBound(int id) {
        auto& field = Add<T>(*page_.Form, id);
        field.SourceTId = 7;
        field.SourceFId = 1;
        // Drop-down-list style keeps a combo box from adding the hidden free-text box, so its HTML
        // ends at the closing select.
        field.Style = kComboStyleDropDownList;
        return field;
    }
    std::string Render(const TovComponent& component) {
        return RenderControl(page_.Context, component);
    }

    db::testing::TTempDatabase database_;
    TPageFixture page_;
};

TEST_F(LookupTest, LookupOffersTheSourceRecordsById) {
    const auto& lookup = SourceBound<TovLookupComboBox>(4);
    // Field f4 holds id 2, so the option with value 2 is the selected one.
    page_.SetRecord({{"f4", TFieldType::Integer, 2}});
    EXPECT_EQ(Render(lookup),
              std::string("<select class=f0 name=f4 style=\"") + kPosition +
                  "\" tabindex=0><option value=\"\"></value>"
                  "<option value=3>&lt;Tromsø&gt;</option>"  // "<" sorts before letters
                  "<option value=4>Alta</option><option value=1>Oslo</option>"
                  "<option value=2 selected>bergen</option></select>");
}

TEST_F(LookupTest, ComboBoxFromAnotherFormChoosesByText) {
    const auto& combo_box = SourceBound<TovComboBox>(5);
    const std::string head = std::string("<select class=f0 name=f5 style=\"") + kPosition +
                             "\" tabindex=0 id=f5><option value=\"\"></value>"
                             "<option value=\"&lt;Tromsø&gt;\">&lt;Tromsø&gt;</option>"
                             "<option value=\"Alta\">Alta</option>";
    // The text-keyed list matches the record's value ignoring case: BERGEN selects bergen, and no
    // extra option is added.
    page_.SetRecord({{"f5", TFieldType::String, "BERGEN"}});
    EXPECT_EQ(Render(combo_box), head +
                                     "<option value=\"Oslo\">Oslo</option>"
                                     "<option value=\"bergen\" selected>bergen</option></select>");
    // A value that matches no record is appended as its own selected option, after the table's
    // rows.
    page_.SetRecord({{"f5", TFieldType::String, "Paris"}});
    EXPECT_EQ(Render(combo_box), head +
                                     "<option value=\"Oslo\">Oslo</option>"
                                     "<option value=\"bergen\">bergen</option>"
                                     "<option value=\"Paris\" selected>Paris</option></select>");
}

TEST_F(LookupTest, LookupFilterAndRoleFilterBothLimitTheRecords) {
    auto& lookup = SourceBound<TovLookupComboBox>(4);
    // Region 1 or 2 keeps Oslo, bergen and Tromsø; Alta, in region 3, drops out.
    lookup.Filter = "[Region] = 1 | [Region] = 2";
    page_.SetRecord({{"f4", TFieldType::Integer, db::TValue::Null()}});
    const std::string filtered = EditLookupOptions(page_.Context, lookup, TLookupKey::ById);
    EXPECT_EQ(filtered,
              "<option value=\"\"></value><option value=3>&lt;Tromsø&gt;</option>"
              "<option value=1>Oslo</option><option value=2>bergen</option>");

    // A role filter that is not applied to lookups changes nothing.
    page_.SetRole(R"(<fright form="7" visible="1" selcond="[City] &lt;&gt; 'Oslo'"/>)");
    EXPECT_EQ(EditLookupOptions(page_.Context, lookup, TLookupKey::ById), filtered);

    // Applied, it holds for every record the lookup's own "or" lets through.
    page_.SetRole(R"(<fright form="7" visible="1" applyselcondtoobj="1" )"
                  R"(selcond="[City] &lt;&gt; 'Oslo'"/>)");
    // Both conditions now hold together: region 1 or 2, and not Oslo, leaves only Tromsø and
    // bergen.
    EXPECT_EQ(EditLookupOptions(page_.Context, lookup, TLookupKey::ById),
              "<option value=\"\"></value><option value=3>&lt;Tromsø&gt;</option>"
              "<option value=2>bergen</option>");
    // Without the lookup's filter only the role's condition remains, so Alta returns while Oslo
    // stays out.
    lookup.Filter.clear();
    EXPECT_EQ(EditLookupOptions(page_.Context, lookup, TLookupKey::ById),
              "<option value=\"\"></value><option value=3>&lt;Tromsø&gt;</option>"
              "<option value=4>Alta</option><option value=2>bergen</option>");
}

// The record's own choice outside the lookup's filter stays selected, so that saving the
// record does not clear it; a record the role may not see keeps its id but not its text.
TEST_F(LookupTest, ChoiceOutsideTheFilterIsKeptSelected) {
    auto& lookup = SourceBound<TovLookupComboBox>(4);
    lookup.Filter = "[Region] = 2";
    // Alta (id 4) is in region 3, outside the filter, yet it is appended as selected after the
    // filtered rows.
    page_.SetRecord({{"f4", TFieldType::Integer, db::TValue(4)}});
    EXPECT_EQ(EditLookupOptions(page_.Context, lookup, TLookupKey::ById),
              "<option value=\"\"></value><option value=2>bergen</option>"
              "<option value=4 selected>Alta</option>");

    page_.SetRole(R"(<fright form="7" visible="1" applyselcondtoobj="1" )"
                  R"(selcond="[City] &lt;&gt; 'Alta'"/>)");
    // Once the role hides Alta as well, the appended option shows the bare id 4 as its text.
    EXPECT_EQ(EditLookupOptions(page_.Context, lookup, TLookupKey::ById),
              "<option value=\"\"></value><option value=2>bergen</option>"
              "<option value=4 selected>4</option>");
}

TEST_F(LookupTest, BrokenFilterTurnsTheBoxIntoItsErrorMessage) {
    auto& lookup = SourceBound<TovLookupComboBox>(4);
    lookup.Filter = "[No such field] = 1";
    auto& combo_box = SourceBound<TovComboBox>(5);
    combo_box.Filter = lookup.Filter;
    page_.SetRecord({{"f4", TFieldType::Integer, 1}, {"f5", TFieldType::String, "x"}});
    // The lookup's error box carries the err class in quotes and the plain combo box's does not;
    // both keep the control's class, position and tab index.
    const struct {
        const TovComponent* Control;
        std::string Start;
    } cases[] = {
        {&lookup, std::string("<input type=text class=\"err f0\" style=\"") + kPosition +
                      "\" tabindex=0 value=\""},
        {&combo_box,
         std::string("<input type=text class=f0 style=\"") + kPosition + "\" tabindex=0 value=\""},
    };
    for (const auto& item : cases) {
        const std::string html = Render(*item.Control);
        SCOPED_TRACE(html);
        EXPECT_EQ(html.substr(0, item.Start.size()), item.Start);
        EXPECT_EQ(html.substr(html.size() - 2), "\">");
        // The message is whatever lies between the value's opening quote and the final quote and
        // bracket.
        const std::string message =
            html.substr(item.Start.size(), html.size() - 2 - item.Start.size());
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.find_first_of("<>\""), std::string::npos);  // escaped like a value
    }
}

}  // namespace
}  // namespace pages
