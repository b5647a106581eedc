#include "DiagnosticLogFile.h"

#include "ByteOrder.h"
#include "DecimalText.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

constexpr std::uint32_t kBadTimeBit = 0x80000000u;
constexpr std::uint8_t kLongFormBit = 0x80;
constexpr std::size_t kShortHead = 5;
constexpr std::size_t kLongHead = 9;

}  // namespace

std::string FormatDiagnosticTime(std::uint32_t eventTime, std::uint8_t subSecond, bool longForm,
                                 std::uint32_t microseconds)
{
    const std::time_t seconds = static_cast<std::time_t>(eventTime);
    std::tm fields{};
    if (!gmtime_r(&seconds, &fields))
        return "???  \\????  ??:??:??.???";
    char text[64];
    if (longForm) {
        std::snprintf(text, sizeof text, "%02d/%02d/%04d  %02d:%02d:%02d.%03d  [", fields.tm_mon + 1, fields.tm_mday,
                      fields.tm_year + 1900, fields.tm_hour, fields.tm_min, fields.tm_sec, subSecond);
        // "%11.6f" with a point whatever the user's locale.
        const std::string seconds = decimal::FormatFixed((microseconds & 0x7FFFFFFFu) / 1000000.0, 6);
        return text + std::string(seconds.size() < 11 ? 11 - seconds.size() : 0, ' ') + seconds + "]";
    } else
        std::snprintf(text, sizeof text, "%02d/%02d/%04d  %02d:%02d:%02d.%03d", fields.tm_mon + 1, fields.tm_mday,
                      fields.tm_year + 1900, fields.tm_hour, fields.tm_min, fields.tm_sec, subSecond * 5);
    return text;
}

bool ParseDiagnosticLogBlock(std::span<const std::uint8_t> block, std::vector<DiagnosticLogRow>& rows)
{
    const std::size_t n = block.size();
    std::size_t pos = 0;
    while (pos < n && n - pos >= kShortHead) {
        while (pos < n && block[pos] == 0)
            ++pos;
        if (n - pos < kShortHead)
            return true;
        const std::uint32_t eventTime = LoadBigEndian32(&block[pos]);
        if (eventTime & kBadTimeBit)
            return false;
        const bool longForm = pos + kShortHead < n && (block[pos + kShortHead] & kLongFormBit);
        const std::size_t head = longForm ? kLongHead : kShortHead;
        if (n - pos < head)
            return true;
        const std::uint32_t microseconds = longForm ? LoadBigEndian32(&block[pos + kShortHead]) : 0;
        std::size_t end = pos + head;
        while (end < n && block[end] != 0)
            ++end;
        if (end >= n)
            return true;
        rows.push_back({FormatDiagnosticTime(eventTime, block[pos + 4], longForm, microseconds),
                        LoggerText::FromLoggersOwnBytes({reinterpret_cast<const char*>(&block[pos + head]), end - pos - head})});
        pos = end + 1;
    }
    return true;
}

std::string ExportDiagnosticLog(const std::vector<DiagnosticLogRow>& rows)
{
    std::string text;
    for (const DiagnosticLogRow& row : rows) {
        text += row.time;
        text += '\t';
        text += row.description.ToUtf8();
        text += "\r\n";
    }
    return text;
}
