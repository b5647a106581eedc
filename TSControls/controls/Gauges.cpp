/*
 * Binds the gauges' members to setting names and moves their look and scale between members and
 * instrument. Creation puts the look for the type. ApplySettings sends range and auto-scale to the
 * instrument once a document has been read, and ReadBackFromInstrument fetches them after the
 * dialog was confirmed.
 */
#include "Gauges.h"

#include "GaugeCreation.h"

#include <cstdlib>
#include <string>

namespace tsc {
namespace {

constexpr int kLinearRepaintMethod = 55;

}  // namespace

CGauge::CGauge(int type, int dialogKind, bool writesColor1)
    : CInstrumentControl(SetupOfType(type)), m_nDialogKind(dialogKind)
{
    if (writesColor1)
        AddSetting("Color1", SettingText{[this] { return std::to_string(m_Color1); }, nullptr});
    AddSetting("ProbePointDataType", SettingText{nullptr, [this](const std::string& text) {
                   m_nProbePointDataType = std::atoi(text.c_str());
               }});
}

void CGauge::PutCreationDefaults()
{
    PutInOrder(GaugeCreationPuts(m_setup.type));
}

CScaledGauge::CScaledGauge(int type, int dialogKind, bool writesColor1) : CGauge(type, dialogKind, writesColor1)
{
    AddSetting("PositionMin", &m_PositionMin);
    AddSetting("PositionMax", &m_PositionMax);
    AddSetting("AutoScaleStyle", &m_AutoScaleStyle);
    AddSetting("AutoScaleEnabled", &m_AutoScaleEnabled);
}

void CScaledGauge::ApplySettings()
{
    const GaugeIds& ids = Ids();
    // Both range members go by reference: with auto-scale on they return holding the instrument's
    // range, which the next document then writes.
    ApplyScaleSettings({ids.scaleMin, ids.scaleMax, ids.autoScaleStyle, ids.autoScale}, m_PositionMin,
                       m_PositionMax, m_AutoScaleEnabled);
}

void CScaledGauge::ReadBackFromInstrument()
{
    const CInstrument* i = Instrument();
    if (!i)
        return;
    const GaugeIds& ids = Ids();
    m_PositionMin = i->GetDouble(ids.scaleMin);
    m_PositionMax = i->GetDouble(ids.scaleMax);
    m_AutoScaleStyle = i->GetInt(ids.autoScaleStyle);
    m_AutoScaleEnabled = i->GetBool(ids.autoScale) ? 1 : 0;
}

int CLinearGauge::Repaint()
{
    // Other forms repaint through the base class; the horizontal one only invokes its instrument's
    // method, and without an instrument does nothing.
    if (m_setup.form != kHorizontalLinearGauge)
        return CScaledGauge::Repaint();
    if (CInstrument* i = Instrument())
        i->Invoke(kLinearRepaintMethod, {});
    return 0;
}

}  // namespace tsc
