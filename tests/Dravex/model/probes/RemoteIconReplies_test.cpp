// The remote icon list and value requests from byte vectors, as the logger
// sends and expects them (big-endian records).

#include "RemoteIconReplies.h"

#include "LoggerTextCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void AddIcon(Bytes& b, std::uint16_t id, std::uint8_t kind, std::array<std::uint8_t, 4> value,
             const std::string& name)
{
    Bytes r(34, 0);
    r[0] = std::uint8_t(id >> 8);
    r[1] = std::uint8_t(id);
    r[3] = kind;
    std::copy(value.begin(), value.end(), r.begin() + 8);
    std::memcpy(r.data() + 12, name.data(), std::min<std::size_t>(name.size(), 22));
    b.insert(b.end(), r.begin(), r.end());
}

TEST(RemoteIconReplies, ListPart)
{
    Bytes b = {0x04, 0x01, 0xAA, 0xBB, 0x00, 0x00, 0x01, 0x02};
    AddIcon(b, 0x0102, 5, {0x3F, 0xC0, 0x00, 0x00}, "Setpoint");
    AddIcon(b, 0x0A0B, 0, {0x01, 0, 0, 0}, std::string(22, 'S'));  // a name without terminator
    AddIcon(b, 3, 0, {0x00, 0, 0, 0}, "Pump");
    b.resize(b.size() + 33, 0x41);  // a part record is not read
    const auto part = ReadRemoteIconPart(b);
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->IsLast());
    EXPECT_EQ(part->next, (std::array<std::uint8_t, 4>{0x00, 0x00, 0x01, 0x02}));
    ASSERT_EQ(part->records.size(), 3u);
    EXPECT_EQ(part->records[0].id, 0x0102);
    EXPECT_FALSE(part->records[0].isSwitch);
    EXPECT_EQ(part->records[0].value, 1.5f);
    EXPECT_EQ(part->records[0].name.Bytes(), "Setpoint");
    EXPECT_TRUE(part->records[1].isSwitch);
    EXPECT_EQ(part->records[1].state, 1);
    EXPECT_EQ(part->records[1].name.Bytes(), std::string(22, 'S'));
    EXPECT_EQ(part->records[2].state, 0);

    const auto last = ReadRemoteIconPart(Bytes(8, 0));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->IsLast());
    EXPECT_TRUE(last->records.empty());
    EXPECT_FALSE(ReadRemoteIconPart(Bytes(7, 0)));
}

// The icons' names are the logger's bytes (Windows-1252), kept as they came.
TEST(RemoteIconReplies, NamesAreTheLoggersText)
{
    Bytes b(8, 0);
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        AddIcon(b, 1, 5, {0, 0, 0, 0}, std::string(c.bytes));
    const std::string high = loggertext::HighBytes();
    AddIcon(b, 2, 0, {0, 0, 0, 0}, high.substr(0x60, 22));
    const auto part = ReadRemoteIconPart(b);
    ASSERT_TRUE(part);
    ASSERT_EQ(part->records.size(), std::size(loggertext::kKeptTexts) + 1);
    for (std::size_t i = 0; i < std::size(loggertext::kKeptTexts); ++i) {
        EXPECT_EQ(part->records[i].name.Bytes(), loggertext::kKeptTexts[i].bytes);
        EXPECT_EQ(part->records[i].name.ToUtf8(), loggertext::kKeptTexts[i].utf8);
    }
    EXPECT_EQ(part->records.back().name.Bytes(), high.substr(0x60, 22));
}

TEST(RemoteIconReplies, Requests)
{
    EXPECT_EQ(RemoteIconListRequest(), (RemoteIconData{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(RemoteIconListRequest({0x00, 0x00, 0x01, 0x02}), (RemoteIconData{0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(RemoteConstantRequest(1.5f), (RemoteIconData{0x00, 0x01, 0x3F, 0xC0, 0x00, 0x00}));
    EXPECT_EQ(RemoteConstantRequest(-2.0f), (RemoteIconData{0x00, 0x01, 0xC0, 0x00, 0x00, 0x00}));
    EXPECT_EQ(RemoteSwitchRequest(true), (RemoteIconData{0x00, 0x01, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(RemoteSwitchRequest(false), (RemoteIconData{0x00, 0x01, 0x00, 0x00, 0x00, 0x00}));
}

}  // namespace
