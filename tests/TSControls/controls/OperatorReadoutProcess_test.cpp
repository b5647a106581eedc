// The switches, the remote variable, the seven-segment readouts, the
// odometer and the process graphics: what each puts into a new instrument,
// the settings each writes and reads, and how the motor and the valve sit
// in their windows.

#include "LibraryFixture.h"
#include "ProcessGraphics.h"
#include "Readouts.h"
#include "SwitchLabels.h"
#include "Switches.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using tsctest::CRecordingInstrument;
using tsctest::LibraryFixture;
using tsc::InstrumentValue;

namespace {

// The key under which SetUp attaches the window. AddControl takes it to say which window a new
// control belongs to.
constexpr std::intptr_t kOperatorReadoutProcessWindow = 0x7400;

using Puts = std::vector<std::pair<int, InstrumentValue>>;

// Turns a literal into a std::string before it goes into an InstrumentValue. Under the older
// variant rules a bare const char* could become the bool alternative, and the comparison with the
// recorded string would then fail.
std::string Text(const char* s)
{
    return s;
}

// What each type puts at creation, in order.
const std::map<int, Puts>& CreationPuts()
{
    // Each pair is a property id and the value put there. The alternative of the value counts as
    // well as its number: 100.0, 100 and true are different values, so a put that changes from int
    // to double fails the comparison. Ids that appear twice, such as 59 and 28 for type 18, are
    // two separate puts and must both stay.
    static const std::map<int, Puts> puts{
        {17, {{31, 0x9B9B9B}, {-518, Text("On")}, {15, 0}, {5, 2}, {6, 0}, {3, true}, {7, 4}, {4206, true}}},
        {18, {{41, 80},       {42, 120},    {11, 0xFFFFFF}, {2, 0xFF0000}, {3, 0xFF32B4}, {59, 0},   {59, 0x969696},
              {33, false},    {1, 10},      {44, 0},        {45, 0},       {28, true},    {4205, true}, {13, 6},
              {39, 60},       {28, true},   {4206, true},   {-514, true},  {43, false},   {44, 0},   {45, 0}}},
        {19, {{41, 100}, {42, 100}, {6, 0xFFFFFF}, {29, false}, {7, 0}, {8, 0}, {25, true}, {4205, true}, {4206, true},
              {-514, true}, {10, 0}, {36, 60}, {2, 4}}},
        {28, {{14, true}, {20, 1}, {1, 3}, {5, Text(" V")}, {3, 100.0}, {4, -1.0}, {38, 255}, {40, true}, {41, 20}}},
        {22, {{4206, false}, {20, true}, {12, false}, {8, 5}, {6, true}, {13, false}, {14, 0}, {21, false}, {15, 0},
              {4, 3}, {1, 1}, {7, 10}, {3, true}, {5, 0}, {9, 0xFF32B4}, {11, 3}, {10, 1}, {2, 0.0}}},
        {23, {{13, 0xFFFFFF}, {20, false}, {4206, true}, {26, 10}, {5, true}, {8, 0x00FF00}, {18, 0x969696}, {12, true}}},
        {24, {{13, 0xFFFFFF}, {27, false}, {4206, true}, {33, 10}, {5, true}, {8, 255}, {25, 0x00FF00}, {12, false}}},
        {12, {{85, 60}, {86, 60}, {59, true}, {12, true}, {60, false}, {8, 255}, {9, 0x00C8FF}, {10, 0xFF0000},
              {14, 0xFFFFFF}, {19, 0x969696}, {11, 0}, {13, 250}, {2, false}, {3, false}, {4, false}, {5, false},
              {6, true}, {7, 0}}},
        {6, {{10, 255}, {7, 0xFFFFFF}, {5, 8}, {6, 10}, {4, 2}, {1, 250}, {3, false}, {9, false}, {2, true}, {8, false},
             {56, false}}},
        {11, {{39, 1000.0}, {40, 0.0}, {4, 500.0}, {42, 1000.0}, {43, 0.0}, {52, false}, {51, 0}, {5, 0xFFFFFF},
              {3, 0xFF0000}, {1, 0x969696}, {2, 0x646464}, {56, false}, {44, 0.5}, {41, 1}, {44, 0.5}, {4206, false}}},
        {10, {{1, false}, {2, 0x00FF00}, {3, 255}, {4206, false}, {4, false}, {2, 0x00FF00}, {3, 255}, {5, 0x646464},
              {6, 1}}},
    };
    return puts;
}

class OperatorReadoutProcess : public LibraryFixture {
protected:
    // The base fixture is set up first, then the window, then two registered probe points: 12 with
    // data type 0 and 3 with data type 2. The asserts are fatal, so a test body does not run when
    // one of these steps fails.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_EQ(m_app.Windows().AttachWindow(kOperatorReadoutProcessWindow, 0x2003), 0);
        ASSERT_EQ(m_app.AddProbePoint(12, "Pump", "rpm", 0), 0);
        ASSERT_EQ(m_app.AddProbePoint(3, "Flow", "l/s", 2), 0);
    }
    // A plain text search for the first element of that name, not a parser. An empty element gives
    // "" and a missing one gives "(none)", so a test can tell the two apart. With name OnOff in
    // "<OnOff>1</OnOff>", open is 0, from is 0 + 5 + 2 = 7, the closing tag is found at 8, and the
    // one character between them is "1".
    static std::string Element(const std::string& text, const std::string& name)
    {
        if (text.find("<" + name + "/>") != std::string::npos)
            return "";
        const std::size_t open = text.find("<" + name + ">");
        if (open == std::string::npos)
            return "(none)";
        const std::size_t from = open + name.size() + 2;
        return text.substr(from, text.find("</" + name + ">", from) - from);
    }
    // A settings text loaded into a control through its Control element.
    static void Load(tsc::CVisualControl& c, const std::string& values)
    {
        // The settings document travels as text inside the Settings element, so its angle brackets
        // are escaped: "<VALUES>" becomes "&lt;VALUES&gt;". Left as they are, they would be read
        // as child elements of the Control element.
        std::string escaped;
        for (const char ch : values)
            escaped += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : std::string(1, ch);
        // The answer must be 0 whatever the values hold; one test passes a text that is no
        // document at all.
        EXPECT_EQ(c.LoadFromSettings(("<Control><Settings>" + escaped + "</Settings></Control>").c_str()), 0);
    }
};

