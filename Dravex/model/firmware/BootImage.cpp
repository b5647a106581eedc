/*
 * Decodes the header words of a firmware image, checks that the copy they ask for stays in range,
 * and turns image and header into an ordered list of steps. The steps carry addresses and image
 * offsets only, so sending them is left to the caller. A separate small state machine turns the
 * programmer's two-byte messages into log lines and decides when the run is over; its one piece of
 * state is the count of empty reads.
 */
#include "BootImage.h"

#include <cstdio>

namespace {

constexpr std::uint8_t kBootProgressDle = 0x10;

bool BlankBootPage(std::span<const std::uint8_t> page)
{
    for (const std::uint8_t b : page)
        if (b != 0xFF)
            return false;
    return true;
}

}  // namespace

bool BootHeader::Fits() const
{
    const std::uint32_t count = SectorCount();
    // Summed in 64 bits because 32 would wrap: a copy address of 0xFFFF0000 with two sectors ends
    // at 0x100010000, which would shrink to 0x10000 and pass the check.
    const std::uint64_t end = std::uint64_t(CopyAddress()) + std::uint64_t(count) * kBootSectorSize;
    return count <= kBootImageSectors && end <= kBootFlashEnd && StartAddress() < kBootFlashEnd;
}

BootHeader ReadBootHeader(std::span<const std::uint8_t> image)
{
    BootHeader header;
    for (std::size_t k = 0; k < header.w.size(); ++k) {
        const std::size_t at = kBootHeaderOffset + 4 * k;
        // A short image leaves the remaining words at zero instead of being read past its end.
        if (at + 4 > image.size())
            break;
        header.w[k] = std::uint32_t(image[at]) << 24 | std::uint32_t(image[at + 1]) << 16 |
                      std::uint32_t(image[at + 2]) << 8 | image[at + 3];
    }
    return header;
}

std::string BootHeaderRangeText(const BootHeader& header)
{
    char text[96];
    std::snprintf(text, sizeof text, "*** Image header out of range: %u sectors at 0x%08X, start 0x%08X ***",
                  static_cast<unsigned>(header.SectorCount()), static_cast<unsigned>(header.CopyAddress()),
                  static_cast<unsigned>(header.StartAddress()));
    return text;
}

std::vector<BootCopyStep> BootCopyPlan(std::span<const std::uint8_t> image, const BootHeader& header)
{
    std::vector<BootCopyStep> plan;
    if (image.size() != kBootImageSize || !header.Fits())
        return plan;
    // The address that follows the last page written; the loader starts at 0.
    std::uint32_t expected = 0;
    // The offset runs from the image's first byte whatever the copy address is. With copy address
    // 0x20000 and only pages 0 and 2 filled, the plan is sector 0x20000, set address 0x20000,
    // write 0x20000, set address 0x20200, write 0x20200 from offset 0x200.
    std::size_t offset = 0;
    for (std::uint32_t s = 0; s < header.SectorCount(); ++s) {
        std::uint32_t address = header.CopyAddress() + s * kBootSectorSize;
        plan.push_back({BootCopyStep::kSector, address, offset});
        for (std::uint32_t p = 0; p < kBootSectorSize / kBootPageSize; ++p) {
            // The subspan stays inside the image, as Fits allows at most 14 sectors and the size
            // was checked above.
            if (!BlankBootPage(image.subspan(offset, kBootPageSize))) {
                if (address != expected)
                    plan.push_back({BootCopyStep::kSetAddress, address, offset});
                plan.push_back({BootCopyStep::kWritePage, address, offset});
                expected = address + kBootPageSize;
            }
            address += kBootPageSize;
            offset += kBootPageSize;
        }
    }
    return plan;
}

BootProgressStep CBootProgress::Take(std::span<const std::uint8_t> received)
{
    using enum BootProgressEnd;
    if (received.empty()) {
        // The count starts at 99, so an empty read before message '4' fails at once. After '4' has
        // set it to zero, five empty reads go on and the sixth fails; other messages in between do
        // not reset it.
        if (++m_nWaitCount > 5)
            return {"- Timeout waiting for progress message", kFailed};
        return {"- Waiting...", kGoOn};
    }
    if (received.size() != 2)
        return {"- Missing second byte of expected 2-byte message", kGoOn};
    if (received[0] != kBootProgressDle)
        return {"- Missing DLE as first character of progress message", kGoOn};
    switch (received[1]) {
    case '1': return {"- Start external sector erase", kGoOn};
    case '2': return {"- Start external sector write", kGoOn};
    case '3': return {"- Start internal sector erase", kGoOn};
    case '4': m_nWaitCount = 0; return {"- Start internal sector write", kGoOn};
    case '5': return {"- Start CRC Check", kGoOn};
    case 'C': return {"- Complete", kGoOn};
    case 'p': return {"- Programming complete\r\n", kSucceeded};
    case 'E': return {"- Controller flash erase error", kFailed};
    case 'F': return {"- External flash erase/write error", kFailed};
    case 'W': return {"- Controller flash write error", kFailed};
    case 'X': return {"- CRC Check failure", kFailed};
    default: return {"- Unexpected character in progress message", kGoOn};
    }
}

BootProgressStep CBootProgress::ReadFailed()
{
    return {"IO error in receiving response...", BootProgressEnd::kFailed};
}
