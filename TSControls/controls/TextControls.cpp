/*
 * Gives new labels and hyperlinks their first look and registers the hyperlink's link settings.
 * Both looks go through one helper that writes a fixed sequence of properties and takes the
 * differences from a small table entry. What is shown then lives in the label instrument, and
 * without an instrument the creation and repaint steps do nothing.
 */
#include "TextControls.h"

#include "InstrumentFont.h"
#include "InstrumentIds.h"

namespace tsc {
namespace {

using namespace dispid;

// Where a new label and a new hyperlink differ.
struct LabelLook {
    const char* caption;
    int fontColor;
    bool boldUnderlined;
    int property2;
    bool property8;
    bool border;
};

void putLabelLook(CInstrument& label, const LabelLook& look)
{
    label.PutProperty(Caption, std::string(look.caption));
    label.PutProperty(label::Transparent, false);
    label.PutProperty(label::BackColor, 0x00FFFFFF);
    label.PutProperty(label::FontColor, look.fontColor);
    label.PutProperty(1, true);
    // The font is read, changed and written back whole, so that the parts not set here, such as
    // italic, keep their values.
    InstrumentFont font = ReadInstrumentFont(label);
    font.bold = look.boldUnderlined;
    font.underline = look.boldUnderlined;
    // Font sizes are in ten-thousandths of a point: 10 points are 100000.
    font.size = 10 * 10000;
    font.name = "Ariel";  // as the pages have always asked for it; fontconfig finds the nearest
    WriteInstrumentFont(label, font);
    label.PutProperty(2, look.property2);
    label.PutProperty(Flag4206, false);
    label.PutProperty(label::Border, 0);
    for (const int id : {7, 4, 6, 5})
        label.PutProperty(id, 4);
    label.PutProperty(11, 0x00FFFFFF);
    label.PutProperty(8, look.property8);
    label.PutProperty(9, 1);
    label.PutProperty(10, 1);
    label.PutProperty(BeforeSave, true);
    // Put after the 0 above, so a look with a border ends at 3 and one without stays at 0.
    if (look.border)
        label.PutProperty(label::Border, 3);
}

}  // namespace

CLabelButton::CLabelButton() : CInstrumentControl(SetupOfType(5))
{
    OmitProbePointSettings();
}

void CLabelButton::PutCreationDefaults()
{
    if (CInstrument* i = Instrument())
        putLabelLook(*i, {"Label", 0, false, 1, false, true});
}

int CLabelButton::SetSize(int, int)
{
    return 0;
}

int CLabelButton::Repaint()
{
    // The label has to be told to redraw; the hyperlink below does not.
    if (CInstrument* i = Instrument())
        i->Invoke(label::Repaint, {});
    return 0;
}

CHyperlinkButton::CHyperlinkButton() : CInstrumentControl(SetupOfType(4))
{
    OmitProbePointSettings();
    // Both links are saved whichever is in use; m_NotURL picks the one GetFilename hands out, the
    // file name when it is not 0.
    AddSetting("SelectedFilename", &m_SelectedFilename);
    AddSetting("SelectedURL", &m_SelectedURL);
    AddSetting("NotURL", &m_NotURL);
}

void CHyperlinkButton::PutCreationDefaults()
{
    if (CInstrument* i = Instrument())
        putLabelLook(*i, {kHyperlinkPlaceholder, 0x00FF0000, true, 0, true, false});
}

int CHyperlinkButton::SetSize(int, int)
{
    return 0;
}

// Its window repaints itself whenever the instrument changes.
int CHyperlinkButton::Repaint()
{
    return 0;
}

}  // namespace tsc
