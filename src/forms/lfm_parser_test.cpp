/*
 * Exercises TLfmParser end to end with three kinds of input: a full sample file covering every
 * class, small inline bodies for value conversions and enumerated names, and tables of texts that
 * must give no form, a syntax error code or a conversion message. ParseBody wraps lines in a form
 * so each case sees only its own properties, and Child casts a numbered child to the class the
 * test expects. The last tests bound the nesting depth, check that one parser carries on after a
 * failed text, and run every file of the odd-input directory.
 */
#include "forms/lfm_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "forms/form_walk.h"

namespace forms {
namespace {

// Test data is located next to this source file, so the tests do not depend on the working
// directory.
const std::filesystem::path kTestData = std::filesystem::path(__FILE__).parent_path() / "testdata";

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode hands the parser the file's bytes with no line-ending translation.
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

std::unique_ptr<TovForm> Parse(std::string_view text) {
    return TLfmParser().Parse(text);
}

// A form holding the given body lines.
std::unique_ptr<TovForm> ParseBody(const std::string& body) {
    // The body sits on its own lines between the header and the closing "end", so it may end with
    // a property or with a complete object.
    return Parse("object F: TovForm\n" + body + "\nend\n");
}

template <class T>
T& Child(const TovContainer& container, int index) {
    // The raw child pointer is checked by dynamic_cast, and a child of another class is reported
    // with its index.
    T* child = dynamic_cast<T*>(container.Components[index]);
    EXPECT_NE(child, nullptr) << "child " << index;
    return *child;
}

class AllClassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a freshly parsed form, and a failed parse stops the test before its body
        // runs.
        form_ = Parse(ReadFile(kTestData / "all_classes.lfm"));
        ASSERT_NE(form_, nullptr);
    }
    std::unique_ptr<TovForm> form_;
};

TEST_F(AllClassesTest, ReadsFormAndComponentProperties) {
    const TovForm& form = *form_;
    EXPECT_EQ(form.Name, "Orders");
    EXPECT_EQ(form.Left, 10);
    EXPECT_EQ(form.Top, 20);
    EXPECT_EQ(form.Width, 640);
    EXPECT_EQ(form.Height, 480);
    EXPECT_EQ(form.Color, static_cast<TColor>(0x8000000F));
    EXPECT_EQ(form.Font.Name, "Arial");
    EXPECT_EQ(form.Font.Height, 13);
    EXPECT_EQ(form.Font.Color, 0x00800000);
    // Font.Style is a bit set, so two styles read as the OR of their flags.
    EXPECT_EQ(form.Font.Style, kFontBold | kFontUnderline);
    EXPECT_EQ(form.Id, 3);
    EXPECT_EQ(form.PId, 0);
    EXPECT_EQ(form.FormCaption, "Заказы");
    EXPECT_EQ(form.CalcFields, (TStringList{"Total=[Qty]*[Price]", "Tax=[Total]*0.2"}));
    EXPECT_EQ(form.Templates, TStringList{"order.docx"});
    // Filter lines are kept as written, including "All=" with nothing after the sign.
    EXPECT_EQ(form.Filters, (TStringList{"Open=FILTER:x", "All="}));
    // Eighteen top-level children, which the tests below reach by index 0 to 17.
    EXPECT_EQ(form.Components.Count(), 18);
    // The top form has no parent, which is where RootForm stops.
    EXPECT_EQ(form.Parent, nullptr);
}

TEST_F(AllClassesTest, ReadsLabelAndEditKinds) {
    const auto& label = Child<TovLabel>(*form_, 0);
    EXPECT_EQ(label.Name, "lblTitle");
    EXPECT_EQ(label.Parent, form_.get());
    EXPECT_EQ(label.Caption, "It's a \r\ntitle");
    // The test requires LabelName to equal Caption, and LabelName is the name FindCalcLabel
    // compares.
    EXPECT_EQ(label.LabelName, label.Caption);
    EXPECT_EQ(label.Expression, "[Qty] + 1");
    EXPECT_EQ(label.Alignment, kAlignCenter);

    const auto& edit = Child<TovEdit>(*form_, 1);
    EXPECT_EQ(edit.TabOrder, 2);
    EXPECT_EQ(edit.Id, 5);
    EXPECT_EQ(edit.FieldName, "Name");
    EXPECT_EQ(edit.Expression, "UPPER([Name])");
    EXPECT_TRUE(edit.Required);

    const auto& calc = Child<TovCalcEdit>(*form_, 2);
    EXPECT_EQ(calc.Id, 6);
    EXPECT_FALSE(calc.Required);  // "true" in lower case is false
    EXPECT_EQ(calc.DefaultValue, "10");
    EXPECT_EQ(calc.Precission, 2);
    EXPECT_DOUBLE_EQ(calc.MinValue, -1.5);
    EXPECT_DOUBLE_EQ(calc.MaxValue, 1250.0);

    const auto& date = Child<TovDateEdit>(*form_, 3);
    EXPECT_TRUE(date.DateNow);
    EXPECT_EQ(date.Expression, "DATE");
    EXPECT_TRUE(date.Required);

    const auto& time = Child<TovTimeEdit>(*form_, 4);
    EXPECT_TRUE(time.CurTime);
    EXPECT_EQ(time.TimeFormat, kTimeFormatHHMMSS);
    EXPECT_EQ(time.Expression, "TIME");
    EXPECT_TRUE(time.Required);

    EXPECT_TRUE(Child<TovMemo>(*form_, 5).Required);
}

