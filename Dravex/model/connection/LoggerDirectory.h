#pragma once
// The connection directory "dir.bin": one entry per logger the user has set
// up, with its name and how to reach it, and the name of the connection used
// last. Read and written whole; the Logger Connection dialog owns the copy in
// memory.
//
// File: a 40-byte header and the entries back to back, no trailer. Integers
// are 32-bit little-endian; texts are the logger's text (Windows-1252, a
// byte a character), zero-terminated in fixed-size fields, and the bytes
// after the terminator mean nothing (they are not cleared when a text is
// shortened). Version 3 entries are 848 bytes; version 2 (816) and
// version 1 (592) files are converted when read and written back as version 3.
// A field's text is read and stored with FieldOps.h (FixedStringText,
// SetFixedString).

#include "FieldOps.h"
#include "LoggerText.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr char kLoggerDirectoryFileName[] = "dir.bin";
constexpr std::uint32_t kLoggerDirectoryVersion = 3;
constexpr std::size_t kLoggerDirectoryHeaderSize = 40;
constexpr std::size_t kLoggerDirectoryEntrySize = 848;
constexpr std::size_t kLoggerDirectoryEntrySizeV2 = 816;
constexpr std::size_t kLoggerDirectoryEntrySizeV1 = 592;
// No real directory comes near this; a larger count marks a damaged header.
constexpr std::uint32_t kMaxLoggerDirectoryEntries = 65536;

// Connection types.
constexpr std::int32_t kConnectionRs232 = 0;
constexpr std::int32_t kConnectionNetwork = 1;
constexpr std::int32_t kConnectionUsb = 2;
constexpr std::int32_t kConnectionModem = 3;

// Modem line speeds by baud rate index.
constexpr std::uint32_t kModemBaudRates[] = {19200, 38400, 57600, 115200};

// Version 3 entry; the same layout as in the file. Which fields count depends
// on the type: RS-232 the COM port; Network address and TCP port; USB the
// serial number (its port is looked up at connect time); Modem the COM port,
// baud rate index, initialisation string and telephone number. The others
// keep what they last held.
struct LoggerDirectoryEntry {
    char Name[32];             // the key: unique, compared case-sensitively
    std::int32_t ConnectionType;
    std::int32_t ComPortIndex;  // port number - 1 (0 = COM1)
    std::int32_t BaudRateIndex; // into kModemBaudRates
    char Address[256];          // IP address or host name
    std::int32_t TcpPort;
    char ModemInit[256];
    char PhoneNumber[256];
    char UsbSerial[32];         // serial part of the USB interface chip's device id
};
static_assert(sizeof(LoggerDirectoryEntry) == kLoggerDirectoryEntrySize);

struct LoggerDirectoryHeader {
    std::uint32_t Version;
    std::uint32_t Count;
    char LastConnection[32];  // empty when no connect was tried yet
};
static_assert(sizeof(LoggerDirectoryHeader) == kLoggerDirectoryHeaderSize);

// What the Add command starts from: "MyLogger", a network logger at
// 192.168.0.111 port 4660, modem initialisation "AT", everything else zero.
LoggerDirectoryEntry MakeNewLoggerDirectoryEntry();

struct LoggerDirectory {
    // Version as read (until the next write makes it 3), count as read, and
    // the last connection's name, kept byte for byte.
    LoggerDirectoryHeader Header{kLoggerDirectoryVersion, 0, {}};
    std::vector<LoggerDirectoryEntry> Entries;  // file order

    // Index of the entry named name, or -1.
    int FindEntry(const LoggerText& name) const;
};

enum class LoggerDirectoryStatus {
    Ok,
    Empty,           // the file has no bytes; nothing is shown
    OpenFailed,      // missing file, or one that cannot be opened for reading
    UnknownVersion,
    Damaged,         // header or counted entries do not fit the file
    WriteFailed,     // the old file, if any, is unchanged
};

struct LoggerDirectoryResult {
    LoggerDirectoryStatus Status = LoggerDirectoryStatus::Ok;
    std::string Message;  // for the message box; empty when nothing is to be shown
    std::string Title;
    std::string Detail;   // the system's reason, for a log

    bool Succeeded() const { return Status == LoggerDirectoryStatus::Ok; }
};

// Reads the file at path (opened read-only; a read never changes it): loads
// the header and appends the entries to directory.Entries. A damaged file
// keeps the complete entries found before the damage, so that the caller can
// still offer them; an unknown version or an implausible count loads none.
LoggerDirectoryResult ReadLoggerDirectory(const std::string& path, LoggerDirectory& directory);

// The same over the bytes of a file.
LoggerDirectoryResult ParseLoggerDirectory(std::span<const std::uint8_t> bytes, LoggerDirectory& directory);

// Sets the header's version to 3 and its count to the number of entries and
// replaces the file at path atomically: on failure the old file is unchanged.
LoggerDirectoryResult WriteLoggerDirectory(const std::string& path, LoggerDirectory& directory);

// The version 3 file bytes of directory as it stands.
std::vector<std::uint8_t> SerializeLoggerDirectory(const LoggerDirectory& directory);
