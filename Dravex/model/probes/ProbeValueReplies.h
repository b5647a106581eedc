#pragma once
// The running net's probe points and their latest values, as the probe
// values dialog asks for them: the probe list (TSM_RTTID) and the value
// list (TSM_RTGET), each in parts, and a row's texts.
//
// Comweave hands both replies over with their numbers in host order: the
// 8-byte head (where the next part starts, 0 when complete; the value
// list's second word is the stream id), the probe ids and every value record.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One row of the dialog.
struct ProbeValueEntry {
    std::uint16_t id = 0;
    std::uint8_t type = 0;  // 0 digital, 1 integer, any other floating point
    std::uint8_t ioType = 0;
    std::string timeText;
    std::string valueText;
    std::string units;
    std::string name;
};

struct ProbeListPart {
    std::uint32_t nextId = 0;
    std::vector<ProbeValueEntry> entries;  // names and units, no values yet
};

struct ProbeValueRecord {
    std::uint32_t time = 0;  // seconds since 1970, 0 before the first reading
    std::uint32_t value = 0; // the bits of a float for floating-point probes
};

struct ProbeValuePart {
    std::uint32_t nextIndex = 0;
    std::uint32_t streamId = 0;
    std::vector<ProbeValueRecord> records;
};

inline constexpr std::size_t kProbeListHead = 8;
inline constexpr std::size_t kProbeRecordLength = 36;
inline constexpr std::size_t kProbeValueRecordLength = 8;

// Empty for a payload shorter than the head; a part record at the end is
// not read.
std::optional<ProbeListPart> ReadProbeListPart(std::span<const std::uint8_t> payload);
std::optional<ProbeValuePart> ReadProbeValuePart(std::span<const std::uint8_t> payload);

// The row's time and value texts for a record: "No Reading Yet" and "---"
// before the first reading; else the logger's time and "HI"/"LOW", "%d" or
// "%f" by the probe's type.
void SetProbeValue(ProbeValueEntry& entry, const ProbeValueRecord& record);

// "Sat Jul 13, 2024  09:05:07": when the values were last polled, in the
// computer's local time. The names are English whatever the locale, as the
// logger's own times are.
std::string LastPolledText(std::time_t now);
