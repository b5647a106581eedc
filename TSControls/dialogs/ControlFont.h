#pragma once
// The font of a hosted instrument in Qt's terms, and letting the user
// choose it.

#include "InstrumentFont.h"
#include "render/ColorRef.h"

#include <QFont>

class QWidget;

namespace tsc {

class CInstrument;

QFont ToQFont(const InstrumentFont& font);
InstrumentFont FromQFont(const QFont& font, int charset);

// Lets the user choose the instrument's font (and, when colour is given,
// its colour) and writes the choice to the instrument's font; true on OK.
bool ChooseControlFont(CInstrument& instrument, COLORREF* colour, QWidget* parent, int fontId = kFontProperty);
// The same for a font held apart from its instrument, in the property's
// text form.
bool ChooseControlFont(std::string& font, COLORREF* colour, QWidget* parent);

}  // namespace tsc
