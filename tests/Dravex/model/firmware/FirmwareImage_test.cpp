// A firmware file read whole, checked against the logger's type and cut
// into the blocks of the flash data request.

#include "FirmwareImage.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <numeric>
#include <vector>

namespace {

std::vector<std::uint8_t> Counting(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    return bytes;
}

TEST(FirmwareBlockPlan, BlocksStepBy1014AndEndWithTheFirstShortOne)
{
    const struct {
        std::size_t size;
        std::vector<std::uint32_t> addresses;
        std::vector<std::size_t> lengths;
    } cases[] = {
        {3042, {0, 1014, 2028, 3042}, {1014, 1014, 1014, 0}},
        {1013, {0}, {1013}},
        {1014, {0, 1014}, {1014, 0}},
        {1015, {0, 1014}, {1014, 1}},
        {0, {0}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto image = Counting(c.size);
        ASSERT_EQ(FirmwareBlockCount(c.size), static_cast<int>(c.addresses.size()));
        std::vector<std::uint8_t> joined;
        for (int i = 0; i < FirmwareBlockCount(c.size); ++i) {
            const FirmwareBlock block = FirmwareBlockAt(image, i);
            EXPECT_EQ(block.address, c.addresses[i]);
            EXPECT_EQ(block.bytes.size(), c.lengths[i]);
            EXPECT_EQ(block.last, i + 1 == FirmwareBlockCount(c.size));
            joined.insert(joined.end(), block.bytes.begin(), block.bytes.end());
        }
        EXPECT_EQ(joined, image);
    }
}

TEST(FirmwareLoggerType, TypeByteAt0x1002AMatchesTheLoggersType)
{
    const struct {
        const char* what;
        std::size_t size;
        int typeByte;  // -1: the file is too short to hold it
        std::uint8_t loggerType;
        bool matches;
    } cases[] = {
        {"empty file", 0, -1, 0, false},
        {"one byte short of the type byte", 65578, -1, 0, false},
        {"type 0 wants 1", 65579, 1, 0, true},
        {"type 0 refuses 2", 65579, 2, 0, false},
        {"non-zero type wants 2", 65579, 2, 3, true},
        {"non-zero type refuses 1", 65579, 1, 1, false},
        {"neither 1 nor 2", 70000, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> image(c.size, 0xEE);
        if (c.typeByte >= 0)
            image[kLoggerTypeOffset] = static_cast<std::uint8_t>(c.typeByte);
        EXPECT_EQ(MatchesLoggerType(image, c.loggerType), c.matches);
    }
}

TEST(FirmwareLogCadence, RemainingEverySixthSendingEvery140thBothFirst)
{
    std::vector<int> remaining, sending;
    for (int sent = 0; sent < 300; ++sent) {
        if (LogsRemainingLine(sent))
            remaining.push_back(sent + 1);
        if (LogsSendingLine(sent))
            sending.push_back(sent + 1);
    }
    EXPECT_EQ(sending, (std::vector<int>{1, 141, 281}));
    ASSERT_EQ(remaining.size(), 50u);
    EXPECT_EQ(remaining[0], 1);
    EXPECT_EQ(remaining[1], 7);
    EXPECT_EQ(remaining[2], 13);
}

TEST(FirmwareOutputsItem, KeepBitIsTheOneWrittenOtherBitsKept)
{
    const struct {
        std::uint16_t item;
        int choice;  // read from the item
        std::uint16_t keep, reset;  // written back for choice 0 and 1
    } cases[] = {
        {0x0000, 1, 0x0002, 0x0000},
        {0x0002, 0, 0x0002, 0x0000},
        // 0x0004 belongs to another dialog: no effect on the choice, kept.
        {0x0004, 1, 0x0006, 0x0004},
        {0xFFFF, 0, 0xFFFF, 0xFFFD},
        {0x0001, 1, 0x0003, 0x0001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(OutputsChoiceFromItem(c.item), c.choice);
        EXPECT_EQ(ItemWithOutputsChoice(c.item, 0), c.keep);
        EXPECT_EQ(ItemWithOutputsChoice(c.item, 1), c.reset);
    }
}

TEST(FirmwareFile, ReadWholeOrNotAtAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    const auto image = Counting(5000);
    {
        std::ofstream out(folder / "good.bin", std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    { std::ofstream out(folder / "empty.bin", std::ios::binary); }
    std::filesystem::create_directory(folder / "folder.bin");

    const struct {
        const char* name;
        int result;
        std::size_t size;
    } cases[] = {
        {"good.bin", kFirmwareFileOk, 5000},
        {"empty.bin", kFirmwareFileOk, 0},
        {"missing.bin", kFirmwareFileUnreadable, 0},
        {"folder.bin", kFirmwareFileUnreadable, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> read{1, 2, 3};
        EXPECT_EQ(ReadFirmwareFile(folder / c.name, read), c.result);
        EXPECT_EQ(read.size(), c.size);
        if (c.size == image.size()) {
            EXPECT_EQ(read, image);
        }
    }
}

TEST(FirmwareFile, LongerThanTheSendersCountersIsRefusedUnread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "huge.bin";
    { std::ofstream out(path, std::ios::binary); }
    // Sparse: no disk space taken.
    std::filesystem::resize_file(path, kFirmwareMaxSize + 1);
    std::vector<std::uint8_t> read{1};
    EXPECT_EQ(ReadFirmwareFile(path, read), kFirmwareFileTooLong);
    EXPECT_TRUE(read.empty());
}

TEST(FirmwareGuardWords, SameNonZeroPairEveryTime)
{
    const auto words = FlashGuardWords();
    EXPECT_NE(words[0], 0u);
    EXPECT_NE(words[1], 0u);
    EXPECT_EQ(FlashGuardWords(), words);
}

}  // namespace
