// Rows of the converter's output: fields followed by the mode's separator
// (or, in space mode, padded to 35 characters), rows ended by CR LF, all
// bounded by the pending output's 512 bytes.

#include "SessionReaderInternal.h"

#include "ByteOrder.h"
#include "FolderSettings.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace session_reader {

namespace {

constexpr std::size_t kPendingLimit = kPendingOutputCapacity - 1;   // room for the NUL
constexpr std::uint32_t kSecondsPerDay = 86400;

std::uint32_t shownSeconds(std::uint32_t seconds)
{
    return (seconds & 0x80000000u) ? 0x7FFFFFFFu : seconds;
}

void putTwoDigits(char* out, unsigned v)
{
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
}

void appendSeparator(SessionReader& r, std::size_t fieldLength)
{
    if (r.mode != ' ') {
        appendBounded(r, &r.mode, 1);
        return;
    }
    static constexpr char kSpaces[kSpaceFieldWidth + 1] = "                                   ";
    if (fieldLength < static_cast<std::size_t>(kSpaceFieldWidth))
        appendBounded(r, kSpaces, kSpaceFieldWidth - fieldLength);
}

// formatChannelValue, here for the row builder to take in without a call:
// it runs once for every value of a session.
inline std::size_t channelValueText(const SessionChannel& channel, char out[32])
{
    switch (channel.flags & kChannelKindMask) {
    case kChannelDigital:
        out[0] = channel.value[0] ? '1' : '0';
        return 1;
    case kChannelInteger: {
        const auto value = static_cast<std::int32_t>(LoadBigEndian32(channel.value));
        return static_cast<std::size_t>(std::to_chars(out, out + 32, value).ptr - out);
    }
    case kChannelFloat: {
        // "%.6G" of the single as a double: to_chars with general format and a
        // precision gives printf's text; printf's G writes the capitals.
        const double value = std::bit_cast<float>(LoadBigEndian32(channel.value));
        const std::size_t n =
            static_cast<std::size_t>(std::to_chars(out, out + 32, value, std::chars_format::general, 6).ptr - out);
        // A finite value has one letter at most, its exponent's, and a
        // single's exponent has two digits: "e+38", "e-45".
        if (std::isfinite(value)) {
            if (n >= 4 && out[n - 4] == 'e')
                out[n - 4] = 'E';
            return n;
        }
        for (std::size_t i = 0; i < n; ++i)
            if (out[i] >= 'a' && out[i] <= 'z')
                out[i] = static_cast<char>(out[i] - 'a' + 'A');
        return n;
    }
    default:
        return 0;
    }
}

}  // namespace

void appendBounded(SessionReader& r, const char* text, std::size_t length)
{
    if (r.pendingLength + length > kPendingLimit)
        return;
    std::memcpy(r.pending + r.pendingLength, text, length);
    r.pendingLength = static_cast<std::uint16_t>(r.pendingLength + length);
    r.pending[r.pendingLength] = '\0';
}

void appendTableCell(SessionReader& r, const char* text, std::size_t length)
{
    // A field that would fill the pending output stays empty; its separator
    // keeps the columns in place.
    if (r.pendingLength + length >= kPendingLimit + 1)
        length = 0;
    if (r.mode != ' ' && r.pendingLength + length + 1 <= kPendingLimit) {
        char* out = r.pending + r.pendingLength;
        std::memcpy(out, text, length);
        out[length] = r.mode;
        out[length + 1] = '\0';
        r.pendingLength = static_cast<std::uint16_t>(r.pendingLength + length + 1);
        return;
    }
    appendBounded(r, text, length);
    appendSeparator(r, length);
}

void appendChannelCell(SessionReader& r, const SessionChannel& channel)
{
    const bool present = (channel.flags & kChannelValuePresent) != 0;
    // With room for any value and its separator, appendTableCell would copy
    // the text to just here: no copy.
    constexpr std::size_t kWidestValue = 32;
    if (r.mode != ' ' && r.pendingLength + kWidestValue + 1 <= kPendingLimit) {
        char* out = r.pending + r.pendingLength;
        const std::size_t length = present ? channelValueText(channel, out) : 0;
        out[length] = r.mode;
        out[length + 1] = '\0';
        r.pendingLength = static_cast<std::uint16_t>(r.pendingLength + length + 1);
        return;
    }
    char text[kWidestValue];
    appendTableCell(r, text, present ? formatChannelValue(channel, text) : 0);
}

void appendTableCell(SessionReader& r, const char* text)
{
    appendTableCell(r, text, std::strlen(text));
}

void appendRowEnd(SessionReader& r)
{
    appendBounded(r, "\r\n", 2);
    ++r.rowsWritten;
}

void appendEmptyRow(SessionReader& r)
{
    appendRowEnd(r);
}

void appendMessageRow(SessionReader& r, const char* text)
{
    appendTableCell(r, text);
    appendRowEnd(r);
}

void appendLabelRow(SessionReader& r, const char* label, const char* text, std::size_t length)
{
    appendTableCell(r, label);
    appendTableCell(r, text, length);
    appendRowEnd(r);
}

void appendLabelTimeRow(SessionReader& r, const char* label, std::uint32_t seconds, int milliseconds)
{
    char date[11];
    char time[16];
    formatDate(r, seconds, date);
    formatTime(seconds, time);
    std::size_t timeLength = 8;
    if (milliseconds >= 0)
        timeLength += static_cast<std::size_t>(std::snprintf(time + 8, sizeof time - 8, ".%03d", milliseconds));
    appendTableCell(r, label);
    appendTableCell(r, date, 10);
    appendTableCell(r, time, timeLength);
    appendRowEnd(r);
}

void formatDate(SessionReader& r, std::uint32_t seconds, char out[11])
{
    seconds = shownSeconds(seconds);
    const std::int64_t day = seconds / kSecondsPerDay;
    if (!r.dateCached || r.cachedDay != day) {
        std::string date;
        std::string time;
        FormatDateAndTime(date, time, static_cast<std::time_t>(seconds));
        const std::size_t n = date.size() < 10 ? date.size() : 10;
        std::memcpy(r.cachedDate, date.data(), n);
        r.cachedDate[n] = '\0';
        r.cachedDay = day;
        r.dateCached = true;
    }
    std::memcpy(out, r.cachedDate, 11);
}

void formatTime(std::uint32_t seconds, char out[9])
{
    const std::uint32_t s = shownSeconds(seconds) % kSecondsPerDay;
    putTwoDigits(out, s / 3600);
    out[2] = ':';
    putTwoDigits(out + 3, s / 60 % 60);
    out[5] = ':';
    putTwoDigits(out + 6, s % 60);
    out[8] = '\0';
}

void formatMilliseconds(int milliseconds, char out[4])
{
    out[0] = '.';
    out[1] = static_cast<char>('0' + milliseconds / 100 % 10);
    out[2] = static_cast<char>('0' + milliseconds / 10 % 10);
    out[3] = static_cast<char>('0' + milliseconds % 10);
}

std::size_t formatChannelValue(const SessionChannel& channel, char out[32])
{
    return channelValueText(channel, out);
}

EffectiveTime effectiveTime(const SessionTime& t, bool withTicks)
{
    if (withTicks) {
        const int total = t.ticks + t.offset;
        return {static_cast<std::int64_t>(t.seconds) + total / kTicksPerSecondOfSession,
                total % kTicksPerSecondOfSession};
    }
    return {static_cast<std::int64_t>(t.seconds) + t.offset, 0};
}

}  // namespace session_reader