TEST_F(OperatorReadoutProcess, EachTypePutsItsCreationLookInOrder)
{
    for (const auto& [type, expected] : CreationPuts()) {
        auto& c = AddControl(kOperatorReadoutProcessWindow, type);
        Puts puts;
        // Gets and method calls are left out here, so the table in CreationPuts has to name puts
        // alone.
        for (const auto& call : Recorder(c).Calls())
            if (call.op == CRecordingInstrument::Op::Put)
                puts.emplace_back(call.id, call.value);
        // After them, a kind that put no size of its own takes its window's.
        const int widthId = c.Instrument()->Kind().widthProperty;
        const int heightId = c.Instrument()->Kind().heightProperty;
        Puts sized = expected;
        // Looking for the width id is enough, because the types in the table put both sizes or
        // neither. Type 18 puts 41 and 42 itself, so nothing is added. Type 17 puts neither of its
        // size ids, 32 and 33, so its window's 50 by 50 is expected as two more puts at the end.
        if (std::none_of(expected.begin(), expected.end(), [&](const auto& p) { return p.first == widthId; }))
            sized.insert(sized.end(), {{widthId, c.GetWidth()}, {heightId, c.GetHeight()}});
        EXPECT_EQ(puts, sized) << "type " << type;
    }
}

TEST_F(OperatorReadoutProcess, TheOdometerSetsItsDecimalFontBetweenItsPuts)
{
    auto& odometer = AddControl(kOperatorReadoutProcessWindow, 26);
    // A get is stored as the negated id, which lets one list show both the order and the
    // direction. That works because the ids of the odometer's puts are positive; other types put
    // ids such as -518, which would look like gets.
    std::vector<int> ids;
    for (const auto& call : Recorder(odometer).Calls())
        ids.push_back(call.op == CRecordingInstrument::Op::Get ? -call.id : call.id);
    // The pair -8, 8 is the font: it is read from the instrument first and put back after that,
    // between the other puts.
    EXPECT_EQ(ids, (std::vector<int>{5, 7, 29, 2, 28, 9, 1, 6, -8, 8, 43, 30, 31, 32, 15, 4206, 21, 11}));
    const std::string font = odometer.Instrument()->GetText(8);
    // The font comes back as fields parted by tabs, with the face name in front. The next check
    // looks for a run of neighbouring fields wherever it stands in the text.
    EXPECT_EQ(font.substr(0, font.find('\t')), "MS Sans Serif");
    EXPECT_NE(font.find("\t100000\t0\t0\t0\t"), std::string::npos) << font;
    // 1234.56 at 60 by 30.
    EXPECT_EQ(odometer.Instrument()->GetDouble(9), 1234.56);
    EXPECT_EQ(odometer.GetWidth(), 60);
    EXPECT_EQ(odometer.GetHeight(), 30);
}

