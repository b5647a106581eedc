/*
 * Converts both ways between Qt colours and integers with red in the lowest byte.
 */
#include "ColorRef.h"

namespace tsc {

QColor ColorFromColorRef(COLORREF bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

COLORREF ColorRefFromColor(const QColor& colour)
{
    if (!colour.isValid())
        return 0;
    // Colours held in another model, such as HSV, become RGB before their channels are packed.
    const QColor rgb = colour.toRgb();
    return static_cast<COLORREF>(rgb.red()) | (static_cast<COLORREF>(rgb.green()) << 8) |
           (static_cast<COLORREF>(rgb.blue()) << 16);
}

}  // namespace tsc
