// The probe data store: blocks as the comms thread posts them.

#include "ProbeDataStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> block(int entries)
{
    std::vector<std::uint8_t> b(CProbeDataStore::kBlockSize, 0);
    for (int i = 0; i < entries && 10 + (i + 1) * 6 <= static_cast<int>(b.size()); ++i) {
        const std::uint16_t probe = static_cast<std::uint16_t>(i);
        const std::uint32_t value = 1000u + static_cast<std::uint32_t>(i);
        std::memcpy(b.data() + 10 + i * 6, &probe, 2);
        std::memcpy(b.data() + 12 + i * 6, &value, 4);
    }
    return b;
}

}  // namespace

TEST(ProbeDataStore, KeepsTheLatestValueOfEachProbe)
{
    CProbeDataStore store;
    EXPECT_TRUE(store.IsIdle());
    auto b = block(3);
    store.AddValues(b.data(), 3);
    EXPECT_FALSE(store.IsIdle());
    EXPECT_EQ(store.GetLatestValue(0), 1000u);
    EXPECT_EQ(store.GetLatestValue(2), 1002u);
    EXPECT_FALSE(store.GetLatestValue(3));

    const std::uint32_t newer = 5;
    std::memcpy(b.data() + 12, &newer, 4);
    store.AddValues(b.data(), 1);
    EXPECT_EQ(store.GetLatestValue(0), 5u);
    EXPECT_EQ(store.GetScanCount(), 2u);

    store.AddValues(b.data(), 0);  // a header alone is a scan without values
    EXPECT_EQ(store.GetScanCount(), 3u);
    store.AddValues(nullptr, 2);
    store.AddValues(b.data(), -1);
    EXPECT_EQ(store.GetScanCount(), 3u);

    store.Reset();
    EXPECT_TRUE(store.IsIdle());
    EXPECT_FALSE(store.GetLatestValue(0));
}

TEST(ProbeDataStore, NeverReadsPastTheBlock)
{
    CProbeDataStore store;
    auto b = block(CProbeDataStore::kMaxEntries);
    store.AddValues(b.data(), 5000);
    EXPECT_EQ(store.GetLatestValue(168), 1168u);
    EXPECT_FALSE(store.GetLatestValue(169));
}
