// The logger's stream message read as the probe-value block, from byte
// vectors: the header and the whole entries, zeroed past them; a message of
// any other length, or naming a probe point not asked for, refused whole;
// two messages joined where a link lost the bytes between them.

#include "ProbeStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 10-byte header (stream id 7, block number as given), then count
// entries (probe first + i, value 1000 + i) and extra stray bytes, in host
// order.
Bytes Stream(std::size_t count, std::size_t extra, std::uint16_t number = 42, std::uint16_t first = 1)
{
    Bytes out(kProbeHeaderSize + count * kProbeEntrySize + extra, 0xCC);
    const std::uint32_t id = 7;
    const std::uint32_t time = 1484685005;
    std::memcpy(out.data(), &id, 4);
    std::memcpy(out.data() + 4, &time, 4);
    std::memcpy(out.data() + 8, &number, 2);
    for (std::size_t i = 0; i < count; ++i) {
        const auto probe = static_cast<std::uint16_t>(first + i);
        const auto value = static_cast<std::uint32_t>(1000 + i);
        std::memcpy(out.data() + kProbeHeaderSize + i * kProbeEntrySize, &probe, 2);
        std::memcpy(out.data() + kProbeHeaderSize + i * kProbeEntrySize + 2, &value, 4);
    }
    return out;
}

ProbeIdSet Asked(std::initializer_list<std::uint16_t> ids)
{
    ProbeIdSet set;
    for (std::uint16_t id : ids)
        set.set(id);
    return set;
}

TEST(ProbeStream, AStreamMessageBecomesTheBlockOfItsWholeEntries)
{
    const struct {
        const char* what;
        std::size_t count;
        std::size_t offered;
        std::size_t kept;
    } cases[] = {
        {"three entries", 3, 3, 3},
        {"the header alone", 0, 0, 0},
        {"as many as fit", kMaxProbeEntries, kMaxProbeEntries, kMaxProbeEntries},
        {"more than fit", kMaxProbeEntries + 2, kMaxProbeEntries + 2, kMaxProbeEntries},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes payload = Stream(c.count, 0);
        const ProbeStreamBlock block = ReadProbeStream(payload);
        ASSERT_EQ(block.fault, ProbeStreamFault::None);
        ASSERT_TRUE(block.bytes);
        EXPECT_EQ(block.offered, c.offered);
        EXPECT_EQ(block.entries, c.kept);
        const ProbeStreamHeader header = ReadProbeHeader(block.bytes.get());
        EXPECT_EQ(header.streamId, 7u);
        EXPECT_EQ(header.blockTime, 1484685005u);
        EXPECT_EQ(header.blockNumber, 42);
        for (std::size_t i = 0; i < block.entries; ++i) {
            const ProbeEntry e = ReadProbeEntry(block.bytes.get(), i);
            EXPECT_EQ(e.probe, i + 1);
            EXPECT_EQ(e.value, 1000 + i);
        }
        const std::size_t used = kProbeHeaderSize + block.entries * kProbeEntrySize;
        for (std::size_t i = used; i < kProbeBlockSize; ++i)
            ASSERT_EQ(block.bytes[i], 0) << "byte " << i;
    }
}

// Bytes that make no whole entry, after any number of entries, or a message
// shorter than its header: no block, whatever the bytes before them hold.
TEST(ProbeStream, AMessageOfAnyOtherLengthIsRefusedWhole)
{
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, kMaxProbeEntries}) {
        for (std::size_t extra = 1; extra < kProbeEntrySize; ++extra) {
            SCOPED_TRACE(std::to_string(count) + " entries and " + std::to_string(extra) + " bytes");
            const ProbeStreamBlock block = ReadProbeStream(Stream(count, extra));
            EXPECT_EQ(block.fault, ProbeStreamFault::PartEntry);
            EXPECT_FALSE(block.bytes);
            EXPECT_EQ(block.entries, 0u);
        }
    }
    for (std::size_t length = 0; length < kProbeHeaderSize; ++length) {
        const ProbeStreamBlock block = ReadProbeStream(Bytes(length, 0));
        EXPECT_EQ(block.fault, ProbeStreamFault::Short) << length;
        EXPECT_FALSE(block.bytes);
    }
}

