// The block of current values a comms window stores: header, entries under
// the channels' icon numbers, zero entries past the channel list, and a
// part larger than the 1024-byte block kept whole.

#include "ProbeValueBlock.h"

#include "ProbeValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<CProbePointInfo> Channels(std::initializer_list<std::uint32_t> numbers)
{
    std::vector<CProbePointInfo> channels;
    for (const std::uint32_t n : numbers) {
        CProbePointInfo channel;
        channel.m_Number = n;
        channels.push_back(channel);
    }
    return channels;
}

TEST(ProbeValueBlock, EntriesTakeTheChannelsIconNumbers)
{
    const std::vector<ProbeValueRecord> records = {{1, 0x11}, {2, 0x22}, {3, 0x33}};
    struct Case {
        std::vector<CProbePointInfo> channels;
        std::vector<ProbeEntry> expected;
    };
    const Case cases[] = {
        {Channels({300, 301, 302}), {{300, 0x11}, {301, 0x22}, {302, 0x33}}},
        // More records than channels: zero entries.
        {Channels({7}), {{7, 0x11}, {0, 0}, {0, 0}}},
        {{}, {{0, 0}, {0, 0}, {0, 0}}},
        // More channels than records: only the records' entries.
        {Channels({1, 2, 3, 4, 5}), {{1, 0x11}, {2, 0x22}, {3, 0x33}}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> block = BuildProbeValueBlock(0xA1B2C3D4u, 1700000000u, c.channels, records);
        ASSERT_EQ(block.size(), kProbeBlockSize);
        const ProbeStreamHeader header = ReadProbeHeader(block.data());
        EXPECT_EQ(header.streamId, 0xA1B2C3D4u);
        EXPECT_EQ(header.blockTime, 1700000000u);
        EXPECT_EQ(header.blockNumber, 0);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(ReadProbeEntry(block.data(), i).probe, c.expected[i].probe) << i;
            EXPECT_EQ(ReadProbeEntry(block.data(), i).value, c.expected[i].value) << i;
        }
        for (std::size_t at = kProbeHeaderSize + records.size() * kProbeEntrySize; at < block.size(); ++at)
            ASSERT_EQ(block[at], 0) << at;
    }
}

TEST(ProbeValueBlock, APartOfMoreThan169RecordsIsKeptWhole)
{
    const std::vector<ProbeValueRecord> records(200, ProbeValueRecord{1, 9});
    const std::vector<std::uint8_t> block = BuildProbeValueBlock(1, 2, Channels({5}), records);
    ASSERT_EQ(block.size(), kProbeHeaderSize + 200 * kProbeEntrySize);
    EXPECT_EQ(ReadProbeEntry(block.data(), 0).probe, 5);
    EXPECT_EQ(ReadProbeEntry(block.data(), 199).value, 0u);
}

}  // namespace
