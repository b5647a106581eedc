/*
 * Gives one kind of instrument three looks, chosen by form, and moves its range and auto scale
 * between the control and the instrument. The form comes from the type's setup and decides the
 * creation puts, the dialog kind and whether a repaint is passed on. Settings loaded from a
 * document are applied to the instrument through ApplySettings, and ReadBackFromInstrument brings
 * changes made there back into the members.
 */
#include "Meters.h"

#include "ThermometerIds.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tsc {
namespace {

using namespace thermid;

// Colours are laid out as 0x00BBGGRR, so red is the lowest byte and blue the third.
constexpr int kMetersWhite = 0x00FFFFFF;
constexpr int kMetersRed = 0x000000FF;
constexpr int kMetersBlue = 0x00FF0000;
constexpr int kGlass = 0x00969696;
// Ids put once at creation and used nowhere else.
constexpr int kCreation8 = 8, kCreation13 = 13, kCreation14 = 14, kCreation17 = 17, kCreation18 = 18,
              kCreation42 = 42, kCreation67 = 67, kCreation75 = 75, kCreation84 = 84;

}  // namespace

std::vector<std::pair<int, InstrumentValue>> MeterCreationPuts(int form)
{
    // Checked before the list is built, so an unknown form throws and no partial list gets out.
    if (form != kThermometerForm && form != kVerticalBarMeter && form != kHorizontalBarMeter)
        throw std::out_of_range("no meter of form " + std::to_string(form));
    const bool bar = form != kThermometerForm;
    // The form settles two values here: the thermometer gets orientation 0 and style 0, the
    // vertical bar 0 and 2, the horizontal bar 1 and 2.
    std::vector<std::pair<int, InstrumentValue>> p{
        {BackgroundColor, kMetersWhite}, {Transparent, false}, {Orientation, form == kHorizontalBarMeter ? 1 : 0},
        {BodyWidth, 6}, {Style, bar ? 2 : 0}, {BodySize, 10}, {SignalColor, kMetersRed}, {GlassColor, kGlass},
        {kCreation17, 0}, {kCreation18, 0}, {OffsetFromEnds, 10}, {OffsetFromBody, 10}, {Max, 100.0}, {Min, 0.0}};
    // Bars take their value early and their markers at the very end; the thermometer does the
    // opposite. The list is put in order, so these branches cannot simply be merged.
    if (bar)
        p.push_back({Value, 50.0});
    else
        p.insert(p.end(), {{MinMarker, 0.0}, {MaxMarker, 100.0}});
    p.insert(p.end(), {{ScaleTopLeft, 1}, {ShowScale3, true}, {ShowScale1, true}, {ShowScale2, true},
                       {kCreation8, true}, {kCreation75, 1}, {Decimals, 1}, {MajorTicks, 6}, {MinorTicks, 4}});
    // For bars 4206 is put twice, true here and false further down, and the later put is the one
    // that remains.
    if (bar)
        p.insert(p.end(), {{kCreation84, 5}, {4206, true}});
    p.insert(p.end(), {{Reverse, false}, {MinMarkerColor, kMetersBlue}, {MaxMarkerColor, kMetersRed}, {ShowMin, false},
                       {ShowMax, false}});
    if (!bar)
        p.push_back({StaticMarkers, true});
    p.insert(p.end(), {{kCreation13, 10}, {kCreation14, 10}, {OriginMode, 0}, {Origin, 0.0}, {kCreation42, true},
                       {4205, true}, {4206, false}, {kCreation67, true}});
    if (!bar)
        p.push_back({Value, 50.0});
    p.insert(p.end(), {{AutoScaleStyle, 0}, {AutoScale, true}, {AutoMaximumTicks, 6}, {AutoDesiredTicks, 4},
                       {Border3D, 1}});
    if (bar)
        p.insert(p.end(), {{StaticMarkers, true}, {MinMarker, 0.0}, {MaxMarker, 100.0}});
    return p;
}

CThermometer::CThermometer(int type) : CInstrumentControl(SetupOfType(type))
{
    AddSetting("ThresholdValue", &m_ThresholdValue);
    AddSetting("ControlStyle", &m_ControlStyle);
    AddSetting("ColorAboveThreshold", &m_ColorAboveThreshold);
    AddSetting("ColorBelowThreshold", &m_ColorBelowThreshold);
    AddSetting("PositionMin", &m_PositionMin);
    AddSetting("PositionMax", &m_PositionMax);
    AddSetting("AutoScaleStyle", &m_AutoScaleStyle);
    AddSetting("AutoScaleEnabled", &m_AutoScaleEnabled);
    // Read when a document has it, never written.
    AddSetting("ProbePointDataType", SettingText{nullptr, [this](const std::string& text) {
                   m_nProbePointDataType = std::atoi(text.c_str());
               }});
}

int CThermometer::DialogKind() const
{
    return m_setup.form;
}

void CThermometer::PutCreationDefaults()
{
    // Without an instrument nothing is put; the list depends on the form alone, not on settings
    // already loaded.
    if (CInstrument* i = Instrument())
        for (const auto& [id, value] : MeterCreationPuts(m_setup.form))
            i->PutProperty(id, value);
}

// The style read stays in its member; an auto-scaled range is the
// instrument's, a fixed one the document's.
void CThermometer::ApplySettings()
{
    ApplyScaleSettings({Min, Max, AutoScaleStyle, AutoScale}, m_PositionMin, m_PositionMax, m_AutoScaleEnabled);
}

void CThermometer::ReadBackFromInstrument()
{
    // With no instrument the members keep the values they had.
    const CInstrument* i = Instrument();
    if (!i)
        return;
    m_PositionMin = i->GetDouble(Min);
    m_PositionMax = i->GetDouble(Max);
    m_AutoScaleStyle = i->GetInt(AutoScaleStyle);
    m_AutoScaleEnabled = i->GetBool(AutoScale) ? 1 : 0;
}

int CThermometer::Repaint()
{
    // Bar meters answer 0 without calling the instrument; the thermometer also answers 0, whether
    // or not it has one to call.
    if (m_setup.form != kThermometerForm)
        return 0;
    if (CInstrument* i = Instrument())
        i->Invoke(RepaintMethod, {});
    return 0;
}

}  // namespace tsc
