// The plotter on its plot: creation, the settings document with its
// channel entries, the host's channels and rows, live points, and the
// channel lock under threads.

#include "InstrumentIds.h"
#include "LibraryFixture.h"
#include "PlotModel.h"
#include "Plotter.h"
#include "TSControls.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using tsctest::CRecordingInstrument;
using tsctest::FloatBits;
using tsctest::LibraryFixture;

namespace {

using namespace tsc;
namespace plot = dispid::plot;
using Op = CRecordingInstrument::Op;

// The window of the PlotterTest fixture. The tests that go through the exports attach windows
// under keys of their own.
constexpr std::intptr_t kPlotterWindow = 0x7100;

// A plotter keeps two counts that need not agree. The channel entries, counted by GetChannelCount,
// bind channels to probe points; the plot's own channels are counted by PlotChannelCount. Many
// tests below turn on the difference.
class PlotterTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_EQ(m_app.Windows().AttachWindow(kPlotterWindow, 0x2003), 0);
    }
    CPlotter& NewPlotter() { return AddControl<CPlotter>(kPlotterWindow, 7); }
    // Gives the live model, not a copy, so a reference kept by a test shows points added later. It
    // dereferences the plot without a check; the plot exists only after Create.
    static const CPlotModel& Model(CPlotter& p) { return *PlotModelOf(*p.Plot()); }
    static CInstrumentObject& Object(CPlotter& p, int id, int index = 0) { return *p.Plot()->GetObject(id, index); }
    // The plotter's settings document.
    static std::string Settings(CPlotter& p)
    {
        // The length is asked for first and sizes the buffer that the second call fills.
        int length = 0;
        p.GetLengthOfXmlString(&length);
        std::string text(static_cast<std::size_t>(length), '\0');
        p.GetXmlSettingsString(text.data(), length);
        // Going through c_str ends the text at the first zero byte, so unused zeros at the end of
        // the buffer do not reach the comparisons.
        return text.c_str();
    }
    // A Control element whose settings document is values (escaped here).
    static std::string Control(std::string values)
    {
        // The search goes on from the replaced place. "&lt;" and "&gt;" hold no angle bracket
        // themselves, so the loop moves forward and ends. The place 5, 6 and the size 300 by 200
        // are fixed; a plotter whose document is to come back equal needs the same size.
        for (std::size_t at = 0; (at = values.find_first_of("<>", at)) != std::string::npos;)
            values.replace(at, 1, values[at] == '<' ? "&lt;" : "&gt;");
        return "<Control><X>5</X><Y>6</Y><WIDTH>300</WIDTH><HEIGHT>200</HEIGHT><Settings>" + values +
               "</Settings></Control>";
    }
    std::vector<int> Entries(CPlotter& p)
    {
        std::vector<int> probes;
        for (int i = 0; i < p.GetChannelCount(); ++i)
            probes.push_back(p.GetChannelProbePoint(i));
        return probes;
    }
};

