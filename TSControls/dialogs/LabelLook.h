#pragma once
// What the label and hyperlink dialogs edit of a label instrument: the
// caption, its font and colour, a transparent or coloured background and a
// 3D border; read on opening, put back in one order on OK.

#include "ControlFont.h"

#include <string>

class QWidget;

namespace tsc {

class CInstrument;

struct LabelLook {
    InstrumentFont font;
    COLORREF fontColor = 0;
    std::string caption;
    bool transparent = false;
    bool border = false;
    COLORREF backColor = 0;
};

LabelLook ReadLabelLook(const CInstrument& label);
// Font, font colour, caption, transparency, border (3 or 0), background.
void PutLabelLook(CInstrument& label, const LabelLook& look);

// "Font...": the font chooser on the label's font and colour; on OK both
// are put into the label at once and into look. True on OK.
bool ChooseLabelFont(CInstrument& label, LabelLook& look, QWidget* parent);

// The border check box and the colour button are for a coloured
// background only.
void EnableBackgroundControls(QWidget* dialog, int backgroundRadio, int colourButton, int borderCheck);

}  // namespace tsc
