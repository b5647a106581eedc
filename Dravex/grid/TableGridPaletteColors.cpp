/*
 * Maps each supported system colour index to a palette role and converts that role's colour with
 * ToColorRef. An index outside the switch gets the Text colour.
 */
#include "TableGridPaletteColors.h"

#include "ColorRef.h"

#include <QApplication>
#include <QPalette>

std::uint32_t CTableGridPaletteColors::GetSysColor(int index) const
{
    const QPalette palette = QApplication::palette();
    QPalette::ColorRole role = QPalette::Text;
    switch (index) {
    case COLOR_WINDOW:
        role = QPalette::Base;
        break;
    case COLOR_WINDOWTEXT:
        role = QPalette::Text;
        break;
    case COLOR_HIGHLIGHT:
        role = QPalette::Highlight;
        break;
    case COLOR_HIGHLIGHTTEXT:
        role = QPalette::HighlightedText;
        break;
    case COLOR_BTNFACE:
        role = QPalette::Button;
        break;
    case COLOR_BTNHIGHLIGHT:
        role = QPalette::Light;
        break;
    case COLOR_BTNSHADOW:
        role = QPalette::Dark;
        break;
    default:
        break;
    }
    // The Active group is named outright, so the colours stay the same when the window is
    // inactive.
    return ToColorRef(palette.color(QPalette::Active, role));
}
