/*
 * Loads a firmware file into memory, checks its type byte and cuts it into request blocks.
 * ReadFirmwareFile fills the buffer, and the blocks are views into it, so the buffer must outlive
 * them and keep its size. A sender takes the count from FirmwareBlockCount and then each index
 * from FirmwareBlockAt. Nothing here keeps state between calls.
 */
#include "FirmwareImage.h"

#include <algorithm>
#include <fstream>
#include <system_error>

int ReadFirmwareFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out)
{
    out.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return kFirmwareFileUnreadable;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return kFirmwareFileUnreadable;
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > kFirmwareMaxSize)
        return kFirmwareFileTooLong;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return kFirmwareFileUnreadable;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank or grew while read is not the one checked.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()) || in.peek() != std::ifstream::traits_type::eof())
        return kFirmwareFileUnreadable;
    out = std::move(bytes);
    return kFirmwareFileOk;
}

bool MatchesLoggerType(std::span<const std::uint8_t> image, std::uint8_t loggerType)
{
    if (image.size() <= kLoggerTypeOffset)
        return false;
    return image[kLoggerTypeOffset] == (loggerType != 0 ? 2 : 1);
}

int FirmwareBlockCount(std::size_t imageSize)
{
    // The + 1 is the short last block: 2000 bytes give 1 + 1 = 2 blocks, 2028 bytes give 2 + 1 =
    // 3, and an empty image still gives one.
    return static_cast<int>(imageSize / kFirmwareBlockSize + 1);
}

FirmwareBlock FirmwareBlockAt(std::span<const std::uint8_t> image, int index)
{
    const std::size_t address = static_cast<std::size_t>(index) * kFirmwareBlockSize;
    // Keeps subspan within the image: for 2028 bytes and index 2, address and start are both 2028,
    // length is 0 and the block is marked last.
    const std::size_t start = std::min(address, image.size());
    const std::size_t length = std::min<std::size_t>(kFirmwareBlockSize, image.size() - start);
    return {static_cast<std::uint32_t>(address), image.subspan(start, length), length < kFirmwareBlockSize};
}

bool LogsSendingLine(int blocksSent)
{
    return blocksSent % 140 == 0;
}

bool LogsRemainingLine(int blocksSent)
{
    return blocksSent % 6 == 0;
}

int OutputsChoiceFromItem(std::uint16_t item)
{
    return (item & kKeepOutputsBit) ? 0 : 1;
}

std::uint16_t ItemWithOutputsChoice(std::uint16_t item, int choice)
{
    return choice == 0 ? static_cast<std::uint16_t>(item | kKeepOutputsBit)
                       : static_cast<std::uint16_t>(item & ~kKeepOutputsBit);
}

std::array<std::uint32_t, 2> FlashGuardWords()
{
    return {DRAVEX_FLASH_GUARD_FIRST, DRAVEX_FLASH_GUARD_SECOND};
}
