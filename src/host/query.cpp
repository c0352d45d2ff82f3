/*
 * Turns a request's query string into the session's request fields and an action name. SplitQuery
 * cuts the text at "&" and decodes each item; ParseQuery resets the fields and runs a positional
 * grammar over the items. Item 0 picks a form (fm) or a report (rp); each later position is
 * examined only when the item before it has one particular name. An item that does not fit stops
 * the parsing and gives the empty action, leaving the fields already set. IsChangingAction and
 * LastActionOfTarget name actions the same way ParseQuery does.
 */
#include "host/query.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "host/session.h"

namespace host {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Decodes byte by byte: "%41" (three characters) becomes "A", while a "%" with fewer than two
// characters after it, or with a non-hex one such as "%zz", is kept as it is. A decoded "&" or "="
// never splits anything, because SplitQuery cuts the raw text before decoding.
std::string UrlDecode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            result += ' ';
            continue;
        }
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                result += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        result += c;
    }
    return result;
}

namespace {

// The items whose value is a field id; they may follow "rec=R" or "row=W".
constexpr std::array<std::string_view, 8> kFileActions = {"imgupfm", "imgvw", "imgclr", "imgup",
                                                          "flupfm",  "flup",  "fldl",   "flclr"};

bool IsFileAction(std::string_view name) {
    return std::find(kFileActions.begin(), kFileActions.end(), name) != kFileActions.end();
}

// An item with "=" never counts as bare, so "sort=1" does not match "sort".
bool IsBare(const TQueryItem& item, std::string_view text) {
    return item.Name.empty() && item.Item == text;
}

// The action an item names: a bare item's text, or the name of a "name=value" item.
std::string ActionOf(const TQueryItem& item) {
    // An item "=v" has an empty name, so its action is the whole text "=v".
    return item.Name.empty() ? item.Item : item.Name;
}

// What one position of the grammar did with its item.
enum class TStep { Accepted, Stop };

// Stores the item's integer value into `field`; a value that is no integer stops.
TStep SetInteger(const TQueryItem& item, int& field) {
    // On a value that is not an integer the field keeps its reset value.
    const std::optional<int> value = ReadInteger(item.Value);
    if (!value)
        return TStep::Stop;
    field = *value;
    return TStep::Accepted;
}

// Only "pg=N" with N of at least 1 may follow "fm", and only a bare "exec" may follow "rp". When
// item 0 is neither, any second item stops, so "logout&x" gives the empty action.
TStep ParseSecond(const TQueryItem& first, const TQueryItem& item, TSession& session) {
    if (first.Name == "fm") {
        if (item.Name != "pg")
            return TStep::Stop;
        const std::optional<int> page = ReadInteger(item.Value);
        if (!page || *page < 1)
            return TStep::Stop;
        // Past the end of any table, and small enough for the paging arithmetic (skip =
        // (page - 1) * 20 stays an int): a larger number shows the same empty page.
        constexpr int kLastPageNumber = 50'000'000;
        session.Page = std::min(*page, kLastPageNumber);
        return TStep::Accepted;
    }
    if (first.Name == "rp" && IsBare(item, "exec"))
        return TStep::Accepted;
    return TStep::Stop;
}

// Reached only when item 1 is "pg", which can follow only "fm". "flt" and "fltok" fill the same
// field.
TStep ParseThird(const TQueryItem& item, TSession& session) {
    if (item.Name == "rec")
        return SetInteger(item, session.RecId);
    if (item.Name == "flt" || item.Name == "fltok")
        return SetInteger(item, session.FilterIndex);
    if (item.Name == "fltpr")
        return SetInteger(item, session.PresetIndex);
    if (IsBare(item, "new") || IsBare(item, "sort") || IsBare(item, "sortok")) {
        return TStep::Accepted;
    }
    return TStep::Stop;
}

// The record operations that may follow "rec=R" (or "row=W" when `after_row`).
TStep ParseRecordOperation(const TQueryItem& item, TSession& session, bool after_row) {
    if (IsFileAction(item.Name))
        return SetInteger(item, session.FieldId);
    if (IsBare(item, "del") || IsBare(item, "post"))
        return TStep::Accepted;
    if (after_row)
        return TStep::Stop;
    if (item.Name == "tbl")
        return SetInteger(item, session.TableId);
    if (item.Name == "print")
        return SetInteger(item, session.PrintIndex);
    return TStep::Stop;
}

// Reached only after "tbl=T": either a row of that table or a bare "new".
TStep ParseFifth(const TQueryItem& item, TSession& session) {
    if (item.Name == "row")
        return SetInteger(item, session.Row);
    if (IsBare(item, "new"))
        return TStep::Accepted;
    return TStep::Stop;
}

// Runs the positions of the grammar; false when an item stopped the parsing.
bool ParseItems(const std::vector<TQueryItem>& items, TSession& session) {
    const TQueryItem& first = items[0];
    // "fm=x" stops before item 1 is looked at, so FormId keeps its reset value.
    if (first.Name == "fm" && SetInteger(first, session.FormId) == TStep::Stop)
        return false;
    if (first.Name == "rp" && SetInteger(first, session.ReportId) == TStep::Stop)
        return false;
    const std::size_t count = items.size();
    if (count > 1 && ParseSecond(first, items[1], session) == TStep::Stop)
        return false;
    if (count > 2 && items[1].Name == "pg" && ParseThird(items[2], session) == TStep::Stop) {
        return false;
    }
    if (count > 3 && items[2].Name == "rec" &&
        ParseRecordOperation(items[3], session, false) == TStep::Stop) {
        return false;
    }
    if (count > 4 && items[3].Name == "tbl" && ParseFifth(items[4], session) == TStep::Stop) {
        return false;
    }
    if (count > 5 && items[4].Name == "row" &&
        ParseRecordOperation(items[5], session, true) == TStep::Stop) {
        return false;
    }
    return true;
}

}  // namespace