TEST(ProbeStream, AnEntryOfAProbePointNotAskedForRefusesTheMessage)
{
    const ProbeIdSet asked = Asked({1, 2, 3});
    const ProbeStreamBlock whole = ReadProbeStream(Stream(3, 0), &asked);
    EXPECT_EQ(whole.fault, ProbeStreamFault::None);
    EXPECT_EQ(whole.entries, 3u);

    // Probes 2, 3 and 4: the last was not asked for.
    const ProbeStreamBlock other = ReadProbeStream(Stream(3, 0, 42, 2), &asked);
    EXPECT_EQ(other.fault, ProbeStreamFault::UnaskedProbe);
    EXPECT_EQ(other.unasked, 4);
    EXPECT_FALSE(other.bytes);
    const ProbeIdSet none;
    EXPECT_EQ(ReadProbeStream(Stream(1, 0), &none).fault, ProbeStreamFault::UnaskedProbe);
    EXPECT_EQ(ReadProbeStream(Stream(0, 0), &none).fault, ProbeStreamFault::None) << "it names none";
}

// A link without CRCs that loses a run of bytes across two messages: the
// first kept up to its first entry's probe id and one byte of its value,
// the second from byte `resumed` on. Wherever it resumes, the join is
// refused unless its length is whole; then an entry read from the second
// message's header names a probe point not asked for, and past the header
// the entries after the first are the second message's own, the first
// entry's value made of both (a join no reader can tell from a message as
// sent).
TEST(ProbeStream, TwoMessagesJoinedWhereBytesWereLostAreRefusedUnlessTheLengthHolds)
{
    const ProbeIdSet asked = Asked({1, 2, 3, 4, 5});
    const Bytes first = Stream(5, 0, 1);
    const Bytes second = Stream(5, 0, 2);
    const std::size_t kept = kProbeHeaderSize + 2 + 1;
    for (std::size_t resumed = 0; resumed < second.size(); ++resumed) {
        SCOPED_TRACE("resumed at " + std::to_string(resumed));
        Bytes joined(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(kept));
        joined.insert(joined.end(), second.begin() + static_cast<std::ptrdiff_t>(resumed), second.end());
        const ProbeStreamBlock block = ReadProbeStream(joined, &asked);
        const bool whole = (joined.size() - kProbeHeaderSize) % kProbeEntrySize == 0;
        if (!whole) {
            EXPECT_EQ(block.fault, ProbeStreamFault::PartEntry);
            EXPECT_FALSE(block.bytes);
            continue;
        }
        if (resumed + 3 < kProbeHeaderSize) {
            EXPECT_EQ(block.fault, ProbeStreamFault::UnaskedProbe);
            EXPECT_FALSE(block.bytes);
            continue;
        }
        ASSERT_EQ(block.fault, ProbeStreamFault::None);
        ASSERT_GE(block.entries, 1u);
        for (std::size_t i = 1; i < block.entries; ++i) {
            const ProbeEntry e = ReadProbeEntry(block.bytes.get(), i);
            const std::size_t at = (resumed + 3 + (i - 1) * kProbeEntrySize - kProbeHeaderSize) / kProbeEntrySize;
            EXPECT_EQ(e.probe, at + 1);
            EXPECT_EQ(e.value, 1000 + at) << "an entry of the second message as it was sent";
        }
    }
}

TEST(ProbeStream, EachRefusalIsToldForTheLog)
{
    const ProbeIdSet asked = Asked({1});
    const struct {
        Bytes payload;
        const char* line;
    } cases[] = {
        {Bytes(7, 0), "Stream block refused: 7 bytes, shorter than its header"},
        {Stream(2, 3), "Stream block refused: 25 bytes are no header and whole entries"},
        {Stream(2, 0), "Stream block refused: it names probe point 2, which was not asked for"},
        {Stream(1, 0), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProbeStreamRefusal(ReadProbeStream(c.payload, &asked)), c.line);
}

}  // namespace
