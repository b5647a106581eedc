// The catalogue: one row per control type, with the way its window is made
// and the rule of the value update.

#include "ControlCatalogue.h"
#include "Gauges.h"
#include "InstrumentControl.h"
#include "Leds.h"
#include "Meters.h"
#include "Plotter.h"
#include "ProcessGraphics.h"
#include "Readouts.h"
#include "ScrollingChart.h"
#include "Switches.h"
#include "TextControls.h"
#include "UpdateRules.h"

#include <array>
#include <stdexcept>

namespace tsc {
namespace {

ControlTypeSetup setup(int type, const char* name, int bitmap, const char* instrument, const char* caption, int w, int h)
{
    return ControlTypeSetup{type, name, bitmap, instrument, caption, w, h};
}

std::vector<ControlTypeSetup> makeSetups()
{
    std::vector<ControlTypeSetup> s{
        setup(1, "Angular Gauge", 2213, "CiAngularGaugeX", "Angular Gauge", 111, 111),
        setup(2, "Standard LED", 2134, "CiLedRoundX", "Round LED", 30, 30),
        setup(3, "Thermometer", 2128, "CiThermometerX", "Thermometer", 80, 180),
        setup(4, "Hyperlink", 2209, "CiLabelX", "Hyperlink", 100, 30),
        setup(5, "Label", 2132, "CiLabelX", "Label", 80, 40),
        setup(6, "Pipe", 2137, "CiPipeX", "Pipe", 200, 30),
        setup(7, "Plotter", 2204, "CiPlotX", "Plotter", 400, 300),
        setup(8, "Standard LED", 2136, "CiLedArrowX", "Arrow LED", 30, 30),
        setup(9, "Toggling Text", 2133, "CiLabelX", "Toggling Text", 140, 60),
        setup(10, "Valve", 2138, "CiValveX", "Valve", 30, 30),
        setup(11, "Tank", 2139, "CiTankX", "Tank", 50, 100),
        setup(12, "Motor", 2131, "CiMotorX", "Motor", 60, 60),
        setup(13, "SpiralBar LED", 2140, "CiLedBarX", "Rectangular LED", 39, 179),
        setup(14, "SpiralBar LED", 2141, "CiLedSpiralX", "Spiraling LED", 49, 49),
        setup(15, "Rectangle LED", 2142, "CiLedRectangleX", "Square LED", 30, 30),
        setup(16, "Standard LED", 2143, "CiLedDiamondX", "Diamond LED", 30, 30),
        setup(17, "Switch LED", 2203, "CiSwitchLedX", "Remote LED Switch", 50, 50),
        setup(18, "SwitchSlider", 2202, "CiSwitchSliderX", "Remote Slider Switch", 50, 120),
        setup(19, "SwitchRotary", 2201, "CiSwitchRotaryX", "Remote Rotary Switch", 100, 100),
        setup(20, "LogGauge", 2205, "CiLogGaugeX", "Logarithmic Gauge", 200, 50),
        setup(21, "LinearGauge", 2208, "CiLinearGaugeX", "Linear Gauge", 200, 50),
        setup(22, "Digital Readout", 2144, "CiSevenSegmentAnalogX", "Digital Readout", 60, 40),
        setup(23, "Integer LCD", 2145, "CiSevenSegmentIntegerX", "Integer Display", 80, 40),
        setup(24, "Clock LCD", 2146, "CiSevenSegmentClockX", "Digital Time Display", 80, 40),
        setup(25, "Image Control", 2152, nullptr, nullptr, 30, 30),
        setup(26, "Odometer", 2207, "CiOdometerX", "Odometer", 60, 300),
        setup(27, "Angular Log Gauge", 2214, "CiAngularLogGaugeX", "Logarithmic Angular Gauge", 111, 111),
        setup(28, "Remote Variable", 2151, "CiAnalogOutputX", "Remote Constant", 100, 40),
        setup(29, "Scrolling Chart", 2154, nullptr, nullptr, 200, 100),
        setup(30, "BarVmeter", 2212, "CiThermometerX", "Vertical Bar Graph", 80, 180),
        setup(31, "BarHmeter", 2211, "CiThermometerX", "Horizontal Bar Graph", 80, 180),
        setup(32, "LogGaugeV", 2206, "CiLogGaugeX", "Vertical Log Gauge", 100, 150),
        setup(33, "LinearGaugeV", 2215, "CiLinearGaugeX", "Vertical Linear Gauge", 100, 150),
    };
    for (ControlTypeSetup& c : s) {
        switch (c.type) {
        case 4:
        case 5:
            c.placedByChildId = true;
            c.savesExtended = false;
            break;
        case 9:
            c.savesExtended = c.hasExtended = false;
            break;
        case 25:
        case 29:
            c.placedByChildId = c.childId601 = true;
            c.savesExtended = c.hasExtended = false;
            break;
        case 1:
        case 7:
        case 27:
            c.childId601 = true;
            break;
        case 13:
        case 14:
            c.left = c.top = 1;
            break;
        default:
            break;
        }
    }
    return s;
}

const std::vector<ControlTypeSetup>& setups()
{
    static const std::vector<ControlTypeSetup> all = makeSetups();
    return all;
}

template <class T>
std::unique_ptr<CVisualControl> make(int)
{
    return std::make_unique<T>();
}

template <class T>
std::unique_ptr<CVisualControl> makeTyped(int type)
{
    return std::make_unique<T>(type);
}

ControlTypeEntry row(int type, int resizable, int symmetric, std::unique_ptr<CVisualControl> (*maker)(int),
                     UpdateRule rule)
{
    const ControlTypeSetup& s = SetupOfType(type);
    return ControlTypeEntry{type, s.displayName, s.paletteBitmap, resizable, symmetric, maker, rule};
}

std::vector<ControlTypeEntry> makeCatalogue()
{
    return {
        row(1, 1, 0, make<CAngularGauge>, UpdateAngularGauge),
        row(2, 1, 1, makeTyped<CShapedLed>, UpdateShapedLed),
        row(3, 1, 0, make<CThermometer>, UpdateThermometer),
        row(4, 0, 0, make<CHyperlinkButton>, nullptr),
        row(5, 0, 0, make<CLabelButton>, nullptr),
        row(6, 1, 0, make<CPipe>, UpdatePipe),
        row(7, 1, 0, make<CPlotter>, UpdatePlotter),
        row(8, 1, 1, makeTyped<CShapedLed>, UpdateShapedLed),
        row(9, 1, 0, make<CTogglingTextButton>, UpdateTogglingText),
        row(10, 1, 1, make<CValve>, UpdateValve),
        row(11, 1, 0, make<CTank>, UpdateTank),
        row(12, 1, 1, make<CMotor>, UpdateMotor),
        row(13, 1, 0, makeTyped<CSpiralBarLed>, UpdateSpiralBarLed),
        row(14, 1, 1, makeTyped<CSpiralBarLed>, UpdateSpiralBarLed),
        row(15, 1, 1, make<CRectangleLed>, nullptr),
        row(16, 1, 1, makeTyped<CShapedLed>, UpdateShapedLed),
        row(17, 1, 0, make<CSwitchLed>, nullptr),
        row(18, 1, 0, make<CSwitchSlider>, nullptr),
        row(19, 1, 0, make<CSwitchRotary>, nullptr),
        row(20, 1, 0, make<CLogGauge>, UpdateLogGauge),
        row(21, 1, 0, make<CLinearGauge>, UpdateLinearGauge),
        row(22, 1, 0, make<CDigitalReadout>, UpdateDigitalReadout),
        row(23, 1, 0, make<CIntegerLCD>, UpdateIntegerLCD),
        row(24, 1, 0, make<CClockLCD>, UpdateClockLCD),
        row(25, 0, 0, make<CImageControl>, nullptr),
        row(26, 1, 0, make<COdometer>, UpdateOdometer),
        row(27, 1, 0, make<CAngularLogGauge>, UpdateAngularLogGauge),
        row(28, 1, 0, make<CRemoteVariable>, nullptr),
        row(29, 1, 0, make<CScrollingChart>, UpdateScrollingChart),
        row(30, 1, 0, make<CBarVmeter>, UpdateThermometer),
        row(31, 1, 0, make<CBarHmeter>, UpdateThermometer),
        row(32, 1, 0, make<CLogGaugeV>, UpdateLogGauge),
        row(33, 1, 0, make<CLinearGaugeV>, UpdateLinearGauge),
    };
}

}  // namespace

const ControlTypeSetup& SetupOfType(int type)
{
    if (type < 1 || type > static_cast<int>(setups().size()))
        throw std::out_of_range("no control type " + std::to_string(type));
    return setups()[static_cast<std::size_t>(type - 1)];
}

const std::vector<ControlTypeEntry>& ControlCatalogue()
{
    static const std::vector<ControlTypeEntry> all = makeCatalogue();
    return all;
}

const ControlTypeEntry* FindControlType(int type)
{
    const auto& all = ControlCatalogue();
    if (type < 1 || type > static_cast<int>(all.size()))
        return nullptr;
    return &all[static_cast<std::size_t>(type - 1)];
}

}  // namespace tsc
