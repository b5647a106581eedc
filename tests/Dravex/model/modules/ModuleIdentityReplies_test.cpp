// The module property windows' replies: the identity (exactly 42 bytes, the
// serial number unsigned and big-endian, the name up to its first zero), the
// reflash rule of the isolated input module, the calibration record (exactly
// 34 bytes) and the data of renaming and of setting the serial number.

#include "TbusReplies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes InfoAnswer(std::uint8_t type, std::array<std::uint8_t, 3> firmware, std::uint32_t serial, const char* name)
{
    Bytes r(TbusModuleInfo::kReplySize, 0);
    r[0] = 4;  // not used
    r[1] = 0;  // the operation
    r[2] = type;
    std::copy(firmware.begin(), firmware.end(), r.begin() + 3);
    for (int i = 0; i < 4; ++i)
        r[6 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(serial >> (24 - 8 * i));
    std::memcpy(r.data() + 10, name, std::min<std::size_t>(std::strlen(name), 32));
    return r;
}

TEST(ModuleIdentityReplies, TheIdentityIsReadFromExactly42Bytes)
{
    const Bytes good = InfoAnswer(2, {1, 6, 3}, 0x80000001u, "Yard Radio");
    const auto info = ReadModuleInfoReply(good);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, 2);
    EXPECT_EQ(info->firmware, (std::array<std::uint8_t, 3>{1, 6, 3}));
    EXPECT_EQ(info->serialNumber, 2147483649u) << "above 2,147,483,647 and still positive";
    EXPECT_EQ(info->name.Bytes(), "Yard Radio");
    EXPECT_TRUE(info->HasValidFirmware());

    for (const std::size_t size : {std::size_t{0}, std::size_t{2}, std::size_t{41}, std::size_t{43}}) {
        Bytes wrong = good;
        wrong.resize(size, 0);
        EXPECT_FALSE(ReadModuleInfoReply(wrong)) << size;
    }
}

TEST(ModuleIdentityReplies, ANameOf32CharactersHasNoTerminator)
{
    const auto info = ReadModuleInfoReply(InfoAnswer(0, {1, 5, 2}, 7, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name.Bytes(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

TEST(ModuleIdentityReplies, TheIsolatedInputModuleTakesNewFirmwareFrom152On)
{
    const struct {
        std::array<std::uint8_t, 3> firmware;
        bool accepts;
    } cases[] = {
        {{1, 5, 1}, false}, {{1, 5, 2}, true},  {{1, 6, 0}, true},     {{2, 0, 0}, true},
        {{1, 4, 9}, false}, {{0, 9, 9}, false}, {{0xFF, 0xFF, 0xFF}, true}, {{0xFF, 0xFF, 0}, true},
    };
    for (const auto& c : cases) {
        TbusModuleInfo info;
        info.firmware = c.firmware;
        EXPECT_EQ(info.Tsim7AcceptsReflash(), c.accepts)
            << int(c.firmware[0]) << "." << int(c.firmware[1]) << "." << int(c.firmware[2]);
    }
}

TEST(ModuleIdentityReplies, TheCalibrationIsReadFromExactly34Bytes)
{
    Bytes answer(TbusModuleCalibration::kReplySize, 0);
    answer[1] = 28;
    const std::uint32_t last = 1700000000u;
    const std::uint32_t due = 0xFFFFFFFFu;
    std::memcpy(answer.data() + 2, &last, 4);
    std::memcpy(answer.data() + 6, &due, 4);
    std::memcpy(answer.data() + 10, "ABCDEFGHIJKLMNOPQRSTUV", 22);  // no terminator
    const auto calibration = ReadModuleCalibrationReply(answer);
    ASSERT_TRUE(calibration);
    EXPECT_EQ(calibration->lastCalibration, last);
    EXPECT_EQ(calibration->calibrationDue, due);
    EXPECT_EQ(calibration->comment.Bytes(), "ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_FALSE(calibration->IsRecorded());

    for (const std::size_t size : {std::size_t{1}, std::size_t{33}, std::size_t{35}, std::size_t{42}}) {
        Bytes wrong = answer;
        wrong.resize(size, 0);
        EXPECT_FALSE(ReadModuleCalibrationReply(wrong)) << size;
    }
}

TEST(ModuleIdentityReplies, TheOperationIsByteOne)
{
    EXPECT_EQ(ReadModuleReplyOperation(Bytes{9, 28}), 28);
    EXPECT_EQ(ReadModuleReplyOperation(Bytes{9, 7, 1, 2}), 7);
    EXPECT_FALSE(ReadModuleReplyOperation(Bytes{9}));
    EXPECT_FALSE(ReadModuleReplyOperation(Bytes{}));
}

TEST(ModuleIdentityReplies, TheDataOfRenamingAndOfTheSerialNumber)
{
    Bytes padded(32, 0);
    std::memcpy(padded.data(), "Pump", 4);
    EXPECT_EQ(ModuleNameData(LoggerText::FromLoggersOwnBytes("Pump"), true), padded);
    EXPECT_EQ(ModuleNameData(LoggerText::FromLoggersOwnBytes("Pump"), false), (Bytes{'P', 'u', 'm', 'p'}));
    EXPECT_EQ(ModuleNameData(LoggerText::FromLoggersOwnBytes(""), false), Bytes{});
    EXPECT_EQ(ModuleNameData(LoggerText::FromLoggersOwnBytes(std::string(40, 'x')), false).size(), 32u);
    EXPECT_EQ(ModuleNameData(LoggerText::FromLoggersOwnBytes(std::string(40, 'x')), true).size(), 32u);
    EXPECT_EQ(ModuleSerialNumberData(0xFEDCBA98u), (std::array<std::uint8_t, 4>{0xFE, 0xDC, 0xBA, 0x98}));
}

}  // namespace
