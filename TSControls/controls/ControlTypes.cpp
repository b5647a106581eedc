// The catalogue: one row per control type, all that a type is. The row's
// instrument names the kind (instruments/InstrumentKinds.cpp) and the
// painter (instruments/render/InstrumentRenderer.cpp), its template id the
// property dialog (dialogs/PropertyDialogRunners.cpp); the library refuses
// to load while a row names one that is missing.

#include "ControlCatalogue.h"
#include "Gauges.h"
#include "ImageControl.h"
#include "InstrumentControl.h"
#include "Leds.h"
#include "Meters.h"
#include "Plotter.h"
#include "ProcessGraphics.h"
#include "Readouts.h"
#include "ScrollingChart.h"
#include "Switches.h"
#include "TextControls.h"
#include "TogglingTextButton.h"
#include "UpdateRules.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace tsc {
namespace {

// Ignores the type number, since each class made this way has one row. Every T gives a function of
// its own, so the pointer in a row also tells which class the row belongs to; eachFormOnce and
// TypeOfForm compare it for that.
template <class T>
std::unique_ptr<CVisualControl> make(int)
{
    return std::make_unique<T>();
}

// The classes shared by several types take the number.
template <class T>
std::unique_ptr<CVisualControl> makeTyped(int type)
{
    // The object must be told its type because the class alone does not settle it: CShapedLed
    // serves types 2, 8 and 16, CSpiralBarLed 13 and 14.
    return std::make_unique<T>(type);
}

// What a row has beyond the columns of every row.
enum class Trait : unsigned {
    // Each trait is one bit, so that a row can join several with |. A new trait takes the next
    // free power of two.
    None = 0,
    FixedSize = 1,        // IsResizable answers 0
    Symmetric = 2,        // IsSymmetric answers 1
    // Child id 13 lands at (50, 10): 13 mod 8 is 5, 13 div 8 is 1.
    AtChildIdGrid = 4,    // placed at ((id mod 8) * 10, (id div 8) * 10)
    ChildId601 = 8,       // whatever id is passed
    AtOneOne = 16,        // created at (1, 1)
    NoExtendedSave = 32,  // SaveExtendedSettingsToFile saves nothing
    // Implies NoExtendedSave: row() clears savesExtended as well, so a row needs only this one.
    NoExtended = 64,      // no ExtendedSettings in the settings either
};

// A scoped enum has no | of its own. It is constexpr because the rows are built at compile time:
// FixedSize | AtChildIdGrid | NoExtendedSave, as types 4 and 5 have it, is 1 + 4 + 32 = 37.
constexpr Trait operator|(Trait a, Trait b)
{
    return static_cast<Trait>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool has(Trait traits, Trait one)
{
    // Meant for one trait at a time: given a joined value, it would answer true as soon as one of
    // the bits is set.
    return (static_cast<unsigned>(traits) & static_cast<unsigned>(one)) != 0;
}

// Turns one line of the table into a full entry. The traits are spread over the entry's own fields
// here, so readers of the catalogue never see a Trait. A row that gives neither traits nor form is
// resizable, not symmetric, created at (0, 0), has extended settings that are saved, and has form
// 0.
constexpr ControlTypeEntry row(int type, const char* name, int bitmap, const char* instrument, const char* caption,
                               int width, int height, int dialog, std::unique_ptr<CVisualControl> (*maker)(int),
                               UpdateRule rule, Trait traits = Trait::None, int form = 0)
{
    // Filled by position: these ten values must stay in the order ControlTypeEntry takes them.
    // Neighbours of the same type, such as width and height, would swap without a compile error.
    ControlTypeEntry e{type, name, bitmap, instrument, caption, width, height, dialog, maker, rule};
    e.form = form;
    // The trait says the opposite of the field: FixedSize set gives 0.
    e.resizable = has(traits, Trait::FixedSize) ? 0 : 1;
    e.symmetric = has(traits, Trait::Symmetric) ? 1 : 0;
    e.left = e.top = has(traits, Trait::AtOneOne) ? 1 : 0;
    e.placedByChildId = has(traits, Trait::AtChildIdGrid);
    e.childId601 = has(traits, Trait::ChildId601);
    e.hasExtended = !has(traits, Trait::NoExtended);
    // Type 4 has extended settings but does not save them (true, then false); type 9, with
    // NoExtended, gets false for both.
    e.savesExtended = e.hasExtended && !has(traits, Trait::NoExtendedSave);
    return e;
}

// A row's place is its lookup key: type n sits at index n - 1, so a new type goes at the end with
// the next number. The update rule may be null, as for types 4 and 5, and no check below looks at
// it; whoever calls a rule has to test it first. Instrument and caption may be null only together,
// as for types 25 and 29.
constexpr ControlTypeEntry kRows[] = {
    // type, display name, palette bitmap, instrument, caption, width, height, dialog, class, update rule, traits,
    // form
    row(1, "Angular Gauge", 2213, "CiAngularGaugeX", "Angular Gauge", 111, 111, 2042,
        make<CAngularGauge>, UpdateAngularGauge, Trait::ChildId601),
    row(2, "Standard LED", 2134, "CiLedRoundX", "Round LED", 30, 30, 2028,
        makeTyped<CShapedLed>, UpdateShapedLed, Trait::Symmetric, kRoundLed),
    row(3, "Thermometer", 2128, "CiThermometerX", "Thermometer", 80, 180, 2164,
        make<CThermometer>, UpdateThermometer, Trait::None, kThermometerForm),
    row(4, "Hyperlink", 2209, "CiLabelX", "Hyperlink", 100, 30, 2014,
        make<CHyperlinkButton>, nullptr, Trait::FixedSize | Trait::AtChildIdGrid | Trait::NoExtendedSave),
    row(5, "Label", 2132, "CiLabelX", "Label", 80, 40, 2012,
        make<CLabelButton>, nullptr, Trait::FixedSize | Trait::AtChildIdGrid | Trait::NoExtendedSave),
    row(6, "Pipe", 2137, "CiPipeX", "Pipe", 200, 30, 2036,
        make<CPipe>, UpdatePipe),
    row(7, "Plotter", 2204, "CiPlotX", "Plotter", 400, 300, 2032,
        make<CPlotter>, UpdatePlotter, Trait::ChildId601),
    row(8, "Standard LED", 2136, "CiLedArrowX", "Arrow LED", 30, 30, 2028,
        makeTyped<CShapedLed>, UpdateShapedLed, Trait::Symmetric, kArrowLed),
    row(9, "Toggling Text", 2133, "CiLabelX", "Toggling Text", 140, 60, 2013,
        make<CTogglingTextButton>, UpdateTogglingText, Trait::NoExtended),
    row(10, "Valve", 2138, "CiValveX", "Valve", 30, 30, 2038,
        make<CValve>, UpdateValve, Trait::Symmetric),
    row(11, "Tank", 2139, "CiTankX", "Tank", 50, 100, 2039,
        make<CTank>, UpdateTank),
    row(12, "Motor", 2131, "CiMotorX", "Motor", 60, 60, 2037,
        make<CMotor>, UpdateMotor, Trait::Symmetric),
    row(13, "SpiralBar LED", 2140, "CiLedBarX", "Rectangular LED", 39, 179, 2004,
        makeTyped<CSpiralBarLed>, UpdateSpiralBarLed, Trait::AtOneOne, kStraightBarGraph),
    row(14, "SpiralBar LED", 2141, "CiLedSpiralX", "Spiraling LED", 49, 49, 2004,
        makeTyped<CSpiralBarLed>, UpdateSpiralBarLed, Trait::AtOneOne | Trait::Symmetric, kSpiralBarGraph),
    row(15, "Rectangle LED", 2142, "CiLedRectangleX", "Square LED", 30, 30, 2028,
        make<CRectangleLed>, nullptr, Trait::Symmetric),
    row(16, "Standard LED", 2143, "CiLedDiamondX", "Diamond LED", 30, 30, 2028,
        makeTyped<CShapedLed>, UpdateShapedLed, Trait::Symmetric, kDiamondLed),
    row(17, "Switch LED", 2203, "CiSwitchLedX", "Remote LED Switch", 50, 50, 2025,
        make<CSwitchLed>, nullptr),
    row(18, "SwitchSlider", 2202, "CiSwitchSliderX", "Remote Slider Switch", 50, 120, 2165,
        make<CSwitchSlider>, nullptr),
    row(19, "SwitchRotary", 2201, "CiSwitchRotaryX", "Remote Rotary Switch", 100, 100, 2165,
        make<CSwitchRotary>, nullptr),
    row(20, "LogGauge", 2205, "CiLogGaugeX", "Logarithmic Gauge", 200, 50, 2042,
        make<CLogGauge>, UpdateLogGauge),
    row(21, "LinearGauge", 2208, "CiLinearGaugeX", "Linear Gauge", 200, 50, 2042,
        make<CLinearGauge>, UpdateLinearGauge, Trait::None, kHorizontalLinearGauge),
    row(22, "Digital Readout", 2144, "CiSevenSegmentAnalogX", "Digital Readout", 60, 40, 2046,
        make<CDigitalReadout>, UpdateDigitalReadout),
    row(23, "Integer LCD", 2145, "CiSevenSegmentIntegerX", "Integer Display", 80, 40, 2046,
        make<CIntegerLCD>, UpdateIntegerLCD),
    row(24, "Clock LCD", 2146, "CiSevenSegmentClockX", "Digital Time Display", 80, 40, 2046,
        make<CClockLCD>, UpdateClockLCD),
    row(25, "Image Control", 2152, nullptr, nullptr, 30, 30, 2045,
        make<CImageControl>, nullptr,
        Trait::FixedSize | Trait::AtChildIdGrid | Trait::ChildId601 | Trait::NoExtended),
    row(26, "Odometer", 2207, "CiOdometerX", "Odometer", 60, 300, 2044,
        make<COdometer>, UpdateOdometer),
    row(27, "Angular Log Gauge", 2214, "CiAngularLogGaugeX", "Logarithmic Angular Gauge", 111, 111,
        2042, make<CAngularLogGauge>, UpdateAngularLogGauge, Trait::ChildId601),
    row(28, "Remote Variable", 2151, "CiAnalogOutputX", "Remote Constant", 100, 40, 2166,
        make<CRemoteVariable>, nullptr),
    row(29, "Scrolling Chart", 2154, nullptr, nullptr, 200, 100, 2156,
        make<CScrollingChart>, UpdateScrollingChart, Trait::AtChildIdGrid | Trait::ChildId601 | Trait::NoExtended),
    row(30, "BarVmeter", 2212, "CiThermometerX", "Vertical Bar Graph", 80, 180, 2164,
        make<CBarVmeter>, UpdateThermometer, Trait::None, kVerticalBarMeter),
    row(31, "BarHmeter", 2211, "CiThermometerX", "Horizontal Bar Graph", 80, 180, 2164,
        make<CBarHmeter>, UpdateThermometer, Trait::None, kHorizontalBarMeter),
    row(32, "LogGaugeV", 2206, "CiLogGaugeX", "Vertical Log Gauge", 100, 150, 2042,
        make<CLogGaugeV>, UpdateLogGauge),
    row(33, "LinearGaugeV", 2215, "CiLinearGaugeX", "Vertical Linear Gauge", 100, 150, 2042,
        make<CLinearGaugeV>, UpdateLinearGauge, Trait::None, kVerticalLinearGauge),
};

// Types 1, 2, 3, ... in order: a number left out, repeated or out of place
// stops the build, and the count is the rows'.
constexpr bool numberedFromOne()
{
    // The index starts at 0 and the types at 1, so row 0 must hold type 1 and row 32 type 33.
    // FindControlType indexes the table by this rule without comparing the type it finds there.
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].type != static_cast<int>(i) + 1)
            return false;
    return true;
}
static_assert(numberedFromOne(), "control types are numbered 1, 2, 3, ... in order, each once");

