#pragma once
// The font of a hosted instrument, and letting the user choose it.
//
// An instrument keeps its font as one text property (dispatch id -512 for
// the label): the fields of the font object, tab-separated, in the order
// Name, Size (ten-thousandths of a point), Bold, Italic, Underline,
// Strikethrough, Charset.

#include "render/ColorRef.h"

#include <QFont>

#include <cstdint>
#include <string>

class QWidget;

namespace tsc {

class CInstrument;

inline constexpr int kFontProperty = -512;

struct InstrumentFont {
    std::string name = "MS Sans Serif";
    std::int64_t size = 80000;  // 8 points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int charset = 0;
    bool operator==(const InstrumentFont&) const = default;
};

std::string FormatInstrumentFont(const InstrumentFont& font);
// A text that is not a font gives the default font.
InstrumentFont ParseInstrumentFont(const std::string& text);
InstrumentFont ReadInstrumentFont(const CInstrument& instrument, int fontId = kFontProperty);
void WriteInstrumentFont(CInstrument& instrument, const InstrumentFont& font, int fontId = kFontProperty);

QFont ToQFont(const InstrumentFont& font);
InstrumentFont FromQFont(const QFont& font, int charset);

// Lets the user choose the instrument's font (and, when colour is given,
// its colour) and writes the choice to the instrument's font; true on OK.
bool ChooseControlFont(CInstrument& instrument, COLORREF* colour, QWidget* parent, int fontId = kFontProperty);
// The same for a font held apart from its instrument, in the property's
// text form.
bool ChooseControlFont(std::string& font, COLORREF* colour, QWidget* parent);

}  // namespace tsc
