// The data pass of the converter: choosing the first data file and block for
// the window start, gathering the values of one time stamp into a row, and
// writing the row.

#include "SessionReaderInternal.h"

#include "ByteOrder.h"
#include "SessionFolder.h"

#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace session_reader {

namespace {

// What reading one data record came to.
constexpr int kEndOfFile = -2;       // the current file has no more bytes
constexpr int kRecordCut = -27;      // a body came short, or a type data files do not hold
// Room a data field may take with its separator or padding: a value is at
// most 13 characters, a time or elapsed time at most 24.
constexpr int kLargestField = 64;

struct TimeKey {
    std::int64_t seconds;
    int ticks;
};

bool earlier(TimeKey a, TimeKey b, bool withTicks)
{
    return a.seconds < b.seconds || (withTicks && a.seconds == b.seconds && a.ticks < b.ticks);
}

TimeKey keyOf(const SessionTime& t, bool withTicks)
{
    const EffectiveTime e = effectiveTime(t, withTicks);
    return {e.seconds, e.ticks};
}

TimeKey windowStartKey(const SessionReader& r)
{
    return {r.windowStart, r.windowStartTicks};
}

TimeKey windowEndKey(const SessionReader& r)
{
    return {r.windowEnd, r.windowEndTicks};
}

bool withTicks(const SessionReader& r)
{
    return (r.flags & kReaderTicks) != 0;
}

// A record cut short: a check failure. It is the failure an unchecked end of
// the same file would report again, so that end is not counted twice.
void markCut(SessionReader& r)
{
    r.flags |= kReaderCheckFailed | kReaderCrcErrorDue;
    syncCrc(r);
    r.uncheckedBytes = 0;
}

// A file read to its end with bytes after its last check record fails its check.
void endOfFile(SessionReader& r)
{
    syncCrc(r);
    if (r.uncheckedBytes != 0)
        markCut(r);
    r.uncheckedBytes = 0;
}

// The seconds and ticks of the time record a data file opens with; a file
// that does not open with one counts as starting at 0.
bool readFileStartTime(const SessionReader& r, const char* name, TimeKey& start)
{
    char path[sizeof r.path];
    if (!joinSessionPath(path, sizeof path, r.folder, name))
        return false;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::uint8_t record[6];
    const ssize_t got = ::pread(fd, record, sizeof record, 0);
    ::close(fd);
    start = {0, 0};
    if (got == static_cast<ssize_t>(sizeof record) && recordType(record[0]) == kRecordTime)
        start = {LoadBigEndian32(record + 2), (record[0] & 1) ? record[1] : 0};
    return true;
}

// -1, 0 or 1 as the window start lies before, at or after the time record
// opening block; a block that does not open with one sends the search back.
int compareBlockTime(const SessionReader& r, int fd, long block)
{
    std::uint8_t record[6];
    const ssize_t got = ::pread(fd, record, sizeof record, static_cast<off_t>(block * kDataBlockSize));
    if (got != static_cast<ssize_t>(sizeof record) || recordType(record[0]) != kRecordTime)
        return -1;
    const std::int64_t seconds = LoadBigEndian32(record + 2);
    const int ticks = (record[0] & 1) ? record[1] : 0;
    if (r.windowStart != seconds)
        return r.windowStart < seconds ? -1 : 1;
    if (r.windowStartTicks != ticks)
        return r.windowStartTicks < ticks ? -1 : 1;
    return 0;
}

// Sets the file offset to the block before the first one that opens later
// than the window start.
void seekBlockByTime(SessionReader& r)
{
    struct stat info;
    const int fd = ::open(r.path, O_RDONLY | O_CLOEXEC);
    long lo = 0;
    if (fd >= 0 && fstat(fd, &info) == 0 && info.st_size > 0) {
        long hi = static_cast<long>((info.st_size - 1) / kDataBlockSize);
        while (lo <= hi) {
            const long mid = (lo + hi) / 2;
            const int order = compareBlockTime(r, fd, mid);
            if (order > 0) {
                lo = mid + 1;
            } else if (order < 0) {
                hi = mid - 1;
            } else {
                lo = mid;
                break;
            }
        }
    }
    if (fd >= 0)
        ::close(fd);
    r.fileOffset = static_cast<std::uint32_t>((lo > 0 ? lo - 1 : 0) * kDataBlockSize);
    r.bufferIndex = 0;
    r.bufferCount = 0;
    r.crcPosition = 0;
    r.crc = kCrc16Initial;
    r.uncheckedBytes = 0;
}

// Closes the current data file and opens the next one by time code.
bool openNextDataFile(SessionReader& r)
{
    endOfFile(r);
    char previous[kSessionFileNameCapacity];
    std::memcpy(previous, r.fileName, sizeof previous);
    char name[kSessionFileNameCapacity];
    while (findNextDataFile(r.folder, previous, name)) {
        if (openSessionFile(r, name))
            return true;
        std::memcpy(previous, name, sizeof previous);
    }
    closeSessionFile(r);
    return false;
}

void setTicksFlag(SessionReader& r, int tag)
{
    if (tag & 1)
        r.flags |= kReaderTicks;
    else
        r.flags &= static_cast<std::uint16_t>(~kReaderTicks);
}

void storeValue(SessionReader& r, SessionChannel& c, std::uint8_t kind, const std::uint8_t* value, int width)
{
    // A value is 4 bytes or a digital state's 1: copies of a known length.
    if (width == 4)
        std::memcpy(c.value, value, 4);
    else
        c.value[0] = value[0];
    c.flags = static_cast<std::uint8_t>((c.flags & ~kChannelKindMask) | kind);
    if ((c.flags & (kChannelSelected | kChannelValuePresent)) == kChannelSelected)
        ++r.valuesPresent;
    c.flags |= kChannelValuePresent;
}

void appendEventText(SessionReader& r, const char* text, std::size_t length)
{
    if (length == 0)
        return;
    const std::size_t held = std::strlen(r.eventText);
    if (held == 0) {
        std::memcpy(r.eventText, text, length);
        r.eventText[length] = '\0';
    } else if (held + length + 4 <= kEventTextCapacity - 2) {
        std::memcpy(r.eventText + held, " # ", 3);
        std::memcpy(r.eventText + held + 3, text, length);
        r.eventText[held + 3 + length] = '\0';
    }
}

int readOtherRecord(SessionReader& r, bool keep, bool& rowComplete);

// Reads the next record of the current file. keep: store values and event
// texts (gathering a row) or step over them (looking for the window start).
// The record's type, kEndOfFile, or kRecordCut. rowComplete tells whether a
// time or tick record moved the current time away from the row time.
int readDataRecord(SessionReader& r, bool keep, bool& rowComplete)
{
    rowComplete = false;
    // Most records of a data file are single values whose bytes are all in
    // the buffer: read where they lie.
    if (r.bufferIndex < r.bufferCount) {
        const std::uint8_t* record = r.buffer + r.bufferIndex;
        const int type = record[0] >> 4;
        if (type <= kRecordFloat && kFixedBodyLength[type] < r.bufferCount - r.bufferIndex) {
            const int length = kFixedBodyLength[type];
            r.bufferIndex = static_cast<std::int16_t>(r.bufferIndex + 1 + length);
            if (keep) {
                const std::uint16_t index = r.valueChannel[((record[0] & 0x0F) << 8) | record[1]];
                if (index != 0)
                    storeValue(r, r.channels[index - 1], static_cast<std::uint8_t>(type + 1), record + 2, length - 1);
            }
            return type;
        }
    }
    return readOtherRecord(r, keep, rowComplete);
}

// Any record, from its first byte wherever it lies.
int readOtherRecord(SessionReader& r, bool keep, bool& rowComplete)
{
    const int tag = readByte(r);
    if (tag < 0)
        return kEndOfFile;
    const int type = tag >> 4;
    std::uint8_t body[255 * 4];
    switch (type) {
    case kRecordDigital:
    case kRecordInteger:
    case kRecordFloat: {
        const int length = kFixedBodyLength[type];
        if (!readBytes(r, body, length)) {
            markCut(r);
            return kRecordCut;
        }
        if (keep) {
            const std::uint16_t index = r.valueChannel[((tag & 0x0F) << 8) | body[0]];
            if (index != 0)
                storeValue(r, r.channels[index - 1], static_cast<std::uint8_t>(type + 1), body + 1, length - 1);
        }
        return type;
    }
    case kRecordText: {
        if (tag != kTagText) {
            markCut(r);
            return kRecordCut;
        }
        const int n = readByte(r);
        if (n < 0 || !readBytes(r, body, n)) {
            markCut(r);
            return kRecordCut;
        }
        if (keep) {
            // Only the text's first 23 characters fit the 24-byte text field.
            std::size_t length = 0;
            while (length < static_cast<std::size_t>(n) && length < kMaxTextRecord - 1 && body[length] != 0)
                ++length;
            appendEventText(r, reinterpret_cast<const char*>(body), length);
        }
        return type;
    }
    case kRecordDigitalArray:
    case kRecordIntegerArray:
    case kRecordFloatArray: {
        std::uint8_t head[3];
        if (!readBytes(r, head, 3)) {
            markCut(r);
            return kRecordCut;
        }
        const int width = type == kRecordDigitalArray ? 1 : 4;
        const int count = head[2];
        if (!readBytes(r, body, count * width)) {
            markCut(r);
            return kRecordCut;
        }
        if (keep) {
            const std::uint16_t id = static_cast<std::uint16_t>(((tag & 0x0F) << 8) | head[0]);
            const int first = head[1];
            for (int i = 0; i < r.channelCount; ++i) {
                SessionChannel& c = r.channels[i];
                const int element = c.subIndex - first;
                if (c.id == id && element >= 0 && element < count)
                    storeValue(r, c, static_cast<std::uint8_t>(type - 3), body + element * width, width);
            }
        }
        return type;
    }
    case kRecordCheck:
        if (!readBytes(r, body, 2)) {
            markCut(r);
            return kRecordCut;
        }
        finishCheckRecord(r, true);
        return type;
    case kRecordTime: {
        if (!readBytes(r, body, 5)) {
            markCut(r);
            return kRecordCut;
        }
        setTicksFlag(r, tag);
        r.currentTime = {body[0], LoadBigEndian32(body + 1), 0};
        const bool ticks = withTicks(r);
        const TimeKey row = keyOf(r.rowTime, ticks);
        const TimeKey now = keyOf(r.currentTime, ticks);
        rowComplete = row.seconds != now.seconds || (ticks && row.ticks != now.ticks);
        return type;
    }
    case kRecordTick: {
        const int low = readByte(r);
        if (low < 0) {
            markCut(r);
            return kRecordCut;
        }
        r.currentTime.offset = static_cast<std::uint16_t>(((tag & 0x0F) << 8) | low);
        rowComplete = r.currentTime.offset != 0;
        return type;
    }
    case kRecordFiller:
        return type;
    default:
        return kRecordCut;
    }
}

// Reads on to the next check record, verifying it, or to the end of the file:
// the block holding the last row is checked.
void finishCheckBlock(SessionReader& r)
{
    for (;;) {
        bool rowComplete;
        const int type = readDataRecord(r, false, rowComplete);
        if (type == kRecordCheck)
            return;
        if (type == kEndOfFile) {
            endOfFile(r);
            return;
        }
    }
}

}  // namespace

