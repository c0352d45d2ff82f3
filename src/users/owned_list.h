#pragma once
// TOwnedList: the list shape shared by users, roles and rights. The list owns its items and
// frees them on Clear; items never move in memory, so a pointer to one (a login list's
// object, a current role) stays valid until the list is cleared or destroyed.

#include <cstddef>
#include <memory>
#include <vector>

namespace users {

template <class T>
class TOwnedList {
public:
    T& Add() { return *items_.emplace_back(std::make_unique<T>()); }
    void Clear() { items_.clear(); }
    std::size_t Count() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    const T& operator[](std::size_t index) const { return *items_[index]; }
    T& operator[](std::size_t index) { return *items_[index]; }

    // The items in order, as references: `for (const TovUser& user : list.Items())`.
    // A plain iterator rather than a ranges view: clang's ranges support rejects the view
    // with this standard library.
    class TConstIterator {
    public:
        explicit TConstIterator(typename std::vector<std::unique_ptr<T>>::const_iterator at)
            : at_(at) {}
        const T& operator*() const { return **at_; }
        TConstIterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator!=(const TConstIterator& other) const { return at_ != other.at_; }

    private:
        typename std::vector<std::unique_ptr<T>>::const_iterator at_;
    };
    struct TItemsView {
        const std::vector<std::unique_ptr<T>>& items;
        TConstIterator begin() const { return TConstIterator(items.begin()); }
        TConstIterator end() const { return TConstIterator(items.end()); }
    };
    TItemsView Items() const { return TItemsView{items_}; }

    // The first item for which `matches` holds, or nullptr.
    template <class Predicate>
    const T* FindFirst(Predicate matches) const {
        for (const auto& item : items_) {
            if (matches(*item))
                return item.get();
        }
        return nullptr;
    }

    // One more than the largest `Id`, taking 0 as the largest of an empty list.
    int NextId() const {
        int largest = 0;
        for (const auto& item : items_) {
            if (item->Id > largest)
                largest = item->Id;
        }
        return largest + 1;
    }

private:
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace users
