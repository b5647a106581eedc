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
    std::memcpy(&model, payload.data(), sizeof model);
    return model;
}

std::vector<TbusModuleRecord> ReadModuleListReply(std::span<const std::uint8_t> payload, bool bigEndianLink)
{
    const std::size_t count = std::min(payload.size() / TbusModuleRecord::kSize, kMaxListedModules);
    std::vector<TbusModuleRecord> records(count);
    for (std::size_t i = 0; i < count; ++i) {
        TbusModuleRecord& record = records[i];
        std::memcpy(record.data(), payload.data() + i * TbusModuleRecord::kSize, TbusModuleRecord::kSize);
        if (bigEndianLink && std::endian::native == std::endian::little)
            std::swap(record.bytes[TbusModuleRecord::kSerialOffset], record.bytes[TbusModuleRecord::kSerialOffset + 1]);
    }
    return records;
}

std::optional<std::uint16_t> ReadModuleStatusReply(std::span<const std::uint8_t> payload)
{
    if (payload.size() < 4)
        return std::nullopt;
    return static_cast<std::uint16_t>(payload[2] << 8 | payload[3]);
}
