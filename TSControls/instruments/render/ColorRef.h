#pragma once
// Colours as the instruments and the property dialogs keep them,
// 0x00BBGGRR, and the one place where they become Qt colours and back.

#include <QColor>

#include <cstdint>

namespace tsc {

using COLORREF = std::uint32_t;

// "Automatic": the colour of a colour button that shows its default colour.
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// The high byte is not part of the colour.
QColor ColorFromColorRef(COLORREF bgr);
// An invalid colour gives black.
COLORREF ColorRefFromColor(const QColor& colour);

}  // namespace tsc