// A row has every column the factory, the palette and the dialogs read; a
// type without an instrument has no caption either.
constexpr bool everyRowWhole()
{
    // The last test compares two negations: with both pointers null or both set they agree and the
    // row passes; with just one of them null they differ and the build stops. The name is tested
    // for null before its first character is read.
    for (const ControlTypeEntry& e : kRows)
        if (!e.displayName || !*e.displayName || e.paletteBitmap <= 0 || e.width <= 0 || e.height <= 0 ||
            e.propertyDialog <= 0 || !e.make || !e.instrument != !e.caption)
            return false;
    return true;
}
static_assert(everyRowWhole(), "every control type has a name, a palette picture, a size, a dialog and a class");

// The rows of one maker differ in form, so that a form names one type.
constexpr bool eachFormOnce()
{
    // Compares each pair of rows once. Rows 2, 8 and 16 share makeTyped<CShapedLed>, so their
    // three forms must differ; rows 3, 30 and 31 have makers of their own and are never held
    // against each other. Without this rule TypeOfForm would return the first of two equal rows
    // and the other type could not be reached.
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        for (std::size_t j = i + 1; j < std::size(kRows); ++j)
            if (kRows[i].make == kRows[j].make && kRows[i].form == kRows[j].form)
                return false;
    return true;
}
static_assert(eachFormOnce(), "the types a class serves each have a form of their own");

}  // namespace

