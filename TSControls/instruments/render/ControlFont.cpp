/*
 * Converts fonts between the instrument's record and QFont, whose sizes differ by a factor of
 * 10000: 97500 becomes 9 points here, while 9.75 points goes back as 98000, rounded to a tenth.
 */
#include "ControlFont.h"


#include <cmath>

namespace tsc {

QFont ToQFont(const InstrumentFont& font)
{
    QFont f(QString::fromStdString(font.name));
    // Whole points: the fraction is dropped.
    f.setPointSize(std::max<int>(1, static_cast<int>(font.size / 10000)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    return f;
}

InstrumentFont FromQFont(const QFont& font, int charset)
{
    InstrumentFont f;
    f.name = font.family().toStdString();
    // Tenths of a point, times 1000.
    f.size = static_cast<std::int64_t>(std::lround(font.pointSizeF() * 10.0)) * 1000;
    f.bold = font.weight() >= QFont::Bold;
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikethrough = font.strikeOut();
    // Passed through from the caller, not read from the QFont.
    f.charset = charset;
    return f;
}

}  // namespace tsc
