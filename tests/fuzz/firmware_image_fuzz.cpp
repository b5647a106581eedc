// Any bytes as a firmware file: read whole from disk, checked against the
// logger types and cut into the flash data blocks. Every byte goes out once
// and in order, the addresses step by 1014 from 0, only the last block is
// short and nothing lies past the file. The same bytes behind a zero-filled
// head put the logger-type byte within the input's reach. The outputs item
// keeps every bit but the one the choice sets.

#include "FirmwareImage.h"
#include "FuzzFiles.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_FirmwareFolder;

// The head that puts input byte 10 on the logger-type byte.
constexpr std::size_t kTypedHead = kLoggerTypeOffset - 10;

void CheckFirmwareFile(const std::vector<std::uint8_t>& bytes)
{
    const std::string path = g_FirmwareFolder + "/firmware.bin";
    fuzzfiles::WriteFile(path, bytes.data(), bytes.size());
    std::vector<std::uint8_t> image = {1, 2, 3};
    if (ReadFirmwareFile(path, image) != kFirmwareFileOk || image != bytes)
        std::abort();

    for (const int loggerType : {0, 1, 255}) {
        const bool expected =
            image.size() > kLoggerTypeOffset && image[kLoggerTypeOffset] == (loggerType != 0 ? 2 : 1);
        if (MatchesLoggerType(image, static_cast<std::uint8_t>(loggerType)) != expected)
            std::abort();
    }

    const int count = FirmwareBlockCount(image.size());
    if (count < 1)
        std::abort();
    std::size_t sent = 0;
    for (int i = 0; i < count; ++i) {
        const FirmwareBlock block = FirmwareBlockAt(image, i);
        if (block.address != static_cast<std::uint32_t>(i) * kFirmwareBlockSize || block.address != sent)
            std::abort();
        if (block.bytes.size() > kFirmwareBlockSize || block.last != (i + 1 == count) ||
            block.last != (block.bytes.size() < kFirmwareBlockSize))
            std::abort();
        // The block's bytes are the file's own, at its address, never past the end.
        if (!block.bytes.empty() &&
            (block.bytes.data() != image.data() + sent || sent + block.bytes.size() > image.size()))
            std::abort();
        sent += block.bytes.size();
    }
    if (sent != image.size())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_FirmwareFolder = fuzzfiles::MakeQuietFolder("firmware-fuzz-XXXXXX");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    CheckFirmwareFile(bytes);
    bytes.insert(bytes.begin(), kTypedHead, 0);
    CheckFirmwareFile(bytes);

    if (size >= 3) {
        std::uint16_t item = 0;
        std::memcpy(&item, data, 2);
        const int choice = data[2] & 1;
        const std::uint16_t written = ItemWithOutputsChoice(item, choice);
        if ((written & ~kKeepOutputsBit) != (item & ~kKeepOutputsBit) || OutputsChoiceFromItem(written) != choice)
            std::abort();
    }
    return 0;
}