TEST_F(PlotterTest, CreationPutsItsDefaultsInOrder)
{
    CPlotter& p = NewPlotter();
    using Call = CRecordingInstrument::Call;
    // The window takes its size from what the plotter puts.
    const std::vector<Call>& calls = Recorder(p).Calls();
    // An entry is the kind of call, the id, the value and, for an object put, the object it goes
    // to. The order counts, and Setting133 is put twice. The X span 1.0 / 1440.0 is one minute as
    // a part of a day.
    const std::vector<Call> expected{
        {Op::Put, plot::BackColor, 0xC8B4B4},
        {Op::Put, plot::TitleText, std::string("Untitled Plotter")},
        {Op::ObjectPut, plot::axis::Min, 0.0, plot::XAxis},
        {Op::ObjectPut, plot::axis::Span, 1.0 / 1440.0, plot::XAxis},
        {Op::ObjectPut, plot::axis::Setting24, 3, plot::XAxis},
        {Op::ObjectPut, plot::axis::LabelFormat, std::string("hh:nn:ss"), plot::XAxis},
        {Op::ObjectPut, plot::axis::Min, 0.0, plot::YAxis},
        {Op::ObjectPut, plot::axis::Span, 100.0, plot::YAxis},
        {Op::ObjectPut, plot::legend::Setting30, false, plot::Legend},
        {Op::ObjectPut, plot::Object95Setting, false, plot::Object95},
        {Op::ObjectPut, plot::axis::Setting51, false, plot::XAxis},
        {Op::ObjectPut, plot::axis::Setting51, false, plot::YAxis},
        {Op::ObjectPut, plot::Object5Setting, false, plot::Object5},
        {Op::Put, plot::Setting68, false},
        {Op::Invoke, plot::Prepare, {}},
        {Op::Put, plot::Setting45, true},
        {Op::Put, plot::Setting44, 0},
        {Op::Put, plot::Setting133, true},
        {Op::Put, plot::Height, 300},
        {Op::Put, plot::Width, 400},
        {Op::Put, plot::Setting42, 30},
        {Op::Put, plot::Setting132, true},
        {Op::Put, plot::Setting133, true},
    };
    // Fatal, because the loop indexes calls up to the expected count.
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].op, expected[i].op) << i;
        EXPECT_EQ(calls[i].id, expected[i].id) << i;
        EXPECT_EQ(calls[i].value, expected[i].value) << i;
        EXPECT_EQ(calls[i].object, expected[i].object) << i;
    }
    // Value 1 and unit 1 say one minute, which matches the span put on the X axis: 60 / 86400 is 1
    // / 1440.
    EXPECT_EQ(p.m_XAxisValue, 1);
    EXPECT_EQ(p.m_XAxisUnits, 1);
    EXPECT_EQ(p.GetWidth(), 400);
    EXPECT_EQ(p.GetHeight(), 300);
    EXPECT_EQ(p.GetChannelCount(), 0);
    EXPECT_EQ(p.PlotChannelCount(), 0);
    int flag = 0;
    EXPECT_EQ(p.IsTrendControl(&flag), 0);
    EXPECT_EQ(flag, 1);
}

TEST_F(PlotterTest, TheSettingsDocumentCarriesTheEntriesAndTheSpan)
{
    CPlotter& p = NewPlotter();
    EXPECT_NE(Settings(p).find("<ProbePoints/>"), std::string::npos) << Settings(p);
    for (int probe : {101, 105}) {
        // The two calls belong together: the first adds a channel to the plot, the second the
        // entry that binds a probe point to it. The tests make both to keep the lists in step.
        ASSERT_GE(p.AddPlotChannel(), 0);
        p.AppendChannelEntry(probe);
    }
    // The window's size goes into the property set too, as the page keeps it.
    ASSERT_EQ(p.SetSize(300, 200), 0);
    const std::string text = Settings(p);
    // A find result of 0 means that the document begins with exactly this text, line ends
    // included. What follows the opening ExtendedSettings tag is the instrument's own and is left
    // open here.
    EXPECT_EQ(text.find("<VALUES>\r\n<ProbePoints>101,105</ProbePoints>\r\n<ThresholdValue>0</ThresholdValue>"
                        "\r\n<XAxisValue>1</XAxisValue>\r\n<XAxisUnits>1</XAxisUnits>\r\n<ExtendedSettings>"),
              0u)
        << text;
    // The plotter writes the list ProbePoints in place of the single probe point and its name that
    // other controls write.
    EXPECT_EQ(text.find("<ProbePoint>"), std::string::npos);
    EXPECT_EQ(text.find("ProbePointName"), std::string::npos);

    // Read into a new plotter: the same document, channels and all.
    CPlotter& q = NewPlotter();
    // The document has to be escaped by Control first, because it is text inside the Settings
    // element.
    ASSERT_EQ(q.LoadFromSettings(Control(text).c_str()), 0);
    EXPECT_EQ(Entries(q), (std::vector<int>{101, 105}));
    EXPECT_EQ(q.PlotChannelCount(), 2);
    EXPECT_EQ(q.GetLeft(), 5);
    EXPECT_EQ(q.GetWidth(), 300);
    EXPECT_EQ(q.Plot()->GetInt(plot::Width), 300);
    EXPECT_EQ(q.Plot()->GetInt(plot::Height), 200);
    // Equality of the whole text covers the property set too, and with it the plot's channels and
    // size.
    EXPECT_EQ(Settings(q), text);
}

