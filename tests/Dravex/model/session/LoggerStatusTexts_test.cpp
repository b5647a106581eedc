// The state record's texts from byte vectors: the fixed texts, the numbers,
// the clock, the operating mode and the error flags.

#include "LoggerStatusTexts.h"

#include "LoggerTextCases.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

namespace {

class StateBuilder {
public:
    StateBuilder& Text(std::size_t offset, const std::string& text)
    {
        std::memcpy(m_State.bytes.data() + offset, text.data(), text.size());
        return *this;
    }
    StateBuilder& Word(std::size_t offset, std::uint32_t value)
    {
        std::memcpy(m_State.bytes.data() + offset, &value, 4);
        return *this;
    }
    // Little-endian, as the voltage is read on every host.
    StateBuilder& Voltage(float volts)
    {
        const auto bits = std::bit_cast<std::uint32_t>(volts);
        for (int i = 0; i < 4; ++i)
            m_State.bytes[116 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
        return *this;
    }
    LoggerStatusTexts Texts() const { return ReadLoggerStatusTexts(m_State); }

private:
    LoggerState m_State;
};

TEST(LoggerStatusTexts, FixedTextsEndAtTheirZeroOrTheirField)
{
    const auto texts = StateBuilder()
                           .Text(0, "Pump House")
                           .Text(22, std::string(22, 'I'))  // runs on into the version: no terminator
                           .Word(44, 0x01020304)
                           .Text(60, "Program")
                           .Text(82, std::string(22, 'D'))
                           .Word(104, 0x41414141)
                           .Texts();
    EXPECT_EQ(texts.unitName.Bytes(), "Pump House");
    EXPECT_EQ(texts.unitId.Bytes(), std::string(22, 'I'));
    EXPECT_EQ(texts.programName.Bytes(), "Program");
    EXPECT_EQ(texts.programDescription.Bytes(), std::string(22, 'D'));
    EXPECT_EQ(texts.version, "1.2.3.4");
}

TEST(LoggerStatusTexts, TheLoggersTextsAreItsBytes)
{
    // The logger's texts are Windows-1252: every byte as it came, for the
    // window to show in the one conversion.
    const std::string high = loggertext::HighBytes().substr(0, 22);
    const auto texts = StateBuilder()
                           .Text(0, std::string(loggertext::kKeptTexts[5].bytes))
                           .Text(22, high)
                           .Text(60, "Kessel \x80/h")
                           .Text(82, "\x84S\xFC" "d\x93")
                           .Texts();
    EXPECT_EQ(texts.unitName.Bytes(), loggertext::kKeptTexts[5].bytes);
    EXPECT_EQ(texts.unitId.Bytes(), high);
    EXPECT_EQ(texts.programName.Bytes(), "Kessel \x80/h");
    EXPECT_EQ(texts.programDescription.Bytes(), "\x84S\xFC" "d\x93");
}

TEST(LoggerStatusTexts, Numbers)
{
    // With a point under a decimal-comma locale too.
    const ScopedLocale comma;
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    struct Case {
        std::uint32_t size, used, net;
        float volts;
        const char *sizeText, *usedText, *netText, *voltText;
    };
    const Case cases[] = {
        {1000, 250, 4096, 12.345f, "1000 Bytes", "25.00 %", "4096 Bytes", "12.35 VDC"},
        // No memory reported: nothing of it used.
        {0, 0, 0, 0.0f, "0 Bytes", "0.00 %", "0 Bytes", "0.00 VDC"},
        {0, 77, 0, 0.0f, "0 Bytes", "0.00 %", "0 Bytes", "0.00 VDC"},
        // Unsigned size and used, computed in double; net memory signed.
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFEu, -5.5f, "4294967295 Bytes", "100.00 %", "-2 Bytes", "-5.50 VDC"},
        {3, 1, 0x7FFFFFFF, 3.4e38f, "3 Bytes", "33.33 %", "2147483647 Bytes", nullptr},
    };
    for (const Case& c : cases) {
        const auto texts =
            StateBuilder().Word(104, c.size).Word(108, c.used).Word(112, c.net).Voltage(c.volts).Texts();
        EXPECT_EQ(texts.memorySize, c.sizeText) << c.size;
        EXPECT_EQ(texts.memoryUsed, c.usedText) << c.size;
        EXPECT_EQ(texts.netMemoryUsed, c.netText) << c.net;
        if (c.voltText)
            EXPECT_EQ(texts.supplyVoltage, c.voltText) << c.volts;
        else
            EXPECT_TRUE(texts.supplyVoltage.ends_with(".00 VDC")) << texts.supplyVoltage;
    }
}

TEST(LoggerStatusTexts, ClockAsAsctimeOfItsUtcFields)
{
    EXPECT_EQ(LoggerTimeText(0), "Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(LoggerTimeText(1721046896u), "Mon Jul 15 12:34:56 2024");
    EXPECT_EQ(LoggerTimeText(0xFFFFFFFFu), "Sun Feb  7 06:28:15 2106");
    EXPECT_EQ(StateBuilder().Word(52, 1721046896u).Texts().loggerTime, "Mon Jul 15 12:34:56 2024");
}

TEST(LoggerStatusTexts, OperationalMode)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x80000000u, "Enabled - Internal - Memory Available"},
        {0xA0000000u, "Enabled - Internal - Memory Wrapping"},
        {0xC0000000u, "Enabled - Internal - Memory Full"},
        {0xE8000000u, "Enabled - CF Card - Memory Wrapping"},
        // Enabled ignores the stopped-only bits.
        {0x87000000u, "Enabled - Internal - Memory Available"},
        {0x00000000u, "Stopped -  - Memory Available"},
        {0x40000000u, "Stopped -  - Memory Full"},
        // Stopped ignores wrapping and the card.
        {0x28000000u, "Stopped -  - Memory Available"},
        {0x04000000u, "Stopped -  - No Net Loaded"},
        {0x06000000u, "Stopped -  - Error in Net"},
        {0x47000000u, "Stopped -  - Sys. Config. Error"},
    };
    for (const auto& [status, text] : cases) {
        EXPECT_EQ(OperationalModeText(status), text) << std::hex << status;
        EXPECT_EQ(StateBuilder().Word(48, status).Texts().mode, text) << std::hex << status;
    }
}

TEST(LoggerStatusTexts, BatteryAndErrorFlags)
{
    const auto clear = StateBuilder().Word(48, 0x80000000u).Texts();
    EXPECT_EQ(clear.battery, "Good");
    for (const std::string& error : clear.errors)
        EXPECT_EQ(error, "No Errors");

    const auto all = StateBuilder().Word(48, 0x7F00u).Texts();
    EXPECT_EQ(all.battery, "Low");
    const char* expected[] = {"Net Scan Overrun Has Occurred", "Power Fail Has Occurred",
                              "Manual Reset Has Occurred",     "Net Runtime Error Has Occurred",
                              "TBus Error Has Occurred",       "Watchdog Timer Reset Has Occurred"};
    for (std::size_t i = 0; i < kStatusErrorFlags.size(); ++i)
        EXPECT_EQ(all.errors[i], expected[i]) << i;

    // Each bit lights its own box only.
    for (std::size_t i = 0; i < kStatusErrorFlags.size(); ++i) {
        const auto one = StateBuilder().Word(48, kStatusErrorFlags[i].bit).Texts();
        for (std::size_t j = 0; j < kStatusErrorFlags.size(); ++j)
            EXPECT_EQ(one.errors[j] == "No Errors", i != j) << i << " " << j;
        EXPECT_EQ(one.battery, "Good");
    }
}

}  // namespace
