#pragma once
// The logger's state record as the status dialog shows it: a text per box.
// The logger's own texts (unit name and id, the program's name and
// description) are its bytes; the others are the program's, in ASCII.

#include "LoggerState.h"
#include "LoggerText.h"

#include <array>
#include <cstdint>
#include <string>

// The latched error flags of the status word, in the dialog's order, with
// the mask that clears each one on the logger.
struct StatusErrorFlag {
    std::uint32_t bit;
    const char* label;  // the box's caption
    const char* text;   // shown while the bit is set
};
inline constexpr std::array<StatusErrorFlag, 6> kStatusErrorFlags = {{
    {0x4000, "Scan Overrun:", "Net Scan Overrun Has Occurred"},
    {0x1000, "Power Fail:", "Power Fail Has Occurred"},
    {0x0800, "Manual Reset:", "Manual Reset Has Occurred"},
    {0x0400, "Net Runtime Error:", "Net Runtime Error Has Occurred"},
    {0x0200, "TBus Error:", "TBus Error Has Occurred"},
    {0x0100, "Watchdog Timer", "Watchdog Timer Reset Has Occurred"},
}};
inline constexpr const char* kNoErrorsText = "No Errors";

struct LoggerStatusTexts {
    LoggerText unitName;
    LoggerText unitId;
    std::string version;
    std::string loggerTime;
    LoggerText programName;
    LoggerText programDescription;
    std::string memorySize;
    std::string memoryUsed;
    std::string netMemoryUsed;
    std::string supplyVoltage;
    std::string mode;
    std::string battery;
    std::array<std::string, kStatusErrorFlags.size()> errors;
};

LoggerStatusTexts ReadLoggerStatusTexts(const LoggerState& state);

// The C library's asctime text of the seconds' UTC fields without its
// trailing blanks and newline ("Tue Jan  2 03:04:05 2024"); "????????"
// when they cannot be converted. Logger times count the logger's wall time
// as UTC, so this is the logger's own clock reading.
std::string LoggerTimeText(std::uint32_t seconds);

// "Enabled - Internal - Memory Available" and the like, of the status word.
std::string OperationalModeText(std::uint32_t status);
