#include "RangeChecks.h"

#include "MainWindowHandle.h"

#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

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

bool RefuseRange(QWidget* window, std::uint32_t minimum, std::uint32_t maximum, const QString& name)
{
    plat::ui::messageBox(QStringLiteral("%1 must be between %2 and %3").arg(name).arg(minimum).arg(maximum),
                         QStringLiteral("Configuration Error"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                         window);
    return false;
}

}  // namespace

bool CheckRange(QWidget* window, std::uint32_t value, std::uint32_t minimum, std::uint32_t maximum,
                const QString& name)
{
    if (value >= minimum && value <= maximum)
        return true;
    return RefuseRange(window, minimum, maximum, name);
}

bool CheckRangeText(QWidget* window, const QString& text, std::uint32_t minimum, std::uint32_t maximum,
                    const QString& name, std::uint32_t* value)
{
    std::uint32_t number = 0;
    const bool isNumber = plat::ui::parseUnsignedText(text, number);
    if (value)
        *value = isNumber ? number : 0;
    if (isNumber)
        return CheckRange(window, number, minimum, maximum, name);
    return RefuseRange(window, minimum, maximum, name);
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
