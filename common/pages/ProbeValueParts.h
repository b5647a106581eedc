#pragma once
// The logger's probe list (TSM_RTTID) and value list (TSM_RTGET), each in
// parts, as Dravex's probe values dialog and the page hosts' comms windows
// read them.
//
// Comweave hands both replies over with their numbers in host order: the
// 8-byte head (where the next part starts, 0 when complete; the value
// list's second word is the stream id), the probe ids and every value record.

#include "LoggerText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One probe point of the list: its name and units as the logger keeps
// them; the time and value texts are filled by its reader.
struct ProbeValueEntry {
    std::uint16_t id = 0;
    std::uint8_t type = 0;  // 0 digital, 1 integer, any other floating point
    std::uint8_t ioType = 0;
    std::string timeText;
    std::string valueText;
    LoggerText units;
    LoggerText name;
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