// An empty query gives no items, but "&&" or a trailing "&" give empty bare items.
std::vector<TQueryItem> SplitQuery(std::string_view query) {
    std::vector<TQueryItem> items;
    if (query.empty())
        return items;
    std::size_t start = 0;
    while (true) {
        // find returns npos for the last item; the min turns it into the end of the text.
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view raw = query.substr(start, end - start);
        TQueryItem item;
        item.Item = UrlDecode(raw);
        // The "=" is searched in the raw text, so "%3D" in a name stays part of the name.
        const std::size_t equals = raw.find('=');
        if (equals != std::string_view::npos) {
            item.Name = UrlDecode(raw.substr(0, equals));
            item.Value = UrlDecode(raw.substr(equals + 1));
        }
        items.push_back(std::move(item));
        if (end == query.size())
            break;
        start = end + 1;
    }
    return items;
}

// "/?fm=3&pg=1" gives "fm=3&pg=1"; any later "?" is part of the query.
std::string_view QueryOfTarget(std::string_view target) {
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos)
        return {};
    return target.substr(question + 1);
}

// from_chars also refuses a leading blank, a trailing character, "0x10" and a number beyond int,
// such as "99999999999"; leading zeros pass, so "007" is 7.
std::optional<int> ReadInteger(std::string_view text) {
    // from_chars takes a leading "-" but not "+"; "+-1" must not pass as a number.
    const bool plus = text.starts_with('+');
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || (plus && (text.front() == '-' || text.front() == '+'))) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string ParseQuery(const std::vector<TQueryItem>& items, TSession& session) {
    // The reset comes first, so even an empty or broken query leaves no field of an earlier
    // request behind.
    session.ResetRequest();
    if (items.empty())
        return {};
    if (!ParseItems(items, session))
        return {};
    return ActionOf(items.back());
}

// Viewing actions such as "flt", "sort", "fldl" and "imgvw" are left out of the eleven.
bool IsChangingAction(std::string_view action) {
    static constexpr std::array<std::string_view, 11> kChanging = {
        "logout", "new",   "del",   "post",  "imgup", "imgclr",
        "flup",   "flclr", "fltok", "fltpr", "sortok"};
    return std::find(kChanging.begin(), kChanging.end(), action) != kChanging.end();
}

// Skips the grammar: "/?fm=3&rec=5" gives "rec" here, while ParseQuery gives the empty action for
// it.
std::string LastActionOfTarget(std::string_view target) {
    const std::vector<TQueryItem> items = SplitQuery(QueryOfTarget(target));
    return items.empty() ? std::string() : ActionOf(items.back());
}

}  // namespace host