TEST_F(PlotterTest, ProbePointsAreReadPieceByPieceAndExtendedToThePlotsChannels)
{
    // The source gets three plot channels and no entries, so the property set taken from it brings
    // channels while the entries come from the case alone.
    const std::string threeChannels = [&] {
        CPlotter& source = NewPlotter();
        for (int i = 0; i < 3; ++i)
            source.AddPlotChannel();
        return Settings(source);
    }();
    // Runs from the opening tag to the end of the document, so it already holds the closing VALUES
    // tag. That is why the cases without it add the tag themselves.
    const std::string set = threeChannels.substr(threeChannels.find("<ExtendedSettings>"));
    struct Case {
        const char* probePoints;
        bool withThreeChannels;
        std::vector<int> entries;
    };
    // An empty piece or one that is no number counts as probe point 0, so "7,x9" gives 7 and 0,
    // and a lone comma gives two zeros. With three channels in the set, "101" is filled up with
    // zeros to three entries, while "1,2,3,4" keeps its fourth. An empty list without channels
    // stays empty.
    const Case cases[] = {
        {"101,,105", false, {101, 0, 105}},
        {"", false, {}},
        {",", false, {0, 0}},
        {"7,x9", false, {7, 0}},
        {"101", true, {101, 0, 0}},
        {"1,2,3,4", true, {1, 2, 3, 4}},
        {"", true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        CPlotter& p = NewPlotter();
        // The element name is written in small letters on purpose of the case: it has to be found
        // whatever its letter case.
        const std::string values = std::string("<VALUES><probepoints>") + c.probePoints + "</probepoints>" +
                                   (c.withThreeChannels ? set : std::string("</VALUES>"));
        ASSERT_EQ(p.LoadFromSettings(Control(values).c_str()), 0);
        EXPECT_EQ(Entries(p), c.entries) << c.probePoints << " " << c.withThreeChannels;
    }
    // The extension belongs to the Control element: the document alone is
    // read as it is.
    CPlotter& p = NewPlotter();
    p.LoadValuesXml("<VALUES><ProbePoints>101</ProbePoints>" + set);
    EXPECT_EQ(Entries(p), (std::vector<int>{101}));
    // A Control element without a document still extends; a text without a
    // Control element changes nothing.
    CPlotter& host = NewPlotter();
    // A null channel pointer is accepted. The call adds a plot channel but no entry, which leaves
    // one entry for the Control element to fill in below.
    host.AddPlotterChannel(nullptr, "Host");
    host.LoadFromSettings("<Nothing/>");
    EXPECT_TRUE(Entries(host).empty());
    host.LoadFromSettings("<Control><Settings>no document</Settings></Control>");
    EXPECT_EQ(Entries(host), (std::vector<int>{0}));
}

TEST_F(PlotterTest, NumbersAndTheSpanAreReadAsTheyAreWritten)
{
    CPlotter& p = NewPlotter();
    p.LoadValuesXml("<VALUES><ThresholdValue>2.5</ThresholdValue><XAxisValue>2</XAxisValue>"
                    "<XAxisUnits>7</XAxisUnits><ProbePoint>9</ProbePoint></VALUES>");
    EXPECT_EQ(p.m_ThresholdValue, 2.5);
    EXPECT_EQ(p.m_XAxisValue, 2);
    EXPECT_EQ(p.m_XAxisUnits, 7);
    // Starts at -1, so the 0 is known to be written by the call. The document's ProbePoint of 9 is
    // not taken over.
    int probe = -1;
    p.GetProbePoint(&probe);
    EXPECT_EQ(probe, 0);
    // The axis span comes back with the property set, not from the value
    // and unit.
    EXPECT_EQ(Object(p, plot::XAxis).GetDouble(plot::axis::Span), 1.0 / 1440.0);
    // Texts that are no number overwrite the earlier 2.5 and 2 with zero; the old values are not
    // kept.
    p.LoadValuesXml("<VALUES><ThresholdValue>none</ThresholdValue><XAxisValue>x</XAxisValue></VALUES>");
    EXPECT_EQ(p.m_ThresholdValue, 0.0);
    EXPECT_EQ(p.m_XAxisValue, 0);
}

// A plot whose saved property set holds "<None>", as the outside instrument
// writes it for a property without a value.
class NoneWritingPlot : public CRecordingInstrument {
public:
    using CRecordingInstrument::CRecordingInstrument;
    int Invoke(int dispId, const std::vector<InstrumentValue>& args) override
    {
        // Replaces the save alone; other calls are recorded as usual, so creation runs as it does
        // for a plain recording plot.
        if (dispId != plot::Save)
            return CRecordingInstrument::Invoke(dispId, args);
        // The first argument is the path of the file to write. The stream is a temporary that
        // closes at the end of the statement, so the file is complete when Invoke returns.
        std::ofstream(std::get<std::string>(args.at(0)), std::ios::binary) << "set <None> and <None>";
        return 0;
    }
};

TEST_F(PlotterTest, NoneIsCarriedAsHashNoneAndBack)
{
    // The creator is asked when a plotter is created, so it must be set before NewPlotter. Kinds
    // other than the plot get the plain recorder.
    SetInstrumentCreator([](const InstrumentKind& kind) -> std::unique_ptr<CInstrument> {
        if (std::string(kind.name) == "CiPlotX")
            return std::make_unique<NoneWritingPlot>(kind);
        return std::make_unique<CRecordingInstrument>(kind);
    });
    CPlotter& writer = NewPlotter();
    EXPECT_NE(Settings(writer).find("<ExtendedSettings>set #None# and #None#</ExtendedSettings>"), std::string::npos);
    char buffer[64] = {};
    int size = 0;
    ASSERT_EQ(m_app.Windows().GetExtendedSettingsStringSize(kPlotterWindow, 0, &size), 0);
    // The text has 21 characters, and the size counts the terminating zero as well.
    EXPECT_EQ(size, 22);
    ASSERT_EQ(m_app.Windows().GetExtendedSettingsString(kPlotterWindow, 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "set #None# and #None#");
    // Cut short, the text keeps what fits; a cut "<None>" is not one.
    ASSERT_EQ(m_app.Windows().GetExtendedSettingsString(kPlotterWindow, 0, buffer, 8), 0);
    // Eight bytes hold seven characters and the zero. The text is cut before the replacement, so
    // the piece "<No" is no longer the whole mark and stays as it is.
    EXPECT_STREQ(buffer, "set <No");
    SetInstrumentCreator([](const InstrumentKind& kind) { return std::make_unique<CRecordingInstrument>(kind); });

    // Read back, "#None#" is "<None>" again, even where the set had it itself.
    CPlotter& reader = NewPlotter();
    // The set of a fresh instrument of the same kind, with one more line for the title. That line
    // holds "#None#" literally, which shows that reading does not ask where the mark came from.
    const std::string set = CInstrument(reader.Plot()->Kind()).SavePropertySet() + "56 s #None#\n";
    reader.LoadValuesXml("<VALUES><ExtendedSettings>" + set + "</ExtendedSettings></VALUES>");
    EXPECT_EQ(reader.Plot()->GetText(plot::TitleText), "<None>");
}

TEST_F(PlotterTest, HostChannelsAndRows)
{
    CPlotter& p = NewPlotter();
    // Drops the creation calls, so the steps below are those of AddPlotterChannel alone.
    Recorder(p).Clear();
    int channel = -1;
    ASSERT_EQ(p.AddPlotterChannel(&channel, "Inlet"), 0);
    EXPECT_EQ(channel, 0);
    std::vector<std::pair<int, int>> steps;  // (object, id) of each put or call
    for (const auto& c : Recorder(p).Calls())
        if (c.op != Op::Get)
            steps.emplace_back(c.object, c.id);
    // Object 0 stands for the plot itself. The channel has to be added before its properties are
    // put, since those puts go to the new channel object.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, dispid::Enabled},
                                                        {0, plot::AddChannel},
                                                        {plot::Channel, plot::channel::HostAdded},
                                                        {plot::Channel, plot::channel::Name},
                                                        {plot::Channel, plot::channel::Title}}));
    EXPECT_EQ(Object(p, plot::Channel).GetText(plot::channel::Title), "Inlet");
    ASSERT_EQ(p.AddPlotterChannel(&channel, "Outlet"), 0);
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(p.GetChannelCount(), 0);
    // Host channels have no entry, so index 1 lies past the list. The answer is 0 and not a
    // failure.
    EXPECT_EQ(p.GetChannelProbePoint(1), 0);

    // Three values for a plot of two channels: the 99.0 is dropped. The next row gives one value,
    // so the second channel gets no point at that time. A null row answers 0 and adds nothing,
    // even with a count of 2.
    const double row[] = {1.5, 2.5, 99.0};
    EXPECT_EQ(p.AddDataArray(45000.0, row, 3), 0);
    EXPECT_EQ(p.AddDataArray(45000.1, row, 1), 0);
    EXPECT_EQ(p.AddDataArray(45000.2, nullptr, 2), 0);
    EXPECT_EQ(Model(p).Points(0), (std::vector<PlotPoint>{{45000.0, 1.5}, {45000.1, 1.5}}));
    EXPECT_EQ(Model(p).Points(1), (std::vector<PlotPoint>{{45000.0, 2.5}}));
    EXPECT_EQ(p.SetFilename("/data/boiler.csv"), 0);
    EXPECT_EQ(p.Plot()->GetText(plot::TitleText), "/data/boiler.csv");

    // A flush clears the points and keeps the channels.
    EXPECT_EQ(m_app.FlushProbeData(), 0);
    EXPECT_EQ(p.PlotChannelCount(), 2);
    EXPECT_TRUE(Model(p).Points(0).empty());
}

