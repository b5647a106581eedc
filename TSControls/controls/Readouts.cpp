/*
 * Sets up the seven-segment readouts and the odometer. The three readouts share the settings
 * registered in the CSevenSegmentReadout constructor and differ in their creation defaults; the
 * digital one also invokes its instrument after settings are applied. The odometer registers no
 * settings here and needs a font change between its two groups of properties.
 */
#include "Readouts.h"

#include "InstrumentFont.h"
#include "InstrumentIds.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace tsc {
namespace {

// Colours are 0x00BBGGRR.
constexpr int kReadoutsWhite = 0xFFFFFF;
constexpr int kReadoutsGreen = 0x00FF00;
constexpr int kReadoutsGrey = 0x969696;

}  // namespace

CSevenSegmentReadout::CSevenSegmentReadout(int type) : CInstrumentControl(SetupOfType(type))
{
    AddSetting("ProbePointDataType", &m_nProbePointDataType);
    AddSetting("ThresholdValue", &m_ThresholdValue);
    // The first handler is null, so this setting has no text to write; the second stores what is
    // read. atoi turns a text without a leading number into 0.
    AddSetting("ProbePointIOType", SettingText{nullptr, [this](const std::string& text) {
                                                   m_nProbePointIOType = std::atoi(text.c_str());
                                               }});
}

void CDigitalReadout::PutCreationDefaults()
{
    using namespace dispid::seg7;
    // Three digits with one decimal are set before the value 0.0, which comes last. The segment
    // colour 0xFF32B4 is red 180, green 50, blue 255, a violet on the black background.
    PutInOrder({{dispid::Flag4206, false},
                          {20, true},
                          {12, false},
                          {8, 5},
                          {6, true},
                          {13, false},
                          {BackgroundColor, 0},
                          {Transparent, false},
                          {Border3D, 0},
                          {TotalDigits, 3},
                          {Decimals, 1},
                          {Space, 10},
                          {ShowSign, true},
                          {LeadingDigits, 0},
                          {SegmentColor, 0xFF32B4},
                          {SegmentSize, 3},
                          {Gap, 1},
                          {Value, 0.0}});
}

void CDigitalReadout::ApplySettings()
{
    // Settings can be applied while no instrument exists; there is nothing to invoke then.
    if (CInstrument* i = Instrument())
        i->Invoke(dispid::seg7::AfterSettings, {});
}

void CIntegerLCD::PutCreationDefaults()
{
    // Most ids here have no name, and the same number can mean something else on another
    // instrument: 20 is put here but not on the clock, which takes 27 and 33 instead.
    PutInOrder({{13, kReadoutsWhite},
                          {20, false},
                          {dispid::Flag4206, true},
                          {26, 10},
                          {5, true},
                          {8, kReadoutsGreen},
                          {18, kReadoutsGrey},
                          {12, true}});
}

void CClockLCD::PutCreationDefaults()
{
    PutInOrder({{13, kReadoutsWhite},
                          {27, false},
                          {dispid::Flag4206, true},
                          {33, 10},
                          {5, true},
                          {8, 255},
                          {25, kReadoutsGreen},
                          {12, false}});
}

void COdometer::PutCreationDefaults()
{
    using namespace dispid::odometer;
    CInstrument* i = Instrument();
    // The font calls below take the instrument by reference, so this must be tested before they
    // run.
    if (!i)
        return;
    // The sample value 1234.56 has six digits, two of them decimals, just what the two properties
    // before it set.
    PutInOrder({{IntegerColor, 0x8CAAD2},
               {DecimalColor, 0x00C8FF},
               {DecimalPoint, false},
               {TotalDigits, 6},
               {Decimals, 2},
               {Value, 1234.56},
               {1, true},
               {6, true}});
    // The font is read, changed and written back as a whole, so the fields not assigned here keep
    // what the instrument had.
    InstrumentFont font = ReadInstrumentFont(*i, DecimalFont);
    font.bold = false;
    font.underline = false;
    font.size = 100000;
    font.name = "MS Sans Serif";
    WriteInstrumentFont(*i, font, DecimalFont);
    PutInOrder({{IntegerTextColor, kReadoutsWhite},
               {BackColor, kReadoutsGrey},
               {Width, 60},
               {Height, 30},
               {Transparent, false},
               {dispid::Flag4206, true},
               {21, 10},
               {Border3D, 3}});
}

}  // namespace tsc
