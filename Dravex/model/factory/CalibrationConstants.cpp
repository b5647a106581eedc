#include "CalibrationConstants.h"

#include "ScaledDecimal.h"
#include "TraceLine.h"

#include <cmath>

std::optional<std::uint16_t> ShuntValue(std::string_view ohms)
{
    return ScaleDecimalToU16(ohms, kShuntScale);
}

std::optional<std::uint16_t> DacRatioValue(std::string_view terminalStrip, std::string_view testPoint)
{
    const std::optional<double> strip = ParseFiniteDecimal(terminalStrip);
    const std::optional<double> point = ParseFiniteDecimal(testPoint);
    if (!strip || !point)
        return std::nullopt;
    const double scaled = std::trunc(*strip / *point * kVoltsScale);
    // A NaN fails both comparisons.
    if (!(scaled >= 0.0 && scaled <= 65535.0))
        return std::nullopt;
    return static_cast<std::uint16_t>(scaled);
}

std::optional<std::uint16_t> ReferenceValue(std::string_view volts)
{
    return ScaleDecimalToU16(volts, kVoltsScale);
}

std::optional<std::int16_t> CjcOffsetValue(std::string_view degrees)
{
    const std::optional<double> value = ParseFiniteDecimal(degrees);
    if (!value)
        return std::nullopt;
    const double scaled = std::trunc(*value * kCjcOffsetScale);
    if (!(scaled >= -32768.0 && scaled <= 32767.0))
        return std::nullopt;
    return static_cast<std::int16_t>(scaled);
}

std::optional<std::uint8_t> ManualDacLevel(std::string_view volts)
{
    const std::optional<double> value = ParseFiniteDecimal(volts);
    if (!value)
        return std::nullopt;
    // Only the low 8 bits are kept: the truncated value is reduced modulo
    // 256 in double, so that any finite voltage has a level.
    const double scaled = std::trunc(*value / 10.0 * 255.0);
    const double low = std::fmod(scaled, 256.0);
    return static_cast<std::uint8_t>(static_cast<int>(low < 0 ? low + 256.0 : low) & 0xFF);
}

std::optional<ColdJunction> ComputeColdJunction(double reference, double referenceReading, double cjcReading,
                                                double actualTemperature)
{
    ColdJunction c;
    c.volts = reference / referenceReading * cjcReading;
    c.loggerTemperature = (c.volts - 0.5) / 0.01;
    c.offset = actualTemperature - c.loggerTemperature;
    if (!std::isfinite(c.volts) || !std::isfinite(c.loggerTemperature) || !std::isfinite(c.offset))
        return std::nullopt;
    return c;
}

OffsetTraceLine ReadOffsetTraceLine(std::string_view line)
{
    OffsetTraceLine read;
    if (line.find("2.5 V") != std::string_view::npos)
        read.kind = OffsetTraceLine::Kind::Reference;
    else if (line.find("Cjc") != std::string_view::npos)
        read.kind = OffsetTraceLine::Kind::Cjc;
    else
        return read;
    read.value = BracketValue(line);
    return read;
}