std::int16_t locateSessionData(SessionReader& r)
{
    closeSessionFile(r);
    const TimeKey start = windowStartKey(r);
    const TimeKey end = windowEndKey(r);
    char name[kSessionFileNameCapacity];
    char chosen[kSessionFileNameCapacity] = "";
    if (!findNextDataFile(r.folder, "", name))
        return kSessionEnd;
    for (bool first = true;; first = false) {
        TimeKey fileStart;
        if (!readFileStartTime(r, name, fileStart))
            return kSessionDataFileNotOpened;
        if (earlier(fileStart, start, true)) {
            std::memcpy(chosen, name, sizeof chosen);
        } else {
            if (first) {
                if (earlier(end, fileStart, true))
                    return kSessionEnd;
                std::memcpy(chosen, name, sizeof chosen);
            }
            break;
        }
        char next[kSessionFileNameCapacity];
        if (!findNextDataFile(r.folder, name, next))
            break;
        std::memcpy(name, next, sizeof name);
    }
    if (!openSessionFile(r, chosen))
        return kSessionDataFileNotOpened;
    seekBlockByTime(r);

    // Step over records up to the first time stamp inside the window.
    bool timeSeen = false;
    for (;;) {
        bool rowComplete;
        const int type = readDataRecord(r, false, rowComplete);
        if (type == kEndOfFile) {
            if (!openNextDataFile(r))
                return kSessionEnd;
            continue;
        }
        if (type == kRecordTime)
            timeSeen = true;
        if (!timeSeen)
            continue;
        const bool ticks = withTicks(r);
        const TimeKey now = keyOf(r.currentTime, ticks);
        if (earlier(now, start, ticks))
            continue;
        if (earlier(end, now, ticks))
            return kSessionEnd;
        r.startTime = r.currentTime;
        return kSessionOk;
    }
}

