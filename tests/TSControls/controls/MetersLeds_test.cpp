// The thermometer and bar meters, the shaped and rectangle LEDs and the LED
// bar graphs: what they put into a new instrument, the settings they write
// and read, their places and sizes, and how they show a value.

#include "ControlCatalogue.h"
#include "LibraryFixture.h"
#include "Leds.h"
#include "Meters.h"

#include <climits>
#include <string>
#include <vector>

using tsctest::CRecordingInstrument;
using tsctest::ElementNames;
using tsctest::FloatBits;
using tsctest::LibraryFixture;
using tsctest::SettingsText;

namespace {

constexpr std::intptr_t kMetersLedsWindow = 0x7100;

class MetersLeds : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_EQ(m_app.Windows().AttachWindow(kMetersLedsWindow, 0x2003), 0);
        ASSERT_EQ(m_app.AddProbePoint(3, "Integer", "mm", 3), 0);
        ASSERT_EQ(m_app.AddProbePoint(1, "Digital", "", 0), 0);
        ASSERT_EQ(m_app.AddProbePoint(2, "Float", "C", 2), 0);
    }
    void UpdateWith(int probe, int raw, std::int64_t t)
    {
        Feed(t, {{probe, raw}});
        ASSERT_EQ(m_app.UpdateControlValues(t), 0);
    }
};

