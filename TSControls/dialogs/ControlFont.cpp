/*
 * Converts between the instrument's font record and QFont, and runs the system font dialog on a
 * font held as property text. The text is parsed into a record, shown to the user and formatted
 * back only on OK. The instrument overload wraps the text one, reading the property before and
 * writing it after.
 */
#include "ControlFont.h"

#include "Instrument.h"
#include "SystemChoosers.h"

#include <cmath>

namespace tsc {

// Sizes count 10000 to the point: 82500 becomes 8 points, and anything below 10000 becomes 1,
// because Qt rejects a point size of 0 or less.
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

// A size of 8.2 points gives 82 tenths, stored as 82000. QFont has no charset field, so the caller
// passes it.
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
    f.charset = charset;
    return f;
}

bool ChooseControlFont(std::string& font, COLORREF* colour, QWidget* parent)
{
    const InstrumentFont current = ParseInstrumentFont(font);
    std::optional<QColor> initialColour;
    if (colour)
        initialColour = ColorFromColorRef(*colour);
    const std::optional<FontChoice> choice = ChooseSystemFont(ToQFont(current), initialColour, parent);
    if (!choice)
        return false;
    font = FormatInstrumentFont(FromQFont(choice->font, current.charset));
    if (colour && choice->colour.isValid())
        *colour = ColorRefFromColor(choice->colour);
    return true;
}

bool ChooseControlFont(CInstrument& instrument, COLORREF* colour, QWidget* parent, int fontId)
{
    std::string font = instrument.GetText(fontId);
    if (!ChooseControlFont(font, colour, parent))
        return false;
    instrument.PutProperty(fontId, font);
    return true;
}

}  // namespace tsc
