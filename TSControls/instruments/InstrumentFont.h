#pragma once
// The font of a hosted instrument as its font property holds it (dispatch
// id -512 for the label): the fields of the font object, tab-separated, in
// the order Name, Size (ten-thousandths of a point), Bold, Italic,
// Underline, Strikethrough, Charset. Plain C++: the controls fetch, change
// and put it back; the Qt side draws with it and lets the user choose it.

#include <cstdint>
#include <string>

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

}  // namespace tsc
