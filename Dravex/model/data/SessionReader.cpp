// Opening and closing the converter, reading bytes, the header pass, the
// column headings and the conversion states.

#include "SessionReaderInternal.h"

#include "ByteOrder.h"
#include "SessionFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace session_reader {

// Makes name in r.folder the reader's current file. The previous file is closed before the search,
// so after a false return it is no longer open. r.path keeps the full path because refillBuffer
// closes the descriptor after each successful read and reopens the file from there.
bool openSessionFile(SessionReader& r, const char* name)
{
    syncCrc(r);
    closeSessionFile(r);
    if (!findSessionFile(r.folder, name, r.path, sizeof r.path))
        return false;
    const int fd = ::open(r.path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // fileName takes the name as it is spelled on disk, which can differ in case from the name
    // asked for, and is cut to the field's size.
    const char* base = std::strrchr(r.path, '/');
    base = base ? base + 1 : r.path;
    const std::size_t n = std::min(std::strlen(base), sizeof r.fileName - 1);
    std::memcpy(r.fileName, base, n);
    r.fileName[n] = '\0';
    r.file = fd;
    r.flags |= kReaderFileOpen;
    // Offset, buffer and CRC restart together: the first read must begin at byte 0 of the new
    // file, and its CRC must not carry over bytes of the file before.
    r.fileOffset = 0;
    r.bufferIndex = 0;
    r.bufferCount = 0;
    r.crcPosition = 0;
    r.crc = kCrc16Initial;
    r.uncheckedBytes = 0;
    return true;
}

// The flag tells whether r.file is a live descriptor, not its value, so a second call does
// nothing.
void closeSessionFile(SessionReader& r)
{
    if (r.flags & kReaderFileOpen) {
        ::close(r.file);
        r.flags &= static_cast<std::uint16_t>(~kReaderFileOpen);
    }
}

// Fetches the next piece of the current file into the buffer. False means the end, a read error or
// a file that cannot be opened again; the caller cannot tell these apart.
bool refillBuffer(SessionReader& r)
{
    // The CRC is brought up to date while the old bytes are still there, since the read below
    // overwrites them and crcPosition goes back to 0.
    syncCrc(r);
    if (!(r.flags & kReaderFileOpen)) {
        if (r.path[0] == '\0')
            return false;
        const int fd = ::open(r.path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        r.file = fd;
        r.flags |= kReaderFileOpen;
    }
    ssize_t got;
    // pread takes its position from fileOffset, so a descriptor reopened a moment ago carries on
    // where the last one stopped. A read interrupted by a signal is tried again.
    do
        got = ::pread(r.file, r.buffer, sizeof r.buffer, static_cast<off_t>(r.fileOffset));
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return false;   // the end: the file stays open until the next file or the close
    // fileOffset counts the bytes fetched, not those consumed: it runs ahead of the parser by
    // whatever is left in the buffer.
    r.fileOffset += static_cast<std::uint32_t>(got);
    r.bufferIndex = 0;
    r.crcPosition = 0;
    r.bufferCount = static_cast<std::int16_t>(got);
    closeSessionFile(r);
    return true;
}

// Closes a stretch of checked bytes once the check record itself has been read. A CRC run over the
// data and its own stored CRC ends at 0, so any other value is a failure. kReaderCheckFailed stays
// set for closeSessionReader; rowDue also asks for a "CRC ERROR" row later.
void finishCheckRecord(SessionReader& r, bool rowDue)
{
    syncCrc(r);
    if (r.crc != 0) {
        r.flags |= kReaderCheckFailed;
        if (rowDue)
            r.flags |= kReaderCrcErrorDue;
    }
    r.crc = kCrc16Initial;
    r.uncheckedBytes = 0;
}

namespace {

// A field filled to its full width has no NUL, so the search stops at width and width is the
// length.
std::size_t boundedLength(const std::uint8_t* text, std::size_t width)
{
    const void* nul = std::memchr(text, 0, width);
    return nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - text) : width;
}

// out needs width + 1 bytes, as a full field still gets its NUL.
void copyText(char* out, const std::uint8_t* text, std::size_t width)
{
    const std::size_t n = boundedLength(text, width);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// The list ends at its first 0 or at the full array, so id 0 is selected only when all channels
// are.
bool isSelected(const SessionReader& r, std::uint16_t id)
{
    if (r.flags & kReaderAllChannels)
        return true;
    for (int i = 0; i < kMaxSessionSelection && r.selection[i] != 0; ++i)
        if (r.selection[i] == id)
            return true;
    return false;
}

// Stores one channel of the header, also an unselected one, whose flag stays clear. Channels
// beyond the table are dropped; their bytes have already been read, so the parser stays in step.
void addChannel(SessionReader& r, std::uint8_t tag, const std::uint8_t* body)
{
    if (r.channelCount >= kMaxSessionChannels)
        return;
    SessionChannel& c = r.channels[r.channelCount];
    c = SessionChannel {};
    // The id has 12 bits: the tag's low four bits on top, body[0] below. A low nibble of 3 with
    // body[0] 0x21 gives 0x321.
    c.id = static_cast<std::uint16_t>(((tag & 0x0F) << 8) | body[0]);
    c.subIndex = body[1];
    copyText(c.name, body + 2, kChannelNameWidth);
    copyText(c.units, body + 2 + kChannelNameWidth, kChannelUnitsWidth);
    if (isSelected(r, c.id))
        c.flags = kChannelSelected;
    // valueChannel holds the table index plus 1, so 0 can mean that the id has no entry yet. For a
    // repeated id the first channel with subIndex 0 is kept.
    if (c.subIndex == 0 && r.valueChannel[c.id] == 0)
        r.valueChannel[c.id] = static_cast<std::uint16_t>(r.channelCount + 1);
    ++r.channelCount;
}

// The header's end, or a body cut short: bytes read since the last check
// record are unchecked.
std::int16_t headerEnd(SessionReader& r)
{
    // The count of unchecked bytes is tested after the sync, so that bytes just read are part of
    // it.
    syncCrc(r);
    if (r.uncheckedBytes != 0)
        r.flags |= kReaderCheckFailed | kReaderCrcErrorDue;
    return kSessionEnd;
}

// A body that stops early is a failure whatever the count says. It still returns kSessionEnd, so
// convert goes on to the headings and the "CRC ERROR" row appears there.
std::int16_t headerCut(SessionReader& r)
{
    r.flags |= kReaderCheckFailed | kReaderCrcErrorDue;
    return kSessionEnd;
}

void appendHeadingCell(SessionReader& r, int column, bool units)
{
    static const char* const kNames[3] = {"DATE", "TIME", "ELAPSED TIME"};
    if (!units) {
        appendTableCell(r, kNames[column]);
        return;
    }
    if (column == 0)
        appendTableCell(r, "MM/DD/YYYY");
    else if (column == 1)
        appendTableCell(r, (r.flags & kReaderTicks) ? "HH:MM:SS.000" : "HH:MM:SS");
    else
        appendTableCell(r, "SECONDS");
}

}  // namespace

// Appends one piece of the heading section per call, a whole row or a single cell, and returns 1;
// 0 means the section is complete. column is -1 between rows, 0 to 2 for the fixed columns and
// channel index + 3 after them.
std::int16_t formatHeadingRow(SessionReader& r)
{
    if (r.column < 0) {
        // Tested between rows, so the message cannot land in the middle of one.
        if (r.flags & kReaderCrcErrorDue) {
            appendMessageRow(r, "CRC ERROR");
            r.flags &= static_cast<std::uint16_t>(~kReaderCrcErrorDue);
            return 1;
        }
        if (r.rowsWritten < static_cast<std::uint32_t>(kHeadingRow)) {
            appendEmptyRow(r);
            return 1;
        }
        // Row 16 names the columns and row 17 gives their units; a header
        // section that already reached either row keeps what is left.
        if (r.rowsWritten != static_cast<std::uint32_t>(kHeadingRow) &&
            r.rowsWritten != static_cast<std::uint32_t>(kHeadingRow + 1))
            return 0;
        r.column = 0;
    }
    const bool units = r.rowsWritten == static_cast<std::uint32_t>(kHeadingRow + 1);
    if (r.column < 3) {
        appendHeadingCell(r, r.column, units);
        ++r.column;
        return 1;
    }
    for (int i = r.column - 3; i < r.channelCount; ++i) {
        const SessionChannel& c = r.channels[i];
        if (c.flags & kChannelSelected) {
            appendTableCell(r, units ? c.units : c.name);
            // The next call starts at channel i + 1, which is column i + 4: after channel 2 the
            // column is 6, and 6 - 3 resumes at channel 3.
            r.column = static_cast<std::int16_t>(i + 4);
            return 1;
        }
    }
    appendRowEnd(r);
    r.column = -1;
    return 1;
}

}  // namespace session_reader

using namespace session_reader;

namespace {

// Copies the folder; false when it does not fit.
bool storeFolder(SessionReader& r, const char* folder)
{
    if (!folder)
        return false;
    const std::size_t n = std::strlen(folder);
    if (n >= sizeof r.folder)
        return false;
    std::memcpy(r.folder, folder, n + 1);
    return true;
}

// Hands out the pending output up to the caller's room; true when all of it
// went and it is empty again.
bool copyOut(SessionReader& r, char* buffer, int capacity, int& handed)
{
    // What does not fit stays for the next call: with 10 bytes pending and room for 4,
    // copyPosition becomes 4 and the other 6 follow. With nothing pending this copies 0 bytes and
    // returns true.
    const int left = r.pendingLength - r.copyPosition;
    const int room = capacity - handed;
    const int n = left < room ? left : room;
    std::memcpy(buffer + handed, r.pending + r.copyPosition, static_cast<std::size_t>(n));
    handed += n;
    r.copyPosition = static_cast<std::uint16_t>(r.copyPosition + n);
    if (r.copyPosition < r.pendingLength)
        return false;
    r.pendingLength = 0;
    r.copyPosition = 0;
    r.pending[0] = '\0';
    return true;
}

}  // namespace

// Prepares a reader for readSessionOutput. The whole reader is reset first, which forgets any
// descriptor, so a reader in use goes through closeSessionReader before it is opened again.
std::int16_t openSessionRange(SessionReader* reader, const char* folder, std::uint32_t windowStart,
                              std::uint8_t windowStartTicks, std::uint32_t windowEnd, std::uint8_t windowEndTicks,
                              char mode, const std::uint16_t* selection, std::size_t selectionCapacity)
{
    if (!reader)
        return kSessionNoReader;
    SessionReader& r = *reader;
    r = SessionReader {};
    r.column = -1;
    if (mode == '\0' || !storeFolder(r, folder))
        return kSessionBadArgument;
    r.mode = mode;
    // The order is tested when both parts of the end are nonzero. Ticks decide between equal
    // seconds: start 100 with 3 ticks and end 100 with 2 is refused.
    if (windowEnd != 0 && windowEndTicks != 0 &&
        (windowStart > windowEnd || (windowStart == windowEnd && windowStartTicks > windowEndTicks)))
        return kSessionBadArgument;
    r.windowStart = windowStart;
    r.windowStartTicks = windowStartTicks;
    r.windowEnd = windowEnd;
    r.windowEndTicks = windowEndTicks;
    if (selection) {
        // An unterminated list of the full 256 ids ends at its capacity.
        const std::size_t n = selectionCapacity < kMaxSessionSelection ? selectionCapacity : kMaxSessionSelection;
        for (std::size_t i = 0; i < n && selection[i] != 0; ++i) {
            // Channel ids have 12 bits, so a larger one could match no channel. A list whose first
            // id is 0 selects none, while a null list selects all.
            if (selection[i] >= 0x1000)
                return kSessionBadArgument;
            r.selection[i] = selection[i];
        }
    } else {
        r.flags |= kReaderAllChannels;
    }
    if (!openSessionFile(r, "HEADER"))
        return kSessionEnd;
    // Set last: when the HEADER cannot be opened, the reader is not in a converting state.
    r.state = kStateHeader;
    return kSessionOk;
}

// Opens one named file without setting a conversion state or a selection. Such a reader serves
// readSessionByte and parseHeaderRecord; channels parsed through it are stored as unselected.
std::int16_t openSessionSingleFile(SessionReader* reader, const char* folder, const char* fileName, char mode)
{
    if (!reader)
        return kSessionNoReader;
    SessionReader& r = *reader;
    r = SessionReader {};
    r.column = -1;
    if (mode == '\0' || !fileName || !storeFolder(r, folder))
        return kSessionBadArgument;
    r.mode = mode;
    return openSessionFile(r, fileName) ? kSessionOk : kSessionEnd;
}

int readSessionByte(SessionReader* reader)
{
    if (!reader)
        return kSessionNoReader;
    const int b = readByte(*reader);
    syncCrc(*reader);
    return b;
}

namespace {

// Consumes one header record, appends its rows to the pending output, if it has any, and returns
// kSessionOk. The tag's high four bits choose the record type. Each body is read in full before
// anything is appended, so a record cut short leaves no partial rows.
std::int16_t parseHeader(SessionReader& r)
{
    const int tag = readByte(r);
    if (tag < 0)
        return headerEnd(r);
    // Shared by all record types, so no other body may be longer than the unit identity's.
    std::uint8_t body[kUnitIdentityBody];
    switch (tag >> 4) {
    case kRecordHeader:
        switch (tag) {
        case kTagUnitIdentity: {
            if (!readBytes(r, body, kUnitIdentityBody))
                return headerCut(r);
            // A signed decimal without leading zeros ("50317204"), as tools
            // that read these files expect; the configuration page keeps its
            // own nine-digit display.
            char serial[16];
            // The value is taken as signed: 0x80000000 prints as -2147483648, whose 11 characters
            // and NUL fit in serial.
            const int n = std::snprintf(serial, sizeof serial, "%ld",
                                        static_cast<long>(static_cast<std::int32_t>(LoadBigEndian32(body + 1))));
            const std::uint8_t* name = body + 5;
            const std::uint8_t* id = name + kHeaderTextWidth;
            // The record stores the name before the id, while the output shows the id first.
            appendLabelRow(r, "UNIT ID:", reinterpret_cast<const char*>(id), boundedLength(id, kHeaderTextWidth));
            appendLabelRow(r, "UNIT NAME:", reinterpret_cast<const char*>(name),
                           boundedLength(name, kHeaderTextWidth));
            appendLabelRow(r, "SERIAL NUMBER:", serial, static_cast<std::size_t>(n));
            appendEmptyRow(r);
            return kSessionOk;
        }
        case kTagCalibration: {
            if (!readBytes(r, body, kCalibrationBody))
                return headerCut(r);
            const std::uint8_t* note = body + 9;
            appendLabelTimeRow(r, "CALIBRATION DATE:", LoadBigEndian32(body + 1), -1);
            appendLabelTimeRow(r, "CALIBRATION DUE:", LoadBigEndian32(body + 5), -1);
            appendLabelRow(r, "CALIBRATION NOTE:", reinterpret_cast<const char*>(note),
                           boundedLength(note, kHeaderTextWidth));
            appendEmptyRow(r);
            return kSessionOk;
        }
        case kTagSessionNoTicks:
        case kTagSessionTicks:
            // The byte's value is not used, but it has to be consumed to reach the next tag. The
            // record yields no row; its tag decides whether the TIME units show ".000".
            if (!readBytes(r, body, 1))
                return headerCut(r);
            if (tag == kTagSessionTicks)
                r.flags |= kReaderTicks;
            else
                r.flags &= static_cast<std::uint16_t>(~kReaderTicks);
            return kSessionOk;
        case kTagProgramName:
            if (!readBytes(r, body, kHeaderTextWidth))
                return headerCut(r);
            appendLabelRow(r, "PROGRAM NAME:", reinterpret_cast<const char*>(body),
                           boundedLength(body, kHeaderTextWidth));
            appendEmptyRow(r);
            return kSessionOk;
        default:
            return kSessionRecordRefused;
        }
    case kRecordChannel:
        if (!readBytes(r, body, kChannelBody))
            return headerCut(r);
        addChannel(r, static_cast<std::uint8_t>(tag), body);
        return kSessionOk;
    case kRecordCheck:
        if (!readBytes(r, body, 2))
            return headerCut(r);
        // The CRC must include the two bytes just read before it is compared with 0. The row is
        // written here, ahead of finishCheckRecord, which resets the CRC; hence false for a row
        // that is due later.
        syncCrc(r);
        if (r.crc != 0)
            appendMessageRow(r, "CRC ERROR");
        finishCheckRecord(r, false);
        return kSessionOk;
    case kRecordTime: {
        if (!readBytes(r, body, 5))
            return headerCut(r);
        // An odd tag carries a fraction in body[0], passed on times 5, so 12 becomes 60. An even
        // tag passes -1, as the calibration dates do.
        appendLabelTimeRow(r, "LOGGING SESSION START TIME:", LoadBigEndian32(body + 1),
                           (tag & 1) ? body[0] * 5 : -1);
        appendEmptyRow(r);
        return kSessionOk;
    }
    case kRecordFiller:
        return kSessionOk;
    // The length of an unknown record is not known, so it cannot be skipped and parsing stops
    // here.
    default:
        return kSessionRecordRefused;
    }
}

}  // namespace

std::int16_t parseHeaderRecord(SessionReader* reader)
{
    if (!reader)
        return kSessionNoReader;
    const std::int16_t result = parseHeader(*reader);
    syncCrc(*reader);
    return result;
}

namespace {

// Runs the conversion until the caller's buffer is full or the output ends. Each producing state
// appends a small piece to the pending output, and its "Out" state hands that over and returns to
// it. The order is header records, headings, locating the data, then gathering and formatting row
// by row. All progress is kept in the reader, so a call can stop anywhere.
std::int16_t convert(SessionReader& r, char* buffer, int capacity)
{
    int handed = 0;
    for (;;) {
        switch (r.state) {
        case kStateHeader: {
            const std::int16_t result = parseHeader(r);
            if (result == kSessionRecordRefused) {
                // Rows already handed out in this call go to the caller
                // first; the refusal follows on the next call.
                if (handed > 0) {
                    r.state = kStateRefused;
                    return static_cast<std::int16_t>(handed);
                }
                // The next call finds kStateLastOut, hands out what is still pending and finishes,
                // so the refusal is reported once.
                r.state = kStateLastOut;
                return kSessionRecordRefused;
            }
            // A record without rows, such as a channel, leaves the state alone and the loop parses
            // the next one.
            if (r.pendingLength != 0)
                r.state = kStateHeaderOut;
            else if (result == kSessionEnd)
                r.state = kStateHeading;
            break;
        }
        case kStateHeading:
            r.state = formatHeadingRow(r) ? kStateHeadingOut : kStateLocate;
            break;
        case kStateLocate: {
            const std::int16_t result = locateSessionData(r);
            if (result == kSessionOk) {
                r.rowTime = r.startTime;
                r.state = kStateGather;
            } else {
                appendMessageRow(r, result == kSessionEnd ? "NO LOGGED DATA -OR- NO DATA WITHIN SPECIFIED TIME RANGE"
                                                          : "ERROR IN PROCESSING DOWNLOADED DATA");
                r.state = kStateLastOut;
            }
            break;
        }
        case kStateGather:
            // The end is noted but not acted on yet: what has been gathered still gets its row,
            // and kStateRowDone then finishes.
            if (readNextDataRecord(r) == kSessionEnd)
                r.flags |= kReaderDataEnd;
            r.state = kStateRow;
            break;
        case kStateRow:
            r.state = formatDataRow(r) ? kStateRowOut : kStateRowDone;
            break;
        case kStateHeaderOut:
        case kStateHeadingOut:
        case kStateRowOut:
        case kStateRowDone:
        case kStateLastOut:
            // False means the buffer is full with output left over. The state stays as it is, so
            // the next call continues the same piece.
            if (!copyOut(r, buffer, capacity, handed))
                return static_cast<std::int16_t>(handed);
            switch (r.state) {
            case kStateHeaderOut: r.state = kStateHeader; break;
            case kStateHeadingOut: r.state = kStateHeading; break;
            case kStateRowOut: r.state = kStateRow; break;
            case kStateRowDone: r.state = (r.flags & kReaderDataEnd) ? kStateFinished : kStateGather; break;
            default: r.state = kStateFinished; break;
            }
            // Tested after the state has moved on, so a piece that fits exactly is not handled
            // twice and the loop goes on only while there is room.
            if (handed == capacity)
                return static_cast<std::int16_t>(handed);
            break;
        case kStateRefused:
            r.state = kStateLastOut;
            return kSessionRecordRefused;
        default:
            // Finished, or a reader that was never prepared for conversion.
            return static_cast<std::int16_t>(handed);
        }
    }
}

}  // namespace

// With a positive capacity, 0 means that the output is finished. A capacity of 0 or less also
// gives 0, and this is decided before the buffer is looked at.
std::int16_t readSessionOutput(SessionReader* reader, char* buffer, int capacity)
{
    if (!reader)
        return kSessionNoReader;
    if (capacity <= 0)
        return 0;
    if (!buffer)
        return kSessionBadArgument;
    // The count comes back as int16_t, so kMaxOutputPiece has to stay within 32767.
    if (capacity > kMaxOutputPiece)
        capacity = kMaxOutputPiece;
    const std::int16_t result = convert(*reader, buffer, capacity);
    syncCrc(*reader);
    return result;
}

std::int16_t closeSessionReader(SessionReader* reader)
{
    if (!reader)
        return kSessionNoReader;
    SessionReader& r = *reader;
    std::int16_t result = kSessionOk;
    // Closed here rather than through closeSessionFile, which drops the result of close.
    if (r.flags & kReaderFileOpen) {
        if (::close(r.file) != 0)
            result = -1;
        r.flags &= static_cast<std::uint16_t>(~kReaderFileOpen);
    }
    // A failed check takes precedence over a failed close. The flag is not cleared, so closing
    // again reports it again.
    if (r.flags & kReaderCheckFailed)
        result = kSessionCheckFailed;
    return result;
}