// A plot that refuses rows and channels.
class RefusingPlot : public CRecordingInstrument {
public:
    using CRecordingInstrument::CRecordingInstrument;
    int Invoke(int dispId, const std::vector<InstrumentValue>& args) override
    {
        // Rows and channels throw here while the rest goes to the recorder, so the plotter itself
        // can still be created.
        if (dispId == plot::AddDataArray || dispId == plot::AddChannel)
            throw std::runtime_error("refused");
        return CRecordingInstrument::Invoke(dispId, args);
    }
};

TEST_F(PlotterTest, APlotThatRefusesAnswersMinusOneAndTheLockIsFreeAfter)
{
    SetInstrumentCreator([](const InstrumentKind& kind) { return std::make_unique<RefusingPlot>(kind); });
    CPlotter& p = NewPlotter();
    // Put back at once; p keeps the refusing plot it was created with.
    SetInstrumentCreator([](const InstrumentKind& kind) { return std::make_unique<CRecordingInstrument>(kind); });
    const double row[] = {1.0};
    EXPECT_EQ(p.AddDataArray(1.0, row, 1), -1);
    int channel = 77;
    EXPECT_EQ(p.AddPlotterChannel(&channel, "A"), -1);
    // On failure the caller's variable is left untouched: it still holds 77.
    EXPECT_EQ(channel, 77);
    EXPECT_EQ(p.AddPlotChannel(), -1);
    EXPECT_EQ(p.GetChannelCount(), 0);  // the lock was given back

    // Before Create there is no plot at all.
    auto bare = m_app.CreateControlByType(7);
    // With no plot, a flush and a title answer 0 because there is nothing to do, while a row or a
    // channel that cannot be added answers -1.
    EXPECT_EQ(bare->FlushProbeData(), 0);
    EXPECT_EQ(bare->AddDataArray(1.0, row, 1), -1);
    EXPECT_EQ(bare->AddPlotterChannel(&channel, "A"), -1);
    EXPECT_EQ(bare->SetFilename("x"), 0);
}

