/*
 * Carries a label's look between the instrument, a LabelLook and a dialog's controls. A dialog
 * reads the look, shows its background, takes the background back on OK and puts the whole look
 * into the label. The font takes a shorter way: ChooseLabelFont changes the label at once and
 * updates the look to match, so that a later put does not bring the old font back.
 */
#include "LabelLook.h"

#include "ColorButton.h"
#include "ControlFontChooser.h"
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
    // Any nonzero style counts as a border, and PutLabelLook writes 3 for it: a style of 1 read
    // here goes back as 3.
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
    // The chooser works on the label itself, so the font is read back from there; the colour comes
    // back through the local variable and still has to be put.
    look.font = ReadInstrumentFont(label);
    look.fontColor = colour;
    label.PutProperty(label::FontColor, static_cast<int>(colour));
    return true;
}

namespace {

// The cast is unchecked: the id must belong to a control of type T in this dialog.
template <class T>
T* labelControl(const QWidget* dialog, int id)
{
    return static_cast<T*>(plat::ui::findControl(dialog, id));
}

}  // namespace

void ShowLabelBackground(QWidget* dialog, const BackgroundControls& ids, const LabelLook& look)
{
    labelControl<QAbstractButton>(dialog, look.transparent ? ids.transparentRadio : ids.colourRadio)->setChecked(true);
    labelControl<QAbstractButton>(dialog, ids.borderCheck)->setChecked(look.border);
    labelControl<CColorButton>(dialog, ids.colourButton)->SetColor(look.backColor);
    // Called outright, since setting a radio button that is already checked sends no signal that
    // would do it.
    EnableBackgroundControls(dialog, ids);
}

void TakeLabelBackground(const QWidget* dialog, const BackgroundControls& ids, LabelLook& look)
{
    // Reads the colour button alone, so with neither radio button checked the background counts as
    // transparent.
    look.transparent = !labelControl<QAbstractButton>(dialog, ids.colourRadio)->isChecked();
    look.border = labelControl<QAbstractButton>(dialog, ids.borderCheck)->isChecked();
    look.backColor = labelControl<CColorButton>(dialog, ids.colourButton)->ShownColor();
}

void EnableBackgroundControls(QWidget* dialog, const BackgroundControls& ids)
{
    const bool coloured = labelControl<QAbstractButton>(dialog, ids.colourRadio)->isChecked();
    for (const int id : {ids.colourButton, ids.borderCheck})
        plat::ui::findControl(dialog, id)->setEnabled(coloured);
}

}  // namespace tsc
