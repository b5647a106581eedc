#pragma once
// The step of a spin button whose value the dialog keeps itself.

namespace tsc {

// value := value + delta (with sign), held within minimum to maximum;
// *result := 0, so that the spin button goes on with its own step.
inline void ClampSpinDelta(int delta, long* result, unsigned* value, unsigned minimum, unsigned maximum)
{
    long long next = static_cast<long long>(*value) + delta;
    if (next < static_cast<long long>(minimum))
        next = minimum;
    if (next > static_cast<long long>(maximum))
        next = maximum;
    *value = static_cast<unsigned>(next);
    if (result)
        *result = 0;
}

}  // namespace tsc
