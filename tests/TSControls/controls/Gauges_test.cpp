// The six gauges: what they put into a new instrument, the settings they
// write and read, how loaded settings reach the instrument, and how they
// show a value.

#include "Gauges.h"
#include "LibraryFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using tsctest::CRecordingInstrument;
using tsctest::LibraryFixture;

namespace {

constexpr std::intptr_t kWindow = 0x7000;

class Gauges : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_EQ(m_app.Windows().AttachWindow(kWindow, 0x2003), 0);
        ASSERT_EQ(m_app.AddProbePoint(3, "Integer", "", 3), 0);
        ASSERT_EQ(m_app.AddProbePoint(1, "Digital", "", 0), 0);
    }
    void UpdateWith(int probe, int raw, std::int64_t t)
    {
        Feed(t, {{probe, raw}});
        ASSERT_EQ(m_app.UpdateControlValues(t), 0);
    }
};

// Each type puts its look in its own order, an id that stands twice put
// twice, and nothing else happens to the new instrument; the window takes
// its size from what was put.
struct CreationCase {
    int type;
    std::vector<int> order;
    int width, height;
    int sizeIds[2];
    std::vector<std::pair<int, tsc::InstrumentValue>> samples;
};

TEST_F(Gauges, CreationPutsTheLookOfEachTypeInItsOrder)
{
    const CreationCase cases[] = {
        {1,
         {112, 116, 22, 23, 49, 47, 48, 42, 41, 43, 44, 17, 46, 45, 19, 21, 75, 24, 16, 81, 40,
          39, 34, 35, 29, 36, 30, 37, 31, 38, 32, 33, 51, 55, 52, 56, 50, 54, 74, 60, 27,
          28, 132, 131, 1, 2, 3, 78, 79, 80, 77, 67, 66, 65, 4206, 121, -514, 68, 72, 63, 62},
         200, 200, {131, 132},
         {{65, 50.0}, {67, 0.0}, {66, 100.0}, {77, true}, {2, 315}, {3, 180}, {1, 69}, {21, 3}, {19, 13107300},
          {33, 16724660}, {38, 90.0}, {46, 16711680}}},
        {27,
         {22, 23, 52, 51, 53, 54, 17, 63, 62, 61, 56, 55, 19, 21, 67, 24, 16, 50, 68, 49, 44, 45, 39, 46, 40,
          47, 41, 48, 42, 43, 30, 33, 31, 34, 139, 38, 124, 123, 28, 29, 1, 2, 3, 129, 128, 4206, 107, 57, 122,
          66, 59, 58},
         160, 160, {123, 124},
         {{61, 100.0}, {63, 1.0}, {62, 1000.0}, {2, 90}, {3, 90}, {1, 80}, {48, 250.0}, {66, true}}},
        {21,
         {2, 112, 113, 21, 61, 22, 7, 4, 16, 17, 11, 18, 12, 19, 13, 20, 14, 15, 24, 23, 3, 31, 8, 29, 30, 32,
          36, 33, 37, 54, 42, 60, 1, 48, 49, 115, 116, 47, 63, 62, 28, 27, 50, 4205, 91, 50, 96, 4206, 111, 114,
          115, 116, 5, 6, 25, 26, 65, 64, 58, 45, 44},
         150, 50, {112, 113},
         {{2, 1}, {47, 50.0}, {64, true}, {7, 0}, {1, 10}, {32, 5}, {36, 4}, {4205, true}}},
        {33,
         {2, 112, 113, 21, 61, 22, 7, 4, 16, 17, 11, 18, 12, 19, 13, 20, 14, 15, 24, 23, 3, 31, 8, 29, 30, 32,
          36, 33, 37, 54, 42, 60, 1, 48, 49, 115, 116, 28, 27, 50, 4205, 47, 91, 50, 96, 4206, 111, 114, 115,
          116, 114, 5, 6, 25, 26, 64, 65, 63, 62, 58, 45, 44},
         100, 150, {112, 113},
         {{2, 0}, {47, 50.0}, {64, true}}},
        {20,
         {2, 103, 104, 32, 7, 4, 26, 27, 21, 28, 22, 29, 23, 30, 24, 25, 34, 33, 3, 8, 12, 15, 50, 31, 51, 106,
          107, 102, 39, 44, 45, 43, 9, 20, 65, 4206, 87, 1, 38, 37, 105, 5, 6, 35, 36, 48, 41, 40},
         200, 50, {103, 104},
         {{2, 1}, {43, 100.0}, {45, 1.0}, {44, 1000.0}, {106, 0}, {9, 0}, {30, 250.0}}},
        {32,
         {2, 103, 104, 32, 7, 4, 26, 27, 21, 28, 22, 29, 23, 30, 24, 25, 34, 33, 48, 41, 40, 3, 8, 12, 15, 50,
          31, 51, 106, 107, 102, 39, 44, 45, 43, 9, 20, 65, 4206, 87, 1, 38, 37, 105, 5, 6, 35, 36},
         100, 150, {103, 104},
         {{2, 0}, {106, 8}, {40, 1000.0}}},
    };
    for (const CreationCase& c : cases) {
        auto& gauge = AddControl(kWindow, c.type);
        const auto& calls = Recorder(gauge).Calls();
        EXPECT_TRUE(std::all_of(calls.begin(), calls.end(),
                                [](const CRecordingInstrument::Call& call) {
                                    return call.op == CRecordingInstrument::Op::Put;
                                }))
            << c.type;
        EXPECT_EQ(Recorder(gauge).PutIds(), c.order) << c.type;
        EXPECT_EQ(gauge.GetWidth(), c.width) << c.type;
        EXPECT_EQ(gauge.GetHeight(), c.height) << c.type;
        EXPECT_EQ(gauge.Instrument()->GetInt(c.sizeIds[0]), c.width) << c.type;
        EXPECT_EQ(gauge.Instrument()->GetInt(c.sizeIds[1]), c.height) << c.type;
        for (const auto& [id, value] : c.samples)
            EXPECT_EQ(gauge.Instrument()->GetProperty(id), value) << c.type << " id " << id;
        // The same value wherever an id is put twice.
        for (std::size_t i = 0; i < calls.size(); ++i)
            for (std::size_t j = i + 1; j < calls.size(); ++j) {
                if (calls[i].id == calls[j].id) {
                    EXPECT_EQ(calls[i].value, calls[j].value) << c.type << " id " << calls[i].id;
                }
            }
    }
}

