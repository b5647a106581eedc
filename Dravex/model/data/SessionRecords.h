#pragma once
// The tagged record stream of a logger's session files ("HEADER" and the
// .TSD data files): record types, body lengths, and the scanning functions
// every download path uses. Plain functions on C stream files; they keep no
// state between calls and report with 16-bit signed results.
//
// A record is a tag byte (high nibble: the type, low nibble: type bits)
// followed by a body whose length the type fixes or the body itself gives.
// Multi-byte numbers are big-endian, except the seconds of the closing time
// record that ends a packed session (least significant byte first).

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Results.
constexpr std::int16_t kSessionOk = 0;
constexpr std::int16_t kSessionEnd = -1;              // end of file, header or data; or a file that cannot be opened
constexpr std::int16_t kSessionNoReader = -9;
constexpr std::int16_t kSessionRecordRefused = -17;
constexpr std::int16_t kSessionBadArgument = -26;
constexpr std::int16_t kSessionShortRecord = -27;     // short or unsupported record
constexpr std::int16_t kSessionDataFileNotOpened = -41;
constexpr std::int16_t kSessionTagNotFound = -45;
constexpr std::int16_t kSessionOutputFull = -62;
constexpr std::int16_t kSessionCheckFailed = -100;

// Record types (the tag's high nibble).
enum SessionRecordType : int {
    kRecordDigital = 0,        // channel low byte, state byte
    kRecordInteger = 1,        // channel low byte, 32-bit signed
    kRecordFloat = 2,          // channel low byte, IEEE single
    kRecordText = 3,           // length n, n bytes of NUL-terminated text (tag 0x30 only)
    kRecordDigitalArray = 4,   // channel low byte, first sub-index, count n, n state bytes
    kRecordIntegerArray = 5,   // ... n 32-bit signed
    kRecordFloatArray = 6,     // ... n IEEE singles
    kRecordSpecial = 7,        // histogram, special icon and fast burst records
    kRecordHeader = 8,         // 0x80-0x87
    kRecordChannel = 9,        // channel descriptor
    kRecordCheck = 12,         // CRC-16, big-endian
    kRecordTime = 13,          // ticks byte, 32-bit seconds; odd tag: tick resolution
    kRecordTick = 14,          // 12-bit offset: low nibble x 256 + body byte
    kRecordFiller = 15,
};

constexpr int recordType(std::uint8_t tag) { return tag >> 4; }

// Body length of the types whose length the tag fixes; -1 for the others
// (text, arrays and special records carry their length, header records
// depend on the low nibble, types 10 and 11 are not defined).
constexpr int kFixedBodyLength[16] = {2, 5, 5, -1, -1, -1, -1, -1, -1, 34, -1, -1, 2, 5, 1, 0};

// Header record tags and bodies.
constexpr std::uint8_t kTagUnitIdentity = 0x80;    // 1 byte, serial (32), unit name (22), unit id (22)
constexpr std::uint8_t kTagCalibration = 0x81;     // 1 byte, date (32), due date (32), note (22)
constexpr std::uint8_t kTagSessionNoTicks = 0x82;  // session kind byte
constexpr std::uint8_t kTagSessionTicks = 0x83;
constexpr std::uint8_t kTagProgramName = 0x84;     // 22
constexpr int kUnitIdentityBody = 49;
constexpr int kCalibrationBody = 31;
constexpr int kHeaderTextWidth = 22;
constexpr int kChannelNameWidth = 22;
constexpr int kChannelUnitsWidth = 10;
constexpr int kChannelBody = 34;                   // channel low byte, sub-index, name, units
constexpr std::uint8_t kTagText = 0x30;
constexpr std::uint8_t kTagCheck = 0xC0;
constexpr std::uint8_t kTagTimeSeconds = 0xD0;
constexpr std::uint8_t kTagTimeTicks = 0xD1;
constexpr std::uint8_t kTagClosingTime = 0xD2;
constexpr std::uint8_t kTagTick = 0xE0;
constexpr std::uint8_t kTagFiller = 0xF0;

// Session kinds (low four bits of the session record's kind byte).
constexpr int kSessionKindLogToFull = 0;
constexpr int kSessionKindRotary = 1;
constexpr int kSessionKindHistogram = 2;

constexpr int kTicksPerSecondOfSession = 200;       // a tick is 5 ms
constexpr int kMaxTickOffset = 0xFFF;
constexpr long kDataBlockSize = 4096;              // every block of a data file opens with a time record
constexpr int kClosingRecordLength = 9;

// The byte order reversed.
constexpr std::uint16_t swap16(std::uint16_t v) { return static_cast<std::uint16_t>((v >> 8) | (v << 8)); }
constexpr std::uint32_t swap32(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Reads records from the file's position until one of the given type (0-15),
// leaving the file at its tag byte. With skipFirst non-zero the record at the
// start is stepped over even when it has the type. 0; -27 when the file ends
// or a read comes short; -17 for a record that cannot be stepped over (one
// diagnostic line on standard output); a failed seek's error.
std::int16_t findTag(std::FILE* file, int type, int skipFirst);

// Leaves the file at the tag byte of the last record of the type from its
// position on; -45 when there is none.
std::int16_t findLastTag(std::FILE* file, int type);

// The session id in folder's "HEADER": the session record's tag and kind
// byte as one word (high byte 0x82 or 0x83), returned as a signed 16-bit
// value; -1 when "HEADER" cannot be opened, -27 when it holds no session
// record. Read unsigned, results of 0xF000 and above are failures.
std::int16_t getSessionID(const char* folder);

// The time, in whole seconds, of the last time or tick record of an open
// data file. 0; 1 when the file has no time record; 2 when it is short.
std::int16_t getLastRecordTime(std::FILE* file, std::uint32_t& time);

// The 9-byte closing time record: 0xD2, 0x00, seconds least significant byte
// first, 0xC0, then the CRC-16 of the first 7 bytes, big-endian.
void makeCheckedValueRecord(std::uint32_t seconds, std::uint8_t out[kClosingRecordLength]);
