#include "ProbeValueReplies.h"

#include "DecimalText.h"
#include "LoggerStatusTexts.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

void SetProbeValue(ProbeValueEntry& entry, const ProbeValueRecord& record)
{
    if (record.time == 0) {
        entry.timeText = "No Reading Yet";
        entry.valueText = "---";
        return;
    }
    entry.timeText = LoggerTimeText(record.time);
    switch (entry.type) {
    case 0:
        entry.valueText = record.value != 0 ? "HI" : "LOW";
        break;
    case 1:
        entry.valueText = std::to_string(static_cast<std::int32_t>(record.value));
        break;
    default:
        entry.valueText = decimal::FormatFixed(std::bit_cast<float>(record.value), 6);
        break;
    }
}

std::string LastPolledText(std::time_t now)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    if (!localtime_r(&now, &local) || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11)
        return "????????";
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d, %d  %02d:%02d:%02d", kDays[local.tm_wday], kMonths[local.tm_mon],
                  local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}
