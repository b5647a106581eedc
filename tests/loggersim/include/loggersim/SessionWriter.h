#pragma once
// Session folders as a logger logs them, built from a short description: the
// "HEADER" file (session record, unit identity, calibration, program name,
// channel descriptors, start time, check record) and the .TSD data files of
// 4096-byte blocks, each opening with a time record and closing with a check
// record, scans following at a rate with tick records between them. A
// description can also ask for events, gaps, broken check records and cut
// files, so that each test states its session in a few lines.
//
// The writer keeps its own record layout and the peer's own CRC-16 (the same
// CRC-16/CCITT-FALSE as the frames), not the converter's code, so that a
// mistake on one side is not repeated on the other.

#include "loggersim/WireBytes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace loggersim {

enum class SessionValueKind { Digital, Integer, Float };

struct SessionChannelDescription {
    std::uint16_t id = 1;          // below 0x1000
    std::uint8_t subIndex = 0;
    std::string name;              // up to 22 bytes are written
    std::string units;             // up to 10
    SessionValueKind kind = SessionValueKind::Float;
    double first = 0;              // the value at scan 0 ...
    double step = 0;               // ... plus step per scan (digital: non-zero is 1)
    std::uint32_t every = 1;       // values only at every n-th scan
    bool described = true;         // false: values logged without a descriptor
};

struct SessionEvent {
    std::uint32_t scan = 0;        // written after that scan's values
    std::string text;              // written with its NUL as the record's text
};

struct SessionGap {
    std::uint32_t afterScan = 0;   // scans after this one come later by
    std::uint32_t seconds = 0;
};

struct SessionUnitIdentity {
    std::int32_t serial = 0;
    std::string unitName;
    std::string unitId;
};

struct SessionCalibration {
    std::uint32_t date = 0;
    std::uint32_t due = 0;
    std::string note;
};

struct SessionDescription {
    std::uint32_t startSeconds = 1484685005;   // 2017-01-17 20:30:05 UTC
    std::uint8_t startTicks = 0;
    bool ticks = true;                 // time stamps carry 5 ms ticks (0x83, 0xD1) or whole seconds
    std::uint32_t interval = 20;       // between scans: ticks, or seconds without tick resolution
    std::uint32_t scans = 0;
    std::vector<SessionChannelDescription> channels;
    std::vector<SessionEvent> events;
    std::vector<SessionGap> gaps;

    // Header.
    std::uint8_t sessionKind = 0;
    std::optional<SessionUnitIdentity> unit;
    std::optional<SessionCalibration> calibration;
    std::string programName;           // empty: no program name record
    bool headerStartTime = true;
    Bytes extraHeader;                 // raw records before the header's check record
    bool headerCheck = true;           // end the header with a check record
    bool breakHeaderCheck = false;

    // Data files.
    bool arrays = false;               // channels of one id with consecutive sub-indices share array records
    std::uint32_t blocksPerFile = 0;   // 0: all blocks in one file
    std::vector<std::uint32_t> brokenBlocks;   // blocks (counted over the session) with a wrong check record
    Bytes trailing;                    // raw bytes after the last block's check record
    std::uint32_t cutLastFile = 0;     // bytes taken off the end of the last data file
};

// The time stamp of a scan: seconds and ticks (ticks 0 without tick resolution).
struct SessionScanTime {
    std::uint32_t seconds;
    std::uint32_t ticks;
};
SessionScanTime SessionScanAt(const SessionDescription& d, std::uint32_t scan);

// The value a channel logs at a scan, as the file holds it (single precision,
// rounded integer, 0 or 1).
double SessionValueAt(const SessionChannelDescription& c, std::uint32_t scan);

// The HEADER file's bytes.
Bytes BuildSessionHeader(const SessionDescription& d);

// Writes "HEADER" and the data files into folder (made if missing); the data
// file names written, in time order. Throws std::runtime_error when a file
// cannot be written or two data files would get the same name.
std::vector<std::string> WriteSessionFolder(const std::filesystem::path& folder, const SessionDescription& d);

// The 8-character time code of a UTC time from 2000 to 2035.
std::string SessionTimeCode(std::uint32_t seconds);

}  // namespace loggersim
