#include "CalibrationConstants.h"
#include "ScaledDecimal.h"
#include "TraceLine.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void CheckCjcLine(bool holds)
{
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Copied, so that a read past the payload is a read past the buffer.
    const std::vector<std::uint8_t> payload(data, data + size);
    const std::string line = ReadTraceLine(payload);
    const OffsetTraceLine read = ReadOffsetTraceLine(line);
    const bool reference = line.find("2.5 V") != std::string::npos;
    const bool cjc = line.find("Cjc") != std::string::npos;
    using Kind = OffsetTraceLine::Kind;
    CheckCjcLine(read.kind == (reference ? Kind::Reference : cjc ? Kind::Cjc : Kind::Other));
    CheckCjcLine(read.kind == Kind::Other ? read.value.empty() : read.value == BracketValue(line));

    // The line's value as both readings, against a 2.5 V reference and 25
    // degrees: a finite offset whose item fits, or a refusal.
    const std::optional<double> value = ParseFiniteDecimal(read.value);
    if (!value)
        return 0;
    const auto c = ComputeColdJunction(2.5, *value, *value, 25.0);
    if (!c)
        return 0;
    CheckCjcLine(std::isfinite(c->offset) && std::isfinite(c->loggerTemperature));
    char text[512];
    std::snprintf(text, sizeof text, "%f", c->offset);
    const std::optional<std::int16_t> item = CjcOffsetValue(text);
    if (item)
        CheckCjcLine(std::abs(*item / 100.0 - c->offset) < 1.0);
    return 0;
}
