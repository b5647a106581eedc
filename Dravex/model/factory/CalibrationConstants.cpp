#include "CalibrationConstants.h"

#include "ScaledDecimal.h"
#include "TraceLine.h"

#include <cmath>

std::optional<std::uint16_t> ShuntValue(double ohms)
{
    return ScaleToU16(ohms, kShuntScale);
}

std::optional<std::uint16_t> DacRatioValue(double terminalStrip, double testPoint)
{
    const double scaled = std::trunc(terminalStrip / testPoint * kVoltsScale);
    // A NaN fails both comparisons.
    if (!(scaled >= 0.0 && scaled <= 65535.0))
        return std::nullopt;
    return static_cast<std::uint16_t>(scaled);
}

std::optional<std::uint16_t> ReferenceValue(double volts)
{
    return ScaleToU16(volts, kVoltsScale);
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

std::optional<std::uint8_t> ManualDacLevel(double volts)
{
    // Not a number fails both comparisons.
    if (!(volts >= kDacLeastVolts && volts <= kDacGreatestVolts))
        return std::nullopt;
    return static_cast<std::uint8_t>(std::trunc(volts / kDacGreatestVolts * 255.0));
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