TEST_F(OperatorReadoutProcess, NewControlsTakeTheSizesTheirPutsGive)
{
    // Types 18, 19 and 12 put these numbers themselves, as 80 and 120 for type 18 in CreationPuts.
    // For the others that table holds no size. The odometer, type 26, has its size checked in its
    // own test.
    const struct {
        int type, width, height;
    } sizes[] = {{17, 50, 50}, {18, 80, 120}, {19, 100, 100}, {28, 100, 40}, {22, 60, 40}, {23, 80, 40},
                 {24, 80, 40}, {12, 60, 60},  {6, 200, 30},   {11, 50, 100}, {10, 30, 30}};
    for (const auto& s : sizes) {
        auto& c = AddControl(kOperatorReadoutProcessWindow, s.type);
        EXPECT_EQ(c.GetWidth(), s.width) << s.type;
        EXPECT_EQ(c.GetHeight(), s.height) << s.type;
    }
}

TEST_F(OperatorReadoutProcess, TheSettingsDocumentsHoldTheirElementsInOrder)
{
    using V = std::vector<std::string>;
    // Vectors are compared, so a missing, added or moved element fails. The switches write an IO
    // type and no units; the other kinds write units and no IO type.
    const V switchFields{"ProbePoint", "ProbePointDataType", "ProbePointName", "ProbePointIOType"};
    const V plain{"ProbePoint", "ProbePointUnits", "ProbePointName", "ExtendedSettings"};
    const V readout{"ProbePoint",         "ProbePointUnits", "ProbePointName",
                    "ProbePointDataType", "ThresholdValue",  "ExtendedSettings"};
    // Takes the list by value, so the shared base lists stay as they are for the next entry.
    const auto with = [](V v, std::initializer_list<const char*> more) {
        for (const char* m : more)
            v.push_back(m);
        return v;
    };
    const std::map<int, V> expected{
        {17, with(switchFields, {"ThresholdValue", "ExtendedSettings"})},
        {18, with(switchFields, {"Color1", "ExtendedSettings"})},
        {19, with(switchFields, {"Color1", "ExtendedSettings"})},
        {28, plain},
        {22, readout},
        {23, readout},
        {24, readout},
        {26, plain},
        {12, V{"ProbePoint", "ProbePointUnits", "ProbePointName", "OnOff", "StopSpeed", "FullFan", "ExtendedSettings"}},
        {6, V{"ProbePoint", "ProbePointUnits", "ProbePointName", "OnOff", "StopSpeed", "FullFlow", "ExtendedSettings"}},
        {11, plain},
        {10, plain},
    };
    for (const auto& [type, names] : expected) {
        auto& c = AddControl(kOperatorReadoutProcessWindow, type, 12);
        EXPECT_EQ(Elements(Settings(c)), names) << "type " << type;
    }
}

