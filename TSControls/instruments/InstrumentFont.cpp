/*
 * Converts a font to and from the seven-field text that an instrument's font property holds, and
 * reads or writes that property through CInstrument.
 */
#include "InstrumentFont.h"

#include "Instrument.h"

#include <cstdlib>
#include <locale>
#include <sstream>
#include <vector>

namespace tsc {

std::string FormatInstrumentFont(const InstrumentFont& font)
{
    std::ostringstream out;
    // Keeps digit grouping of a global locale out of the size, so 80000 is not written as 80,000.
    out.imbue(std::locale::classic());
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
    // An instrument without the property reads as empty text, which splits into one empty field
    // and so gives the default font.
    if (fields.size() != 7 || fields[0].empty())
        return font;
    font.name = fields[0];
    font.size = std::strtoll(fields[1].c_str(), nullptr, 10);
    font.bold = fields[2] == "1";
    font.italic = fields[3] == "1";
    font.underline = fields[4] == "1";
    font.strikethrough = fields[5] == "1";
    font.charset = std::atoi(fields[6].c_str());
    // strtoll gives 0 for text that is no number, so that too ends as the default 80000.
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

}  // namespace tsc
