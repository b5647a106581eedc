// The bench meter's address in the settings file and the reading in its
// response, as tables.

#include "MeterAddress.h"
#include "MeterResponse.h"

#include "MeterTestSupport.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

using Kind = MeterAddress::Kind;

TEST(MeterReading, TheLeadingDecimalNumberOfAResponse)
{
    // No reading (a failed one, which counts as 0) where the text holds no
    // number the meter could have meant.
    struct Case {
        // A std::string and not a C string, because one row holds a zero byte in its middle. The
        // reading ends at that byte: the four bytes 5, 0, 9 and line feed give 5.
        std::string response;
        int status;
        std::optional<float> reading;
    };
    // Reading stops at the first character that can't continue a decimal number: "0x1A" gives the
    // 0 before the x, and "1E" gives 1 because no digits follow the E. A status with the error bit
    // discards even a well-formed number.
    const Case cases[] = {
        {"+1.23456789E+00\n", 0, 1.23456789f},
        {"-0.0025\r\n", 0, -0.0025f},
        {"+9.90000000E+37\n", 0, 9.9e37f},
        {"12abc\n", 0, 12.0f},
        {"  7.5\n", 0, 7.5f},
        {".5\n", 0, 0.5f},
        {"3.\n", 0, 3.0f},
        {"1E\n", 0, 1.0f},
        {"2e-3x\n", 0, 0.002f},
        {"+0.00000000E+00\n", 0, 0.0f},
        {"0x1A\n", 0, 0.0f},
        {"+2.00000000E+00\n", kMeterStatusErr, std::nullopt},
        {"abc\n", 0, std::nullopt},
        {"ABC?!\n", 0, std::nullopt},
        {"nan\n", 0, std::nullopt},
        {"inf\n", 0, std::nullopt},
        {"-inf\n", 0, std::nullopt},
        {"-\n", 0, std::nullopt},
        {".\n", 0, std::nullopt},
        {"1E+39\n", 0, std::nullopt},  // no 32-bit float holds it
        {"1E+400\n", 0, std::nullopt},
        {"\n", 0, std::nullopt},
        {"", 0, std::nullopt},
        {std::string("5\0" "9\n", 4), 0, 5.0f},
        {"+1.00000000E+00,+1.00000000E+00\n", 0, std::nullopt},  // 32 bytes: did not fit
        {"+1.0000000E+00,+1.00000000E+00\n", 0, 1.0f},           // 31 bytes
    };
    for (const Case& c : cases) {
        const std::optional<double> value = MeterReadingValue(c.response, c.status);
        // This must stop the test on a mismatch, since the lines below read the expected number
        // wherever a value was found.
        ASSERT_EQ(value.has_value(), c.reading.has_value()) << c.response;
        if (value) {
            // The expected numbers are floats, so the double is narrowed first. 1.23456789 as a
            // double would not equal its float.
            EXPECT_EQ(static_cast<float>(*value), *c.reading) << c.response;
        }
        // ParseMeterReading folds a failed reading into 0, so a caller that must tell a failure
        // from a true 0 needs MeterReadingValue.
        EXPECT_EQ(static_cast<float>(ParseMeterReading(c.response, c.status)), c.reading.value_or(0.0f))
            << c.response;
    }
}

TEST(MeterReading, IsReadInTheCLocaleWhateverTheProgramsLocale)
{
    // Under a decimal comma, a parser that followed the program's locale would stop at the point
    // and return 1 instead of 1.5. If the locale is not installed the test fails with a message,
    // as it would otherwise prove nothing.
    ScopedLocale comma(kDecimalCommaLocale, LC_NUMERIC);
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    EXPECT_EQ(ParseMeterReading("+1.5E+00\n", 0), 1.5);
}

TEST(MeterAddressText, HostPortOrComPort)
{
    struct Case {
        const char* text;
        Kind kind;
        const char* host;
        unsigned port;
        unsigned com;
    };
    // A host without a port gets 5025. Ports of 0 or above 65535 are refused, as are COM numbers
    // outside 1 to 255, and "com" may be in lower case. Spaces around the text are dropped but one
    // inside it is an error, and so is a second colon, which also rules out a bracketed IPv6
    // address. A refused address has an empty host and zero numbers.
    const Case cases[] = {
        {"meter", Kind::Tcp, "meter", 5025, 0},
        {"10.0.0.7:5025", Kind::Tcp, "10.0.0.7", 5025, 0},
        {"bench-dmm.lab.example:5024", Kind::Tcp, "bench-dmm.lab.example", 5024, 0},
        {" meter ", Kind::Tcp, "meter", 5025, 0},
        {"com3", Kind::Serial, "", 0, 3},
        {"COM255", Kind::Serial, "", 0, 255},
        {"COM0", Kind::None, "", 0, 0},
        {"COM256", Kind::None, "", 0, 0},
        {":5025", Kind::None, "", 0, 0},
        {"host:99999", Kind::None, "", 0, 0},
        {"host:0", Kind::None, "", 0, 0},
        {"host:", Kind::None, "", 0, 0},
        {"host:50x", Kind::None, "", 0, 0},
        {"host:1:2", Kind::None, "", 0, 0},
        {"my meter", Kind::None, "", 0, 0},
        {"[::1]:5025", Kind::None, "", 0, 0},
        {"", Kind::None, "", 0, 0},
    };
    for (const Case& c : cases) {
        const MeterAddress a = ParseMeterAddress(c.text);
        EXPECT_EQ(a.kind, c.kind) << c.text;
        EXPECT_EQ(a.host, c.host) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
        EXPECT_EQ(a.comNumber, c.com) << c.text;
    }
}

TEST(MeterAddressText, ComesFromTheSettingsFileWithItsBaudRate)
{
    MeterSettingsFolder folder;
    struct Case {
        const char* address;
        const char* baud;
        Kind kind;
        int expectedBaud;
    };
    // Without a baud setting the rate is 9600. Text that is no number, or a negative one, gives 0
    // and not the default, and the link refuses to open a serial port with that rate. A TCP
    // address ignores the setting and keeps 9600.
    const Case cases[] = {
        {"COM4", nullptr, Kind::Serial, 9600},
        {"COM4", "19200", Kind::Serial, 19200},
        {"COM4", "fast", Kind::Serial, 0},
        {"COM4", "-9600", Kind::Serial, 0},
        {"meter:5025", "19200", Kind::Tcp, 9600},
        {nullptr, nullptr, Kind::None, 9600},
    };
    for (const Case& c : cases) {
        // The settings are written before each read, so every row depends on ReadMeterAddress
        // looking at them anew.
        ASSERT_TRUE(folder.SetAddress(c.address, c.baud));
        const MeterAddress a = ReadMeterAddress();
        // Streaming a null char pointer is undefined, so the row without an address prints "none".
        EXPECT_EQ(a.kind, c.kind) << (c.address ? c.address : "none");
        EXPECT_EQ(a.baud, c.expectedBaud) << (c.address ? c.address : "none");
    }
}

}  // namespace
