// The module-bus poll's replies: the model word, the module list's records
// (whole ones only, at most 16, the serial word back in the link's order)
// and a module's status word.

#include "TbusReplies.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 42-byte record as the logger sends it; its serial number's first word
// as Comweave leaves it on a little-endian host (turned into host order).
Bytes Record(std::uint8_t address, std::uint8_t type, std::uint32_t serial, const char* name, bool wordTurned)
{
    Bytes r(TbusModuleRecord::kSize, 0);
    r[1] = address;
    r[2] = type;
    r[3] = 1;
    r[4] = 5;
    r[5] = 2;
    r[6] = static_cast<std::uint8_t>(serial >> 24);
    r[7] = static_cast<std::uint8_t>(serial >> 16);
    r[8] = static_cast<std::uint8_t>(serial >> 8);
    r[9] = static_cast<std::uint8_t>(serial);
    if (wordTurned)
        std::swap(r[6], r[7]);
    for (std::size_t i = 0; name[i] != 0 && i < TbusModuleRecord::kNameLength; ++i)
        r[TbusModuleRecord::kNameOffset + i] = static_cast<std::uint8_t>(name[i]);
    return r;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(TbusReplies, TheModelWordInHostOrder)
{
    const struct {
        Bytes payload;
        std::optional<std::uint16_t> model;
    } cases[] = {
        {{0x34, 0x12}, 0x1234},
        {{0x34, 0x12, 0xFF, 0xFF}, 0x1234},
        {{0x34}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.payload));
        EXPECT_EQ(ReadBaseConfigReply(c.payload), c.model);
    }
}

TEST(TbusReplies, TheModuleListsWholeRecordsAsTheLoggerSentThem)
{
    // Over a big-endian link the serial word comes back; over a
    // little-endian one Comweave left it alone.
    const bool turned = std::endian::native == std::endian::little;
    const Bytes payload = Join({Record(3, 0, 0x01020304, "TSIM-7 boiler", turned),
                                Record(9, 1, 0xA0B0C0D0, "TSIM-2", turned), Bytes(41, 0xEE)});
    const std::vector<TbusModuleRecord> records = ReadModuleListReply(payload, true);
    ASSERT_EQ(records.size(), 2u) << "the last 41 bytes are no record";
    EXPECT_EQ(records[0].Address(), 3);
    EXPECT_EQ(records[0].SerialNumber(), 0x01020304u);
    EXPECT_EQ(records[0].Name().Bytes(), "TSIM-7 boiler");
    EXPECT_EQ(records[1].Address(), 9);
    EXPECT_EQ(records[1].Type(), kTbusDigitalIo);
    EXPECT_EQ(records[1].SerialNumber(), 0xA0B0C0D0u);
    EXPECT_EQ(Bytes(records[1].bytes.begin(), records[1].bytes.end()), Record(9, 1, 0xA0B0C0D0, "TSIM-2", false));

    const Bytes little = Record(5, 2, 0x11223344, "TSIM-3", false);
    const std::vector<TbusModuleRecord> kept = ReadModuleListReply(little, false);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Bytes(kept[0].bytes.begin(), kept[0].bytes.end()), little) << "kept byte for byte";

    // At most 16 records; fewer than 42 bytes hold none.
    Bytes seventeen;
    for (std::uint8_t slot = 0; slot < 17; ++slot)
        seventeen = Join({seventeen, Record(slot, 0, slot, "M", false)});
    const std::vector<TbusModuleRecord> sixteen = ReadModuleListReply(seventeen, false);
    ASSERT_EQ(sixteen.size(), kMaxListedModules);
    EXPECT_EQ(sixteen.back().Address(), 15);
    EXPECT_TRUE(ReadModuleListReply(Bytes(41, 0), false).empty());
    EXPECT_TRUE(ReadModuleListReply({}, true).empty());
}

TEST(TbusReplies, AModulesStatusWordMostSignificantByteFirst)
{
    const struct {
        Bytes payload;
        std::optional<std::uint16_t> status;
    } cases[] = {
        {{0x00, 17, 0x12, 0x34}, 0x1234},
        {{0x00, 17, 0x80, 0x01, 0x00}, 0x8001},
        {{0x00, 17, 0x12}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.payload));
        EXPECT_EQ(ReadModuleStatusReply(c.payload), c.status);
    }
}

}  // namespace
