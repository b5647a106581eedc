#pragma once
// The logger's diagnostic log as it is kept in a .DLF file: the raw log,
// block by block as downloaded, 1024-byte blocks of whole records with zero
// bytes between and after them, no header, no trailer. A record is a
// big-endian event time (seconds by the logger's clock, bit 31 clear), a
// sub-second byte, in the long form (bit 7 of byte 5 set) a big-endian
// microsecond stamp, then its description up to a zero byte.
//
// Every block is read by itself: nothing carries over between blocks, and
// nothing is read past a block's end. The file keeps the logger's bytes; a
// description is the logger's text (Windows-1252), converted only when it
// is shown or exported.

#include "LoggerText.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr std::size_t kDiagnosticBlockSize = 1024;

struct DiagnosticLogRow {
    std::string time;
    // The description as the logger wrote it.
    LoggerText description;
};

// The time text of a record: "%02d/%02d/%04d  %02d:%02d:%02d.%03d" with the
// sub-second byte times 5 (milliseconds) in the short form; in the long form
// the sub-second byte as it is and "  [%11.6f]" of the microsecond count in
// seconds. Calendar fields of the event time as UTC (the logger's clock
// already runs on the wanted time).
std::string FormatDiagnosticTime(std::uint32_t eventTime, std::uint8_t subSecond, bool longForm,
                                 std::uint32_t microseconds);

// Appends the rows of one block to rows. False when a record's time has bit
// 31 set: the rows before it stay and the rest of the block is given up. A
// record without its zero byte, or without room for its head, ends the block
// without a word.
bool ParseDiagnosticLogBlock(std::span<const std::uint8_t> block, std::vector<DiagnosticLogRow>& rows);

// The rows as exported to the clipboard and to text files, a text for
// people in UTF-8: "%s\t%s\r\n" a row.
std::string ExportDiagnosticLog(const std::vector<DiagnosticLogRow>& rows);
