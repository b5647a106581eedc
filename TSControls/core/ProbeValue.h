#pragma once
// The forms the value update makes of one raw 32-bit probe value.

#include "ProbeData.h"

#include <bit>
#include <cstdint>

namespace tsc {

struct ProbeReading {
    std::int32_t raw = 0;
    int dataType = 0;
};

inline double FloatValue(std::int32_t raw)
{
    return static_cast<double>(std::bit_cast<float>(raw));
}
inline double IntegerValue(std::int32_t raw)
{
    return static_cast<double>(raw);
}
inline double DigitalValue(std::int32_t raw)
{
    return raw != 0 ? 1.0 : 0.0;
}
inline double ShownValue(const ProbeReading& r)
{
    if (r.dataType == kFloat)
        return FloatValue(r.raw);
    if (r.dataType == kDigital)
        return DigitalValue(r.raw);
    return IntegerValue(r.raw);
}
inline double PlainValue(const ProbeReading& r)
{
    return r.dataType == kFloat ? FloatValue(r.raw) : IntegerValue(r.raw);
}
// Strict: a value equal to the threshold is below it.
inline bool OnState(const ProbeReading& r, double threshold)
{
    if (r.dataType == kFloat)
        return FloatValue(r.raw) > threshold;
    if (r.dataType == kDigital)
        return r.raw != 0;
    return IntegerValue(r.raw) > threshold;
}

}  // namespace tsc