TEST_F(OperatorReadoutProcess, SwitchesWriteTheRegisteredNameAndTypeAndAnIOTypeOfFalse)
{
    // Bound to probe point 3, so the name "Flow" and the data type 2 expected below come from the
    // registration in SetUp.
    auto& led = AddControl<tsc::CSwitchLed>(kOperatorReadoutProcessWindow, 17, 3);
    std::string text = Settings(led);
    EXPECT_EQ(Element(text, "ProbePoint"), "3");
    EXPECT_EQ(Element(text, "ProbePointDataType"), "2");
    EXPECT_EQ(Element(text, "ProbePointName"), "Flow");
    EXPECT_EQ(Element(text, "ProbePointIOType"), "FALSE");
    EXPECT_EQ(Element(text, "ThresholdValue"), "0.5");
    EXPECT_EQ(led.DataType(), 2);
    // Read back, "FALSE" is an IO type of 0.
    auto& copy = AddControl<tsc::CSwitchLed>(kOperatorReadoutProcessWindow, 17);
    // A new control starts with IO type 1. Checking that first shows that the 0 after loading came
    // from the text.
    EXPECT_EQ(copy.IOType(), 1);
    Load(copy, text);
    EXPECT_EQ(copy.IOType(), 0);
    EXPECT_EQ(copy.m_ProbePoint, 3);

    // Without a registered probe point: no name, the type the control has.
    auto& slider = AddControl<tsc::CSwitchSlider>(kOperatorReadoutProcessWindow, 18, 0);
    // Both values differ from what a new slider has. The 7 has to come out again because probe
    // point 0 has no registration that could replace it; the 4 must leave no trace.
    Load(slider, "<VALUES><ProbePointDataType>7</ProbePointDataType><ProbePointIOType>4</ProbePointIOType></VALUES>");
    text = Settings(slider);
    EXPECT_EQ(Element(text, "ProbePointName"), "");
    EXPECT_EQ(Element(text, "ProbePointDataType"), "7");
    // The slider reads no IO type.
    EXPECT_EQ(slider.IOType(), 1);
}

