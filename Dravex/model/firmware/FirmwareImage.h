#pragma once
// A logger firmware file on its way over the link: read whole, checked
// against the logger's type, and cut into the blocks of the flash data
// request. Plain C++: the dialog that sends it decides what to show.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

inline constexpr int kFirmwareBlockSize = 1014;
// The byte that names the logger type a file is built for.
inline constexpr std::size_t kLoggerTypeOffset = 0x1002A;
// The sender counts bytes and addresses in signed 32 bits, a block past the
// end included.
inline constexpr std::uintmax_t kFirmwareMaxSize = 0x7FFFFFFFu - kFirmwareBlockSize;

enum FirmwareFileResult : int {
    kFirmwareFileOk = 0,
    kFirmwareFileUnreadable = 1,  // missing, not a file, or not read to its end
    kFirmwareFileTooLong = 2,
};
// The whole file, or nothing (out cleared) when it cannot be sent whole.
int ReadFirmwareFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out);

// The type byte is 2 for a logger whose type byte is non-zero, 1 for zero;
// a file too short to hold it matches no logger.
bool MatchesLoggerType(std::span<const std::uint8_t> image, std::uint8_t loggerType);

// The blocks go out from address 0 in steps of 1014; the last block is the
// first one shorter than that, so a file of n full blocks ends with an empty
// one.
struct FirmwareBlock {
    std::uint32_t address = 0;
    std::span<const std::uint8_t> bytes;
    bool last = false;
};
int FirmwareBlockCount(std::size_t imageSize);
// index in 0 .. FirmwareBlockCount - 1.
FirmwareBlock FirmwareBlockAt(std::span<const std::uint8_t> image, int index);

// The running log of the sender, by the number of blocks sent before this
// one: "Sending Firmware Update..." every 140th block, the bytes remaining
// every 6th, both with the first.
bool LogsSendingLine(int blocksSent);
bool LogsRemainingLine(int blocksSent);

// Configuration item 41: the bit that keeps the outputs as they are during
// the reflash. Choice 0 keeps them, 1 returns them to their defaults; the
// item's other bits stay as read.
inline constexpr std::uint16_t kKeepOutputsBit = 0x0002;
int OutputsChoiceFromItem(std::uint16_t item);
std::uint16_t ItemWithOutputsChoice(std::uint16_t item, int choice);

// The two guard words of the init and exec requests, a build setting.
std::array<std::uint32_t, 2> FlashGuardWords();
