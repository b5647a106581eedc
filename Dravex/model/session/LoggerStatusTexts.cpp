#include "LoggerStatusTexts.h"

#include "DecimalText.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr std::size_t kTextField = 22;

constexpr std::uint32_t kMemoryFull = 0x40000000u;
constexpr std::uint32_t kMemoryWrapping = 0x20000000u;
constexpr std::uint32_t kCardLogging = 0x08000000u;
constexpr std::uint32_t kNoNet = 0x04000000u;
constexpr std::uint32_t kNetError = 0x02000000u;
constexpr std::uint32_t kConfigError = 0x01000000u;
constexpr std::uint32_t kBatteryLow = 0x2000u;

LoggerText TextAt(const LoggerState& state, std::size_t offset)
{
    return LoggerText::FromField({reinterpret_cast<const char*>(state.bytes.data() + offset), kTextField});
}

template <class... Args>
std::string Format(const char* format, Args... args)
{
    std::string text(std::snprintf(nullptr, 0, format, args...), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// Taken as the logger's PC-side programs took it, unconverted on a
// little-endian host: the peer and the loggers met so far send it so.
float SupplyVoltage(const LoggerState& state)
{
    const std::uint8_t* p = state.bytes.data() + 116;
    const std::uint32_t bits = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                               std::uint32_t{p[3]} << 24;
    return std::bit_cast<float>(bits);
}

std::string MemoryUsedText(std::uint32_t size, std::uint32_t used)
{
    // A logger that reports no memory has used none of it.
    const double percent = size == 0 ? 0.0 : double(used) * 100.0 / double(size);
    return decimal::FormatFixed(percent, 2) + " %";
}

}  // namespace

std::string LoggerTimeText(std::uint32_t seconds)
{
    const std::time_t time = seconds;
    std::tm fields{};
    char text[64];
    if (!gmtime_r(&time, &fields) || !asctime_r(&fields, text))
        return "????????";
    std::string result = text;
    while (!result.empty() && (result.back() == ' ' || result.back() == '\n'))
        result.pop_back();
    return result;
}

std::string OperationalModeText(std::uint32_t status)
{
    const char* memory = (status & kMemoryFull) ? "Memory Full" : "Memory Available";
    if (status & LoggerState::kEnabledBit) {
        if (status & kMemoryWrapping)
            memory = "Memory Wrapping";
        return Format("%s - %s - %s", "Enabled", (status & kCardLogging) ? "CF Card" : "Internal", memory);
    }
    // The last of the set bits wins.
    if (status & kNoNet)
        memory = "No Net Loaded";
    if (status & kNetError)
        memory = "Error in Net";
    if (status & kConfigError)
        memory = "Sys. Config. Error";
    return Format("%s - %s - %s", "Stopped", "", memory);
}

LoggerStatusTexts ReadLoggerStatusTexts(const LoggerState& state)
{
    LoggerStatusTexts texts;
    texts.unitName = TextAt(state, 0);
    texts.unitId = TextAt(state, 22);
    const std::uint32_t version = state.Version();
    texts.version = Format("%d.%d.%d.%d", int(version >> 24), int((version >> 16) & 0xFF), int((version >> 8) & 0xFF),
                           int(version & 0xFF));
    texts.loggerTime = LoggerTimeText(state.Clock());
    texts.programName = TextAt(state, 60);
    texts.programDescription = TextAt(state, 82);
    const std::uint32_t size = state.U32(104);
    texts.memorySize = Format("%u Bytes", unsigned{size});
    texts.memoryUsed = MemoryUsedText(size, state.U32(108));
    texts.netMemoryUsed = Format("%d Bytes", static_cast<int>(state.U32(112)));
    texts.supplyVoltage = decimal::FormatFixed(SupplyVoltage(state), 2) + " VDC";
    const std::uint32_t status = state.Status();
    texts.mode = OperationalModeText(status);
    texts.battery = (status & kBatteryLow) ? "Low" : "Good";
    for (std::size_t i = 0; i < kStatusErrorFlags.size(); ++i)
        texts.errors[i] = (status & kStatusErrorFlags[i].bit) ? kStatusErrorFlags[i].text : kNoErrorsText;
    return texts;
}
