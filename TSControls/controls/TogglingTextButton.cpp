/*
 * Shows one of two messages with its own font and colours and switches between them on request. A
 * requested state is compared with the one shown, and only a difference runs the style step, which
 * writes the whole look into the label instrument between a begin and an end call. Reading the
 * control's settings or taking the dialog's result runs that step directly, since the look may
 * have changed while the state has not. Both looks are saved as parallel groups of eight settings.
 */
#include "TogglingTextButton.h"

#include "InstrumentFont.h"
#include "InstrumentIds.h"

#include <cstdint>
#include <cstdlib>

namespace tsc {
namespace {

using namespace dispid;

// Each message's settings in document order: message, background colour,
// font colour, height, style, character set, pitch and family, face.
constexpr const char* kBelowNames[] = {"BelowThresholdMessage", "BelowBackgroundColor", "BelowFontColor",
                                       "BelowFontHeight",       "BelowFontStyle",       "BelowFontCharSet",
                                       "BelowFontPitchAndFamily", "BelowFontFaceName"};
constexpr const char* kAboveNames[] = {"AboveThresholdMessage", "AboveBackgroundColor", "AboveFontColor",
                                       "AboveFontHeight",       "AboveFontStyle",       "AboveFontCharSet",
                                       "AboveFontPitchAndFamily", "AboveFontFaceName"};

}  // namespace

CTogglingTextButton::CTogglingTextButton() : CInstrumentControl(SetupOfType(9))
{
    m_Below.message = kBelowMessage;
    // The values follow the field order of TogglingTextStyle: yellow background, red text, face,
    // pitch and family 0, style 1 for bold, 10 points, character set 0. The other message keeps
    // the struct's defaults, black on white.
    m_Above = {kAboveMessage, 0x0000FFFF, 0x000000FF, "Ariel", 0, 1, 10, 0};
    addStyleSettings(kBelowNames, m_Below);
    addStyleSettings(kAboveNames, m_Above);
    AddProbePointSettings();
    AddSetting("ThresholdValue", &m_ThresholdValue);
    AddSetting("LastValidValue", SettingText{[this] { return std::string(m_bLastValidValue ? "1" : "0"); },
                                             [this](const std::string& text) {
                                                 // Any number but 0 counts as true; text that does
                                                 // not start with a number gives 0 and so false.
                                                 m_bLastValidValue = std::atoi(text.c_str()) != 0;
                                             }});
    // Written after what pages held before, so that a page keeps its
    // border; pages without it still load, without a border.
    AddSetting("Border", SettingText{[this] { return std::string(m_bBorder ? "1" : "0"); },
                                     [this](const std::string& text) {
                                         m_bBorder = std::atoi(text.c_str()) != 0;
                                         // The style step does not put the border, so a border
                                         // read from a page goes to the instrument here, if there
                                         // is one: 3 with a border, 0 without.
                                         if (CInstrument* i = Instrument())
                                             i->PutProperty(label::Border, m_bBorder ? 3 : 0);
                                     }});
    // Read, never written.
    AddSetting("ProbePointDataType",
               SettingText{nullptr, [this](const std::string& text) { m_nProbePointDataType = std::atoi(text.c_str()); }});
}

// Names and fields are paired by position. The name tables follow the order of the saved document,
// not that of the struct, so a change to one order needs the same change here. The array reference
// makes the compiler insist on exactly eight names.
void CTogglingTextButton::addStyleSettings(const char* const (&names)[8], TogglingTextStyle& style)
{
    AddSetting(names[0], &style.message);
    AddSetting(names[1], &style.backgroundColor);
    AddSetting(names[2], &style.fontColor);
    AddSetting(names[3], &style.height);
    AddSetting(names[4], &style.style);
    AddSetting(names[5], &style.charSet);
    AddSetting(names[6], &style.pitchAndFamily);
    AddSetting(names[7], &style.faceName);
}

// The font is left alone: the first style step sets it.
void CTogglingTextButton::PutCreationDefaults()
{
    m_Below.message = kBelowMessage;
    m_Above.message = kAboveMessage;
    CInstrument* i = Instrument();
    if (!i)
        return;
    // A new control starts with the look below the threshold, which matches the initial shown
    // state of 0.
    i->PutProperty(Caption, m_Below.message);
    i->PutProperty(label::BackColor, m_Below.backgroundColor);
    i->PutProperty(label::FontColor, m_Below.fontColor);
    i->PutProperty(19, true);
    i->PutProperty(17, true);
    i->PutProperty(BeforeSave, true);
    i->PutProperty(Flag4206, false);
    i->PutProperty(1, false);
    i->PutProperty(2, 0);
    i->PutProperty(label::Border, m_bBorder ? 3 : 0);
}

int CTogglingTextButton::SizeProperty(bool width) const
{
    // Gives the label instrument's own ids for its width and height.
    return width ? label::Width : label::Height;
}

int CTogglingTextButton::Repaint()
{
    return 0;
}

void CTogglingTextButton::SetState(int above)
{
    // From state 0, a first call with 1 applies the style and a second one does nothing. The
    // numbers themselves are compared, so callers should keep to 0 and 1.
    m_nRequestedState = above;
    if (m_nAppliedState != m_nRequestedState)
        ApplyStyle();
}

void CTogglingTextButton::ApplyStyle()
{
    if (CInstrument* i = Instrument()) {
        const TogglingTextStyle& s = m_nRequestedState ? m_Above : m_Below;
        try {
            // Inside the try block, so that the end call below is made even when this one throws.
            // A failure further on skips the properties after it, and those keep their former
            // values.
            i->Invoke(label::BeginStyle, {});
            InstrumentFont font = ReadInstrumentFont(*i);
            font.name = s.faceName;
            font.charset = static_cast<std::int16_t>(s.charSet);
            // The style is a set of bits: 5 is 1 + 4, bold and underlined.
            font.bold = (s.style & 1) != 0;
            font.italic = (s.style & 2) != 0;
            font.underline = (s.style & 4) != 0;
            font.strikethrough = (s.style & 8) != 0;
            // Widened before the multiplication, which would overflow a 32-bit int from a height
            // of 214749 on; 10 points give 100000.
            font.size = static_cast<std::int64_t>(s.height) * 10000;
            WriteInstrumentFont(*i, font);
            i->PutProperty(label::BackColor, s.backgroundColor);
            i->PutProperty(Caption, s.message);
            i->PutProperty(label::FontColor, s.fontColor);
        } catch (...) {
            // The bracket is closed all the same.
        }
        // A failure of the end call is swallowed too, so that the state below is recorded in any
        // case.
        try {
            i->Invoke(label::EndStyle, {});
        } catch (...) {
        }
    }
    // Recorded even without an instrument or after a failure, so a value update that asks for the
    // same state again does not retry the step each time.
    m_nAppliedState = m_nRequestedState;
}

TogglingTextSettings CTogglingTextButton::GetSettings() const
{
    return {m_Below, m_Above, m_ThresholdValue, m_ProbePoint, m_bBorder};
}

void CTogglingTextButton::TakeSettings(const TogglingTextSettings& settings)
{
    m_Below = settings.below;
    m_Above = settings.above;
    m_ThresholdValue = settings.threshold;
    m_ProbePoint = settings.probe;
    m_bBorder = settings.border;
    // Called directly: SetState would see no change of state and leave the old look on show.
    ApplyStyle();
}

}  // namespace tsc
