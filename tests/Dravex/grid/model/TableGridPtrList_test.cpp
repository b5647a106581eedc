// The grid's slot list and the drawing windows' redraw list.

#include "TableGridPtrList.h"
#include "TableGridRedrawList.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

TEST(TableGridPtrList, GrowsByTenSlotsFromTheFirstAddition)
{
    CTableGridPtrList list;
    // An empty list owns no slots, so capacity starts at 0. The first addition reserves ten at
    // once, and the next nine fill them without growth.
    EXPECT_EQ(list.GetMaxCount(), 0);
    std::array<int, 11> items{};
    EXPECT_EQ(list.AddItem(&items[0], 0), 0);
    EXPECT_EQ(list.GetMaxCount(), 10);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(list.AddItem(&items[static_cast<std::size_t>(i)], i), i);
    EXPECT_EQ(list.GetMaxCount(), 10);
    // All ten slots are taken here, so this addition adds ten more. The returned index is the slot
    // number, and indexes handed out earlier must stay valid.
    EXPECT_EQ(list.AddItem(&items[10], 10), 10);
    EXPECT_EQ(list.GetMaxCount(), 20);
    EXPECT_EQ(list.GetCount(), 11);
    EXPECT_EQ(list.GetItem(7), &items[7]) << "the slots survive the growth";
    EXPECT_EQ(list.GetItemValue(7), 7);
    EXPECT_EQ(list.FindItem(&items[10]), 10);
    // Capacity drops to 0 as well as the count, so index 0 then lies outside the array and reads
    // as null.
    EXPECT_EQ(list.RemoveAll(), 0);
    EXPECT_EQ(list.GetMaxCount(), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetItem(0), nullptr);
}

TEST(TableGridPtrList, ARemovedSlotIsTheNextAdditions)
{
    CTableGridPtrList list;
    std::array<int, 11> items{};
    for (int i = 0; i < 10; ++i)
        list.AddItem(&items[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(list.RemoveItem(3), 0);
    EXPECT_EQ(list.GetItem(3), nullptr);
    EXPECT_EQ(list.FindItem(&items[3]), -1);
    // A freed slot is used before the array grows: slot 3 comes back rather than 10, and capacity
    // stays at 10. An index kept after RemoveItem can therefore refer to another item later.
    EXPECT_EQ(list.AddItem(&items[10], 99), 3);
    EXPECT_EQ(list.GetMaxCount(), 10);
    EXPECT_EQ(list.GetItem(3), &items[10]);
}

TEST(TableGridPtrList, RemovingTwiceLowersTheCountOnceAndAFreeSlotKeepsItsValue)
{
    CTableGridPtrList list;
    int a = 0, b = 0;
    list.AddItem(&a, 5);
    list.AddItem(&b, 6);
    EXPECT_EQ(list.RemoveItem(0), 0);
    // Removing a free slot still returns 0, but the count stays at 1. Only an index outside the
    // array gives 1.
    EXPECT_EQ(list.RemoveItem(0), 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.RemoveItem(10), 1);
    EXPECT_EQ(list.RemoveItem(-1), 1);
    // Code 2 means the slot exists but is free. The write is refused, so the 5 from the removed
    // item is still readable.
    EXPECT_EQ(list.SetItemValue(0, 8), 2);
    EXPECT_EQ(list.GetItemValue(0), 5);
    EXPECT_EQ(list.SetItemValue(1, 8), 0);
    EXPECT_EQ(list.GetItemValue(1), 8);
    EXPECT_EQ(list.SetItemValue(10, 1), 1);
    EXPECT_EQ(list.SetItemValue(-1, 1), 1);
    EXPECT_EQ(list.SetItemValue(9, 1), 2) << "inside the array, free";
    // Outside the array the value reads as 0, which a caller can't tell from a stored 0.
    EXPECT_EQ(list.GetItemValue(10), 0);
    EXPECT_EQ(list.GetItem(-1), nullptr);
}

TEST(TableGridPtrList, ExtraBytesAreCopiedOnlyWhenGiven)
{
    CTableGridPtrList list;
    int a = 0;
    // Fifteen characters and the terminating null fill all 16 bytes that are compared.
    const char extra[16] = "0123456789abcde";
    ASSERT_EQ(list.AddItem(&a, 1, extra), 0);
    EXPECT_EQ(std::memcmp(list.GetItemExtra(0), extra, 16), 0);
    list.RemoveItem(0);
    ASSERT_EQ(list.AddItem(&a, 2), 0);
    EXPECT_EQ(std::memcmp(list.GetItemExtra(0), extra, 16), 0) << "the slot's bytes stay";
    EXPECT_EQ(list.GetItemExtra(10), nullptr);
}

TEST(TableGridRedrawList, RangesBoundsAndContainment)
{
    CTableGridRedrawList list;
    // The nines show that GetBounds overwrites its outputs with zeros even when it returns 0 for
    // an empty list.
    int l = 9, t = 9, r = 9, b = 9;
    EXPECT_EQ(list.GetBounds(l, t, r, b), 0);
    EXPECT_EQ((std::array{l, t, r, b}), (std::array{0, 0, 0, 0}));
    EXPECT_FALSE(list.ContainsCell(0, 0));
    list.AddRange(2, 3);
    list.AddRange(5, 0, 6, 1);
    EXPECT_EQ(list.GetBounds(l, t, r, b), 1);
    // The box joins cell (2, 3) with columns 5 to 6, rows 0 to 1: left 2, top 0, right 6, bottom
    // 3.
    EXPECT_EQ((std::array{l, t, r, b}), (std::array{2, 0, 6, 3}));
    EXPECT_TRUE(list.ContainsCell(2, 3));
    EXPECT_TRUE(list.ContainsCell(6, 1));
    EXPECT_FALSE(list.ContainsCell(4, 2)) << "inside the box, in no range";
    EXPECT_FALSE(list.ContainsCell(7, 1));
    // Merging widens an existing range instead of adding one, so the size stays 2. The box grows
    // to left 1 and bottom 4.
    list.MergeRange(1, 3, 3, 4);
    ASSERT_EQ(list.GetRanges().size(), 2u);
    EXPECT_TRUE(list.ContainsCell(1, 4));
    EXPECT_TRUE(list.ContainsCell(3, 3));
    list.GetBounds(l, t, r, b);
    EXPECT_EQ((std::array{l, t, r, b}), (std::array{1, 0, 6, 4}));
    list.Clear();
    EXPECT_EQ(list.GetBounds(l, t, r, b), 0);
    list.MergeRange(4, 4, 5, 5);
    EXPECT_EQ(list.GetRanges().size(), 1u) << "a merge into an empty list adds";
}

TEST(TableGridRedrawList, AJoinedBlockIsDrawnOncePerPass)
{
    CTableGridRedrawList list;
    list.AddRange(0, 0, 3, 3);
    int draws = 0;
    // Each cell of a joined block (1..2, 1..2) draws its origin unless done.
    for (int row = 0; row <= 3; ++row)
        for (int col = 0; col <= 3; ++col) {
            const bool joined = col >= 1 && col <= 2 && row >= 1 && row <= 2;
            // Four cells belong to the block, but only the first visited, (1, 1), finds the origin
            // unmarked. Clear drops the marks too, so the next pass draws it again.
            if (joined && !list.WasDrawn(1, 1)) {
                ++draws;
                list.AddDrawnCell(1, 1);
            }
        }
    EXPECT_EQ(draws, 1);
    list.Clear();
    EXPECT_FALSE(list.WasDrawn(1, 1));
}

}  // namespace
