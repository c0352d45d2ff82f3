/*
 * Checks the query grammar against tables of cases. TFieldsRow gathers the ten request fields of a
 * session into one value, so each case states its whole expected state with designated
 * initializers and a mismatch prints every field. Each case starts from a fresh session, and one
 * test chains requests on a single session to show which fields a reset keeps.
 */
#include "host/query.h"

#include <gtest/gtest.h>

#include "host/session.h"

namespace host {
namespace {

// The request fields as one comparable row.
struct TFieldsRow {
    // The defaults are those of a session after a reset with an empty query: page 1, everything
    // else 0.
    int FormId = 0, Page = 1, RecId = 0, TableId = 0, Row = 0, FieldId = 0, ReportId = 0;
    int PrintIndex = 0, FilterIndex = 0, PresetIndex = 0;
    friend bool operator==(const TFieldsRow&, const TFieldsRow&) = default;
};

TFieldsRow FieldsOf(const TSession& s) {
    return {s.FormId,  s.Page,     s.RecId,      s.TableId,     s.Row,
            s.FieldId, s.ReportId, s.PrintIndex, s.FilterIndex, s.PresetIndex};
}

// Lets a failed comparison print the fields by their query names.
std::ostream& operator<<(std::ostream& out, const TFieldsRow& r) {
    return out << "fm=" << r.FormId << " pg=" << r.Page << " rec=" << r.RecId
               << " tbl=" << r.TableId << " row=" << r.Row << " field=" << r.FieldId
               << " rp=" << r.ReportId << " print=" << r.PrintIndex << " flt=" << r.FilterIndex
               << " preset=" << r.PresetIndex;
}

struct TParseCase {
    std::string_view Query;
    std::string_view Action;
    TFieldsRow Fields;
};

TEST(ParseQuery, FollowsThePositionalGrammar) {
    // The clamped page case shows 2147483647 becoming 50,000,000; "fm=3&rec=5" stops because "pg"
    // must come second; "fm=%33&pg=%2B2" shows that values are decoded before they are read as
    // numbers.
    const TParseCase cases[] = {
        {"", "", {}},
        {"fm=3", "fm", {.FormId = 3}},
        {"fm=3&pg=2", "pg", {.FormId = 3, .Page = 2}},
        {"fm=3&pg=0", "", {.FormId = 3}},                                 // a page below 1 stops
        {"fm=3&pg=2147483647", "pg", {.FormId = 3, .Page = 50'000'000}},  // past any end
        {"fm=x&pg=1", "", {}},              // no integer: stop at once
        {"fm=3&rec=5", "", {.FormId = 3}},  // "pg" must follow "fm"
        {"fm=3&pg=2&rec=5", "rec", {.FormId = 3, .Page = 2, .RecId = 5}},
        {"fm=3&pg=2&new", "new", {.FormId = 3, .Page = 2}},
        {"fm=3&pg=2&rec=5&post", "post", {.FormId = 3, .Page = 2, .RecId = 5}},
        {"fm=3&pg=2&rec=5&del", "del", {.FormId = 3, .Page = 2, .RecId = 5}},
        {"fm=3&pg=2&rec=5&print=1", "print", {.FormId = 3, .Page = 2, .RecId = 5, .PrintIndex = 1}},
        {"fm=3&pg=2&rec=5&fldl=8", "fldl", {.FormId = 3, .Page = 2, .RecId = 5, .FieldId = 8}},
        {"fm=3&pg=2&rec=5&tbl=7&row=9",
         "row",
         {.FormId = 3, .Page = 2, .RecId = 5, .TableId = 7, .Row = 9}},
        {"fm=3&pg=2&rec=5&tbl=7&new", "new", {.FormId = 3, .Page = 2, .RecId = 5, .TableId = 7}},
        {"fm=3&pg=2&rec=5&tbl=7&row=9&imgup=4",
         "imgup",
         {.FormId = 3, .Page = 2, .RecId = 5, .TableId = 7, .Row = 9, .FieldId = 4}},
        {"fm=3&pg=2&rec=5&tbl=7&row=9&del",
         "del",
         {.FormId = 3, .Page = 2, .RecId = 5, .TableId = 7, .Row = 9}},
        {"fm=3&pg=2&rec=5&tbl=7&row=9&print=1",
         "",  // no printing of a child row
         {.FormId = 3, .Page = 2, .RecId = 5, .TableId = 7, .Row = 9}},
        {"fm=3&pg=2&rec=5&tbl=7&row=9&post&extra",
         "extra",  // past the sixth: not examined
         {.FormId = 3, .Page = 2, .RecId = 5, .TableId = 7, .Row = 9}},
        {"fm=3&pg=1&flt=2", "flt", {.FormId = 3, .FilterIndex = 2}},
        {"fm=3&pg=1&fltok=2", "fltok", {.FormId = 3, .FilterIndex = 2}},
        {"fm=3&pg=1&fltpr=1", "fltpr", {.FormId = 3, .PresetIndex = 1}},
        {"fm=3&pg=1&sort", "sort", {.FormId = 3}},
        {"fm=3&pg=1&sortok", "sortok", {.FormId = 3}},
        {"fm=3&pg=1&sort=1", "", {.FormId = 3}},      // "sort" must be bare
        {"fm=3&pg=1&new&del", "del", {.FormId = 3}},  // after "new" nothing is examined
        {"rp=4", "rp", {.ReportId = 4}},
        {"rp=4&exec", "exec", {.ReportId = 4}},
        {"rp=4&pg=1", "", {.ReportId = 4}},
        {"logout", "logout", {}},
        {"login", "login", {}},
        {"logout&x", "", {}},                                // item 0 neither "fm" nor "rp"
        {"fm=%33&pg=%2B2", "pg", {.FormId = 3, .Page = 2}},  // values are decoded
        {"fm=-1", "fm", {.FormId = -1}},
    };
    // A fresh session for each case, so no field carries over from the case before.
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(c.Query);
        TSession session;
        EXPECT_EQ(ParseQuery(SplitQuery(c.Query), session), c.Action);
        EXPECT_EQ(FieldsOf(session), c.Fields);
    }
}

// The field id 4 from the first request is reset, but the print, filter and preset indexes of the
// earlier requests survive, and the last request adds only its report id.
TEST(ParseQuery, ResetsTheRequestFieldsButKeepsTheIndexes) {
    TSession session;
    ParseQuery(SplitQuery("fm=3&pg=2&rec=5&tbl=7&row=9&flup=4"), session);
    ParseQuery(SplitQuery("fm=3&pg=1&flt=6"), session);
    ParseQuery(SplitQuery("fm=3&pg=1&fltpr=2"), session);
    ParseQuery(SplitQuery("fm=3&pg=2&rec=5&print=1"), session);
    EXPECT_EQ(ParseQuery(SplitQuery("rp=8"), session), "rp");
    EXPECT_EQ(FieldsOf(session),
              (TFieldsRow{.ReportId = 8, .PrintIndex = 1, .FilterIndex = 6, .PresetIndex = 2}));
}

TEST(SplitQuery, KeepsOrderAndDecodes) {
    // "&&" yields an empty item, "%zz" stays undecoded and "=v" has an empty name.
    const std::vector<TQueryItem> items = SplitQuery("a=1&post&b=x%20y+z&&c=%zz&=v");
    const std::vector<TQueryItem> expected = {
        {"a", "1", "a=1"}, {"", "", "post"},      {"b", "x y z", "b=x y z"},
        {"", "", ""},      {"c", "%zz", "c=%zz"}, {"", "v", "=v"},
    };
    EXPECT_EQ(items, expected);
}

TEST(ReadInteger, AcceptsOnlyWholeDecimalNumbers) {
    const std::pair<std::string_view, std::optional<int>> cases[] = {
        {"12", 12},  {"-3", -3},   {"+4", 4},           {"007", 7},
        {"", {}},    {"1.5", {}},  {" 1", {}},          {"1 ", {}},
        {"+-1", {}}, {"0x10", {}}, {"99999999999", {}}, {"-", {}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadInteger(text), expected);
    }
}

}  // namespace
}  // namespace host
