#pragma once
// The steps of the session converter shared by its source files.

#include "Crc16.h"
#include "SessionReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace session_reader {

// Refills the read buffer from the open file's offset, reopening it by its
// path; false at its end (nothing read) or when it cannot be opened.
bool refillBuffer(SessionReader& r);

// The running CRC, the count of bytes read and of unchecked bytes are
// brought up to the bytes handed out so far: they are run over the buffer a
// stretch at a time rather than byte by byte.
inline void syncCrc(SessionReader& r)
{
    const int n = r.bufferIndex - r.crcPosition;
    if (n <= 0)
        return;
    r.crc = UpdateCrc16(r.crc, r.buffer + r.crcPosition, static_cast<std::size_t>(n));
    r.bytesRead += static_cast<std::uint32_t>(n);
    r.uncheckedBytes += static_cast<std::uint32_t>(n);
    r.crcPosition = r.bufferIndex;
}

inline int readByte(SessionReader& r)
{
    if (r.bufferIndex >= r.bufferCount && !refillBuffer(r))
        return -1;
    return r.buffer[r.bufferIndex++];
}

// n bytes into out; false at the first byte missing.
inline bool readBytes(SessionReader& r, std::uint8_t* out, int n)
{
    if (n <= r.bufferCount - r.bufferIndex) {
        std::memcpy(out, r.buffer + r.bufferIndex, static_cast<std::size_t>(n));
        r.bufferIndex = static_cast<std::int16_t>(r.bufferIndex + n);
        return true;
    }
    for (int i = 0; i < n; ++i) {
        const int b = readByte(r);
        if (b < 0)
            return false;
        out[i] = static_cast<std::uint8_t>(b);
    }
    return true;
}

// Starts the running CRC afresh at the next byte.
inline void restartCrc(SessionReader& r)
{
    syncCrc(r);
    r.crc = kCrc16Initial;
    r.uncheckedBytes = 0;
}

// Opens name in the reader's folder as the current file: offsets, buffer and
// running CRC start afresh. False when it cannot be opened.
bool openSessionFile(SessionReader& r, const char* name);
void closeSessionFile(SessionReader& r);

// The end of a check record whose body was just read: a running value other
// than 0 marks a failure with a "CRC ERROR" row due.
void finishCheckRecord(SessionReader& r, bool rowDue);

// Row builders on the pending output (at most 511 characters and a NUL).
void appendBounded(SessionReader& r, const char* text, std::size_t length);
void appendTableCell(SessionReader& r, const char* text, std::size_t length);
void appendTableCell(SessionReader& r, const char* text);
// The cell of a channel's value (empty when the scan has none), formatted
// straight into the pending output when the widest value fits there.
void appendChannelCell(SessionReader& r, const SessionChannel& channel);
void appendRowEnd(SessionReader& r);
void appendEmptyRow(SessionReader& r);
void appendMessageRow(SessionReader& r, const char* text);
void appendLabelRow(SessionReader& r, const char* label, const char* text, std::size_t length);
void appendLabelTimeRow(SessionReader& r, const char* label, std::uint32_t seconds, int milliseconds);

// "MM/DD/YYYY" (10 characters) and "HH:MM:SS" (8) of a session time in UTC;
// a time with bit 31 set shows as 0x7FFFFFFF.
void formatDate(SessionReader& r, std::uint32_t seconds, char out[11]);
void formatTime(std::uint32_t seconds, char out[9]);
// "%03d" of 0-999 after a dot: ".mmm" into out (4 characters).
void formatMilliseconds(int milliseconds, char out[4]);

// A channel value as its row shows it; the length written (at most 24).
std::size_t formatChannelValue(const SessionChannel& channel, char out[32]);

// Seconds and ticks of a time stamp with the tick offset added.
struct EffectiveTime {
    std::int64_t seconds;
    int ticks;
};
EffectiveTime effectiveTime(const SessionTime& t, bool withTicks);

// Conversion steps.
std::int16_t formatHeadingRow(SessionReader& r);
std::int16_t locateSessionData(SessionReader& r);
std::int16_t readNextDataRecord(SessionReader& r);
std::int16_t formatDataRow(SessionReader& r);

}  // namespace session_reader
