#pragma once
// The engine's calibration constants as the calibration page sends them:
// the shunt resistors (item 18), the two DAC outputs (item 21), the 2.5 V
// reference (item 15) and the cold-junction offset (item 38), each scaled
// into the logger's 16-bit fields and checked first, so that a value that
// does not fit is refused instead of sent cut short (a typed value is read
// by the page as every number field reads it). Also the hand-set DAC level and the cold-junction offset measured from the
// logger's trace lines.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr std::uint8_t kReferenceItem = 15;
constexpr std::uint8_t kShuntItem = 18;
constexpr std::uint8_t kDacItem = 21;
constexpr std::uint8_t kCjcOffsetItem = 38;

// Ohms to item 18's unit, volts (and DAC ratios) to items 21's and 15's,
// degrees to item 38's.
constexpr double kShuntScale = 100.0;
constexpr double kVoltsScale = 10000.0;
constexpr double kCjcOffsetScale = 100.0;

// A shunt resistor in ohms × 100, truncated (10.5 ohm: 1050); none when the
// value does not fit 0 to 65535.
std::optional<std::uint16_t> ShuntValue(double ohms);

// A DAC output: the terminal strip reading over the test point reading ×
// 10000, truncated; none when the ratio is not finite (a test point of 0)
// or does not fit 0 to 65535.
std::optional<std::uint16_t> DacRatioValue(double terminalStrip, double testPoint);

// The 2.5 V reference × 10000, truncated (2.5 V: 25000; 6.5536 V and more
// refused).
std::optional<std::uint16_t> ReferenceValue(double volts);

// The cold-junction offset in hundredths of a degree, truncated, from the
// text the page shows of the offset it worked out ("%f", C locale); none
// when the text is no number or the value does not fit -32768 to 32767.
std::optional<std::int16_t> CjcOffsetValue(std::string_view degrees);

// The hand-set DAC level: volts / 10 × 255, truncated (5.0 gives 127, 10.0
// 255). None for volts outside the DAC's span, kDacLeastVolts to
// kDacGreatestVolts, never a level of a cut number.
constexpr double kDacLeastVolts = 0.0;
constexpr double kDacGreatestVolts = 10.0;
std::optional<std::uint8_t> ManualDacLevel(double volts);
// The hardware test command that sets the DAC outputs to level.
constexpr std::uint16_t kDacLevelTest = 0x0F00;

// The cold-junction measurement: the logger's sensor reading scaled by the
// measured reference over the logger's reading of it, as a temperature of
// 10 mV per degree from 0.5 V at 0 degrees.
struct ColdJunction {
    double volts = 0;
    double loggerTemperature = 0;
    double offset = 0;
};
// None when a result is not finite (a reference reading of 0).
std::optional<ColdJunction> ComputeColdJunction(double reference, double referenceReading, double cjcReading,
                                                double actualTemperature);

// A trace line of the offset measurement: one holding "2.5 V" is the
// logger's reading of the reference (also when it holds "Cjc" too); else
// one holding "Cjc" is its sensor reading. The value is the text between
// the brackets.
struct OffsetTraceLine {
    enum class Kind { Other, Reference, Cjc };
    Kind kind = Kind::Other;
    std::string value;
};
OffsetTraceLine ReadOffsetTraceLine(std::string_view line);
