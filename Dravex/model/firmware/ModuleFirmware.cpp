/*
 * Checks a module firmware file, cuts its payload into blocks and turns a programming status into
 * the next step of the run. The block functions take the payload length from one place, so the
 * count and the slices agree. The slices are views into the file's bytes, which must outlive them.
 */
#include "ModuleFirmware.h"

#include <algorithm>
#include <cstring>

bool ModuleFirmwareHeader::HasMagic() const
{
    return std::memcmp(bytes.data(), kMagic, kMagicLength) == 0;
}

int CheckModuleFirmware(std::span<const std::uint8_t> file, std::uint8_t moduleType)
{
    if (file.size() < kModuleFirmwareHeaderSize)
        return kModuleFirmwareTooShort;
    const ModuleFirmwareHeader header = ReadModuleFirmwareHeader(file);
    if (!header.HasMagic())
        return kModuleFirmwareNotModule;
    if (header.ModuleType() != moduleType)
        return kModuleFirmwareWrongType;
    return kModuleFirmwareOk;
}

ModuleFirmwareHeader ReadModuleFirmwareHeader(std::span<const std::uint8_t> file)
{
    ModuleFirmwareHeader header;
    // A file under 32 bytes is copied as far as it goes and the rest of the header stays zero, so
    // only the length check in CheckModuleFirmware tells a cut header from a whole one.
    std::copy_n(file.begin(), std::min(file.size(), header.bytes.size()), header.bytes.begin());
    return header;
}

std::size_t ModuleFirmwarePayloadLength(std::size_t fileSize)
{
    // Compared before subtracting, because the unsigned difference would wrap to a huge length for
    // a short file.
    return fileSize > kModuleFirmwareHeaderSize ? fileSize - kModuleFirmwareHeaderSize : 0;
}

std::size_t ModuleFirmwareBlockCount(std::size_t fileSize)
{
    // Rounds up: a payload of 2041 bytes gives 3060 / 1020 = 3 blocks, 2040 gives 2, and 0 gives
    // 0.
    return (ModuleFirmwarePayloadLength(fileSize) + kModuleFirmwareBlockSize - 1) / kModuleFirmwareBlockSize;
}

std::span<const std::uint8_t> ModuleFirmwareBlockAt(std::span<const std::uint8_t> file, std::size_t index)
{
    const std::size_t payload = ModuleFirmwarePayloadLength(file.size());
    const std::size_t start = index * kModuleFirmwareBlockSize;
    if (start >= payload)
        return {};
    return file.subspan(kModuleFirmwareHeaderSize + start, std::min(kModuleFirmwareBlockSize, payload - start));
}

ModuleStatusOutcome ReadModuleStatus(std::uint16_t status, const QString& text)
{
    switch (status) {
    case kModuleFlashProgrammed: return {ModuleStatusOutcome::Success, {}};
    case kModuleFlashBusy: return {ModuleStatusOutcome::PollAgain, {}};
    case kModuleFlashNotStarted:
        return {ModuleStatusOutcome::Failed,
                QStringLiteral("The module did not initialize after reprogramming and cannot be\nrevived without boot "
                               "programming.")};
    case kModuleFlashRetry:
        return {ModuleStatusOutcome::Failed, QStringLiteral("Failed to reprogram, but the operation may be retried.")};
    default: break;
    }
    // Status 0x1F becomes "001F"; the "0x" sits in the message, out of reach of toUpper.
    const QString hex = QStringLiteral("%1").arg(status, 4, 16, QLatin1Char('0')).toUpper();
    return {ModuleStatusOutcome::Failed,
            QStringLiteral("Unexpected ErrorCode (0x%1) in status response\nText: %2").arg(hex, text)};
}
