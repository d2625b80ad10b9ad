// The engine's containers as mods use them: TArray's operations keep the
// elements in order and own them (strings included), TMap keeps its pairs in
// the order they were added.
#include <string>

#include <gtest/gtest.h>

#include <Constructs/Views/EnumerateView.hpp>
#include <Unreal/Core/Containers/Array.hpp>
#include <Unreal/Core/Containers/Map.hpp>
#include <Unreal/FString.hpp>

using RC::Unreal::FString;
using RC::Unreal::INDEX_NONE;
using RC::Unreal::TArray;
using RC::Unreal::TMap;

namespace {
// Joins the elements with commas so an expected order can be written as one literal. An empty
// array gives an empty string, which is what the Reset case expects.
std::string Text(const TArray<int>& a)
{
    std::string out;
    // The separator depends on the output still being empty. That works because a printed int has
    // at least one character: 1,2 gives "1" and then "1,2".
    for (int v : a)
        out += (out.empty() ? "" : ",") + std::to_string(v);
    return out;
}
} // namespace

TEST(Containers, TArrayOperationsKeepTheElementsInOrder)
{
    struct Case {
        // Printed when a case fails, since the loop reports the same source line for the whole
        // table.
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture. A case that checks
        // a return value does it inside its own lambda.
        void (*op)(TArray<int>&);
        const char* expected;
    };
    // Each case starts from 1,2,3,2. The repeated 2 tells Remove, which drops both and returns 2,
    // from RemoveSingle, which drops the first and returns 1. Insert takes the value first and
    // then the index, so Insert(5, 1) gives 1,5,2,3,2.
    const Case cases[] = {
        {"Add", [](TArray<int>& a) { a.Add(9); }, "1,2,3,2,9"},
        {"AddUnique of one there", [](TArray<int>& a) { EXPECT_EQ(a.AddUnique(3), 2); }, "1,2,3,2"},
        {"AddUnique of a new one", [](TArray<int>& a) { EXPECT_EQ(a.AddUnique(7), 4); }, "1,2,3,2,7"},
        {"Insert in the middle", [](TArray<int>& a) { a.Insert(5, 1); }, "1,5,2,3,2"},
        {"Insert at the end", [](TArray<int>& a) { a.Insert(5, 4); }, "1,2,3,2,5"},
        {"RemoveAt", [](TArray<int>& a) { a.RemoveAt(1); }, "1,3,2"},
        {"RemoveAt of two", [](TArray<int>& a) { a.RemoveAt(1, 2); }, "1,2"},
        {"Remove of every equal one", [](TArray<int>& a) { EXPECT_EQ(a.Remove(2), 2); }, "1,3"},
        {"RemoveSingle", [](TArray<int>& a) { EXPECT_EQ(a.RemoveSingle(2), 1); }, "1,3,2"},
        {"Pop", [](TArray<int>& a) { EXPECT_EQ(a.Pop(), 2); }, "1,2,3"},
        {"SetNum larger", [](TArray<int>& a) { a.SetNum(6); }, "1,2,3,2,0,0"},
        {"SetNum smaller", [](TArray<int>& a) { a.SetNum(1); }, "1"},
        {"Init", [](TArray<int>& a) { a.Init(4, 3); }, "4,4,4"},
        {"Append",
         [](TArray<int>& a) {
             // The temporary dies at the end of this statement, so the appended elements must be
             // the array's own by then.
             a.Append(TArray<int>{8, 9});
         },
         "1,2,3,2,8,9"},
        {"Reset", [](TArray<int>& a) { a.Reset(); }, ""},
    };
    for (const auto& c : cases) {
        // A fresh array for each case, so no case sees what the one before it did.
        TArray<int> a{1, 2, 3, 2};
        c.op(a);
        EXPECT_EQ(Text(a), c.expected) << c.what;
    }
    TArray<int> a{1, 2, 3, 2};
    EXPECT_EQ(a.Find(2), 1);
    EXPECT_EQ(a.Find(7), INDEX_NONE);
    int index = 0;
    EXPECT_TRUE(a.Find(3, index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(a.Contains(3));
    EXPECT_FALSE(a.Contains(4));
    EXPECT_EQ(a.Last(), 2);
    // Last counts back from the end: 0 is the element at index 3, and 1 is the one at index 2.
    EXPECT_EQ(a.Last(1), 3);
    // The result is a pointer to the element, dereferenced here without a check; 3 is the one
    // value above 2.
    EXPECT_EQ(*a.FindByPredicate([](int v) { return v > 2; }), 3);
    EXPECT_FALSE(a.ContainsByPredicate([](int v) { return v > 3; }));
    EXPECT_TRUE(a == (TArray<int>{1, 2, 3, 2}));
    EXPECT_FALSE(a == (TArray<int>{1, 2, 3}));
}

TEST(Containers, ATArrayOfStringsCopiesMovesAndFreesItsStrings)
{
    TArray<FString> names;
    // The steps give Lantern_1, then Lantern_0 and Lantern_1, then an empty string behind them.
    // The copy loses its first element and is moved on, and names must still hold its three
    // strings afterwards.
    names.Add(FString(STR("Lantern_1")));
    names.Insert(FString(STR("Lantern_0")), 0);
    names.AddDefaulted();
    TArray<FString> copy = names;
    copy.RemoveAt(0);
    TArray<FString> moved = std::move(copy);
    ASSERT_EQ(names.Num(), 3);
    ASSERT_EQ(moved.Num(), 2);
    EXPECT_TRUE(names[0] == STR("Lantern_0"));
    EXPECT_TRUE(names[1] == STR("Lantern_1"));
    EXPECT_TRUE(names[2].IsEmpty());
    EXPECT_TRUE(moved[0] == STR("Lantern_1"));
    EXPECT_EQ(copy.Num(), 0); // NOLINT(bugprone-use-after-move): a moved-from array is empty
}

TEST(Containers, TMapKeepsItsPairsInTheOrderTheyWereAdded)
{
    // Adding key 3 a second time replaces its value and leaves it in first place, hence 33 in
    // front of 10 and 20.
    TMap<int, int> map;
    map.Add(3, 30);
    map.Add(1, 10);
    map.FindOrAdd(2) = 20;
    map.Add(3, 33);
    EXPECT_EQ(map.FindRef(3), 33);
    // A missing key gives a default value, zero for an int.
    EXPECT_EQ(map.FindRef(4), 0);
    TArray<int> keys;
    TArray<int> values;
    EXPECT_EQ(map.GenerateKeyArray(keys), 3);
    map.GenerateValueArray(values);
    EXPECT_EQ(Text(keys), "3,1,2");
    EXPECT_EQ(Text(values), "33,10,20");
    EXPECT_EQ(map.Remove(1), 1);
    EXPECT_EQ(map.Remove(1), 0);
    // The array still holds the three keys from before, so the result 3,2 also shows that it is
    // replaced and not appended to.
    map.GenerateKeyArray(keys);
    EXPECT_EQ(Text(keys), "3,2");
}

TEST(Containers, EnumerateGivesEachElementWithItsIndex)
{
    TArray<int> a{5, 6, 7};
    std::string seen;
    // The element comes first in the pair and the index second, the reverse of
    // std::views::enumerate.
    for (auto [item, index] : a | RC::views::enumerate)
        seen += std::to_string(index) + "=" + std::to_string(item) + " ";
    EXPECT_EQ(seen, "0=5 1=6 2=7 ");
}