TEST_F(Gauges, EachKindWritesItsOwnSettingsAndReadsThemBack)
{
    struct SettingsCase {
        int type;
        std::vector<std::string> elements;
    };
    const std::vector<std::string> head{"ProbePoint", "ProbePointUnits", "ProbePointName"};
    const auto with = [&head](std::vector<std::string> rest) {
        std::vector<std::string> all = head;
        all.insert(all.end(), rest.begin(), rest.end());
        all.push_back("ExtendedSettings");
        return all;
    };
    const std::vector<std::string> scale{"PositionMin", "PositionMax", "AutoScaleStyle", "AutoScaleEnabled"};
    std::vector<std::string> linear{"Color1"};
    linear.insert(linear.end(), scale.begin(), scale.end());
    const SettingsCase cases[] = {{1, with(scale)},  {27, with({})},          {21, with(linear)},
                                  {33, with(linear)}, {20, with({"Color1"})}, {32, with({"Color1"})}};
    for (const SettingsCase& c : cases) {
        auto& gauge = AddControl(kWindow, c.type, 3);
        gauge.Instrument()->PutProperty(34, 3);
        const std::string text = Settings(gauge);
        EXPECT_EQ(Elements(text), c.elements) << c.type << "\n" << text;
        // Written, read into a new gauge, written again: the same text.
        auto& copy = AddControl(kWindow, c.type);
        EXPECT_EQ(copy.LoadValuesXml(text), 0);
        EXPECT_EQ(Settings(copy), text) << c.type;
        EXPECT_EQ(copy.m_ProbePoint, 3);
    }
}

// Color1 is written as 255 whatever a loaded text held; the data type is
// read by every gauge and written by none.
TEST_F(Gauges, Color1IsAlways255AndTheDataTypeIsReadOnly)
{
    for (int type : {21, 33, 20, 32, 1, 27}) {
        auto& gauge = AddControl<tsc::CGauge>(kWindow, type);
        EXPECT_EQ(gauge.LoadValuesXml("<VALUES><Color1>7</Color1><ProbePointDataType>2</ProbePointDataType>"
                                      "</VALUES>"),
                  0);
        EXPECT_EQ(gauge.m_Color1, 255) << type;
        const std::string text = Settings(gauge);
        EXPECT_EQ(text.find("<Color1>255</Color1>") != std::string::npos, type != 1 && type != 27) << text;
        EXPECT_EQ(text.find("ProbePointDataType"), std::string::npos) << text;
    }
}

