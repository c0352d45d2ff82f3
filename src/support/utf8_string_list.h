#pragma once
// The one case-insensitive comparison of names in the system, and TUtf8StringList, the string
// list (with an object per item) that sorts and finds with it. Both texts are lower-cased by
// their Unicode letters (full case mapping, no language-specific rules), then compared code
// point by code point, so "Ёлка" equals "ёлка" and "ÄBC" equals "äbc".

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace support {

// < 0, 0 or > 0 as a comes before, equals or comes after b, ignoring letter case.
// Ill-formed UTF-8 bytes are kept as they are and compare by their byte value.
int Utf8CompareText(std::string_view a, std::string_view b);
bool Utf8SameText(std::string_view a, std::string_view b);
std::string Utf8Lower(std::string_view text);
std::string Utf8Upper(std::string_view text);

enum class TListOrder { Unsorted, Sorted };

// A list of texts, each with an object of type T (std::monostate for plain text lists; a
// std::unique_ptr<X> makes the list own its objects and free them when items go). A Sorted list
// keeps its items in Utf8CompareText order: Add puts a new item after the items equal to it,
// so duplicates are kept in the order they came. Each item's lower-case key is computed once,
// when the text is set, so sorting and finding do not lower-case again.
template <typename T = std::monostate>
class TUtf8StringList {
public:
    struct TItem {
        std::string Text;
        T Object{};
    };

    TUtf8StringList() = default;
    explicit TUtf8StringList(TListOrder order) : sorted_(order == TListOrder::Sorted) {}

    size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    bool IsSorted() const { return sorted_; }

    const std::string& Text(size_t index) const { return items_.at(index).Text; }
    T& Object(size_t index) { return items_.at(index).Object; }
    const T& Object(size_t index) const { return items_.at(index).Object; }
    const TItem& operator[](size_t index) const { return items_.at(index); }
    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }

    // Appends, or on a sorted list inserts at its place; returns the item's index.
    size_t Add(std::string text, T object = T{}) {
        std::string key = Utf8Lower(text);
        const size_t index = sorted_ ? UpperBound(key) : items_.size();
        InsertAt(index, std::move(text), std::move(object), std::move(key));
        return index;
    }

    // Inserts at a given place; only for an unsorted list, where order is the caller's.
    void Insert(size_t index, std::string text, T object = T{}) {
        assert(!sorted_ && "Insert would break the order of a sorted list");
        assert(index <= items_.size() && "Insert past the end");
        std::string key = Utf8Lower(text);
        InsertAt(index, std::move(text), std::move(object), std::move(key));
    }

    // Changes an item's text; a sorted list moves the item to its new place.
    void SetText(size_t index, std::string text) {
        T object = std::move(items_.at(index).Object);
        Delete(index);
        if (sorted_) {
            Add(std::move(text), std::move(object));
            return;
        }
        Insert(index, std::move(text), std::move(object));
    }

    void Delete(size_t index) {
        assert(index < items_.size() && "Delete past the end");
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void Clear() {
        items_.clear();
        keys_.clear();
    }

    // Index of the first item equal to text ignoring case (binary search on a sorted list).
    std::optional<size_t> IndexOf(std::string_view text) const {
        size_t index = 0;
        if (Find(text, index)) {
            return index;
        }
        return std::nullopt;
    }

    // True when an item equals text ignoring case; index is then the first such item. When
    // false, index is where a sorted list would insert the text (the end of an unsorted one).
    bool Find(std::string_view text, size_t& index) const {
        const std::string key = Utf8Lower(text);
        if (!sorted_) {
            const auto found = std::find(keys_.begin(), keys_.end(), key);
            index = static_cast<size_t>(found - keys_.begin());
            return found != keys_.end();
        }
        const auto found = std::lower_bound(keys_.begin(), keys_.end(), key);
        index = static_cast<size_t>(found - keys_.begin());
        return found != keys_.end() && *found == key;
    }

    // Sorts stably by text ignoring case; with TListOrder::Sorted the list stays sorted.
    void Sort(TListOrder keep = TListOrder::Unsorted) {
        std::vector<size_t> order(items_.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(),
                         [this](size_t a, size_t b) { return keys_[a] < keys_[b]; });
        std::vector<TItem> items;
        std::vector<std::string> keys;
        items.reserve(items_.size());
        keys.reserve(keys_.size());
        for (const size_t i : order) {
            items.push_back(std::move(items_[i]));
            keys.push_back(std::move(keys_[i]));
        }
        items_ = std::move(items);
        keys_ = std::move(keys);
        if (keep == TListOrder::Sorted) {
            sorted_ = true;
        }
    }

    // Turns sorting on (sorting the items now) or off (keeping their current order).
    void SetOrder(TListOrder order) {
        if (order == TListOrder::Sorted && !sorted_) {
            Sort(TListOrder::Sorted);
        }
        sorted_ = order == TListOrder::Sorted;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        texts.reserve(items_.size());
        for (const TItem& item : items_) {
            texts.push_back(item.Text);
        }
        return texts;
    }

private:
    // Lower-cased UTF-8 compares byte by byte in code point order, so keys compare as strings.
    size_t UpperBound(const std::string& key) const {
        return static_cast<size_t>(std::upper_bound(keys_.begin(), keys_.end(), key) -
                                   keys_.begin());
    }

    void InsertAt(size_t index, std::string text, T object, std::string key) {
        const auto offset = static_cast<std::ptrdiff_t>(index);
        items_.insert(items_.begin() + offset, TItem{std::move(text), std::move(object)});
        keys_.insert(keys_.begin() + offset, std::move(key));
    }

    std::vector<TItem> items_;
    std::vector<std::string> keys_;  // Utf8Lower of each item's text, same index
    bool sorted_ = false;
};

}  // namespace support
