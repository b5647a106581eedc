/*
 * Reads a program image as a chain of big-endian records, each starting with its own length. From
 * these it takes the program's name and description and the list of probe points. A separate step
 * then gives those probes values that change with time, computed only from the elapsed seconds and
 * each probe's position in the list.
 */
#include "loggersim/NetImageProbes.h"

#include <bit>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

namespace loggersim {
namespace {

constexpr std::size_t kTrailer = 4;
constexpr std::size_t kRecordHead = 70;
constexpr std::uint16_t kTypeMask = 0x0FFF;
constexpr std::uint16_t kMemoryRecord = 112;
constexpr std::size_t kMemoryFlags = 70;
constexpr std::uint16_t kProbeFlag = 0x4000;
constexpr std::uint16_t kWholeNumberFlag = 0x0800;
constexpr std::size_t kFirstInput = 72;  // after the memory record's flags word
constexpr std::size_t kNameAt = 18;
constexpr std::size_t kNameChars = 20;
constexpr std::size_t kInputCountAt = 56;
constexpr std::uint8_t kTriggerLink = 0;
constexpr std::uint16_t kGlobalRecord = 1;
constexpr std::size_t kDescriptionAt = 72;

// Does no bounds check; callers make sure that two bytes exist at the offset.
std::uint16_t Be16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// The records of the image, each a span over its bytes.
std::vector<std::span<const std::uint8_t>> Records(std::span<const std::uint8_t> image)
{
    std::vector<std::span<const std::uint8_t>> records;
    std::size_t at = 0;
    // The size test comes first because the unsigned subtraction would wrap for an image under
    // four bytes. Requiring a full head lets callers read any offset below 70 unchecked.
    while (image.size() >= kTrailer && at + kRecordHead <= image.size() - kTrailer) {
        const std::size_t length = Be16(image, at);
        // A length of 0 would otherwise loop forever. A bad length ends the walk but keeps the
        // records found so far.
        if (length < kRecordHead || at + length > image.size() - kTrailer)
            break;
        records.push_back(image.subspan(at, length));
        at += length;
    }
    return records;
}

// A record's text of at most kNameChars characters at offset at.
std::string RecordText(std::span<const std::uint8_t> record, std::size_t at)
{
    std::string text;
    // Also stops at the record's end, so a description at offset 72 in a 70-byte record comes out
    // empty.
    for (std::size_t i = 0; i < kNameChars && at + i < record.size() && record[at + i] != 0; ++i)
        text += static_cast<char>(record[at + i]);
    return text;
}

}  // namespace

NetProgram ProgramOfNetImage(std::span<const std::uint8_t> image)
{
    for (const auto& r : Records(image)) {
        // The first global record decides; without one, both texts are empty.
        if ((Be16(r, 4) & kTypeMask) == kGlobalRecord)
            return {RecordText(r, kNameAt), RecordText(r, kDescriptionAt)};
    }
    return {};
}

std::vector<LoggerModel::ProbePoint> ProbesOfNetImage(std::span<const std::uint8_t> image)
{
    const std::vector<std::span<const std::uint8_t>> records = Records(image);
    // Ids are collected up front, since a probe's source may be a record that comes later in the
    // image.
    std::set<std::uint16_t> ids;
    for (const auto& r : records)
        ids.insert(Be16(r, 2));
    std::vector<LoggerModel::ProbePoint> probes;
    for (const auto& r : records) {
        // The flags and the first input reach up to byte 75, so the record needs 76 bytes before
        // they are read.
        if ((Be16(r, 4) & kTypeMask) != kMemoryRecord || r.size() < kFirstInput + 4 || r[kInputCountAt] == 0)
            continue;
        const std::uint16_t flags = Be16(r, kMemoryFlags);
        const std::uint16_t source = Be16(r, kFirstInput);
        if (!(flags & kProbeFlag) || source == 0 || !ids.count(source))
            continue;
        LoggerModel::ProbePoint probe;
        probe.id = Be16(r, 2);
        probe.name = RecordText(r, kNameAt);
        const std::uint8_t link = r[kFirstInput + 3];
        // A trigger link gives type 0 even if the whole-number flag is set.
        probe.dataType = link == kTriggerLink ? 0 : (flags & kWholeNumberFlag) ? 1 : 2;
        probes.push_back(std::move(probe));
    }
    return probes;
}

void MoveProbeValues(std::vector<LoggerModel::ProbePoint>& probes, double seconds, std::uint32_t clock)
{
    for (std::size_t i = 0; i < probes.size(); ++i) {
        LoggerModel::ProbePoint& p = probes[i];
        const double n = static_cast<double>(i);
        p.time = clock;
        switch (p.dataType) {
        // Flips between 0 and 1 every 4, 6 or 8 seconds by position: the first probe at 5 seconds
        // has 5 / 4 = 1.
        case 0: p.value = static_cast<std::uint32_t>(seconds / (4.0 + 2.0 * static_cast<double>(i % 3))) % 2; break;
        // Climbs by 10 every 3 seconds from 0 to 90, then restarts: 7 seconds gives 20.
        case 1: p.value = static_cast<std::uint32_t>(seconds / 3.0) % 10 * 10; break;
        default: {
            const double period = 20.0 + 10.0 * static_cast<double>(i % 4);
            // Swings 5 either way around a centre of its own: the second probe (i = 1) runs from
            // 25 to 35 over 30 seconds.
            double value = 20.0 + 10.0 * n + 5.0 * std::sin(2.0 * std::numbers::pi * seconds / period);
            // Every third probe also jumps up by 3 in alternate 15-second spells, the first of
            // them starting at 15 seconds.
            if (i % 3 == 2)
                value += static_cast<int>(seconds / 15.0) % 2 == 0 ? 0.0 : 3.0;
            // The value field is a 32-bit integer, so the float's bit pattern is stored, not a
            // rounded number.
            p.value = std::bit_cast<std::uint32_t>(static_cast<float>(value));
            break;
        }
        }
    }
}

}  // namespace loggersim