// Loaded settings of the angular and linear gauges: under auto-scale the
// scale is the property set's (or the creation look's) and the members
// follow it; otherwise the members are put last and win.
TEST_F(Gauges, LoadedSettingsReachTheInstrumentAfterThePropertySet)
{
    struct LoadCase {
        int type;
        int minId, maxId, styleId, autoId;
    };
    for (const LoadCase& c :
         {LoadCase{1, 67, 66, 80, 77}, LoadCase{21, 49, 48, 65, 64}, LoadCase{33, 49, 48, 65, 64}}) {
        auto& source = AddControl<tsc::CScaledGauge>(kWindow, c.type);
        source.Instrument()->PutProperty(c.minId, -50.0);
        source.Instrument()->PutProperty(c.maxId, 500.0);
        source.Instrument()->PutProperty(c.styleId, 2);
        std::string text = Settings(source);
        const auto set = [&text](const std::string& name, const std::string& value) {
            const std::size_t from = text.find("<" + name + ">") + name.size() + 2;
            text.replace(from, text.find("</" + name + ">") - from, value);
        };
        set("PositionMin", "10.000000");
        set("PositionMax", "20.000000");
        set("AutoScaleStyle", "3");

        set("AutoScaleEnabled", "1");
        auto& automatic = AddControl<tsc::CScaledGauge>(kWindow, c.type);
        Recorder(automatic).Clear();
        automatic.LoadValuesXml(text);
        EXPECT_EQ(automatic.m_PositionMin, -50.0) << c.type;
        EXPECT_EQ(automatic.m_PositionMax, 500.0) << c.type;
        EXPECT_EQ(automatic.m_AutoScaleStyle, 3) << c.type;
        EXPECT_EQ(automatic.Instrument()->GetInt(c.styleId), 0) << c.type;
        EXPECT_TRUE(automatic.Instrument()->GetBool(c.autoId)) << c.type;
        const std::vector<int> puts = Recorder(automatic).PutIds();
        ASSERT_GE(puts.size(), 2u);
        EXPECT_EQ(std::vector<int>(puts.end() - 2, puts.end()), (std::vector<int>{c.styleId, c.autoId}));
        const std::string written = Settings(automatic);
        EXPECT_NE(written.find("<PositionMin>-50</PositionMin>"), std::string::npos) << written;
        EXPECT_NE(written.find("<AutoScaleStyle>3</AutoScaleStyle>"), std::string::npos) << written;

        set("AutoScaleEnabled", "0");
        auto& fixed = AddControl<tsc::CScaledGauge>(kWindow, c.type);
        Recorder(fixed).Clear();
        fixed.LoadValuesXml(text);
        EXPECT_EQ(fixed.Instrument()->GetDouble(c.minId), 10.0) << c.type;
        EXPECT_EQ(fixed.Instrument()->GetDouble(c.maxId), 20.0) << c.type;
        EXPECT_EQ(fixed.Instrument()->GetInt(c.styleId), 2) << c.type;
        const std::vector<int> fixedPuts = Recorder(fixed).PutIds();
        EXPECT_EQ(std::vector<int>(fixedPuts.end() - 2, fixedPuts.end()), (std::vector<int>{c.minId, c.maxId}));
    }
}