TEST_F(PlotterTest, LivePointsGoOnlyToChannelsWithEntries)
{
    ASSERT_EQ(m_app.AddProbePoint(2, "Float", "C", 2), 0);
    ASSERT_EQ(m_app.AddProbePoint(4, "Switch", "", 0), 0);
    ASSERT_EQ(m_app.AddProbePoint(6, "Count", "", 3), 0);
    CPlotter& p = NewPlotter();
    // Probe point 8 is not registered, so its channel is expected to stay empty.
    for (int probe : {2, 4, 6, 8}) {
        ASSERT_GE(p.AddPlotChannel(), 0);
        p.AppendChannelEntry(probe);
    }
    int host = -1;
    p.AddPlotterChannel(&host, "Host");
    // An entry past the plot's channels gives no point and no failure.
    CPlotter& short_ = NewPlotter();
    short_.AddPlotChannel();
    short_.AppendChannelEntry(2);
    short_.AppendChannelEntry(2);
    // The values are raw 32-bit numbers: the float goes in as its bits. The 5 for probe point 4,
    // of data type 0, is plotted as 1.0, and the -42 for type 3 as a signed whole number.
    Feed(86400 * 2, {{2, FloatBits(-1.25f)}, {4, 5}, {6, -42}, {0, 1}});
    Feed(86400 * 2 + 60, {{4, 0}});
    // Both scans are already there, and each update takes the one of its own time. The second
    // holds probe point 4 alone, so the other channels get no point at t1.
    ASSERT_EQ(m_app.UpdateControlValues(86400 * 2), 0);
    ASSERT_EQ(m_app.UpdateControlValues(86400 * 2 + 60), 0);
    // X is in days counted so that 1 January 1970 is 25569. Two days of 86400 seconds later gives
    // 25571, and one minute adds 60 / 86400.
    const double t0 = 25571.0, t1 = 25571.0 + 60.0 / 86400.0;
    EXPECT_EQ(Model(p).Points(0), (std::vector<PlotPoint>{{t0, -1.25}}));
    EXPECT_EQ(Model(p).Points(1), (std::vector<PlotPoint>{{t0, 1.0}, {t1, 0.0}}));
    EXPECT_EQ(Model(p).Points(2), (std::vector<PlotPoint>{{t0, -42.0}}));
    EXPECT_TRUE(Model(p).Points(3).empty());
    EXPECT_TRUE(Model(p).Points(host).empty());
    // Two entries are bound to probe point 2 but the plot has one channel, so one point arrives.
    EXPECT_EQ(Model(short_).Points(0).size(), 1u);
    EXPECT_EQ(short_.PlotChannelCount(), 1);
    // A scan time with no scan sets the X all the same and adds nothing.
    ASSERT_EQ(m_app.UpdateControlValues(86400 * 3), 0);
    // Three days after 25569, though no scan was fed for that time.
    EXPECT_EQ(p.CurrentX(), 25572.0);
    EXPECT_EQ(Model(p).Points(0).size(), 1u);
}

