// The probe list and value parts from byte vectors, in host order as
// Comweave hands them over.

#include "ProbeValueParts.h"

#include "LoggerTextCases.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(ProbeValueParts, ProbeListPart)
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
    EXPECT_EQ(part->entries[0].name.Bytes(), "Flow");
    EXPECT_EQ(part->entries[0].units.Bytes(), "l/s");
    EXPECT_EQ(part->entries[0].type, 2);
    EXPECT_EQ(part->entries[0].ioType, 0x41);
    EXPECT_EQ(part->entries[1].ioType, 'X');
    EXPECT_EQ(part->entries[1].name.Bytes(), std::string(22, 'N'));
    EXPECT_EQ(part->entries[1].units.Bytes(), std::string(10, 'U'));
    EXPECT_EQ(part->entries[1].type, 1);

    // The head alone: a net without probe points.
    const auto empty = ReadProbeListPart(Head(0));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
    EXPECT_FALSE(ReadProbeListPart(Bytes(7, 0)));
}

// Names and units are the logger's bytes (Windows-1252): each is kept as it
// came, and shows as the logger means it.
TEST(ProbeValueParts, NamesAndUnitsAreTheLoggersText)
{
    const std::string high = loggertext::HighBytes();
    struct Row {
        std::string name;
        std::string units;
    };
    std::vector<Row> rows;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        rows.push_back({std::string(c.bytes), "\xB0" "C"});
    for (std::size_t at = 0; at < high.size(); at += 22)
        rows.push_back({high.substr(at, 22), high.substr(at, 10)});
    Bytes b = Head(0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        AddProbe(b, static_cast<std::uint16_t>(i + 1), rows[i].name, rows[i].units, 0, 2);
    const auto part = ReadProbeListPart(b);
    ASSERT_TRUE(part);
    ASSERT_EQ(part->entries.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(part->entries[i].name.Bytes(), rows[i].name.substr(0, 22)) << i;
        EXPECT_EQ(part->entries[i].units.Bytes(), rows[i].units.substr(0, 10)) << i;
    }
    for (std::size_t i = 0; i < std::size(loggertext::kKeptTexts); ++i)
        EXPECT_EQ(part->entries[i].name.ToUtf8(), loggertext::kKeptTexts[i].utf8) << loggertext::kKeptTexts[i].name;
    EXPECT_EQ(part->entries[0].units.ToUtf8(), "\xC2\xB0" "C");
}

TEST(ProbeValueParts, ProbeValuePart)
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

}  // namespace