TEST_F(AllClassesTest, ReadsChoiceAndStorageFields) {
    const auto& check = Child<TovCheckBox>(*form_, 6);
    EXPECT_EQ(check.Caption, "Paid?");
    EXPECT_EQ(check.CheckedText, "yes");
    EXPECT_EQ(check.UnCheckedText, "no");

    const auto& combo = Child<TovComboBox>(*form_, 7);
    EXPECT_EQ(combo.Items, (TStringList{"retail", "wholesale"}));
    EXPECT_EQ(combo.Style, kComboStyleDropDownList);
    EXPECT_TRUE(combo.Required);
    // The quotes belong to the stored default value and are not stripped.
    EXPECT_EQ(combo.DefaultValue, "'retail'");

    const auto& lookup = Child<TovLookupComboBox>(*form_, 8);
    EXPECT_EQ(lookup.SourceTId, 7);
    EXPECT_EQ(lookup.SourceFId, 8);
    EXPECT_EQ(lookup.Filter, "[Active] = 1");
    EXPECT_EQ(lookup.Style, kComboStyleDropDown);

    const auto& object = Child<TovObjectField>(*form_, 9);
    EXPECT_EQ(object.ObjId, 12);
    EXPECT_EQ(object.FieldId, 10);

    EXPECT_EQ(Child<TovImage>(*form_, 10).Picture, std::string("\x89PNG\r\n\x1a\n", 8));

    const auto& photo = Child<TovDBImage>(*form_, 11);
    EXPECT_EQ(photo.StorageType, kStorageInFolder);
    EXPECT_EQ(photo.StorageFolder, "photos");
    EXPECT_EQ(photo.ThumbSize, 64);

    const auto& file = Child<TovFile>(*form_, 12);
    EXPECT_EQ(file.StorageType, kStorageLink);
    EXPECT_EQ(file.StorageFolder, "docs");

    const auto& shape = Child<TovShape>(*form_, 13);
    EXPECT_EQ(shape.Brush.Color, 0x0000FFFF);
    EXPECT_EQ(shape.Pen.Color, 255);
    EXPECT_EQ(shape.Pen.Style, TPenStyle::DashDot);
    EXPECT_EQ(shape.Pen.Width, 3);
    EXPECT_EQ(shape.Shape, TShapeKind::Circle);

    const auto& counter = Child<TovCounter>(*form_, 14);
    EXPECT_TRUE(counter.ReadOnly);
    EXPECT_TRUE(counter.Required);
}

TEST_F(AllClassesTest, ReadsContainersAndGrids) {
    const auto& group = Child<TovGroup>(*form_, 15);
    EXPECT_EQ(group.Caption, "Main");
    const auto& pages = Child<TovPageControl>(group, 0);
    EXPECT_EQ(pages.Parent, &group);
    const auto& sheet = Child<TovTabSheet>(pages, 0);
    EXPECT_EQ(sheet.Caption, "First");
    EXPECT_EQ(sheet.Parent, &pages);
    // RootForm climbs from the sheet through the page control and the group to the form.
    EXPECT_EQ(RootForm(sheet), form_.get());

    const auto& grid = Child<TovGrid>(*form_, 16);
    ASSERT_EQ(grid.Columns.Count(), 2);
    EXPECT_EQ(grid.Columns[0]->FieldId, 5);
    EXPECT_EQ(grid.Columns[0]->Width, 120);
    EXPECT_EQ(grid.Columns[0]->Caption, "Name");
    EXPECT_TRUE(grid.Columns[0]->Visible);
    EXPECT_EQ(grid.Columns[1]->FieldId, 12);  // hidden, width stays 0
    EXPECT_EQ(grid.Columns[1]->Width, 0);
    EXPECT_FALSE(grid.Columns[1]->Visible);
    ASSERT_EQ(grid.SortCols.Count(), 2);
    // Entries keep their stored order; they are not sorted by column.
    EXPECT_EQ(grid.SortCols[0]->ColumnIndex, 1);
    EXPECT_FALSE(grid.SortCols[0]->Desc);
    EXPECT_EQ(grid.SortCols[1]->ColumnIndex, 0);
    EXPECT_TRUE(grid.SortCols[1]->Desc);

    const auto& query_grid = Child<TovQueryGrid>(*form_, 17);
    EXPECT_EQ(query_grid.Id, 4);
    ASSERT_EQ(query_grid.Columns.Count(), 1);
    // A '>' inside a quoted caption does not end the collection of columns.
    EXPECT_EQ(query_grid.Columns[0]->Caption, ">");
}