TEST(PlotterSpan, ValueTimesUnitInDaysWithinThirtyTwoBitsOfSeconds)
{
    struct Case {
        int value, unit;
        double days;
    };
    // Units 0 to 3 are seconds, minutes, hours and days. Value 2 with unit 2 is 7200 seconds, or
    // 7200 / 86400 of a day. An unknown unit such as 7 gives 0.
    for (const Case& c : {Case{2, 2, 7200.0 / 86400.0}, Case{1, 1, 1.0 / 1440.0}, Case{90, 0, 90.0 / 86400.0},
                          Case{3, 3, 3.0}, Case{1, 7, 0.0}})
        EXPECT_DOUBLE_EQ(CPlotter::SpanInDays(c.value, c.unit), c.days) << c.value << " " << c.unit;
    // The largest value whose seconds still fit in 32 unsigned bits: 71582788 minutes are
    // 4294967280 seconds, and one minute more would pass 4294967295. For seconds the int itself
    // sets the limit, 2147483647.
    const int most[] = {2147483647, 71582788, 1193046, 49710};
    for (int unit = 0; unit < 4; ++unit) {
        EXPECT_EQ(CPlotter::MaxSpanValue(unit), most[unit]) << unit;
        // Both factors are widened first, because the product does not fit in an int.
        EXPECT_LE(static_cast<unsigned long long>(most[unit]) * static_cast<unsigned long long>(CPlotter::kUnitSeconds[unit]),
                  4294967295ull);
    }
    EXPECT_EQ(CPlotter::MaxSpanValue(4), 0);
}