// For callers that hold a type that must exist: an unknown number throws instead of coming back as
// null. The reference points into the constant table and stays valid for the life of the program.
const ControlTypeEntry& SetupOfType(int type)
{
    if (const ControlTypeEntry* entry = FindControlType(type))
        return *entry;
    throw std::out_of_range("no control type " + std::to_string(type));
}

// A view of the table itself, not a copy, in type order. The check made while the library loads
// walks the rows through it.
std::span<const ControlTypeEntry> ControlCatalogue()
{
    return kRows;
}

// Returns null for a number outside the table, so it suits types that come from outside. Nothing
// is owned by the caller.
const ControlTypeEntry* FindControlType(int type)
{
    // With 33 rows, 0, negative numbers and 34 are turned away here, before the subtraction and
    // the conversion to an unsigned index below.
    if (type < 1 || type > static_cast<int>(std::size(kRows)))
        return nullptr;
    return &kRows[static_cast<std::size_t>(type - 1)];
}

// Finds the type that the same class has under another form: from type 2 with kArrowLed it gives
// 8, and from type 13 with kSpiralBarGraph it gives 14. The form of the type passed in does not
// matter; it only names the class.
int TypeOfForm(int type, int form)
{
    const ControlTypeEntry* entry = FindControlType(type);
    if (!entry)
        return 0;
    // The maker must match too, since forms are distinct only within one class; rows of different
    // classes may carry the same form, as the many with 0 do.
    for (const ControlTypeEntry& e : kRows)
        if (e.make == entry->make && e.form == form)
            return e.type;
    // 0 is never a type, so it can stand for both an unknown type and a form the class does not
    // have.
    return 0;
}

}  // namespace tsc
