#include "ControlFont.h"

#include "Instrument.h"
#include "SystemChoosers.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace tsc {

std::string FormatInstrumentFont(const InstrumentFont& font)
{
    std::ostringstream out;
    out << font.name << '\t' << font.size << '\t' << font.bold << '\t' << font.italic << '\t' << font.underline
        << '\t' << font.strikethrough << '\t' << font.charset;
    return out.str();
}

InstrumentFont ParseInstrumentFont(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', start);
        fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    InstrumentFont font;
    if (fields.size() != 7 || fields[0].empty())
        return font;
    font.name = fields[0];
    font.size = std::strtoll(fields[1].c_str(), nullptr, 10);
    font.bold = fields[2] == "1";
    font.italic = fields[3] == "1";
    font.underline = fields[4] == "1";
    font.strikethrough = fields[5] == "1";
    font.charset = std::atoi(fields[6].c_str());
    if (font.size <= 0)
        font.size = InstrumentFont{}.size;
    return font;
}

InstrumentFont ReadInstrumentFont(const CInstrument& instrument, int fontId)
{
    return ParseInstrumentFont(instrument.GetText(fontId));
}

void WriteInstrumentFont(CInstrument& instrument, const InstrumentFont& font, int fontId)
{
    instrument.PutProperty(fontId, FormatInstrumentFont(font));
}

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
