/*
 * Builds the table that says how to drive a kind of control: its class id, the dispatch ids for
 * saving, loading and sizing, and the values its properties start with. makeKinds fills it through
 * kind(), then sets further fields on the entry just pushed; gauge() does that for the four
 * gauges. kinds() keeps the finished table for the life of the program. FindInstrumentKind and
 * AllInstrumentKinds hand out pointers into that one table, so their results can be compared by
 * address and must not be freed.
 */
#include "GaugeIds.h"
#include "Instrument.h"
#include "InstrumentIds.h"
#include "LedIds.h"
#include "PlotModel.h"
#include "ThermometerIds.h"

#include <cstring>

namespace tsc {
namespace {

using namespace dispid;

// Colours are 0x00BBGGRR.
constexpr int kGreen = 0x0000FF00;
constexpr int kBlack = 0x00000000;

// The defaulted arguments suit controls that use the common SaveSet, LoadSet and BeforeSave ids;
// the pipe, tank, valve, motor and plot pass ids of their own. A width and height of 0 name no
// size property yet, as for the gauges and the plot, which get theirs after the push.
InstrumentKind kind(const char* name, const char* classId, std::vector<std::pair<int, InstrumentValue>> defaults = {},
                    int save = SaveSet, int load = LoadSet, int beforeSave = BeforeSave, int width = 0,
                    int height = 0)
{
    // The values go in by position, so this order has to match the leading members of
    // InstrumentKind.
    return InstrumentKind{name, classId, save, load, beforeSave, width, height, std::move(defaults)};
}

// A gauge is sized through its size properties, keeps the extremes of its
// value for the markers that track them, and repaints once for all the
// puts between its begin- and end-update methods.
void gauge(InstrumentKind& kind, const GaugeIds& ids, int gaugeKind)
{
    // Overwrites the zero size ids that kind() left, so a gauge entry needs no size arguments in
    // its own call.
    kind.gaugeKind = gaugeKind;
    kind.widthProperty = ids.width;
    kind.heightProperty = ids.height;
    kind.valueProperty = ids.value;
    kind.resetExtremesMethod = ids.resetMinMax;
    kind.holdMethod = ids.beginUpdate;
    kind.releaseMethod = ids.endUpdate;
}

// Extra fields are set through k.back(), so they must follow their own push_back directly; after
// the next push they would land on another kind.
std::vector<InstrumentKind> makeKinds()
{
    std::vector<InstrumentKind> k;
    // The type of a literal picks the alternative the InstrumentValue holds: 0.0 is stored as a
    // double, false as a bool and 0 as an int. Writing 0 for Position would change the stored
    // type, not only the spelling.
    k.push_back(kind("CiAngularGaugeX", "{C5412DD5-2E2F-11D3-85BF-00105AC8B715}",
                     {{angular::Position, 0.0}, {angular::Max, 100.0}, {angular::Min, 0.0},
                      {angular::AutoScale, false}, {angular::AutoScaleStyle, 0}}));
    gauge(k.back(), kAngularGaugeIds, kAngularGaugeKind);
    // Starts at 1.0 where the linear gauge starts at 0.0, because a logarithm has no value at
    // zero.
    k.push_back(kind("CiAngularLogGaugeX", "{E5F63BAD-D2A6-11D3-85C2-00A0CC3A58C9}",
                     {{angularlog::Position, 1.0}}));
    gauge(k.back(), kAngularLogGaugeIds, kAngularLogGaugeKind);
    k.push_back(kind("CiLinearGaugeX", "{C5412DE7-2E2F-11D3-85BF-00105AC8B715}",
                     {{linear::Position, 0.0}, {linear::Max, 100.0}, {linear::Min, 0.0}, {linear::AutoScale, false}}));
    gauge(k.back(), kLinearGaugeIds, kLinearGaugeKind);
    k.push_back(kind("CiLogGaugeX", "{E5F63BA0-D2A6-11D3-85C2-00A0CC3A58C9}", {{loggauge::Position, 1.0}}));
    gauge(k.back(), kLogGaugeIds, kLinearLogGaugeKind);
    // The size properties of these kinds start at their windows' creation
    // sizes, as the controls place them.
    // The bar meters' column keeps the extremes it reached for the markers
    // that track them; the dialog's writes repaint once.
    k.push_back(kind("CiThermometerX", "{C5412DF6-2E2F-11D3-85BF-00105AC8B715}",
                     {{thermid::Value, 0.0}, {thermid::Max, 100.0}, {thermid::Min, 0.0}, {thermid::AutoScale, false},
                      {thermid::SignalColor, 0x000000FF}, {thermid::Width, 80}, {thermid::Height, 180}},
                     SaveSet, LoadSet, BeforeSave, thermid::Width, thermid::Height));
    // Set by hand instead of through gauge(), which would also give this entry a gaugeKind; its
    // size ids already came in through kind().
    k.back().valueProperty = thermid::Value;
    k.back().resetExtremesMethod = thermid::ResetMinMax;
    k.back().holdMethod = thermid::BeginUpdate;
    k.back().releaseMethod = thermid::EndUpdate;
    // Black "Label" on white in a 3D border until the control puts its own.
    k.push_back(kind("CiLabelX", "{EBF31E97-980B-4C2B-9645-8FEBD518356B}",
                     {{Caption, std::string("Label")}, {label::Transparent, false}, {label::BackColor, 0x00FFFFFF},
                      {label::FontColor, kBlack}, {label::Border, 3}}));
    k.back().colourProperties = {label::BackColor, label::FontColor, 11};
    // BeginStyle and EndStyle fill the hold and release roles that begin- and end-update have for
    // the gauges, although the label names no value property.
    k.back().holdMethod = label::BeginStyle;
    k.back().releaseMethod = label::EndStyle;
    // The size ids appear twice on purpose: in the defaults as keys with a starting value, and as
    // arguments that say which properties carry the size. Here that gives 2 = false, 23 = 30 and
    // 24 = 30, with 23 and 24 passed as width and height.
    k.push_back(kind("CiLedRoundX", "{0A362353-2E5E-11D3-85BF-00105AC8B715}", {{kRoundLedIds.on, false}, {kRoundLedIds.width, 30}, {kRoundLedIds.height, 30}}, SaveSet,
                     LoadSet, BeforeSave, kRoundLedIds.width, kRoundLedIds.height));
    // Ids are not interchangeable between the shapes: 23 is the height here but the width of the
    // round LED.
    k.push_back(kind("CiLedDiamondX", "{7314B3A4-D28B-11D3-85C2-00A0CC3A58C9}", {{kDiamondLedIds.on, false}, {kDiamondLedIds.width, 30}, {kDiamondLedIds.height, 30}}, SaveSet,
                     LoadSet, BeforeSave, kDiamondLedIds.width, kDiamondLedIds.height));
    k.push_back(kind("CiLedArrowX", "{C2557646-8194-11D3-85C2-00105AC8B715}", {{kArrowLedIds.on, false}, {kArrowLedIds.width, 30}, {kArrowLedIds.height, 30}}, SaveSet,
                     LoadSet, BeforeSave, kArrowLedIds.width, kArrowLedIds.height));
    k.push_back(kind("CiLedRectangleX", "{0A362345-2E5E-11D3-85BF-00105AC8B715}",
                     {{rectled::Width, 30}, {rectled::Height, 30}}, SaveSet, LoadSet, BeforeSave,
                     rectled::Width, rectled::Height));
    // Starts at 39 by 179 through ids 37 and 38, while the spiral below keeps its size under 42
    // and 43.
    k.push_back(kind("CiLedBarX", "{C5412E14-2E2F-11D3-85BF-00105AC8B715}",
                     {{kLedBarIds.width, 39}, {kLedBarIds.height, 179}}, SaveSet, LoadSet, BeforeSave,
                     kLedBarIds.width, kLedBarIds.height));
    k.push_back(kind("CiLedSpiralX", "{C5412E1F-2E2F-11D3-85BF-00105AC8B715}",
                     {{kLedSpiralIds.width, 49}, {kLedSpiralIds.height, 49}}, SaveSet, LoadSet, BeforeSave,
                     kLedSpiralIds.width, kLedSpiralIds.height));
    k.push_back(kind("CiSwitchLedX", "{0A36238C-2E5E-11D3-85BF-00105AC8B715}", {{switchled::Active, false}},
                     SaveSet, LoadSet, BeforeSave, switchled::Width, switchled::Height));
    // The one entry that names an editor method.
    k.back().editorMethod = switchled::PropertyEditor;
    k.back().colourProperties = {switchled::BodyColor};
    // Points and Position are ints, so the switch starts with two points at position 0. The
    // indicator colour 0x0000FF is red in this byte order.
    k.push_back(kind("CiSwitchSliderX", "{46B4AAB4-2E6B-11D3-85BF-00105AC8B715}",
                     {{slider::Points, 2}, {slider::Position, 0}, {slider::IndicatorColor, 0x0000FF}}, SaveSet, LoadSet, BeforeSave, slider::Width,
                     slider::Height));
    k.back().colourProperties = {slider::IndicatorColor};
    k.push_back(kind("CiSwitchRotaryX", "{46B4AAA4-2E6B-11D3-85BF-00105AC8B715}",
                     {{rotary::Points, 4}, {rotary::Position, 0}, {rotary::IndicatorColor, 0x0000FF}}, SaveSet, LoadSet, BeforeSave, rotary::Width,
                     rotary::Height));
    k.back().colourProperties = {rotary::IndicatorColor};
    k.push_back(kind("CiAnalogOutputX", "{C5412DB8-2E2F-11D3-85BF-00105AC8B715}",
                     {{analogout::Value, 0.0}, {analogout::Min, 0.0}, {analogout::Max, 100.0}}, SaveSet, LoadSet,
                     BeforeSave, analogout::Width, analogout::Height));
    k.back().colourProperties = {analogout::ErrorColor};
    // Only the analog display takes this whole list. The integer display keeps its number under
    // IntegerValue instead of Value, and the three seven-segment kinds share the colour ids but
    // have separate size ids.
    const std::vector<std::pair<int, InstrumentValue>> seg7{
        {seg7::Value, 0.0},        {seg7::Decimals, 2},          {seg7::TotalDigits, 5},  {seg7::ShowSign, true},
        {seg7::LeadingDigits, 2},  {seg7::SegmentSize, 2},       {seg7::Gap, 1},          {seg7::Space, 4},
        {seg7::SegmentColor, kGreen}, {seg7::BackgroundColor, kBlack}, {seg7::Transparent, false},
        {seg7::Border3D, 0}};
    k.push_back(kind("CiSevenSegmentAnalogX", "{C5412E33-2E2F-11D3-85BF-00105AC8B715}", seg7, SaveSet, LoadSet,
                     BeforeSave, seg7::AnalogWidth, seg7::AnalogHeight));
    k.back().colourProperties = {seg7::SegmentColor, seg7::BackgroundColor};
    k.push_back(kind("CiSevenSegmentIntegerX", "{0A362383-2E5E-11D3-85BF-00105AC8B715}",
                     {{seg7::IntegerValue, 0}, {seg7::TotalDigits, 5}, {seg7::SegmentColor, kGreen},
                      {seg7::BackgroundColor, kBlack}},
                     SaveSet, LoadSet, BeforeSave, seg7::IntegerWidth, seg7::IntegerHeight));
    k.push_back(kind("CiSevenSegmentClockX", "{0A362370-2E5E-11D3-85BF-00105AC8B715}",
                     {{seg7::SegmentColor, kGreen}, {seg7::BackgroundColor, kBlack}}, SaveSet, LoadSet, BeforeSave,
                     seg7::ClockWidth, seg7::ClockHeight));
    k.push_back(kind("CiOdometerX", "{C5412E28-2E2F-11D3-85BF-00105AC8B715}", {{odometer::Value, 0.0}}, SaveSet,
                     LoadSet, BeforeSave, odometer::Width, odometer::Height));
    k.back().colourProperties = {odometer::IntegerColor, odometer::DecimalColor, odometer::BorderColor,
                                 odometer::BackColor, odometer::DecimalTextColor, odometer::IntegerTextColor};
    // From here to the motor, the entries pass their own save, load and before-save ids, since
    // these controls do not use the common ones.
    k.push_back(kind("CiPipeX", "{F2B8A8BB-B434-4903-B6FB-7E84E0C54C4F}",
                     {{pipe::Running, false}, {pipe::Speed, 2000}}, pipe::Save, pipe::Load, pipe::BeforeSave,
                     pipe::Width, pipe::Height));
    k.back().colourProperties = {pipe::FlowColor, pipe::PipeColor};
    // Only the pipe and the motor name a running and a speed property; both start stopped with a
    // speed of 2000.
    k.back().runningProperty = pipe::Running;
    k.back().speedProperty = pipe::Speed;
    k.push_back(kind("CiTankX", "{8D071C66-0DE6-444D-A55C-123DECE6BC69}", {{tank::Level, 0.0}}, tank::Save,
                     tank::Load, tank::BeforeSave, tank::Width, tank::Height));
    k.back().colourProperties = {tank::OutsideColor, tank::ShadingColor, tank::ContentsColor, tank::BackColor};
    k.push_back(kind("CiValveX", "{EC3CF412-CA51-4125-8B9B-CDD694330F18}", {{valve::Open, false}}, valve::Save,
                     valve::Load, valve::BeforeSave, valve::Width, valve::Height));
    k.back().colourProperties = {valve::HighColor, valve::LowColor, valve::BackColor};
    k.push_back(kind("CiMotorX", "{08B5711A-1646-4D25-9457-1DCF5993A6B6}",
                     {{motor::Running, false}, {motor::Speed, 2000}}, motor::Save, motor::Load, motor::BeforeSave,
                     motor::Width, motor::Height));
    k.back().colourProperties = {motor::Rotor1, motor::Rotor2, motor::Rotor3, motor::BackColor, motor::PipeColor};
    k.back().runningProperty = motor::Running;
    k.back().speedProperty = motor::Speed;
    k.push_back(kind("CiPlotX", "{1791C036-8981-492A-BD28-F2331BC9B7C7}", {{plot::TitleShown, true}}, plot::Save,
                     plot::Load));
    // Set after the push because the call above stops at the load id; passing sizes there would
    // mean spelling out the before-save id as well.
    k.back().widthProperty = plot::Width;
    k.back().heightProperty = plot::Height;
    // Holds the function, not a model: the table entry is shared, while MakePlotModel builds a
    // separate model for the instrument it is given.
    k.back().model = MakePlotModel;
    return k;
}

const std::vector<InstrumentKind>& kinds()
{
    // Built on the first call, and the language makes that initialisation happen once even with
    // several threads. The vector is const and never grows, so pointers to its entries stay valid.
    static const std::vector<InstrumentKind> all = makeKinds();
    return all;
}

}  // namespace

// Compares the whole name, case included, in table order. An unknown or empty name gives null,
// which the caller has to check.
const InstrumentKind* FindInstrumentKind(std::string_view name)
{
    for (const InstrumentKind& k : kinds())
        if (name == k.name)
            return &k;
    return nullptr;
}

const std::vector<const InstrumentKind*>& AllInstrumentKinds()
{
    static const std::vector<const InstrumentKind*> all = [] {
        std::vector<const InstrumentKind*> v;
        // The loop variable must stay a reference; with a copy, the stored pointers would refer to
        // a local that is gone after the iteration.
        for (const InstrumentKind& k : kinds())
            v.push_back(&k);
        return v;
    }();
    return all;
}

}  // namespace tsc