TEST(LfmParser, DefaultsOfAnEmptyComponent) {
    // Neither object has a "name:" header, so both get an empty Name, and every value checked is a
    // class default.
    const auto form = ParseBody("object TovShape end object TovLabel end");
    ASSERT_NE(form, nullptr);
    const auto& shape = Child<TovShape>(*form, 0);
    EXPECT_EQ(shape.Name, "");
    EXPECT_EQ(shape.Color, kColorDefault);
    EXPECT_TRUE(shape.Font.IsDefault());
    EXPECT_EQ(shape.Pen.Color, 0x000A0A0A);
    EXPECT_EQ(shape.Pen.Width, 1);
    EXPECT_EQ(shape.Brush.Color, 0x00FFFFFF);
    EXPECT_EQ(Child<TovLabel>(*form, 1).Alignment, kAlignLeft);
}

TEST(LfmParser, ReadsValueConversions) {
    // Named colors map to fixed values, and plain decimal numbers, negative ones included, are
    // taken as they stand.
    const std::pair<std::string, TColor> colors[] = {
        {"clred", 0x000000FF},  // names ignore ASCII case
        {"clHotLight", static_cast<TColor>(0x8000001A)},
        {"clHighlightedText", -14},
        {"clNormalForeground", -33},
        {"clDisabledText", -71},
        {"clActiveHighlight", -109},
        {"clNone", kColorNone},
        {"-16777201", -16777201},
        {"16711680", 0x00FF0000},
    };
    for (const auto& [text, expected] : colors) {
        SCOPED_TRACE(text);
        const auto form = ParseBody("Color = " + text);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Color, expected);
    }
    // Unknown style names and spaces around commas are ignored, and "[]" sets no flag.
    const std::pair<std::string, int> styles[] = {
        {"[]", 0},
        {"[fsItalic]", kFontItalic},
        {"[fsStrikeOut,fsUnknown ,  fsBold]", kFontStrikeOut | kFontBold},
    };
    for (const auto& [text, expected] : styles) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseBody("Font.Style = " + text)->Font.Style, expected);
    }
}

TEST(LfmParser, ReadsEnumeratedNames) {
    // Several assignments may share one line; in a, the later unknown Pen.Style leaves psClear in
    // place.
    const auto form = ParseBody(
        "object a: TovShape Pen.Style = psClear Pen.Style = psNoSuch Shape = stTriangle end\n"
        "object b: TovShape Shape = stOther end\n"
        "object c: TovLabel Alignment = taRightJustify end\n"
        "object d: TovLabel Alignment = taLeftJustify end\n"
        "object e: TovTimeEdit TimeFormat = ttHHMM end\n"
        "object f: TovTimeEdit TimeFormat = ttOther end\n"
        "object g: TovComboBox Style = csSimple end");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Child<TovShape>(*form, 0).Pen.Style, TPenStyle::Clear);  // unknown keeps it
    EXPECT_EQ(Child<TovShape>(*form, 0).Shape, TShapeKind::Triangle);
    // An unknown shape name leaves the default Rectangle.
    EXPECT_EQ(Child<TovShape>(*form, 1).Shape, TShapeKind::Rectangle);
    EXPECT_EQ(Child<TovLabel>(*form, 2).Alignment, kAlignRight);
    EXPECT_EQ(Child<TovLabel>(*form, 3).Alignment, kAlignLeft);
    EXPECT_EQ(Child<TovTimeEdit>(*form, 4).TimeFormat, kTimeFormatHHMM);
    // An unknown time format ends as kTimeFormatHH.
    EXPECT_EQ(Child<TovTimeEdit>(*form, 5).TimeFormat, kTimeFormatHH);
    // csSimple ends as kComboStyleDropDown.
    EXPECT_EQ(Child<TovComboBox>(*form, 6).Style, kComboStyleDropDown);
}

