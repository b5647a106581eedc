#include "ProbeValueParts.h"

#include <cstring>

namespace {

// The record's fields: id 0-1, name 2-23, units 24-33, I/O type 34, data
// type 35. Each text ends at its zero or its field.
constexpr std::size_t kNameOffset = 2;
constexpr std::size_t kNameLength = 22;
constexpr std::size_t kUnitsOffset = 24;
constexpr std::size_t kUnitsLength = 10;
constexpr std::size_t kIoTypeOffset = 34;
constexpr std::size_t kTypeOffset = 35;

std::uint32_t PartU32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

LoggerText PartField(const std::uint8_t* p, std::size_t length)
{
    return LoggerText::FromField({reinterpret_cast<const char*>(p), length});
}

}  // namespace

std::optional<ProbeListPart> ReadProbeListPart(std::span<const std::uint8_t> payload)
{
    if (payload.size() < kProbeListHead)
        return std::nullopt;
    ProbeListPart part;
    part.nextId = PartU32(payload.data());
    for (std::size_t at = kProbeListHead; at + kProbeRecordLength <= payload.size(); at += kProbeRecordLength) {
        const std::uint8_t* r = payload.data() + at;
        ProbeValueEntry entry;
        std::memcpy(&entry.id, r, sizeof entry.id);
        entry.name = PartField(r + kNameOffset, kNameLength);
        entry.units = PartField(r + kUnitsOffset, kUnitsLength);
        entry.ioType = r[kIoTypeOffset];
        entry.type = r[kTypeOffset];
        part.entries.push_back(std::move(entry));
    }
    return part;
}

std::optional<ProbeValuePart> ReadProbeValuePart(std::span<const std::uint8_t> payload)
{
    if (payload.size() < kProbeListHead)
        return std::nullopt;
    ProbeValuePart part;
    part.nextIndex = PartU32(payload.data());
    part.streamId = PartU32(payload.data() + 4);
    for (std::size_t at = kProbeListHead; at + kProbeValueRecordLength <= payload.size();
         at += kProbeValueRecordLength)
        part.records.push_back({PartU32(payload.data() + at), PartU32(payload.data() + at + 4)});
    return part;
}
