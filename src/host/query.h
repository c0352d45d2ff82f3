#pragma once
// The query string of a request and the positional grammar that turns it into the session's
// request fields and the action that selects the page handler.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class TSession;

// One "&"-separated item of a query string, decoded. `Name` is empty for an item without
// "=", whose whole text is then `Item` (a bare item such as "post").
struct TQueryItem {
    std::string Name;
    std::string Value;
    std::string Item;
    friend bool operator==(const TQueryItem&, const TQueryItem&) = default;
};

// Form decoding: "+" is a blank, "%XX" a byte; a "%" without two hex digits stays as it is.
std::string UrlDecode(std::string_view text);

// Splits the part after "?" at "&", in order, decoding "%XX" and "+" in names and values.
// Empty items (from "&&" or a trailing "&") are kept as empty bare items.
std::vector<TQueryItem> SplitQuery(std::string_view query);

// The query string of a request target: the text after the first "?", or empty.
std::string_view QueryOfTarget(std::string_view target);

// The actions that change records, files, filters or the session (logout, new, del, post,
// uploads and clears, filter and sort posts, presets). A browser must never run one on its
// own: neither when another site sends it there, nor again after a login.
bool IsChangingAction(std::string_view action);

// The action a target asks for, named as ParseQuery names it: its query's last item.
std::string LastActionOfTarget(std::string_view target);

// A whole decimal number with an optional sign that fits an int, or nothing.
std::optional<int> ReadInteger(std::string_view text);

// Resets the session's request fields, fills them from the items by the positional grammar
// and returns the action (the last item's name, or the whole last item when it has no name).
// A query that breaks the grammar gives the empty action; fields set before the break stay.
std::string ParseQuery(const std::vector<TQueryItem>& items, TSession& session);

}  // namespace host