TEST(SwitchLabels, SplitAtCommaSpaceAsPlainTextAPointWithoutOneIsItsNumber)
{
    using V = std::vector<std::string>;
    // The separator is the two characters together. In "Low,, High" it is found at index 4, so the
    // first comma stays in the label "Low,". An empty text has no labels and each point gets its
    // number from 0, while ", " has two empty labels and just the third point falls back to "2".
    // Labels beyond the number of points are dropped.
    const struct {
        const char* text;
        int points;
        V labels;
    } cases[] = {
        {"", 3, V{"0", "1", "2"}},
        {"Off, On", 3, V{"Off", "On", "2"}},
        {"Low,, High", 2, V{"Low,", "High"}},
        {"A, B, C, D", 2, V{"A", "B"}},
        {", ", 3, V{"", "", "2"}},
        {"%d, <&>", 2, V{"%d", "<&>"}},
        {"A", 0, V{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tsc::SplitSwitchLabels(c.text, c.points), c.labels) << c.text;
}

TEST_F(OperatorReadoutProcess, ASliderWritesColor1ButLoadsTheIndicatorColourFromItsPropertySet)
{
    auto& slider = AddControl<tsc::CSwitchSlider>(kOperatorReadoutProcessWindow, 18);
    // The field and the instrument's property 9 are set separately, so the copy shows which of the
    // two survives the round trip.
    slider.m_Color1 = 0x00FF00;
    slider.Instrument()->PutProperty(9, 0x00FF00);
    const std::string text = Settings(slider);
    EXPECT_EQ(Element(text, "Color1"), "65280");
    auto& copy = AddControl<tsc::CSwitchSlider>(kOperatorReadoutProcessWindow, 18);
    Load(copy, text);
    // The document carried 65280 in Color1, yet the field holds 255. The colour arrives below
    // through the instrument's own property set.
    EXPECT_EQ(copy.m_Color1, 255);
    EXPECT_EQ(copy.Instrument()->GetInt(9), 0x00FF00);
}

TEST_F(OperatorReadoutProcess, ReadoutsKeepTheirThresholdAndReadAnIOTypeTheyNeverWrite)
{
    // The data type 2 and the units "l/s" agree with the registration of probe point 3. The IO
    // type is taken in and kept, but it is not in the document written afterwards, so saving loses
    // the 5.
    for (const int type : {22, 23, 24}) {
        auto& r = AddControl<tsc::CSevenSegmentReadout>(kOperatorReadoutProcessWindow, type);
        Load(r, "<VALUES><ProbePoint>3</ProbePoint><ProbePointDataType>2</ProbePointDataType>"
                "<ProbePointIOType>5</ProbePointIOType><ThresholdValue>3.25</ThresholdValue></VALUES>");
        EXPECT_EQ(r.IOType(), 5);
        const std::string text = Settings(r);
        EXPECT_EQ(Element(text, "ThresholdValue"), "3.25") << type;
        EXPECT_EQ(Element(text, "ProbePointDataType"), "2");
        EXPECT_EQ(Element(text, "ProbePointIOType"), "(none)");
        EXPECT_EQ(Element(text, "ProbePointUnits"), "l/s");
    }
}

TEST_F(OperatorReadoutProcess, TheDigitalReadoutCallsItsMethodAfterEveryRead)
{
    auto& readout = AddControl(kOperatorReadoutProcessWindow, 22);
    auto& integer = AddControl(kOperatorReadoutProcessWindow, 23);
    // Drops the calls made at creation. What the recorders hold afterwards comes from the loads
    // below.
    for (auto* c : {&readout, &integer})
        Recorder(*c).Clear();
    // A text without a document still ends in the method call, so the call does not depend on
    // anything having been read.
    Load(readout, "not a document");
    Load(integer, "<VALUES><ProbePoint>3</ProbePoint></VALUES>");
    // Must be fatal: back() on an empty list is undefined.
    ASSERT_FALSE(Recorder(readout).Calls().empty());
    EXPECT_EQ(Recorder(readout).Calls().back().op, CRecordingInstrument::Op::Invoke);
    EXPECT_EQ(Recorder(readout).Calls().back().id, 22);
    EXPECT_TRUE(Recorder(integer).Calls().empty());
}

TEST_F(OperatorReadoutProcess, TheOdometerAndTheProcessGraphicsIgnoreTheProbesTypes)
{
    auto& tank = AddControl<tsc::CTank>(kOperatorReadoutProcessWindow, 11);
    auto& pipe = AddControl<tsc::CPipe>(kOperatorReadoutProcessWindow, 6);
    Load(tank, "<VALUES><ProbePointDataType>2</ProbePointDataType></VALUES>");
    Load(pipe, "<VALUES><OnOff>1</OnOff><StopSpeed>2.5</StopSpeed><FullFlow>12</FullFlow>"
               "<FullFan>99</FullFan></VALUES>");
    EXPECT_EQ(Element(Settings(tank), "ProbePointDataType"), "(none)");
    EXPECT_EQ(pipe.m_OnOff, 1);
    EXPECT_EQ(pipe.m_StopSpeed, 2.5);
    // The pipe fills m_FullValue from FullFlow. FullFan is the name type 12 uses for its own full
    // value, so the 99 that follows must not replace the 12.
    EXPECT_EQ(pipe.m_FullValue, 12.0);
    EXPECT_EQ(Element(Settings(pipe), "FullFlow"), "12");
    EXPECT_EQ(Element(Settings(AddControl(kOperatorReadoutProcessWindow, 12)), "FullFan"), "250");
}

// Written, read into a new control of the type and written again: equal,
// and the instrument's look came along.
TEST_F(OperatorReadoutProcess, EveryTypesSettingsComeBackWhole)
{
    // A type and one integer property of its instrument. The value put there, 0x123456, occurs
    // nowhere in CreationPuts, so the copy can have it from the settings alone.
    const std::pair<int, int> looks[] = {{17, 31}, {18, 9}, {19, 17}, {28, 38}, {22, 9},  {23, 9},
                                         {24, 9},  {26, 5}, {12, 8},  {6, 10},  {11, 3},  {10, 3}};
    for (const auto& [type, colourId] : looks) {
        auto& c = AddControl(kOperatorReadoutProcessWindow, type, 12);
        c.Instrument()->PutProperty(colourId, 0x123456);
        const std::string first = Settings(c);
        // Made without a probe point, unlike the first control. The 12 in its second document must
        // therefore have been read from the first.
        auto& copy = AddControl(kOperatorReadoutProcessWindow, type);
        Load(copy, first);
        EXPECT_EQ(Settings(copy), first) << "type " << type;
        EXPECT_EQ(copy.Instrument()->GetInt(colourId), 0x123456) << "type " << type;
        int answered = 0;
        copy.GetType(&answered);
        EXPECT_EQ(answered, type);
    }
}

TEST_F(OperatorReadoutProcess, TheProcessGraphicsSitExactlyWhereTheyArePut)
{
    for (const int type : {12, 10, 6, 11}) {
        auto& c = AddControl(kOperatorReadoutProcessWindow, type);
        ASSERT_EQ(c.MoveTo(100, 50), 0);
        EXPECT_EQ(c.GetLeft(), 100) << type;
        EXPECT_EQ(c.GetTop(), 50) << type;
        ASSERT_EQ(c.SetSize(60, 60), 0);
        EXPECT_EQ(c.GetWidth(), 60) << type;
        EXPECT_EQ(c.GetHeight(), 60) << type;
        // Checked again after SetSize, since a resize must not shift the place.
        EXPECT_EQ(c.GetLeft(), 100);
        // A Control element places it the same.
        ASSERT_EQ(c.LoadFromSettings("<Control><X>90</X><Y>40</Y></Control>"), 0);
        EXPECT_EQ(c.GetLeft(), 90) << type;
        EXPECT_EQ(c.GetTop(), 40) << type;
        // The place's ends hold without overflow.
        ASSERT_EQ(c.MoveTo(INT32_MIN, INT32_MIN), 0);
        // These are the two ends of the 32-bit range. Just the answers are checked, and the
        // control is not used again; the next type gets a new one.
        ASSERT_EQ(c.SetSize(INT32_MAX, INT32_MAX), 0);
    }
    int flag = 0;
    AddControl(kOperatorReadoutProcessWindow, 12).IsSymmetric(&flag);
    EXPECT_EQ(flag, 1);
    // flag still holds 1 from the call before, so the 0 shows that this call wrote its answer.
    AddControl(kOperatorReadoutProcessWindow, 6).IsSymmetric(&flag);
    EXPECT_EQ(flag, 0);
}

TEST_F(OperatorReadoutProcess, ControlElementSizesGoToTheInstrumentsSizeProperties)
{
    // The two ids are not always neighbours: type 10 uses 40 and 42. The sizes 70 and 45 differ
    // from each other, so swapped ids would show.
    const struct {
        int type, widthId, heightId;
    } ids[] = {{17, 32, 33}, {18, 41, 42}, {19, 41, 42}, {28, 32, 33}, {22, 32, 33}, {23, 31, 32},
               {24, 39, 40}, {26, 31, 32}, {12, 85, 86}, {6, 82, 83},  {11, 48, 49}, {10, 40, 42}};
    for (const auto& s : ids) {
        auto& c = AddControl(kOperatorReadoutProcessWindow, s.type);
        ASSERT_EQ(c.LoadFromSettings("<Control><WIDTH>70</WIDTH><HEIGHT>45</HEIGHT></Control>"), 0);
        EXPECT_EQ(c.Instrument()->GetInt(s.widthId), 70) << s.type;
        EXPECT_EQ(c.Instrument()->GetInt(s.heightId), 45) << s.type;
        EXPECT_EQ(c.GetWidth(), 70) << s.type;
    }
}

}  // namespace
