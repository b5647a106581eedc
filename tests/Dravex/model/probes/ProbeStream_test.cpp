// A stream-data message as the probe-value block: the header and the whole
// entries that fit, zeroed past them, read back entry by entry.

#include "ProbeStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 10-byte header, then count entries (probe i + 1, value 1000 + i) and
// extra stray bytes, in host order.
Bytes Stream(std::size_t count, std::size_t extra)
{
    Bytes out(kProbeHeaderSize + count * kProbeEntrySize + extra, 0xCC);
    const std::uint32_t id = 7;
    const std::uint32_t time = 1484685005;
    const std::uint16_t number = 42;
    std::memcpy(out.data(), &id, 4);
    std::memcpy(out.data() + 4, &time, 4);
    std::memcpy(out.data() + 8, &number, 2);
    for (std::size_t i = 0; i < count; ++i) {
        const auto probe = static_cast<std::uint16_t>(i + 1);
        const auto value = static_cast<std::uint32_t>(1000 + i);
        std::memcpy(out.data() + kProbeHeaderSize + i * kProbeEntrySize, &probe, 2);
        std::memcpy(out.data() + kProbeHeaderSize + i * kProbeEntrySize + 2, &value, 4);
    }
    return out;
}

TEST(ProbeStream, AStreamMessageBecomesTheBlockOfItsWholeEntries)
{
    const struct {
        const char* what;
        std::size_t count;
        std::size_t extra;
        std::size_t offered;
        std::size_t kept;
    } cases[] = {
        {"three entries", 3, 0, 3, 3},
        {"a part of an entry after them", 3, 5, 3, 3},
        {"the header alone", 0, 0, 0, 0},
        {"as many as fit", kMaxProbeEntries, 0, kMaxProbeEntries, kMaxProbeEntries},
        {"more than fit", kMaxProbeEntries + 2, 0, kMaxProbeEntries + 2, kMaxProbeEntries},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes payload = Stream(c.count, c.extra);
        const std::optional<ProbeStreamBlock> block = ReadProbeStream(payload);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->offered, c.offered);
        EXPECT_EQ(block->entries, c.kept);
        const ProbeStreamHeader header = ReadProbeHeader(block->bytes.get());
        EXPECT_EQ(header.streamId, 7u);
        EXPECT_EQ(header.blockTime, 1484685005u);
        EXPECT_EQ(header.blockNumber, 42);
        for (std::size_t i = 0; i < block->entries; ++i) {
            const ProbeEntry e = ReadProbeEntry(block->bytes.get(), i);
            EXPECT_EQ(e.probe, i + 1);
            EXPECT_EQ(e.value, 1000 + i);
        }
        const std::size_t used = kProbeHeaderSize + block->entries * kProbeEntrySize;
        for (std::size_t i = used; i < kProbeBlockSize; ++i)
            ASSERT_EQ(block->bytes[i], 0) << "byte " << i;
    }
    EXPECT_FALSE(ReadProbeStream(Bytes(kProbeHeaderSize - 1, 0)));
    EXPECT_FALSE(ReadProbeStream({}));
}

}  // namespace