// A settings document without the property set (a page written by hand)
// still places the scale it names: with auto-scale the scale starts at that
// range and widens from there; a fixed scale stays at it whatever is shown.
// The thermometer and the bar meters keep their scale the same way.
TEST_F(Gauges, AScaleNamedWithoutThePropertySetIsTheScaleShown)
{
    struct ScaleCase {
        int type;
        int minId, maxId;
    };
    const std::string range = "<ProbePoint>3</ProbePoint><PositionMin>-10</PositionMin><PositionMax>30</PositionMax>";
    std::int64_t t = 100;
    for (const ScaleCase& c : {ScaleCase{1, 67, 66}, ScaleCase{21, 49, 48}, ScaleCase{33, 49, 48},
                               ScaleCase{3, 41, 40}, ScaleCase{30, 41, 40}, ScaleCase{31, 41, 40}}) {
        m_app.ReleaseWindowControls(kWindow);
        auto& automatic = AddControl<tsc::CInstrumentControl>(kWindow, c.type);
        automatic.LoadValuesXml("<VALUES>" + range + "</VALUES>");
        EXPECT_EQ(automatic.Instrument()->GetDouble(c.minId), -10.0) << c.type;
        EXPECT_EQ(automatic.Instrument()->GetDouble(c.maxId), 30.0) << c.type;
        const std::string written = Settings(automatic);
        EXPECT_NE(written.find("<PositionMax>30</PositionMax>"), std::string::npos) << written;
        UpdateWith(3, 20, ++t);
        EXPECT_EQ(automatic.Instrument()->GetDouble(c.maxId), 30.0) << c.type;
        UpdateWith(3, 45, ++t);
        EXPECT_EQ(automatic.Instrument()->GetDouble(c.maxId), 45.0) << c.type;

        m_app.ReleaseWindowControls(kWindow);
        auto& fixed = AddControl<tsc::CInstrumentControl>(kWindow, c.type);
        fixed.LoadValuesXml("<VALUES>" + range + "<AutoScaleEnabled>0</AutoScaleEnabled></VALUES>");
        UpdateWith(3, 45, ++t);
        EXPECT_EQ(fixed.Instrument()->GetDouble(c.minId), -10.0) << c.type;
        EXPECT_EQ(fixed.Instrument()->GetDouble(c.maxId), 30.0) << c.type;
        EXPECT_NE(Settings(fixed).find("<AutoScaleEnabled>0</AutoScaleEnabled>"), std::string::npos) << c.type;
    }
}

TEST_F(Gauges, TheLogKindsTakeTheirScaleFromThePropertySetAlone)
{
    for (int type : {20, 32, 27}) {
        auto& gauge = AddControl(kWindow, type);
        Recorder(gauge).Clear();
        gauge.LoadValuesXml("<VALUES><PositionMin>5</PositionMin><AutoScaleEnabled>1</AutoScaleEnabled></VALUES>");
        EXPECT_TRUE(Recorder(gauge).PutIds().empty()) << type;
    }
}

TEST_F(Gauges, OnlyTheHorizontalLinearGaugeCallsItsRepaintMethod)
{
    for (int type : {21, 33, 1, 20, 32, 27}) {
        auto& gauge = AddControl(kWindow, type);
        Recorder(gauge).Clear();
        EXPECT_EQ(gauge.Repaint(), 0);
        const auto& calls = Recorder(gauge).Calls();
        if (type == 21) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].op, CRecordingInstrument::Op::Invoke);
            EXPECT_EQ(calls[0].id, 55);
        } else {
            EXPECT_TRUE(calls.empty()) << type;
        }
    }
}

TEST_F(Gauges, EachGaugeOpensTheDialogOfItsKind)
{
    for (const auto& [type, kind] : {std::pair{21, 0}, {33, 0}, {20, 1}, {32, 1}, {1, 2}, {27, 3}})
        EXPECT_EQ(AddControl<tsc::CGauge>(kWindow, type).DialogKind(), kind) << type;
}

// An auto-scaled gauge widens its scale to a value beyond it and never
// narrows it again; a log gauge keeps its pointer on 0; a digital value is
// shown as 1 or 0 on the angular and linear gauges alike.
TEST_F(Gauges, ShowingValues)
{
    struct ShowCase {
        int type, probe;
        std::vector<int> values;
        int valueId;
        double shown;
        int maxId;
        double maximum;
    };
    const ShowCase cases[] = {
        {21, 3, {150, 120}, 47, 120.0, 48, 150.0}, {33, 3, {150, 120}, 47, 120.0, 48, 150.0},
        {1, 3, {150, 120}, 65, 120.0, 66, 150.0},  {20, 3, {40, 0}, 43, 40.0, 44, 1000.0},
        {32, 3, {40, 0}, 43, 40.0, 44, 1000.0},    {27, 3, {40, 0}, 61, 40.0, 62, 1000.0},
        {1, 1, {7}, 65, 1.0, 66, 100.0},           {21, 1, {7, 0}, 47, 0.0, 48, 100.0},
    };
    std::int64_t t = 100;
    for (const ShowCase& c : cases) {
        m_app.ReleaseWindowControls(kWindow);
        auto& gauge = AddControl(kWindow, c.type, c.probe);
        for (int v : c.values)
            UpdateWith(c.probe, v, ++t);
        EXPECT_EQ(gauge.Instrument()->GetDouble(c.valueId), c.shown) << c.type;
        EXPECT_EQ(gauge.Instrument()->GetDouble(c.maxId), c.maximum) << c.type;
    }
}

}  // namespace
