/*
 * Unit tests of the case-insensitive comparison, the whole-text case mappings and TUtf8StringList.
 * They check what callers rely on: equality across alphabets, code point order of the lower case,
 * where duplicates land, how searches report misses, stable sorting and ownership of move-only
 * objects.
 */
#include "support/utf8_string_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace support {
namespace {

TEST(Utf8CompareText, EqualIgnoringCaseInEveryAlphabet) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Ёлка", "ёлка"}, {"ÄBC", "äbc"}, {"ΟΔΟΣ", "οδος"},  // Σ lower-cases to a final ς
        {"Form", "fORM"}, {"", ""},       {"Заказы 2024", "ЗАКАЗЫ 2024"},
    };
    for (const auto& [a, b] : cases) {
        SCOPED_TRACE(std::string(a) + " / " + std::string(b));
        EXPECT_EQ(Utf8CompareText(a, b), 0);
        // The swapped arguments check that sameness does not depend on argument order.
        EXPECT_TRUE(Utf8SameText(b, a));
    }
}

TEST(Utf8CompareText, OrdersByCodePointsOfTheLowerCase) {
    const std::pair<std::string_view, std::string_view> less[] = {
        {"a", "B"},           {"_x", "Ax"},  // lower case: "_" (5F) comes before "a" (61)
        {"Z", "ä"},           {"я", "Ё"},    // ё (U+0451) comes after я (U+044F)
        {"abc", "ABCD"},      {"", "a"},
        {"\xd0\x90", "\xff"},  // an ill-formed byte is kept and compares by its value
    };
    for (const auto& [a, b] : less) {
        SCOPED_TRACE(std::string(a) + " < " + std::string(b));
        EXPECT_LT(Utf8CompareText(a, b), 0);
        // Reversing a pair must flip the sign, so each case checks both directions of the order.
        EXPECT_GT(Utf8CompareText(b, a), 0);
    }
}

TEST(Utf8Case, MapsWholeTexts) {
    EXPECT_EQ(Utf8Lower("ЁЛКА Äpfel ΟΔΟΣ"), "ёлка äpfel οδος");
    EXPECT_EQ(Utf8Upper("ёлка straße"), "ЁЛКА STRASSE");
    EXPECT_EQ(Utf8Lower("ISTANBUL ĞÜŞ"), "istanbul ğüş");  // no Turkish dotless i
    EXPECT_EQ(Utf8Lower("A\xff"), "a\xff");                // an ill-formed byte passes unchanged
}

TEST(Utf8StringList, SortedAddKeepsOrderAndDuplicates) {
    TUtf8StringList<int> list(TListOrder::Sorted);
    list.Add("бета", 1);
    list.Add("Альфа", 2);
    list.Add("beta", 3);
    list.Add("БЕТА", 4);
    // "beta" sorts before every Cyrillic key, and а (U+0430) comes before б (U+0431). "БЕТА" has
    // the same key as "бета", so upper_bound places it after that item, at index 3.
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"beta", "Альфа", "бета", "БЕТА"}));
    EXPECT_EQ(list.Object(3), 4);  // an equal text goes after the ones already there

    size_t index = 0;
    // lower_bound lands on the first equal key, index 2, not on the later duplicate at 3.
    EXPECT_TRUE(list.Find("БеТа", index));
    EXPECT_EQ(index, 2u);
    // в (U+0432) sorts after every key, so the failed search reports the end, 4.
    EXPECT_FALSE(list.Find("в", index));
    EXPECT_EQ(index, 4u);
    EXPECT_FALSE(list.Find("alpha", index));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(list.IndexOf("АЛЬФА"), 1u);
    EXPECT_EQ(list.IndexOf("gamma"), std::nullopt);
}

TEST(Utf8StringList, UnsortedKeepsInsertionOrderUntilSorted) {
    TUtf8StringList<> list;
    for (const char* text : {"b", "Ä", "a", "B", "ä"}) {
        list.Add(text);
    }
    // An unsorted list searches its keys linearly, so "ä" finds "Ä" at 1, the first item with that
    // key.
    EXPECT_EQ(list.IndexOf("ä"), 1u);
    EXPECT_EQ(list.IndexOf("b"), 0u);
    list.Sort();
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"a", "b", "B", "Ä", "ä"}));  // stable
    // Sort with its default argument reorders the items without turning on sorted insertion.
    EXPECT_FALSE(list.IsSorted());

    // On an unsorted list SetText deletes the item and reinserts it at the same index, giving z,
    // b, B, Ä, ä.
    list.SetText(0, "z");
    EXPECT_EQ(list.Text(0), "z");
    // Sorting gives b, B, z, Ä, ä, because the UTF-8 bytes of ä start above z. The rename then
    // removes "b" and adds "zz" after the equal-or-smaller "z".
    list.SetOrder(TListOrder::Sorted);
    list.SetText(0, "zz");  // a sorted list moves the renamed item
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"B", "z", "zz", "Ä", "ä"}));
}

TEST(Utf8StringList, OwnsMoveOnlyObjects) {
    TUtf8StringList<std::unique_ptr<std::string>> list(TListOrder::Sorted);
    list.Add("two", std::make_unique<std::string>("2"));
    // "One" has the key "one", which sorts before "two", so its object takes index 0.
    list.Add("One", std::make_unique<std::string>("1"));
    EXPECT_EQ(*list.Object(0), "1");
    // Erasing the item destroys its unique_ptr, which frees the object.
    list.Delete(0);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(*list[0].Object, "2");
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace support
