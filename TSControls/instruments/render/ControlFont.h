#pragma once
// The font of a hosted instrument in Qt's terms.

#include "InstrumentFont.h"
#include "render/ColorRef.h"

#include <QFont>

namespace tsc {

QFont ToQFont(const InstrumentFont& font);
InstrumentFont FromQFont(const QFont& font, int charset);

}  // namespace tsc