// The channel lock under a host feeding rows, the value update adding live
// points, the dialog's channel steps and the drawing's view, on four threads.
TEST_F(PlotterTest, TheChannelLockKeepsThreadsApart)
{
    // Cleared before the plotter is made, since the creator in place at that moment decides which
    // instrument it gets.
    SetInstrumentCreator(nullptr);
    CPlotter& p = NewPlotter();
    // Four channels with entries that stay for the whole run. The dialog thread works on a fifth,
    // so these four keep their indexes.
    for (int i = 0; i < 4; ++i) {
        p.AddPlotChannel();
        p.AppendChannelEntry(0);
    }
    const CPlotModel& model = Model(p);
    std::thread rows([&] {
        const double values[] = {1, 2, 3, 4};
        for (int i = 0; i < 2000; ++i)
            p.AddDataArray(i, values, 4);
    });
    std::thread live([&] {
        for (int i = 0; i < 2000; ++i) {
            p.SetCurrentX(i + 0.5);
            // The count can be out of date by the time the point is added, as the dialog thread
            // may have deleted the fifth channel in between. AddPlotPoint has to bear an index
            // that is gone.
            for (int c = 0; c < p.GetChannelCount(); ++c)
                p.AddPlotPoint(c, c);
        }
    });
    std::thread dialog([&] {
        for (int i = 0; i < 200; ++i) {
            // No other thread adds channels, so the new one comes last. Deleting it removes the
            // plot channel and its entry together, which brings both counts back to 4.
            const int added = p.AddPlotChannel();
            p.AppendChannelEntry(7);
            p.DeleteChannel(added);
        }
    });
    std::thread view([&] {
        // A view taken while the dialog's channel exists may show five traces, so four is the
        // lower bound.
        for (int i = 0; i < 200; ++i)
            EXPECT_GE(model.View(100).traces.size(), 4u);
    });
    // The threads hold references to locals of this test, and the exact counts below are settled
    // only once they have ended.
    rows.join();
    live.join();
    dialog.join();
    view.join();
    EXPECT_EQ(p.GetChannelCount(), 4);
    EXPECT_EQ(p.PlotChannelCount(), 4);
    // Channel 0 gets one point from each of the 2000 rows and one from each of the 2000 live
    // steps. A lost update would make it fewer.
    EXPECT_EQ(model.Points(0).size(), 4000u);
}

// The data-file plotter as Dravex drives it, through the library's exports:
// a window that takes no scans, one plotter, its title, its channels and rows.
TEST(PlotterExports, TheDataFilePlotterTakesChannelsAndRowsFromTheHost)
{
    const intptr_t key = 0x7300;
    ASSERT_EQ(TSC_AttachWindow(key, 0x4000), 0);
    int index = -1;
    // The index answered here names the control in the calls that follow, together with the
    // window's key.
    ASSERT_EQ(TSC_AddControlToWindow(key, 7, 0, 0, &index), 0);
    ASSERT_EQ(TSC_SetFilename(key, index, "/home/u/session.csv"), 0);
    for (int c = 0; c < 3; ++c) {
        int channel = -1;
        const std::string name = "Column " + std::to_string(c + 1);
        ASSERT_EQ(TSC_AddPlotterChannel(key, index, &channel, name.c_str()), 0);
        EXPECT_EQ(channel, c);
    }
    for (int r = 0; r < 100; ++r) {
        const double values[] = {static_cast<double>(r), r * 2.0, r * 3.0};
        ASSERT_EQ(TSC_AddDataArray(key, index, 45000.0 + r / 1440.0, values, 3), 0);
    }
    // No control has this index; the export answers 4, unlike the -1 a plotter gives when it fails
    // itself.
    EXPECT_EQ(TSC_AddDataArray(key, index + 1, 1.0, nullptr, 0), 4);

    // Reaches past the exports to the control object to look at its plot. The cast to a reference
    // throws if the control is of another class.
    auto& plotter = dynamic_cast<CPlotter&>(
        *CControlsApp::Instance().Windows().ControlAt(CControlsApp::Instance().Windows().FindWindow(key), index));
    const CPlotModel& model = *PlotModelOf(*plotter.Plot());
    EXPECT_EQ(plotter.Plot()->GetText(plot::TitleText), "/home/u/session.csv");
    // The title is a text, not a path: in the Windows code page it is taken
    // as such.
    ASSERT_EQ(TSC_SetFilename(key, index, "/home/u/K\xFChlhalle.csv"), 0);
    // The single byte FC is the u with two dots in the Windows code page and comes out as the two
    // UTF-8 bytes C3 BC. The text already in UTF-8 below must come out unchanged and not be
    // converted twice.
    EXPECT_EQ(plotter.Plot()->GetText(plot::TitleText), "/home/u/K\xC3\xBChlhalle.csv");
    ASSERT_EQ(TSC_SetFilename(key, index, "/home/u/K\xC3\xBChlhalle.csv"), 0);
    EXPECT_EQ(plotter.Plot()->GetText(plot::TitleText), "/home/u/K\xC3\xBChlhalle.csv");
    EXPECT_EQ(model.Points(2).size(), 100u);
    // The last row has r = 99, so the third column holds 99 * 3 = 297.
    EXPECT_EQ(model.Points(2).back(), (PlotPoint{45000.0 + 99 / 1440.0, 297.0}));
    EXPECT_EQ(TSC_FlushProbeData(), 0);
    EXPECT_TRUE(model.Points(2).empty());
    // The exports work on one shared instance, so the window is taken away again for the tests
    // that follow. plotter and model must not be used after this.
    EXPECT_EQ(TSC_DetachWindow(key), 0);
}

