// A block of one scan: packed entries appended, growing past its capacity.

#include "ProbeDataBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// n packed entries {first + i, 100 * (first + i)}.
std::vector<std::uint8_t> Entries(int first, int n)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n) * kProbeEntrySize);
    for (int i = 0; i < n; ++i) {
        const std::uint16_t probe = static_cast<std::uint16_t>(first + i);
        const std::uint32_t value = 100u * probe;
        std::memcpy(bytes.data() + i * kProbeEntrySize, &probe, 2);
        std::memcpy(bytes.data() + i * kProbeEntrySize + 2, &value, 4);
    }
    return bytes;
}

TEST(ProbeDataBlock, EntriesBeyondTheCapacityGrowTheBlockInOrder)
{
    struct Case {
        int capacity;
        std::vector<int> calls;  // entries appended per call
    };
    const Case cases[] = {{10, {3, 4}}, {0, {5}}, {2, {1, 6, 0, 9}}, {3, {3, 1}}};
    for (const Case& c : cases) {
        CProbeDataBlock block;
        block.Allocate(c.capacity);
        EXPECT_EQ(block.GetCapacity(), c.capacity);
        int total = 0;
        for (int n : c.calls) {
            const auto bytes = Entries(total + 1, n);
            EXPECT_EQ(block.AddNewDataElements(bytes.data(), n), 0);
            total += n;
        }
        ASSERT_EQ(block.GetCount(), total) << c.capacity;
        EXPECT_GE(block.GetCapacity(), total);
        for (int i = 0; i < total; ++i) {
            EXPECT_EQ(block.GetEntry(i).probe, i + 1);
            EXPECT_EQ(block.GetEntry(i).value, 100u * (i + 1));
        }
    }
}

TEST(ProbeDataBlock, AllocateEmptiesTheBlockAndANegativeCountAddsNothing)
{
    CProbeDataBlock block;
    const auto bytes = Entries(1, 4);
    block.Allocate(4);
    ASSERT_EQ(block.AddNewDataElements(bytes.data(), 4), 0);
    EXPECT_EQ(block.AddNewDataElements(bytes.data(), -1), 2);
    EXPECT_EQ(block.GetCount(), 4);
    block.Allocate(-3);
    EXPECT_EQ(block.GetCount(), 0);
    EXPECT_EQ(block.GetCapacity(), 0);
}

}  // namespace
