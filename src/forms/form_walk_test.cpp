/*
 * Checks the tree walks and field questions against forms built by TLfmParser, so every case also
 * goes through parsing. kNestedForm mixes containers, tab sheets, images and non-field components,
 * so one text pins down both the depth-first order of GetFields and the key order of
 * GetTabOrderFields. Other tests cover lookups by Id and by name, the per-class property getters,
 * and the column and sort-column lists of a grid.
 */
#include "forms/form_walk.h"

#include <gtest/gtest.h>

#include "forms/lfm_parser.h"

namespace forms {
namespace {

std::unique_ptr<TovForm> Parse(std::string_view text) {
    auto form = TLfmParser().Parse(text);
    // EXPECT_NE is non-fatal: a failed parse is reported, and the null form is still returned to
    // the caller.
    EXPECT_NE(form, nullptr);
    return form;
}

std::vector<int> Ids(const std::vector<TovField*>& fields) {
    std::vector<int> ids;
    for (const TovField* field : fields)
        ids.push_back(field->Id);
    return ids;
}

// Tab keys: e1 "003", e2 "001 000 001", e3 "001 000 000 005", e4 "001 001 000", e5 "010",
// e6 "002" (tab sheets count by their index, not their TabOrder); images last.
constexpr std::string_view kNestedForm = R"(
object F: TovForm
  Id = 1
  object img1: TovDBImage Id = 8 TabOrder = 0 end
  object e1: TovEdit Id = 1 TabOrder = 3 end
  object pc: TovPageControl
    TabOrder = 1
    object ts0: TovTabSheet
      TabOrder = 7
      object e2: TovEdit Id = 2 TabOrder = 1 end
      object g: TovGroupBox
        TabOrder = 0
        object e3: TovCalcEdit Id = 3 TabOrder = 5 end
      end
    end
    object ts1: TovTabSheet
      TabOrder = 0
      object e4: TovMemo Id = 4 TabOrder = 0 end
    end
  end
  object img2: TovDBImage Id = 9 end
  object e5: TovCounter Id = 5 TabOrder = 10 end
  object e6: TovDateEdit Id = 6 TabOrder = 2 end
  object lbl: TovLabel Caption = 'x'
           end
  object grid: TovGrid Id = 0 end
end
)";

TEST(FormWalk, GetFieldsIsDepthFirstInChildOrder) {
    const auto form = Parse(kNestedForm);
    // img1 (8) comes first, the nested fields 2, 3 and 4 appear where their page control stands,
    // and lbl, pc, the sheets and the grid are absent because they are not fields.
    EXPECT_EQ(Ids(GetFields(*form)), (std::vector<int>{8, 1, 2, 3, 4, 9, 5, 6}));
}

TEST(FormWalk, TabOrderUsesPaddedKeysSheetIndexesAndPutsImagesLast) {
    const auto form = Parse(kNestedForm);
    // e3 "001 000 000 005" sorts before e2 "001 000 001" because the comparison meets the third
    // group's differing digit first; the images 8 and 9 follow in the order they were found.
    EXPECT_EQ(Ids(GetTabOrderFields(*form)), (std::vector<int>{3, 2, 4, 6, 1, 5, 8, 9}));
}

TEST(FormWalk, TabOrderComparesNumbersOfEveryWidth) {
    // 10 must come after 9: keys are padded, not plain numbers written out.
    const auto form = Parse(R"(object F: TovForm
        object a: TovEdit Id = 1 TabOrder = 10 end
        object b: TovEdit Id = 2 TabOrder = 9 end
        object c: TovEdit Id = 3 TabOrder = 1000 end
        object d: TovEdit Id = 4 TabOrder = 100 end
      end)");
    // The padded keys "009", "010", "100" and "1000" sort as the numbers do, giving b, a, d, c.
    EXPECT_EQ(Ids(GetTabOrderFields(*form)), (std::vector<int>{2, 1, 4, 3}));
}

TEST(FormWalk, FindsFieldsGridsAndLabels) {
    const auto form = Parse(R"(object F: TovForm
        object g: TovGroupBox
          object ts: TovPageControl object s: TovTabSheet
            object e: TovEdit Id = 7 FieldName = 'ИМЯ'
           end
          end end
        end
        object q: TovQueryGrid Id = 0 end
        object grid: TovGrid Id = 0 end
        object child: TovGrid Id = 5 end
        object l1: TovLabel Caption = 'Total'
           end
        object l2: TovLabel Caption = 'total'
           Expression = '1+1'
           end
      end)");
    TovField* field = FindField(*form, 7);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Name, "e");
    // An Id that no field has gives nullptr, not an error.
    EXPECT_EQ(FindField(*form, 8), nullptr);
    EXPECT_EQ(FindFieldByName(*form, "имя"), field);  // Cyrillic case folding
    EXPECT_EQ(FindFieldByName(*form, "им"), nullptr);
    EXPECT_EQ(RootForm(*field), form.get());

