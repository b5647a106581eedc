/*
 * Builds a boot image from the input, asks for the plan that copies it to flash, and replays that
 * plan step by step. The replay tracks how many sectors were passed and where the next page would
 * land, and aborts when a step disagrees. A header that does not fit must give an empty plan.
 */
#include "BootImage.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

// The first 36 bytes are the header's words; each further pair of bytes
// marks one page written.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 36)
        return 0;
    std::vector<std::uint8_t> image(kBootImageSize, 0xFF);
    for (std::size_t i = 0; i < 36; ++i)
        image[kBootHeaderOffset + i] = data[i];
    for (std::size_t i = 36; i + 1 < size; i += 2) {
        const std::size_t page = (std::size_t(data[i]) << 8 | data[i + 1]) % (kBootImageSize / kBootPageSize);
        // Clearing the low bit means the byte is never 0xFF, so the marked page cannot count as
        // blank.
        image[page * kBootPageSize + data[i] % kBootPageSize] = static_cast<std::uint8_t>(data[i + 1] & 0xFE);
    }
    const BootHeader header = ReadBootHeader(image);
    const std::vector<BootCopyStep> plan = BootCopyPlan(image, header);
    if (!header.Fits()) {
        Check(plan.empty());
        return 0;
    }
    Check(header.SectorCount() <= kBootImageSectors);
    std::uint32_t sectors = 0;
    std::uint32_t loaderAddress = 0;  // where the next page lands
    for (const BootCopyStep& step : plan) {
        Check(step.address < kBootFlashEnd && (step.address >> 8) <= 0xFFFF);
        Check(step.offset + kBootPageSize <= image.size());
        switch (step.kind) {
        case BootCopyStep::kSector:
            // Sectors must follow one another without gaps from the copy address.
            Check(step.address == header.CopyAddress() + sectors * kBootSectorSize);
            ++sectors;
            loaderAddress = step.address;
            break;
        case BootCopyStep::kSetAddress: loaderAddress = step.address; break;
        case BootCopyStep::kWritePage: {
            // The address moves on by itself after each page, so a plan that skips a blank page
            // needs a kSetAddress step before the next write.
            Check(step.address == loaderAddress);
            bool blank = true;
            for (std::size_t i = 0; i < kBootPageSize; ++i)
                blank = blank && image[step.offset + i] == 0xFF;
            Check(!blank);
            loaderAddress += kBootPageSize;
            break;
        }
        }
    }
    Check(sectors == header.SectorCount());
    // An image one byte short copies nothing.
    image.pop_back();
    Check(BootCopyPlan(image, header).empty());
    return 0;
}
