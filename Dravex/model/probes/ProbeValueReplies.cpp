#include "ProbeValueReplies.h"

#include "FieldOps.h"
#include "LoggerStatusTexts.h"

#include <bit>
#include <cstdio>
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

std::uint32_t HostU32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::string Field(const std::uint8_t* p, std::size_t length)
{
    return ReadFixedString(reinterpret_cast<const char*>(p), length);
}

std::string Printf(const char* format, auto value)
{
    std::string text(std::snprintf(nullptr, 0, format, value), '\0');
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

}  // namespace

std::optional<ProbeListPart> ReadProbeListPart(std::span<const std::uint8_t> payload)
{
    if (payload.size() < kProbeListHead)
        return std::nullopt;
    ProbeListPart part;
    part.nextId = HostU32(payload.data());
    for (std::size_t at = kProbeListHead; at + kProbeRecordLength <= payload.size(); at += kProbeRecordLength) {
        const std::uint8_t* r = payload.data() + at;
        ProbeValueEntry entry;
        std::memcpy(&entry.id, r, sizeof entry.id);
        entry.name = Field(r + kNameOffset, kNameLength);
        entry.units = Field(r + kUnitsOffset, kUnitsLength);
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
    part.nextIndex = HostU32(payload.data());
    part.streamId = HostU32(payload.data() + 4);
    for (std::size_t at = kProbeListHead; at + kProbeValueRecordLength <= payload.size();
         at += kProbeValueRecordLength)
        part.records.push_back({HostU32(payload.data() + at), HostU32(payload.data() + at + 4)});
    return part;
}

void SetProbeValue(ProbeValueEntry& entry, const ProbeValueRecord& record)
{
    if (record.time == 0) {
        entry.timeText = "No Reading Yet";
        entry.valueText = "---";
        return;
    }
    entry.timeText = LoggerTimeText(record.time);
    switch (entry.type) {
    case 0:
        entry.valueText = record.value != 0 ? "HI" : "LOW";
        break;
    case 1:
        entry.valueText = Printf("%d", static_cast<int>(record.value));
        break;
    default:
        entry.valueText = Printf("%f", double(std::bit_cast<float>(record.value)));
        break;
    }
}

std::string LastPolledText(std::time_t now)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    if (!localtime_r(&now, &local) || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11)
        return "????????";
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d, %d  %02d:%02d:%02d", kDays[local.tm_wday], kMonths[local.tm_mon],
                  local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}
