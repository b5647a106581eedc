/*
 * Sets up the settings and first property values of the remote switches and the remote variable.
 * The switches share a base that replaces the usual probe point settings with its own, where a
 * setting may be written and read by different rules. On writing, the name and data type are
 * looked up in the application by probe point, so they follow the registration and not what was
 * last read. The creation defaults are plain lists of property ids and values handed on in the
 * order given.
 */
#include "Switches.h"

#include "ControlsApp.h"
#include "InstrumentIds.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace tsc {
namespace {

// Colours are 0x00BBGGRR.
constexpr int kSwitchesWhite = 0xFFFFFF;

}  // namespace

CSwitchControl::CSwitchControl(int type, bool readsIOType) : CInstrumentControl(SetupOfType(type))
{
    // The base's probe point settings go first, so that the ones added below are not entered
    // beside them.
    OmitProbePointSettings();
    AddSetting("ProbePoint", &m_ProbePoint);
    // A setting has a function that writes its text and one that takes the text read; a null one
    // leaves that direction out. They capture this and run later, so they see the fields as they
    // are at that time.
    AddSetting("ProbePointDataType", SettingText{[this] { return registeredDataType(); },
                                                 [this](const std::string& text) {
                                                     m_nProbePointDataType = std::atoi(text.c_str());
                                                 }});
    AddSetting("ProbePointName", SettingText{[this] { return registeredName(); },
                                             [this](const std::string& text) { m_strProbePointName = text; }});
    // The written text does not depend on the type kept. Where the type is read back, atoi turns
    // "FALSE" into 0, while a text such as "3" gives 3.
    SettingText ioType{[] { return std::string("FALSE"); }, nullptr};
    if (readsIOType)
        ioType.set = [this](const std::string& text) { m_nProbePointIOType = std::atoi(text.c_str()); };
    AddSetting("ProbePointIOType", ioType);
    // Units are taken in from saved settings but not written out again.
    AddSetting("ProbePointUnits", SettingText{nullptr, [this](const std::string& text) {
                                                  m_strProbePointUnits = text;
                                              }});
}

// The registered type replaces the one the control had.
std::string CSwitchControl::registeredDataType()
{
    // A probe point of 0 or less, no application or a failed lookup leaves the kept type in place,
    // so a type read from settings survives until the probe point is registered.
    unsigned type = 0;
    if (m_ProbePoint > 0 && m_pApp && m_pApp->GetProbePointInfoById(m_ProbePoint, nullptr, &type) == 0)
        m_nProbePointDataType = static_cast<int>(type);
    return std::to_string(m_nProbePointDataType);
}

std::string CSwitchControl::registeredName() const
{
    // Without a probe point or an application the name is empty; unlike the data type, it does not
    // fall back on the one read from settings.
    std::string name;
    if (m_ProbePoint > 0 && m_pApp)
        m_pApp->GetProbePointInfoById(m_ProbePoint, &name, nullptr);
    return name;
}

CSwitchLed::CSwitchLed() : CSwitchControl(17, true)
{
    // Registered by address: the setting works on the field itself.
    AddSetting("ThresholdValue", &m_ThresholdValue);
}

void CSwitchLed::PutCreationDefaults()
{
    PutInOrder({{31, 0x9B9B9B},
                          {dispid::Caption, std::string("On")},
                          {15, 0},
                          {5, 2},
                          {6, 0},
                          {3, true},
                          {7, 4},
                          {dispid::Flag4206, true}});
}

CSwitchPoints::CSwitchPoints(int type) : CSwitchControl(type, false)
{
    // The colour is turned to text when the setting is written, as a decimal number: the initial
    // 255 goes out as "255".
    AddSetting("Color1", SettingText{[this] { return std::to_string(m_Color1); }, nullptr});
}

void CSwitchSlider::PutCreationDefaults()
{
    // Some ids come more than once, and 59 with two values, first 0 and then 0x969696. Sorting the
    // list or merging its entries could change which value stands.
    PutInOrder({{41, 80},
                          {42, 120},
                          {11, kSwitchesWhite},
                          {2, 0xFF0000},
                          {3, 0xFF32B4},
                          {59, 0},
                          {59, 0x969696},
                          {33, false},
                          {1, 10},
                          {44, 0},
                          {45, 0},
                          {28, true},
                          {dispid::BeforeSave, true},
                          {13, 6},
                          {39, 60},
                          {28, true},
                          {dispid::Flag4206, true},
                          {dispid::Enabled, true},
                          {43, false},
                          {44, 0},
                          {45, 0}});
}

void CSwitchRotary::PutCreationDefaults()
{
    PutInOrder({{41, 100},
                          {42, 100},
                          {6, kSwitchesWhite},
                          {29, false},
                          {7, 0},
                          {8, 0},
                          {25, true},
                          {dispid::BeforeSave, true},
                          {dispid::Flag4206, true},
                          {dispid::Enabled, true},
                          {10, 0},
                          {36, 60},
                          {2, 4}});
}

void CRemoteVariable::PutCreationDefaults()
{
    using namespace dispid::analogout;
    // The names come from the analog output's ids, while the bare numbers are used as they stand.
    // ErrorColor 255 is 0x0000FF, pure red in the colour order used here.
    PutInOrder({{14, true},
                          {20, 1},
                          {Precision, 3},
                          {Units, std::string(" V")},
                          {Max, 100.0},
                          {Min, -1.0},
                          {ErrorColor, 255},
                          {40, true},
                          {41, 20}});
}

}  // namespace tsc
