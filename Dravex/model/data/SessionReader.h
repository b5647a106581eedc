#pragma once
// The session converter: reads a session folder ("HEADER" and the .TSD data
// files) and turns it, for a window of time and a set of channels, into
// comma-, tab- or space-separated text rows. A pull converter on one
// caller-owned record: open it, ask for the next piece of output into the
// caller's buffer until the answer is 0 or less, then close it.
//
// The reader allocates nothing and holds no file open between two refills of
// its read buffer; it finds the window start by a binary search over the data
// files' 4096-byte blocks. Check records failing anywhere appear as
// "CRC ERROR" rows and make the close answer -100.
//
// The output is the logger's text as the files hold it (Windows-1252, a byte
// a character: names, units, notes and event texts beside the converter's
// own ASCII), so widths and limits count characters; whoever writes it for
// people converts it (Cp1252ToUtf8), a piece at a time.

#include "SessionRecords.h"

#include <cstddef>
#include <cstdint>

constexpr int kSessionFolderCapacity = 1000;   // with the NUL
constexpr int kSessionFileNameCapacity = 13;
constexpr int kMaxSessionChannels = 256;
constexpr int kMaxSessionSelection = 256;
constexpr int kPendingOutputCapacity = 512;
// Every refill reopens the file by its path: 16 KB a refill keeps those
// system calls from costing more than the conversion itself.
constexpr int kSessionReadBufferSize = 16384;
constexpr int kEventTextCapacity = 128;
constexpr int kMaxTextRecord = 24;             // text of a text record, with its NUL
constexpr int kMaxOutputPiece = 32767;
constexpr int kHeadingRow = 15;                // rows before the column headings
constexpr int kSpaceFieldWidth = 35;

// Reader flags.
constexpr std::uint16_t kReaderAllChannels = 0x0004;  // no selection: every channel
constexpr std::uint16_t kReaderCheckFailed = 0x0008;  // reported by closeSessionReader
constexpr std::uint16_t kReaderCrcErrorDue = 0x0010;  // a "CRC ERROR" row is due
constexpr std::uint16_t kReaderTicks = 0x0020;        // current time stamps carry ticks
constexpr std::uint16_t kReaderDataEnd = 0x0040;
constexpr std::uint16_t kReaderFileOpen = 0x0080;

// Channel flags: the value kind in bits 0-1, then selection and presence.
constexpr std::uint8_t kChannelKindMask = 0x03;
constexpr std::uint8_t kChannelDigital = 1;
constexpr std::uint8_t kChannelInteger = 2;
constexpr std::uint8_t kChannelFloat = 3;
constexpr std::uint8_t kChannelSelected = 0x04;
constexpr std::uint8_t kChannelValuePresent = 0x08;

// Conversion states of readSessionOutput.
enum SessionReaderState : std::int32_t {
    kStateNotPrepared = 0,
    kStateHeader = 2,
    kStateHeaderOut = 3,
    kStateHeading = 4,
    kStateHeadingOut = 5,
    kStateLocate = 6,
    kStateGather = 7,
    kStateRow = 8,
    kStateRowOut = 9,
    kStateRowDone = 10,
    kStateFinished = 11,
    kStateLastOut = 12,
    kStateRefused = 13,     // a refused header record, reported on the next call
};

// One column declared by a channel descriptor of the header.
struct SessionChannel {
    std::uint16_t id;         // below 0x1000
    std::uint8_t subIndex;
    std::uint8_t flags;
    char name[kChannelNameWidth + 1];
    char units[kChannelUnitsWidth + 1];
    std::uint8_t value[4];    // as the file holds it (big-endian), 1 byte for digital
};

// A time stamp: the last time record's ticks and seconds and the offset of
// the tick record after it (ticks with tick resolution, else seconds).
struct SessionTime {
    std::uint8_t ticks;
    std::uint32_t seconds;
    std::uint16_t offset;
};

// Zero-filled by the caller (SessionReader reader{}) and by every open.
struct SessionReader {
    char folder[kSessionFolderCapacity];
    std::uint16_t flags;
    std::uint32_t windowStart;
    std::uint32_t windowEnd;
    std::uint8_t windowStartTicks;
    std::uint8_t windowEndTicks;
    char mode;
    std::uint16_t selection[kMaxSessionSelection];   // ended by 0 unless all 256 are used
    char fileName[kSessionFileNameCapacity];
    char path[kSessionFolderCapacity + kSessionFileNameCapacity];
    std::uint32_t fileOffset;
    std::int32_t state;
    char pending[kPendingOutputCapacity];            // NUL-terminated
    std::uint16_t pendingLength;
    std::uint16_t copyPosition;
    std::uint32_t rowsWritten;
    std::uint32_t dataRows;                          // rows of values written, of rowsWritten
    int file;                                        // descriptor, valid while kReaderFileOpen is set
    std::uint8_t buffer[kSessionReadBufferSize];
    std::int16_t bufferIndex;
    std::int16_t bufferCount;
    std::uint16_t crc;                               // since the last check record
    std::int16_t crcPosition;                        // buffer bytes the CRC has taken in
    std::uint32_t uncheckedBytes;                    // read since the last check record or file start
    SessionChannel channels[kMaxSessionChannels];
    std::int16_t channelCount;
    std::int16_t column;                             // of the row being written; -1 at a row start
    SessionTime startTime;
    SessionTime rowTime;
    SessionTime currentTime;
    char eventText[kEventTextCapacity];
    std::uint32_t bytesRead;

    // Lookup of a value record's channel: 1 + the index of the first entry
    // with the id and sub-index 0, or 0.
    std::uint16_t valueChannel[0x1000];
    std::uint16_t valuesPresent;                     // selected channels with a value in this row
    bool dateCached;
    std::int64_t cachedDay;
    char cachedDate[11];
};

// Clears the reader and opens folder's "HEADER" for a conversion of the
// window (seconds, then ticks) to text in mode ("," "\t" " " or any other
// non-zero separator). selection: channel ids ended by 0, at most
// selectionCapacity (and at most 256) read; null converts every channel.
// 0; -9 no reader; -26 for mode 0, a selected id of 0x1000 or more, a window
// start after its end (when the end's seconds and ticks are both non-zero) or
// a folder name too long; -1 when "HEADER" cannot be opened.
std::int16_t openSessionRange(SessionReader* reader, const char* folder, std::uint32_t windowStart,
                              std::uint8_t windowStartTicks, std::uint32_t windowEnd, std::uint8_t windowEndTicks,
                              char mode, const std::uint16_t* selection,
                              std::size_t selectionCapacity = kMaxSessionSelection);

// Clears the reader and opens one file of folder for reading bytes; such a
// reader converts nothing (readSessionOutput answers 0).
std::int16_t openSessionSingleFile(SessionReader* reader, const char* folder, const char* fileName, char mode);

// Up to capacity (at most 32767) bytes of output into buffer, without a NUL;
// the count, 0 once the conversion has finished, or -17 (a refused header
// record stops it) or -9 (no reader).
std::int16_t readSessionOutput(SessionReader* reader, char* buffer, int capacity);

// The next header record: its rows into the pending output, channels into
// the table. 0; -1 at the end of the header; -17 for a refused record.
std::int16_t parseHeaderRecord(SessionReader* reader);

// Closes the file if open: 0, -1 when the close failed, -100 when a check
// failed during the conversion; -9 no reader.
std::int16_t closeSessionReader(SessionReader* reader);

// The next byte through the running CRC, or -1 at the end of the file.
int readSessionByte(SessionReader* reader);
