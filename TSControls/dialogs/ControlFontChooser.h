#pragma once
// Letting the user choose a hosted instrument's font with the system's font
// dialog.

#include "ControlFont.h"

#include <string>

class QWidget;

namespace tsc {

class CInstrument;

// Lets the user choose the instrument's font (and, when colour is given,
// its colour) and writes the choice to the instrument's font; true on OK.
bool ChooseControlFont(CInstrument& instrument, COLORREF* colour, QWidget* parent, int fontId = kFontProperty);
// The same for a font held apart from its instrument, in the property's
// text form.
bool ChooseControlFont(std::string& font, COLORREF* colour, QWidget* parent);

}  // namespace tsc