TEST(LfmParser, HeadersAndClassNames) {
    auto form = Parse("object tovform\nend");  // class names ignore case
    ASSERT_NE(form, nullptr);
    // Without a name before the class, Name stays empty.
    EXPECT_EQ(form->Name, "");
    // The stored name TovGroupBox creates a TovGroup in any letter case, and an object inside it
    // becomes its child.
    form = ParseBody("object x: TOVGROUPBOX object TovEdit Id = 4 end end");
    ASSERT_NE(form, nullptr);
    const auto& group = Child<TovGroup>(*form, 0);
    EXPECT_EQ(group.Name, "x");
    EXPECT_EQ(Child<TovEdit>(group, 0).Id, 4);
}

TEST(LfmParser, GivesNoFormWithoutError) {
    // Each text gives nullptr without throwing: empty or blank input, a first word that is not
    // exactly "object", or a top object that is not a form.
    const char* texts[] = {
        "",
        "   \r\n",
        "Object F: TovForm end",  // keywords are case-sensitive
        "objects",
        "object L: TovLabel end",  // the top object is not a form
        "inherited F: TovForm end",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Parse(text), nullptr);
    }
}

TEST(LfmParser, SkipsUnknownPropertiesWithTheirValues) {
    const auto form = ParseBody(
        "Unknown = 5\n"
        "Items.Strings = ('a' 'b')\n"  // known only to combo boxes
        "Other.Strings = (\n  'x'\n  ')'\n)\n"
        "Collection = <\n  item\n    Caption = '>'\n  end>\n"
        "Icon.Data = {00FF}\n"
        "Caption = 'forms have no caption'\n"
        "Id = 9");
    // Reading Id 9 after all the others shows the reader resumes after every skipped value:
    // parenthesized lists, a ')' inside a quoted item, a collection with a '>' inside a string,
    // and a braced value.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Id, 9);
}

TEST(LfmParser, KnownListWithoutItsBracketAssignsNothing) {
    // A known list property given a plain string is passed over without an error, leaves Filters
    // empty, and the next property is still read.
    const auto form = ParseBody("Filters.Strings = 'x'\nId = 2");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Filters.empty());
    EXPECT_EQ(form->Id, 2);
}

TEST(LfmParser, RaisesSyntaxErrorsWithCodes) {
    // Each code appears at least once: kUnknownToken for a non-identifier where a name or class
    // belongs or a non-string in a known list, kUnknownObject for an unknown class at any level,
    // kUnexpectedEof when the text ends inside an object or value, and kAssignmentExpected when a
    // property name lacks '='.
    const std::pair<std::string, int> cases[] = {
        {"object 5 end", ELfmParserError::kUnknownToken},
        {"object F: 'TovForm' end", ELfmParserError::kUnknownToken},
        {"object F: TovThing end", ELfmParserError::kUnknownObject},
        {"object F: TovForm object x: TovWidget end end", ELfmParserError::kUnknownObject},
        {"object F: TovForm", ELfmParserError::kUnexpectedEof},
        {"object F: TovForm Id", ELfmParserError::kUnexpectedEof},
        {"object F: TovForm Id =", ELfmParserError::kUnexpectedEof},
        {"object F: TovForm Unknown = ( 'a'", ELfmParserError::kUnexpectedEof},
        {"object F: TovForm Unknown = < item", ELfmParserError::kUnexpectedEof},
        {"object F: TovForm Filters.Strings = ( 'a'\n 5 )", ELfmParserError::kUnknownToken},
        {"object F: TovForm object G: TovGrid Columns = < item Tag 5 end > end end",
         ELfmParserError::kAssignmentExpected},
        {"object F: TovForm Id : 5 end", ELfmParserError::kAssignmentExpected},
        {"object F: TovForm inherited G: TovEdit end end", ELfmParserError::kAssignmentExpected},
        {"object F: TovForm 'end'\n end", ELfmParserError::kAssignmentExpected},
    };
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        // An EConvertError or any other exception escapes this try and fails the test.
        try {
            Parse(text);
            ADD_FAILURE() << "no error";
        } catch (const ELfmParserError& error) {
            EXPECT_EQ(error.ErrorCode, code);
        }
    }
}

TEST(LfmParser, ErrorMessagesCarryNoPosition) {
    try {
        Parse("object F: TovForm object x: TovWidget end end");
        FAIL();
    } catch (const ELfmParserError& error) {
        // The message is just the text for the code, with no line or column added.
        EXPECT_STREQ(error.what(), "Unknown object");
    }
}

