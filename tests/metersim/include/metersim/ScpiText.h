#pragma once
// The meter peer's own reading of SCPI command lines and its own number
// format, written apart from the program's meter code.

#include <optional>
#include <string>
#include <string_view>

namespace metersim {

enum class MeterFunction { VoltsDc, Frequency };

enum class CommandKind { Reset, ConfigureVoltsDc, ConfigureFrequency, StatisticsOn, StatisticsOff, Read, Unknown };

// One command line without its line end (a carriage return before the line
// feed is dropped too). Keywords match in short or long form and any case
// ("CONF:VOLT:DC", "configure:voltage:dc"); a leading colon is allowed.
CommandKind ParseCommand(std::string_view line);

// A reading as the instrument sends it: sign, one digit, point, eight
// digits, exponent with sign and two digits, and the line feed:
// "+2.00000000E+00\n". Independent of the program's locale.
std::string FormatReading(double value);

}  // namespace metersim