// A row per type and shape: the ids put at creation in order, the window's
// size and a few values.
TEST_F(MetersLeds, CreationPutsTheLookOfEachTypeInItsOrder)
{
    struct CreationCase {
        int type;
        std::vector<int> order;
        int width, height;
        std::vector<std::pair<int, tsc::InstrumentValue>> samples;
    };
    const std::vector<int> bar{9,  65, 6,  1,  48, 2,  4,    5,    17, 18, 3,  31, 40, 41, 39, 7,
                               23, 21, 22, 8,  75, 34, 24,   28,   84, 4206, 90, 16, 15, 12, 11, 13,
                               14, 91, 92, 42, 4205, 4206, 67, 81, 80, 79, 78, 10, 46, 37, 36};
    const CreationCase cases[] = {
        {3,
         {9, 65, 6, 1, 48, 2, 4, 5, 17, 18, 3, 31, 40, 41, 37, 36, 7, 23, 21, 22, 8, 75, 34, 24, 28, 90, 16, 15, 12,
          11, 46, 13, 14, 91, 92, 42, 4205, 4206, 67, 39, 81, 80, 79, 78, 10},
         80, 180,
         {{39, 50.0}, {40, 100.0}, {41, 0.0}, {4, 255}, {7, 1}, {80, true}, {48, 0}, {6, 0}, {5, 0x969696}}},
        {30, bar, 80, 180, {{48, 2}, {6, 0}, {84, 5}, {4206, false}, {39, 50.0}}},
        {31, bar, 80, 180, {{48, 2}, {6, 1}}},
        {2, {4205, 10, 4206, 2, 4, 1, 12, 4, 10, 3, 11}, 30, 30, {{2, true}, {3, 0x00FF00}, {11, 0x009600}, {4, 2}}},
        {16, {4205, 8, 4206, 1, 3, 4, 10, 3, 8, 2, 9}, 30, 30, {{1, true}, {2, 0x00FF00}, {4, 0xFFFFFF}}},
        {8, {4205, 12, 4206, 5, 1, 7, 8, 14, 7, 12, 6, 13, 4, 3, 2}, 30, 30,
         {{5, true}, {6, 0x00FF00}, {4, 20}, {3, 30}, {2, 0}}},
        {15, {13, 2, 14, 1, 4206, 3, 7, 9, 10, 12, 20, 21, 22}, 30, 30,
         {{2, 0x00FF00}, {14, 0x009600}, {7, std::string()}, {21, 8}}},
        {13, {3, 4, 1, 5, 14, 2, 25, 13, 26, 6, 8, 9, 10, 11, 12, 7, 20, 21, 19, 16, 17, 4206}, 39, 179,
         {{19, 86.625}, {13, 3}, {20, 100.0}, {21, 1.0}, {14, true}, {8, 255}}},
        {14, {1, 2, 3, 32, 33, 4, 22, 25, 34, 35, 41, 12, 26, 5, 7, 8, 9, 10, 11, 6, 19, 20, 18, 15, 16, 4206, 13},
         49, 49, {{18, 49.5}, {12, 1}, {1, 32}, {32, 270}, {33, 180}, {2, 10}, {3, 5}}},
    };
    for (const CreationCase& c : cases) {
        auto& control = AddControl(kMetersLedsWindow, c.type);
        EXPECT_EQ(Recorder(control).PutIds(), c.order) << c.type;
        for (const CRecordingInstrument::Call& call : Recorder(control).Calls())
            EXPECT_EQ(call.op, CRecordingInstrument::Op::Put) << c.type << " id " << call.id;
        EXPECT_EQ(control.GetWidth(), c.width) << c.type;
        EXPECT_EQ(control.GetHeight(), c.height) << c.type;
        for (const auto& [id, value] : c.samples)
            EXPECT_EQ(control.Instrument()->GetProperty(id), value) << c.type << " id " << id;
        int type = 0;
        control.GetType(&type);
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(MetersLeds, ANewMeterStartsFromItsDefaults)
{
    for (int type : {3, 30, 31}) {
        auto& t = AddControl<tsc::CThermometer>(kMetersLedsWindow, type);
        EXPECT_EQ(t.m_ThresholdValue, 100.0);
        EXPECT_EQ(t.m_ColorAboveThreshold, 0xFF0000);
        EXPECT_EQ(t.m_ColorBelowThreshold, 255);
        EXPECT_EQ(t.m_ControlStyle, 0);
        EXPECT_EQ(t.m_PositionMin, 0.0);
        EXPECT_EQ(t.m_PositionMax, 100.0);
        EXPECT_EQ(t.m_AutoScaleStyle, 0);
        EXPECT_EQ(t.m_AutoScaleEnabled, 1);
        EXPECT_EQ(t.DialogKind(), type == 3 ? 0 : type == 30 ? 1 : 2);
    }
}

// Each kind's elements in order; written, read into a new control of the
// type and written again: the same text.
TEST_F(MetersLeds, EachKindWritesItsSettingsAndReadsThemBack)
{
    const std::vector<std::string> head{"ProbePoint", "ProbePointUnits", "ProbePointName"};
    const auto with = [&head](std::vector<std::string> rest) {
        std::vector<std::string> all = head;
        all.insert(all.end(), rest.begin(), rest.end());
        all.push_back("ExtendedSettings");
        return all;
    };
    const std::vector<std::string> meter = with({"ThresholdValue", "ControlStyle", "ColorAboveThreshold",
                                                 "ColorBelowThreshold", "PositionMin", "PositionMax",
                                                 "AutoScaleStyle", "AutoScaleEnabled"});
    const std::vector<std::string> shaped = with({"ProbePointDataType", "ThresholdValue", "LedShape"});
    const std::vector<std::string> bar =
        with({"LinearSpiral", "Quantity", "NumBands", "Lshape", "LdirIncr", "Lbetween", "LsegSize", "HideOff",
              "SarcSize", "SarcStart", "Swidth", "Sheight", "BkgrndColor", "Color1", "Color2", "Color3", "Minimum",
              "Maximum", "Border1_2", "Border2_3", "Show3D", "Transparent"});
    ASSERT_EQ(bar.size(), 26u);
    struct SettingsCase {
        int type;
        std::vector<std::string> elements;
    };
    const SettingsCase cases[] = {{3, meter},  {30, meter}, {31, meter},
                                  {2, shaped}, {16, shaped}, {8, shaped}, {15, with({"ThresholdValue"})},
                                  {13, bar},   {14, bar}};
    for (const SettingsCase& c : cases) {
        auto& control = AddControl(kMetersLedsWindow, c.type, 3);
        const std::string text = SettingsText(control);
        EXPECT_EQ(ElementNames(text), c.elements) << c.type << "\n" << text;
        EXPECT_NE(text.find("<ProbePointUnits>mm</ProbePointUnits>"), std::string::npos) << text;
        EXPECT_NE(text.find("<ProbePointName>Integer</ProbePointName>"), std::string::npos) << text;
        auto& copy = AddControl(kMetersLedsWindow, c.type);
        EXPECT_EQ(copy.LoadValuesXml(text), 0);
        EXPECT_EQ(SettingsText(copy), text) << c.type;
        EXPECT_EQ(copy.m_ProbePoint, 3);
    }
}

// Changed settings survive the round: a bar graph's whole record, a
// meter's threshold and colours, an LED's shape and threshold.
TEST_F(MetersLeds, ChangedSettingsComeBackWhole)
{
    auto& bar = AddControl<tsc::CSpiralBarLed>(kMetersLedsWindow, 13);
    tsc::BarGraphSettings& s = bar.m_Settings;
    s = {0, {1, 1, 40, 180}, {1, 1, 50, 50}, 1, 1, -20.0, 80.0, 0, 64, 1, 0x123456, 2, 0xFF000000, 0x00AA00,
         0x0000BB, 10.5, 60.25, 2, 3, 7, 15, 1, 200, 45, 20, 30};
    bar.ApplyBar();
    const std::string text = SettingsText(bar);
    EXPECT_NE(text.find("<Color1>-16777216</Color1>"), std::string::npos) << text;
    auto& copy = AddControl<tsc::CSpiralBarLed>(kMetersLedsWindow, 13);
    copy.LoadValuesXml(text);
    const tsc::BarGraphSettings& r = copy.m_Settings;
    EXPECT_EQ(r.Quantity, 64);
    EXPECT_EQ(r.Transparent, 1);
    EXPECT_EQ(r.BkgrndColor, 0x123456u);
    EXPECT_EQ(r.Color1, 0xFF000000u);
    EXPECT_EQ(r.Minimum, -20.0);
    EXPECT_EQ(r.Border2_3, 60.25);
    EXPECT_EQ(r.Lshape, 2);
    EXPECT_EQ(r.HideOff, 1);
    EXPECT_EQ(r.Swidth, 20);
    EXPECT_EQ(r.Sheight, 30);
    EXPECT_EQ(SettingsText(copy), text);

    // Show3D and Transparent are written and read as 1 when not zero.
    copy.LoadValuesXml("<VALUES><Show3D>7</Show3D><Transparent>-2</Transparent></VALUES>");
    EXPECT_EQ(copy.m_Settings.Show3D, 1);
    EXPECT_EQ(copy.m_Settings.Transparent, 1);

    auto& meter = AddControl<tsc::CThermometer>(kMetersLedsWindow, 30);
    meter.m_ThresholdValue = 12.5;
    meter.m_ControlStyle = 1;
    meter.m_ColorAboveThreshold = 0x00FF00;
    auto& meterCopy = AddControl<tsc::CThermometer>(kMetersLedsWindow, 30);
    meterCopy.LoadValuesXml(SettingsText(meter));
    EXPECT_EQ(meterCopy.m_ThresholdValue, 12.5);
    EXPECT_EQ(meterCopy.m_ControlStyle, 1);
    EXPECT_EQ(meterCopy.m_ColorAboveThreshold, 0x00FF00);
}

// AutoScaleEnabled 1: the range is what the instrument reports, whatever
// the document said; 0: the document's range is put after the property set.
TEST_F(MetersLeds, TheMetersRangeFollowsAutoScale)
{
    auto& source = AddControl<tsc::CThermometer>(kMetersLedsWindow, 3);
    source.Instrument()->PutProperty(41, -5.0);
    source.Instrument()->PutProperty(40, 250.0);
    std::string text = SettingsText(source);
    const auto set = [&text](const std::string& name, const std::string& value) {
        const std::size_t from = text.find("<" + name + ">") + name.size() + 2;
        text.replace(from, text.find("</" + name + ">") - from, value);
    };
    set("PositionMin", "10.000000");
    set("PositionMax", "20.000000");

    auto& automatic = AddControl<tsc::CThermometer>(kMetersLedsWindow, 3);
    Recorder(automatic).Clear();
    automatic.LoadValuesXml(text);
    EXPECT_EQ(automatic.m_PositionMin, -5.0);
    EXPECT_EQ(automatic.m_PositionMax, 250.0);
    const std::vector<int> puts = Recorder(automatic).PutIds();
    ASSERT_GE(puts.size(), 2u);
    EXPECT_EQ(std::vector<int>(puts.end() - 2, puts.end()), (std::vector<int>{81, 80}));

    set("AutoScaleEnabled", "0");
    auto& fixed = AddControl<tsc::CThermometer>(kMetersLedsWindow, 3);
    fixed.LoadValuesXml(text);
    EXPECT_EQ(fixed.Instrument()->GetDouble(41), 10.0);
    EXPECT_EQ(fixed.Instrument()->GetDouble(40), 20.0);

    // Without ExtendedSettings threshold, colours and range still arrive.
    auto& bare = AddControl<tsc::CThermometer>(kMetersLedsWindow, 31);
    bare.LoadValuesXml("<VALUES><ThresholdValue>3</ThresholdValue><ColorBelowThreshold>65280</ColorBelowThreshold>"
                       "<PositionMin>1</PositionMin><PositionMax>9</PositionMax><AutoScaleEnabled>0</AutoScaleEnabled>"
                       "</VALUES>");
    EXPECT_EQ(bare.m_ThresholdValue, 3.0);
    EXPECT_EQ(bare.m_ColorBelowThreshold, 65280);
    EXPECT_EQ(bare.Instrument()->GetDouble(41), 1.0);
    EXPECT_EQ(bare.Instrument()->GetDouble(40), 9.0);
}

// A value equal to the threshold keeps the signal colour; above it the
// alternate colour shows only with the style set. Auto scale widens the
// range, a fixed scale does not.
TEST_F(MetersLeds, TheMeterShowsItsValueInTheColourOfItsSide)
{
    auto& t = AddControl<tsc::CThermometer>(kMetersLedsWindow, 3, 3);
    t.m_ThresholdValue = 50;
    struct ValueCase {
        int style, raw;
        int colour;
    };
    std::int64_t time = 100;
    for (const ValueCase& c : {ValueCase{1, 50, 255}, ValueCase{1, 51, 0xFF0000}, ValueCase{0, 51, 255}}) {
        t.m_ControlStyle = c.style;
        UpdateWith(3, c.raw, time++);
        EXPECT_EQ(t.Instrument()->GetDouble(39), c.raw);
        EXPECT_EQ(t.Instrument()->GetInt(4), c.colour) << c.style << " " << c.raw;
    }
    UpdateWith(3, -30, time++);
    EXPECT_EQ(t.Instrument()->GetDouble(41), -30.0);
    EXPECT_EQ(t.m_PositionMin, 0.0);
    t.Instrument()->PutProperty(80, false);
    UpdateWith(3, -60, time++);
    EXPECT_EQ(t.Instrument()->GetDouble(41), -30.0);
    // A digital raw value shows as it is.
    auto& digital = AddControl<tsc::CThermometer>(kMetersLedsWindow, 30, 1);
    UpdateWith(1, 7, time++);
    EXPECT_EQ(digital.Instrument()->GetDouble(39), 7.0);
}

TEST_F(MetersLeds, OnlyTheThermometerCallsItsRepaintMethod)
{
    for (int type : {3, 30, 31}) {
        auto& t = AddControl(kMetersLedsWindow, type);
        Recorder(t).Clear();
        EXPECT_EQ(t.Repaint(), 0);
        const auto& calls = Recorder(t).Calls();
        EXPECT_EQ(calls.size(), type == 3 ? 1u : 0u) << type;
        if (type == 3) {
            EXPECT_EQ(calls[0].op, CRecordingInstrument::Op::Invoke);
            EXPECT_EQ(calls[0].id, 58);
        }
    }
}

TEST_F(MetersLeds, WidthAndHeightReachTheirProperties)
{
    struct SizeCase {
        int type, widthId, heightId;
    };
    for (const SizeCase& c : {SizeCase{3, 93, 94}, SizeCase{30, 93, 94}, SizeCase{31, 93, 94}, SizeCase{2, 23, 24},
                              SizeCase{16, 22, 23}, SizeCase{8, 26, 27}, SizeCase{15, 28, 29}}) {
        auto& control = AddControl(kMetersLedsWindow, c.type);
        control.LoadFromSettings("<Control><X>5</X><Y>6</Y><WIDTH>70</WIDTH><HEIGHT>90</HEIGHT></Control>");
        EXPECT_EQ(control.Instrument()->GetInt(c.widthId), 70) << c.type;
        EXPECT_EQ(control.Instrument()->GetInt(c.heightId), 90) << c.type;
        EXPECT_EQ(control.GetLeft(), 5) << c.type;
        EXPECT_EQ(control.GetTop(), 6) << c.type;
        EXPECT_EQ(control.GetWidth(), 70) << c.type;
    }
}

// Every LED lies exactly in the place and size asked.
TEST_F(MetersLeds, LedsLieWhereTheyAreAsked)
{
    for (int type : {2, 16, 8, 15}) {
        auto& led = AddControl(kMetersLedsWindow, type);
        led.MoveTo(10, 20);
        EXPECT_EQ(led.GetLeft(), 10) << type;
        EXPECT_EQ(led.GetTop(), 20) << type;
        led.SetSize(40, 40);
        EXPECT_EQ(led.GetWidth(), 40) << type;
        EXPECT_EQ(led.GetHeight(), 40) << type;
        EXPECT_EQ(led.GetLeft(), 10) << type;
        int symmetric = 0;
        led.IsSymmetric(&symmetric);
        EXPECT_EQ(symmetric, 1) << type;
        // Far places are held, not overflowed.
        led.MoveTo(INT_MIN, INT_MAX);
        led.SetSize(INT_MAX, INT_MAX);
        EXPECT_LE(led.GetWidth(), 16777215);
    }
}

// A new LED is lit until its first value; a value at the threshold is off;
// a digital probe lights it on any raw value but zero; a float's bits are
// read as a float.
TEST_F(MetersLeds, AnLedLightsAboveItsThreshold)
{
    struct LedCase {
        int type, onId, probe;
        double threshold;
        int raw;
        bool lit;
    };
    const LedCase cases[] = {
        {2, 2, 3, 10.0, 10, false}, {2, 2, 3, 10.0, 11, true},  {16, 1, 1, 5.0, 7, true},
        {16, 1, 1, 5.0, 0, false},  {8, 5, 2, 0.5, FloatBits(0.75f), true}, {8, 5, 2, 0.5, FloatBits(0.5f), false},
    };
    std::int64_t time = 100;
    for (const LedCase& c : cases) {
        auto& led = AddControl<tsc::CShapedLed>(kMetersLedsWindow, c.type, c.probe);
        EXPECT_TRUE(led.Instrument()->GetBool(c.onId)) << "lit before any value";
        EXPECT_EQ(led.Instrument()->GetInt(c.type == 2 ? 3 : c.type == 16 ? 2 : 6), 0x00FF00);
        led.m_ThresholdValue = c.threshold;
        UpdateWith(c.probe, c.raw, time++);
        EXPECT_EQ(led.Instrument()->GetBool(c.onId), c.lit) << c.type << " raw " << c.raw;
    }
    // The rectangle LED stays as created.
    auto& rectangle = AddControl(kMetersLedsWindow, 15, 3);
    Recorder(rectangle).Clear();
    UpdateWith(3, 99, time++);
    EXPECT_TRUE(Recorder(rectangle).Calls().empty());
}

// The appearance is read back from a loaded property set; a document that
// names another shape makes the instrument of that shape, whose type the
// LED then answers.
TEST_F(MetersLeds, AnLedsDocumentDecidesItsLookAndShape)
{
    auto& source = AddControl<tsc::CShapedLed>(kMetersLedsWindow, 8);
    source.m_Appearance.HighColor = 0x0000FFFF;
    source.m_Appearance.LowColor = 0x00400000;
    source.m_Appearance.Orientation = 3;
    source.m_Appearance.HeadSize = 12;
    source.ApplyAppearance();
    const std::string text = SettingsText(source);

    auto& round = AddControl<tsc::CShapedLed>(kMetersLedsWindow, 2);
    round.MoveTo(50, 60);
    round.LoadValuesXml(text);
    EXPECT_STREQ(round.Instrument()->Kind().name, "CiLedArrowX");
    int type = 0;
    round.GetType(&type);
    EXPECT_EQ(type, 8);
    EXPECT_EQ(round.m_Appearance.HighColor, 0x0000FFFFu);
    EXPECT_EQ(round.m_Appearance.LowColor, 0x00400000u);
    EXPECT_EQ(round.m_Appearance.Orientation, 3);
    EXPECT_EQ(round.m_Appearance.HeadSize, 12);
    EXPECT_EQ(round.GetLeft(), 50);
    EXPECT_EQ(SettingsText(round), text);

    // Without a property set the shape still decides the instrument, at
    // the creation look.
    auto& other = AddControl<tsc::CShapedLed>(kMetersLedsWindow, 16);
    other.LoadValuesXml("<VALUES><LedShape>0</LedShape></VALUES>");
    EXPECT_STREQ(other.Instrument()->Kind().name, "CiLedRoundX");
    EXPECT_EQ(other.Instrument()->GetInt(3), 0x00FF00);
}

// X 10, Y 20, WIDTH 40, HEIGHT 200: the bar's rectangle and the spiral's
// square, and the window of the form at X, Y.
TEST_F(MetersLeds, ABarGraphsControlElementGivesBothRectangles)
{
    for (int type : {13, 14}) {
        auto& bar = AddControl<tsc::CSpiralBarLed>(kMetersLedsWindow, type);
        bar.LoadFromSettings("<Control><X>10</X><Y>20</Y><WIDTH>40</WIDTH><HEIGHT>200</HEIGHT></Control>");
        const tsc::BarGraphSettings& s = bar.m_Settings;
        EXPECT_EQ(std::vector<int>(s.BarRect, s.BarRect + 4), (std::vector<int>{10, 20, 50, 220}));
        EXPECT_EQ(std::vector<int>(s.SpiralRect, s.SpiralRect + 4), (std::vector<int>{10, 20, 130, 140}));
        EXPECT_EQ(bar.GetLeft(), 10);
        EXPECT_EQ(bar.GetTop(), 20);
        EXPECT_EQ(bar.GetWidth(), type == 13 ? 40 : 120);
        EXPECT_EQ(bar.GetHeight(), type == 13 ? 200 : 120);
        // The size property follows the window.
        EXPECT_EQ(bar.Instrument()->GetInt(type == 13 ? 37 : 42), bar.GetWidth());
    }
    // Without WIDTH and HEIGHT the form keeps its extent at the new place.
    auto& bar = AddControl<tsc::CSpiralBarLed>(kMetersLedsWindow, 13);
    bar.LoadFromSettings("<Control><X>400</X><Y>10</Y></Control>");
    EXPECT_EQ(std::vector<int>(bar.m_Settings.BarRect, bar.m_Settings.BarRect + 4),
              (std::vector<int>{400, 10, 439, 189}));
    EXPECT_EQ(bar.GetWidth(), 39);
    EXPECT_EQ(bar.GetHeight(), 179);
}

// A document that names the other form makes its instrument; the type and
// symmetry follow.
TEST_F(MetersLeds, ABarGraphsDocumentDecidesItsForm)
{
    auto& bar = AddControl<tsc::CSpiralBarLed>(kMetersLedsWindow, 13);
    bar.LoadFromSettings("<Control><X>4</X><Y>5</Y><WIDTH>60</WIDTH><HEIGHT>60</HEIGHT><Settings>&lt;VALUES&gt;"
                         "&lt;LinearSpiral&gt;1&lt;/LinearSpiral&gt;&lt;NumBands&gt;2&lt;/NumBands&gt;"
                         "&lt;/VALUES&gt;</Settings></Control>");
    EXPECT_STREQ(bar.Instrument()->Kind().name, "CiLedSpiralX");
    int type = 0, symmetric = 0;
    bar.GetType(&type);
    bar.IsSymmetric(&symmetric);
    EXPECT_EQ(type, 14);
    EXPECT_EQ(symmetric, 1);
    EXPECT_EQ(bar.Instrument()->GetInt(12), 2);
    EXPECT_EQ(bar.GetWidth(), 60);
}

// A digital raw 7 shows as 1.0; a float's bits as the float.
TEST_F(MetersLeds, ABarGraphShowsItsValueOnTheInstrumentOfItsForm)
{
    auto& bar = AddControl<tsc::CSpiralBarLed>(kMetersLedsWindow, 13, 1);
    auto& spiral = AddControl<tsc::CSpiralBarLed>(kMetersLedsWindow, 14, 2);
    Feed(100, {{1, 7}, {2, FloatBits(42.5f)}});
    ASSERT_EQ(m_app.UpdateControlValues(100), 0);
    EXPECT_EQ(bar.Instrument()->GetDouble(19), 1.0);
    EXPECT_EQ(spiral.Instrument()->GetDouble(18), 42.5);
    // The range does not follow the value.
    EXPECT_EQ(spiral.Instrument()->GetDouble(19), 100.0);
}

// Before the dialog the window's place and size go into the record; after
// it a bar wider than high turns tall at the same place.
TEST_F(MetersLeds, TheDialogsResultTurnsAWideBarTall)
{
    auto& bar = AddControl<tsc::CSpiralBarLed>(kMetersLedsWindow, 13);
    bar.MoveTo(30, 40);
    bar.SetSize(200, 40);
    bar.PrepareForDialog();
    EXPECT_EQ(bar.m_Settings.X, 30);
    EXPECT_EQ(std::vector<int>(bar.m_Settings.BarRect, bar.m_Settings.BarRect + 4),
              (std::vector<int>{30, 40, 230, 80}));
    EXPECT_EQ(bar.TakeDialogResult(), 0);
    EXPECT_EQ(bar.GetLeft(), 30);
    EXPECT_EQ(bar.GetTop(), 40);
    EXPECT_EQ(bar.GetWidth(), 40);
    EXPECT_EQ(bar.GetHeight(), 200);

    // Switched to the spiral: the spiral's rectangle at X, Y.
    bar.m_Settings.LinearSpiral = 1;
    EXPECT_EQ(bar.TakeDialogResult(), 0);
    EXPECT_STREQ(bar.Instrument()->Kind().name, "CiLedSpiralX");
    EXPECT_EQ(bar.GetWidth(), 49);
    EXPECT_EQ(bar.GetLeft(), 30);
}

// A re-created LED keeps its place and its size.
TEST_F(MetersLeds, ARecreatedLedKeepsItsPlaceAndSize)
{
    auto& led = AddControl<tsc::CShapedLed>(kMetersLedsWindow, 2);
    led.MoveTo(100, 50);
    led.SetSize(60, 60);
    led.m_Appearance.Shape = 1;
    EXPECT_EQ(led.RecreateInstrument(), 0);
    EXPECT_STREQ(led.Instrument()->Kind().name, "CiLedDiamondX");
    EXPECT_EQ(led.GetLeft(), 100);
    EXPECT_EQ(led.GetTop(), 50);
    EXPECT_EQ(led.GetWidth(), 60);
    EXPECT_EQ(led.Instrument()->GetInt(22), 60);
}

TEST_F(MetersLeds, NoParentCreatesNothing)
{
    for (int type : {3, 2, 15, 13}) {
        const tsc::ControlTypeEntry* entry = tsc::FindControlType(type);
        auto control = entry->make(type);
        EXPECT_EQ(control->Create(0, 5), 5) << type;
        EXPECT_EQ(dynamic_cast<tsc::CInstrumentControl&>(*control).Instrument(), nullptr) << type;
    }
}

}  // namespace
