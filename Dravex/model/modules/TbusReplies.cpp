/*
 * Turns the payloads of module-bus replies into values and records, and builds the bytes for a
 * module's name and serial number. Each reader checks the length before touching the bytes and
 * gives nothing, or an empty list, when it does not fit. Some numbers are copied in the host's
 * byte order as handed over, others are put together high byte first, so the two ways must not be
 * exchanged. No function keeps state.
 */
#include "TbusReplies.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

std::optional<std::uint16_t> ReadBaseConfigReply(std::span<const std::uint8_t> payload)
{
    std::uint16_t model;
    if (payload.size() < sizeof model)
        return std::nullopt;
    // Copied rather than read through a pointer, as the payload need not be aligned for a 16-bit
    // word.
    std::memcpy(&model, payload.data(), sizeof model);
    return model;
}

std::vector<TbusModuleRecord> ReadModuleListReply(std::span<const std::uint8_t> payload, bool bigEndianLink)
{
    // Division drops a partial record at the end: 100 bytes hold two records and the last 16 bytes
    // are ignored.
    const std::size_t count = std::min(payload.size() / TbusModuleRecord::kSize, kMaxListedModules);
    std::vector<TbusModuleRecord> records(count);
    for (std::size_t i = 0; i < count; ++i) {
        TbusModuleRecord& record = records[i];
        std::memcpy(record.data(), payload.data() + i * TbusModuleRecord::kSize, TbusModuleRecord::kSize);
        // Only the first two serial bytes trade places here: 12 34 56 78 becomes 34 12 56 78.
        if (bigEndianLink && std::endian::native == std::endian::little)
            std::swap(record.bytes[TbusModuleRecord::kSerialOffset], record.bytes[TbusModuleRecord::kSerialOffset + 1]);
    }
    return records;
}

std::optional<std::uint16_t> ReadModuleStatusReply(std::span<const std::uint8_t> payload)
{
    if (payload.size() < 4)
        return std::nullopt;
    // High byte first, after two bytes that are skipped: 00 09 in bytes 2 and 3 is status 9.
    return static_cast<std::uint16_t>(payload[2] << 8 | payload[3]);
}

namespace {

std::uint32_t TbusBigEndianU32(const std::uint8_t* p)
{
    // Each byte is widened before its shift, so a first byte of 0x80 or more does not land in the
    // sign bit of an int.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

LoggerText TbusTextUpToZero(const std::uint8_t* p, std::size_t length)
{
    return LoggerText::FromField(std::span(reinterpret_cast<const char*>(p), length));
}

}  // namespace

std::optional<std::uint8_t> ReadModuleReplyOperation(std::span<const std::uint8_t> payload)
{
    if (payload.size() < 2)
        return std::nullopt;
    return payload[1];
}

bool TbusModuleInfo::Tsim7AcceptsReflash() const
{
    if (!HasValidFirmware())
        return true;
    const auto [major, minor, patch] = firmware;
    // Version 1.5.2 is the lowest accepted: 1.5.1 fails, while 1.6.0 and 2.0.0 pass whatever their
    // patch.
    return major >= 2 || (major == 1 && (minor > 5 || (minor == 5 && patch >= 2)));
}

std::optional<TbusModuleInfo> ReadModuleInfoReply(std::span<const std::uint8_t> payload)
{
    // The size must match exactly, so a longer payload is refused too, unlike in the module list.
    if (payload.size() != TbusModuleInfo::kReplySize)
        return std::nullopt;
    // Payload offsets are those of the module record.
    TbusModuleInfo info;
    info.type = payload[TbusModuleRecord::kTypeOffset];
    for (std::size_t i = 0; i < info.firmware.size(); ++i)
        info.firmware[i] = payload[TbusModuleRecord::kFirmwareOffset + i];
    info.serialNumber = TbusBigEndianU32(payload.data() + TbusModuleRecord::kSerialOffset);
    info.name = TbusTextUpToZero(payload.data() + TbusModuleRecord::kNameOffset, TbusModuleRecord::kNameLength);
    return info;
}

std::optional<TbusModuleCalibration> ReadModuleCalibrationReply(std::span<const std::uint8_t> payload)
{
    if (payload.size() != TbusModuleCalibration::kReplySize)
        return std::nullopt;
    TbusModuleCalibration calibration;
    // The times go as handed over, like the base configuration's word.
    std::memcpy(&calibration.lastCalibration, payload.data() + 2, sizeof calibration.lastCalibration);
    std::memcpy(&calibration.calibrationDue, payload.data() + 6, sizeof calibration.calibrationDue);
    calibration.comment = TbusTextUpToZero(payload.data() + 10, TbusModuleCalibration::kCommentLength);
    return calibration;
}

std::vector<std::uint8_t> ModuleNameData(const LoggerText& name, bool padded)
{
    const LoggerText cut = name.Left(TbusModuleRecord::kNameLength);
    std::vector<std::uint8_t> data(cut.Bytes().begin(), cut.Bytes().end());
    // A name of 5 bytes is followed by 27 zeros when padded; unpadded it goes out as 5 bytes with
    // no terminator.
    if (padded)
        data.resize(TbusModuleRecord::kNameLength, 0);
    return data;
}

std::array<std::uint8_t, 4> ModuleSerialNumberData(std::uint32_t serialNumber)
{
    // Highest byte first, the order TbusBigEndianU32 reads: 0x01020304 gives 01 02 03 04.
    return {static_cast<std::uint8_t>(serialNumber >> 24), static_cast<std::uint8_t>(serialNumber >> 16),
            static_cast<std::uint8_t>(serialNumber >> 8), static_cast<std::uint8_t>(serialNumber)};
}
