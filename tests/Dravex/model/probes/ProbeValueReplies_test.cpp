// The probe list and value replies from byte vectors (host order, as
// Comweave hands them over), and a row's texts.

#include "ProbeValueReplies.h"

#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU32(Bytes& b, std::uint32_t v)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    b.insert(b.end(), p, p + 4);
}

Bytes Head(std::uint32_t next)
{
    Bytes b;
    PutU32(b, next);
    PutU32(b, 0xDEADBEEF);
    return b;
}

void AddProbe(Bytes& b, std::uint16_t id, const std::string& name, const std::string& units, std::uint8_t io,
              std::uint8_t type)
{
    Bytes r(36, 0);
    std::memcpy(r.data(), &id, 2);
    std::memcpy(r.data() + 2, name.data(), std::min<std::size_t>(name.size(), 22));
    std::memcpy(r.data() + 24, units.data(), std::min<std::size_t>(units.size(), 10));
    r[34] = io;
    r[35] = type;
    b.insert(b.end(), r.begin(), r.end());
}

TEST(ProbeValueReplies, ProbeListPart)
{
    Bytes b = Head(7);
    AddProbe(b, 0x0102, "Flow", "l/s", 0x41, 2);
    // Name and units fill their fields: no terminator, and the I/O type
    // byte after the units never joins them.
    AddProbe(b, 9, std::string(22, 'N'), std::string(10, 'U'), 'X', 1);
    b.resize(b.size() + 35, 0x55);  // a part record is not read
    const auto part = ReadProbeListPart(b);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->nextId, 7u);
    ASSERT_EQ(part->entries.size(), 2u);
    EXPECT_EQ(part->entries[0].id, 0x0102);
    EXPECT_EQ(part->entries[0].name, "Flow");
    EXPECT_EQ(part->entries[0].units, "l/s");
    EXPECT_EQ(part->entries[0].type, 2);
    EXPECT_EQ(part->entries[0].ioType, 0x41);
    EXPECT_EQ(part->entries[1].ioType, 'X');
    EXPECT_EQ(part->entries[1].name, std::string(22, 'N'));
    EXPECT_EQ(part->entries[1].units, std::string(10, 'U'));
    EXPECT_EQ(part->entries[1].type, 1);

    // The head alone: a net without probe points.
    const auto empty = ReadProbeListPart(Head(0));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
    EXPECT_FALSE(ReadProbeListPart(Bytes(7, 0)));
}

TEST(ProbeValueReplies, ProbeValuePart)
{
    Bytes b = Head(0);
    PutU32(b, 1721046896u);
    PutU32(b, 5);
    PutU32(b, 0);
    PutU32(b, 0xFFFFFFFDu);
    b.push_back(1);  // a part record is not read
    const auto part = ReadProbeValuePart(b);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->nextIndex, 0u);
    EXPECT_EQ(part->streamId, 0xDEADBEEFu);
    ASSERT_EQ(part->records.size(), 2u);
    EXPECT_EQ(part->records[0].time, 1721046896u);
    EXPECT_EQ(part->records[0].value, 5u);
    EXPECT_EQ(part->records[1].time, 0u);
    EXPECT_FALSE(ReadProbeValuePart(Bytes(4, 0)));
}

TEST(ProbeValueReplies, RowTexts)
{
    struct Case {
        std::uint8_t type;
        ProbeValueRecord record;
        const char *time, *value;
    };
    const Case cases[] = {
        {0, {1721046896u, 5}, "Mon Jul 15 12:34:56 2024", "HI"},
        {0, {1721046896u, 0}, "Mon Jul 15 12:34:56 2024", "LOW"},
        {1, {1, 0xFFFFFFFDu}, "Thu Jan  1 00:00:01 1970", "-3"},
        {2, {1, std::bit_cast<std::uint32_t>(1.5f)}, "Thu Jan  1 00:00:01 1970", "1.500000"},
        {7, {1, std::bit_cast<std::uint32_t>(-0.25f)}, "Thu Jan  1 00:00:01 1970", "-0.250000"},
        {2, {0, 1234}, "No Reading Yet", "---"},
        {0, {0, 1}, "No Reading Yet", "---"},
    };
    for (const Case& c : cases) {
        ProbeValueEntry entry;
        entry.type = c.type;
        SetProbeValue(entry, c.record);
        EXPECT_EQ(entry.timeText, c.time) << int(c.type) << " " << c.record.value;
        EXPECT_EQ(entry.valueText, c.value) << int(c.type) << " " << c.record.value;
    }
    // The largest float prints in full.
    ProbeValueEntry big;
    big.type = 2;
    SetProbeValue(big, {1, std::bit_cast<std::uint32_t>(3.4e38f)});
    EXPECT_EQ(big.valueText.size(), 46u);
}

TEST(ProbeValueReplies, LastPolledTimeIsTheComputersLocalTime)
{
    const struct {
        const char* zone;
        std::time_t moment;
        const char* text;
    } cases[] = {
        {"UTC0", 1721046896, "Mon Jul 15, 2024  12:34:56"},
        // The same moment in New York, in summer time.
        {"EST5EDT,M3.2.0,M11.1.0", 1721046896, "Mon Jul 15, 2024  08:34:56"},
        {"UTC0", 1704153845, "Tue Jan 02, 2024  00:04:05"},
    };
    for (const auto& c : cases) {
        const ScopedTimeZone zone(c.zone);
        EXPECT_EQ(LastPolledText(c.moment), c.text) << c.zone << " " << c.moment;
    }
}

}  // namespace
