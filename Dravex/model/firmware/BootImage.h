#pragma once
// A logger controller's firmware image as its serial boot loader takes it:
// the header words, the external flash region the image is copied to, the
// copy plan (blank pages skipped) and the programmer's progress messages.
// Plain C++: CBootLoader sends what these describe.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr std::size_t kBootImageSize = 0xE0000;
inline constexpr std::size_t kBootHeaderOffset = 0x10006;
inline constexpr std::uint32_t kBootSectorSize = 0x10000;
inline constexpr std::uint32_t kBootPageSize = 256;
// The sectors the image holds; no copy may reach past them.
inline constexpr std::uint32_t kBootImageSectors = kBootImageSize / kBootSectorSize;
// The loader's set-address command carries a 16-bit page number.
inline constexpr std::uint64_t kBootFlashEnd = 0x1000000;

// The nine big-endian words at 0x10006 + 4k.
struct BootHeader {
    std::array<std::uint32_t, 9> w{};

    // Where the controller's programmer starts.
    std::uint32_t StartAddress() const { return w[1]; }
    // The external flash address the image is copied to.
    std::uint32_t CopyAddress() const { return w[6]; }
    // ((w2 + w5 + w8) >> 16) + 1 sectors of 0x10000 bytes, summed unsigned.
    std::uint32_t SectorCount() const { return ((w[2] + w[5] + w[8]) >> 16) + 1; }
    // At most the image's sectors, the copy region below the end of the
    // external flash, and the start address within 16-bit page numbers.
    bool Fits() const;
};

// image must hold the header (at least 0x1002A bytes).
BootHeader ReadBootHeader(std::span<const std::uint8_t> image);

// "*** Image header out of range: ... ***" for a header that does not fit.
std::string BootHeaderRangeText(const BootHeader& header);

// One step of the copy: a sector's start (logged, then the address set), the
// address set again before a page that does not follow the last one written,
// or a page written from the image.
struct BootCopyStep {
    enum Kind : std::uint8_t { kSector, kSetAddress, kWritePage };
    Kind kind = kSector;
    std::uint32_t address = 0;
    std::size_t offset = 0;  // of the page in the image (kWritePage)
    bool operator==(const BootCopyStep&) const = default;
};

// The image from its first byte into the region at CopyAddress, pages of
// 0xFF skipped. Empty for a header that does not fit or an image of another
// size.
std::vector<BootCopyStep> BootCopyPlan(std::span<const std::uint8_t> image, const BootHeader& header);

// The controller's programmer reports in two-byte messages, DLE and a
// letter, read with a time-out; a run of time-outs before the internal
// write starts, or more than five after it, ends the run.
enum class BootProgressEnd { kGoOn, kSucceeded, kFailed };
struct BootProgressStep {
    std::string line;
    BootProgressEnd end = BootProgressEnd::kGoOn;
};

class CBootProgress {
public:
    // What one two-byte read brought: nothing (its time-out), one byte or two.
    BootProgressStep Take(std::span<const std::uint8_t> received);
    // The read itself failed: the port is gone, and so is the programmer.
    BootProgressStep ReadFailed();

private:
    int m_nWaitCount = 99;
};
