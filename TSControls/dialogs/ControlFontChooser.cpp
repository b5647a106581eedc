/*
 * Lets the user edit a font in property text form through the system font dialog, either directly
 * or read from an instrument's property and put back on OK.
 */
#include "ControlFontChooser.h"

#include "Instrument.h"
#include "SystemChoosers.h"

#include <optional>

namespace tsc {

bool ChooseControlFont(std::string& font, COLORREF* colour, QWidget* parent)
{
    const InstrumentFont current = ParseInstrumentFont(font);
    std::optional<QColor> initialColour;
    if (colour)
        initialColour = ColorFromColorRef(*colour);
    const std::optional<FontChoice> choice = ChooseSystemFont(ToQFont(current), initialColour, parent);
    if (!choice)
        return false;
    // The dialog's QFont brings no charset, so the one parsed from the old text is carried over.
    font = FormatInstrumentFont(FromQFont(choice->font, current.charset));
    if (colour && choice->colour.isValid())
        *colour = ColorRefFromColor(choice->colour);
    return true;
}

bool ChooseControlFont(CInstrument& instrument, COLORREF* colour, QWidget* parent, int fontId)
{
    // The dialog works on a local copy, so the property is written only after OK.
    std::string font = instrument.GetText(fontId);
    if (!ChooseControlFont(font, colour, parent))
        return false;
    instrument.PutProperty(fontId, font);
    return true;
}

}  // namespace tsc