    EXPECT_EQ(FindGrid(*form, 0)->Name, "grid");  // never the query grid
    EXPECT_EQ(FindGrid(*form, 5)->Name, "child");
    // q, grid and child all count here, though FindGrid reaches only grid and child.
    EXPECT_EQ(GetGrids(*form).size(), 3u);

    EXPECT_EQ(FindCalcLabel(*form, "TOTAL")->Name, "l2");  // l1 has no expression
    EXPECT_EQ(FindCalcLabel(*form, "x"), nullptr);

    TFieldList list;
    // The stale entry shows that FillFieldList empties the list first; the form has a single
    // field, so exactly one entry remains.
    list.Add("stale", nullptr);
    FillFieldList(*form, list);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Text(0), "ИМЯ");
    EXPECT_EQ(list.Object(0), field);
}

TEST(FormWalk, QuestionsAskedOfFields) {
    const auto form = Parse(R"(object F: TovForm
        object a: TovEdit Expression = 'e'
           Required = True end
        object b: TovCalcEdit Expression = 'c'
           Required = True DefaultValue = '1'
           Precission = 3 end
        object c: TovDateEdit Expression = 'd'
           Required = True end
        object d: TovTimeEdit Expression = 't'
           Required = True TimeFormat = ttHHMM end
        object e: TovMemo Required = True end
        object f: TovCheckBox end
        object g: TovComboBox Required = True DefaultValue = 'x'
           end
        object h: TovLookupComboBox Required = True DefaultValue = 'y'
           end
        object i: TovObjectField end
        object j: TovDBImage end
        object k: TovFile end
        object l: TovCounter Required = True end
        object m: TovLabel Expression = 'l'
           end
        object n: TovCalcEdit Precission = 0 end
      end)");
    struct TAnswer {
        std::string expression;
        bool required;
        std::string default_value;
        bool filterable;
        std::string number_format;
    };
    // One row per child of the form in declaration order, a through n; the lookup combo box
    // answers like a combo box, and n shows that Precission 0 gives "0".
    const TAnswer expected[] = {
        {"e", true, "", true, ""},   {"c", true, "1", true, "0.000"}, {"d", true, "", true, ""},
        {"t", true, "", true, ""},   {"", true, "", true, ""},        {"", false, "", true, ""},
        {"", true, "x", true, ""},   {"", true, "y", true, ""},       {"", false, "", false, ""},
        {"", false, "", false, ""},  {"", false, "", false, ""},      {"", true, "", true, ""},
        {"l", false, "", false, ""}, {"", false, "", true, "0"},
    };
    // Rows are matched to children by index, so this keeps the table and the form text from
    // drifting apart.
    ASSERT_EQ(form->Components.Count(), static_cast<int>(std::size(expected)));
    for (int index = 0; index < form->Components.Count(); ++index) {
        const TovComponent& component = *form->Components[index];
        SCOPED_TRACE(component.Name);
        EXPECT_EQ(GetExpression(component), expected[index].expression);
        EXPECT_EQ(GetRequired(component), expected[index].required);
        EXPECT_EQ(GetDefaultValue(component), expected[index].default_value);
        EXPECT_EQ(IsFilterable(component), expected[index].filterable);
        EXPECT_EQ(NumberFormat(component), expected[index].number_format);
    }
    TovTimeEdit time;
    // Format values are assigned directly here rather than parsed from names.
    const std::pair<int, std::string> formats[] = {{0, "hh"}, {1, "hh:nn"}, {2, "hh:nn:ss"}};
    for (const auto& [format, text] : formats) {
        time.TimeFormat = format;
        EXPECT_EQ(TimeFormatText(time), text);
    }
}

TEST(FormWalk, ListOperations) {
    TovGrid grid;
    // Field id 4 appears twice so that FindByFieldId can be shown to return the first one, at
    // index 0.
    for (int field_id : {4, 6, 4}) {
        grid.Columns.Add(std::make_unique<TovColumn>())->FieldId = field_id;
    }
    EXPECT_EQ(grid.Columns.FindByFieldId(4), grid.Columns[0]);
    EXPECT_EQ(grid.Columns.FindByFieldId(5), nullptr);
    grid.SortCols.Add()->ColumnIndex = 2;
    grid.SortCols.Add()->ColumnIndex = 0;
    // Entries refer to columns by index; the entry for column 0 was added second, so its position
    // is 1.
    EXPECT_EQ(grid.SortCols.IndexOf(grid.SortCols.FindByColumn(0)), 1);
    EXPECT_EQ(grid.SortCols.FindByColumn(1), nullptr);
    grid.SortCols.Clear();
    // Clear leaves the list empty, with a Count of 0.
    EXPECT_EQ(grid.SortCols.Count(), 0);
}

}  // namespace
}  // namespace forms
