#include "RangeChecks.h"

#include "MainWindowHandle.h"

#include <cstdint>
#include <cstdio>

namespace {

// The multiple of 5 nearest to v (halves up), counted without overflow.
std::int64_t nearestMultipleOf5(std::int64_t v)
{
    std::int64_t q = (v + 2) / 5;
    if ((v + 2) % 5 < 0)
        --q;  // floor, so that negative values round to their nearest multiple too
    return q * 5;
}

}  // namespace

WholeRefusal ConfigurationRange(const QString& name, NoNumberWords noNumber)
{
    WholeRefusal refusal;
    refusal.name = name;
    refusal.title = QStringLiteral("Configuration Error");
    refusal.noNumberAsRange = noNumber == NoNumberWords::Range;
    return refusal;
}

void ClampValue(int& value, int minimum, int maximum, bool roundTo5)
{
    const int given = value;
    bool changed = false;
    if (value < minimum) {
        value = minimum;
        changed = true;
    }
    if (value > maximum) {
        value = maximum;
        changed = true;
    }
    if (roundTo5) {
        // Rounding never leaves the range: past a limit, take the multiple on
        // the inner side; a range without a multiple of 5 keeps the value.
        std::int64_t rounded = nearestMultipleOf5(value);
        if (rounded > maximum)
            rounded -= 5;
        if (rounded < minimum)
            rounded += 5;
        if (rounded < minimum || rounded > maximum)
            rounded = value;
        if (rounded != value) {
            char text[64];
            std::snprintf(text, sizeof text, "Rounding %d to the nearest 5 ms", value);
            PostNotice(text);
            value = static_cast<int>(rounded);
        }
    }
    if (changed) {
        char text[128];
        std::snprintf(text, sizeof text, "Requested number (%d) was automatically changed to be between %d and %d",
                      given, minimum, maximum);
        PostNotice(text);
    }
}