// A live page's plotter through the exports: channels bound by its
// settings take points from the scans; one the host adds takes none.
TEST(PlotterExports, ChannelsTheHostAddsGetNoLivePoints)
{
    const intptr_t key = 0x7600;
    ASSERT_EQ(TSC_AttachWindow(key, 0x2003), 0);
    ASSERT_EQ(TSC_AddProbePoint(41, "Flow", "", 2, 0), 0);
    // The added line gives the property set a channel. It takes index 0 and is bound to probe
    // point 41 by the list in the document, which is why the host's channel below is expected at
    // 1.
    const std::string set = CInstrument(*FindInstrumentKind("CiPlotX")).SavePropertySet() + "500.0.3 s Flow\n";
    const std::string control = "<Control><Settings>&lt;VALUES&gt;&lt;ProbePoints&gt;41&lt;/ProbePoints&gt;"
                                "&lt;ExtendedSettings&gt;" + set + "&lt;/ExtendedSettings&gt;&lt;/VALUES&gt;</Settings></Control>";
    int index = -1;
    ASSERT_EQ(TSC_AddControlFromSettings(key, 7, control.c_str(), &index), 0);
    int host = -1;
    ASSERT_EQ(TSC_AddPlotterChannel(key, index, &host, "Host"), 0);
    ASSERT_EQ(host, 1);
    for (int i = 0; i < 3; ++i) {
        // A scan is opened, filled and closed before the update asks for the same time.
        ASSERT_EQ(TSC_StartOfProbeData(0, 86400 + i, 1), 0);
        ASSERT_EQ(TSC_AddProbeData(41, FloatBits(2.5f)), 0);
        ASSERT_EQ(TSC_EndOfProbeData(0), 0);
        ASSERT_EQ(TSC_UpdateControlValues(86400 + i), 0);
    }
    auto& plotter = dynamic_cast<CPlotter&>(
        *CControlsApp::Instance().Windows().ControlAt(CControlsApp::Instance().Windows().FindWindow(key), index));
    const CPlotModel& model = *PlotModelOf(*plotter.Plot());
    EXPECT_EQ(model.Points(0).size(), 3u);
    // 86400 seconds are one day after 25569.
    EXPECT_EQ(model.Points(0).front(), (PlotPoint{25570.0, 2.5}));
    EXPECT_TRUE(model.Points(1).empty());
    EXPECT_EQ(TSC_DetachWindow(key), 0);
    // The registrations and the scans are kept in the shared instance, not in the window, so
    // detaching is not enough to leave it empty for later tests.
    EXPECT_EQ(TSC_RemoveAllProbePoints(), 0);
    EXPECT_EQ(TSC_FlushProbeData(), 0);
}

}  // namespace