std::int16_t readNextDataRecord(SessionReader& r)
{
    for (int i = 0; i < r.channelCount; ++i)
        r.channels[i].flags &= static_cast<std::uint8_t>(~kChannelValuePresent);
    r.valuesPresent = 0;
    for (;;) {
        bool rowComplete;
        const int type = readDataRecord(r, true, rowComplete);
        if (type == kEndOfFile) {
            if (!openNextDataFile(r))
                return kSessionEnd;
            continue;
        }
        if (type == kRecordCut)
            return kSessionShortRecord;
        if (!rowComplete)
            continue;
        const bool ticks = withTicks(r);
        if (earlier(windowEndKey(r), keyOf(r.currentTime, ticks), ticks)) {
            finishCheckBlock(r);
            return kSessionEnd;
        }
        return kSessionOk;
    }
}

// One field a step; as long as any field is sure to fit, the next follows
// in the same step, which gives the same text as one field per step.
std::int16_t formatDataRow(SessionReader& r)
{
    const bool ticks = withTicks(r);
    for (;;) {
        switch (r.column) {
        case -2:
            r.column = -1;
            return 0;
        case -1: {
            if (r.valuesPresent == 0 && !(r.flags & kReaderCrcErrorDue) && r.eventText[0] == '\0') {
                r.rowTime = r.currentTime;
                return 0;
            }
            const EffectiveTime t = effectiveTime(r.rowTime, ticks);
            char date[11];
            formatDate(r, static_cast<std::uint32_t>(t.seconds), date);
            appendTableCell(r, date, 10);
            r.column = 1;
            break;
        }
        case 1: {
            const EffectiveTime t = effectiveTime(r.rowTime, ticks);
            char time[13];
            formatTime(static_cast<std::uint32_t>(t.seconds), time);
            std::size_t length = 8;
            if (ticks) {
                formatMilliseconds(t.ticks * 5, time + 8);
                length = 12;
            }
            appendTableCell(r, time, length);
            r.column = 2;
            break;
        }
        case 2: {
            const EffectiveTime row = effectiveTime(r.rowTime, ticks);
            const EffectiveTime start = effectiveTime(r.startTime, ticks);
            std::int64_t seconds = row.seconds - start.seconds;
            int tickDifference = row.ticks - start.ticks;
            if (tickDifference < 0) {
                tickDifference += kTicksPerSecondOfSession;
                --seconds;
            }
            char text[32];
            char* end = std::to_chars(text, text + 24, static_cast<long>(seconds)).ptr;
            if (ticks) {
                formatMilliseconds(tickDifference * 5, end);
                end += 4;
            }
            appendTableCell(r, text, static_cast<std::size_t>(end - text));
            r.rowTime = r.currentTime;
            r.column = 3;
            break;
        }
        default: {
            // The values follow one another here while any is sure to fit.
            for (int i = r.column - 3;; ++i) {
                while (i < r.channelCount && !(r.channels[i].flags & kChannelSelected))
                    ++i;
                if (i >= r.channelCount)
                    break;
                appendChannelCell(r, r.channels[i]);
                r.column = static_cast<std::int16_t>(i + 4);
                if (r.pendingLength + kLargestField >= kPendingOutputCapacity - 1)
                    return 1;
            }
            // The row's end, with its "CRC ERROR" and event rows, is a step
            // of its own: it must find the pending output empty.
            if (r.pendingLength != 0)
                return 1;
            appendRowEnd(r);
            ++r.dataRows;
            if (r.flags & kReaderCrcErrorDue) {
                appendMessageRow(r, "CRC ERROR");
                r.flags &= static_cast<std::uint16_t>(~kReaderCrcErrorDue);
            }
            if (r.eventText[0] != '\0') {
                appendMessageRow(r, r.eventText);
                r.eventText[0] = '\0';
            }
            r.column = -2;
            return 1;
        }
        }
        if (r.pendingLength + kLargestField >= kPendingOutputCapacity - 1)
            return 1;
    }
}

}  // namespace session_reader
