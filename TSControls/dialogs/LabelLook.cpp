#include "LabelLook.h"

#include "Instrument.h"
#include "InstrumentIds.h"

#include "plat/ui/ControlId.h"

#include <QAbstractButton>

namespace tsc {

using namespace dispid;

LabelLook ReadLabelLook(const CInstrument& label)
{
    LabelLook look;
    look.font = ReadInstrumentFont(label);
    look.fontColor = static_cast<COLORREF>(label.GetInt(label::FontColor));
    look.caption = label.GetText(Caption);
    look.transparent = label.GetBool(label::Transparent);
    look.border = label.GetInt(label::Border) != 0;
    look.backColor = static_cast<COLORREF>(label.GetInt(label::BackColor));
    return look;
}

void PutLabelLook(CInstrument& label, const LabelLook& look)
{
    WriteInstrumentFont(label, look.font);
    label.PutProperty(label::FontColor, static_cast<int>(look.fontColor));
    label.PutProperty(Caption, look.caption);
    label.PutProperty(label::Transparent, look.transparent);
    label.PutProperty(label::Border, look.border ? 3 : 0);
    label.PutProperty(label::BackColor, static_cast<int>(look.backColor));
}

bool ChooseLabelFont(CInstrument& label, LabelLook& look, QWidget* parent)
{
    COLORREF colour = static_cast<COLORREF>(label.GetInt(label::FontColor));
    if (!ChooseControlFont(label, &colour, parent))
        return false;
    look.font = ReadInstrumentFont(label);
    look.fontColor = colour;
    label.PutProperty(label::FontColor, static_cast<int>(colour));
    return true;
}

void EnableBackgroundControls(QWidget* dialog, int backgroundRadio, int colourButton, int borderCheck)
{
    auto* radio = qobject_cast<QAbstractButton*>(plat::ui::findControl(dialog, backgroundRadio));
    const bool coloured = radio && radio->isChecked();
    for (const int id : {colourButton, borderCheck})
        if (QWidget* w = plat::ui::findControl(dialog, id))
            w->setEnabled(coloured);
}

}  // namespace tsc
