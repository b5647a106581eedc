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

// A dialog's background controls: the radio buttons "Transparent
// Background" and "Background Color:", the colour button and "Show 3D
// Border", by control id.
struct BackgroundControls {
    int transparentRadio;
    int colourRadio;
    int colourButton;
    int borderCheck;
};

// Shows the look's background in the controls, and enables them by it.
void ShowLabelBackground(QWidget* dialog, const BackgroundControls& ids, const LabelLook& look);
// Takes the background the controls show into look; "Automatic" gives the
// colour the button shows, since no instrument knows it.
void TakeLabelBackground(const QWidget* dialog, const BackgroundControls& ids, LabelLook& look);
// The border check box and the colour button are for a coloured
// background only.
void EnableBackgroundControls(QWidget* dialog, const BackgroundControls& ids);

}  // namespace tsc