TEST(LfmParser, RaisesConversionErrorsNamingTheValue) {
    // Each message quotes the offending text: "$" is a token of its own, so hexadecimal values
    // fail on it; 2147483648 is one past the largest 32-bit int; and a SortCols entry without ';'
    // fails as a whole.
    const std::pair<std::string, std::string> cases[] = {
        {"Left = '1x'", "'1x' is not a valid integer value"},
        {"Left = 1e", "'1e' is not a valid integer value"},
        {"Left = $10", "'$' is not a valid integer value"},  // "$" is a token of its own
        {"Color = $000000FF", "'$' is not a valid integer value"},
        {"Color = clNoSuchColor", "'clNoSuchColor' is not a valid integer value"},
        {"Id = 2147483648", "'2147483648' is not a valid integer value"},
        {"object g: TovGrid SortCols = '3'\n end", "'3' is not a valid integer value"},
        {"object g: TovGrid SortCols = 'x;1'\n end", "'x' is not a valid integer value"},
        {"object c: TovCalcEdit MinValue = 1.5.5 end",
         "'1.5.5' is not a valid floating point value"},
        {"object c: TovCalcEdit MaxValue = nan end", "'nan' is not a valid floating point value"},
    };
    for (const auto& [body, message] : cases) {
        SCOPED_TRACE(body);
        try {
            ParseBody(body);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(LfmParser, SortColsEntries) {
    // Entries are "column;desc" separated by '|', with desc 1 meaning descending; an empty text
    // gives no entries, an empty desc reads as false, and a trailing '|' adds nothing.
    const std::pair<std::string, std::vector<std::pair<int, bool>>> cases[] = {
        {"'3;0|5;1'", {{3, false}, {5, true}}},
        {"''", {}},
        {"'2;'", {{2, false}}},
        {"'2;1|'", {{2, true}}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const auto form = ParseBody("object g: TovGrid SortCols = " + text + "\n end");
        const auto& sort_cols = Child<TovGrid>(*form, 0).SortCols;
        std::vector<std::pair<int, bool>> actual;
        for (const auto& entry : sort_cols)
            actual.emplace_back(entry->ColumnIndex, entry->Desc);
        EXPECT_EQ(actual, expected);
    }
}

TEST(LfmParser, ObjectInsideANonContainerIsDropped) {
    // The edit sits inside a label, which is not a container, and the Caption after it must still
    // reach the label.
    const auto form =
        ParseBody("object L: TovLabel\nobject TovEdit Id = 4 end\nCaption = 'x'\nend");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Components.Count(), 1);
    EXPECT_EQ(Child<TovLabel>(*form, 0).Caption, "x");
    // No field exists anywhere, so the dropped edit was not attached to the form either.
    EXPECT_TRUE(GetFields(*form).empty());
}

TEST(LfmParser, DeepNestingEndsInAnError) {
    std::string text = "object F: TovForm\n";
    // 100000 levels are opened and never closed, so the error must come from the depth limit, long
    // before the end of input could give kUnexpectedEof.
    for (int level = 0; level < 100000; ++level)
        text += "object TovGroupBox\n";
    try {
        Parse(text);
        FAIL();
    } catch (const ELfmParserError& error) {
        EXPECT_EQ(error.ErrorCode, ELfmParserError::kNestedTooDeep);
    }
    std::string allowed = "object F: TovForm\n";
    // The form plus 63 group boxes makes exactly kMaxLfmDepth levels, the deepest accepted, closed
    // by as many ends.
    for (int level = 1; level < kMaxLfmDepth; ++level)
        allowed += "object TovGroupBox\n";
    for (int level = 0; level < kMaxLfmDepth; ++level)
        allowed += "end\n";
    EXPECT_NE(Parse(allowed), nullptr);
}

TEST(LfmParser, OneParserParsesTextsInTurn) {
    TLfmParser parser;
    // The failed text leaves nothing behind that changes the next Parse on the same parser.
    EXPECT_THROW(parser.Parse("object F: TovForm Id = "), ELfmParserError);
    const auto form = parser.Parse("object F: TovForm Id = 8 end");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Id, 8);
}

// Every odd input ends in a form, no form, or one of the parser's two errors.
TEST(LfmParser, OddInputsNeverCrash) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kTestData / "odd")) {
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        // Only the parser's two exception types are caught, so any other exception escapes and
        // fails the test.
        try {
            Parse(ReadFile(entry.path()));
        } catch (const ELfmParserError&) {
        } catch (const EConvertError&) {
        }
    }
    // Keeps an empty directory from letting the loop, and with it the test, pass without checking
    // anything.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace forms
