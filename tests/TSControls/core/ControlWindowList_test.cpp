// The window registry: windows by key, controls by index.

#include "LibraryFixture.h"
#include "PlotModel.h"
#include "Plotter.h"

#include <cstring>

using tsctest::LibraryFixture;

namespace {

// The registry belongs to m_app, so windows attached through Registry() are the same ones that
// UpdateControlValues and FlushProbeData work on.
class WindowRegistry : public LibraryFixture {
protected:
    tsc::CControlWindowList& Registry() { return m_app.Windows(); }
};

TEST_F(WindowRegistry, AttachingAKeyTwiceIsRefusedAndTheFirstFlagsStay)
{
    EXPECT_EQ(Registry().AttachWindow(100, 0x2003), 0);
    // The refused flags lack bit 2. Had they replaced the first ones, the update at time 11 would
    // pass this window over and the gauge would not show 40.
    EXPECT_EQ(Registry().AttachWindow(100, 0x1001), 7);
    AddControl(100, 1, 5);
    Feed(10, {{5, 40}});
    ASSERT_EQ(m_app.AddProbePoint(5, "P", "", 3), 0);
    Feed(11, {{5, 40}});
    EXPECT_EQ(m_app.UpdateControlValues(11), 0);
    auto& gauge = *dynamic_cast<tsc::CInstrumentControl*>(Registry().ControlAt(0, 0));
    EXPECT_EQ(gauge.Instrument()->GetDouble(65), 40.0);
}

// Code 5 stands for an unknown key and 4 for an index out of range. GetControlCount has no code to
// give and answers 0 for an unknown key, the same as for an empty window.
TEST_F(WindowRegistry, UnknownKeysAndBadIndexesAnswerTheirCodes)
{
    ASSERT_EQ(Registry().AttachWindow(1, 0), 0);
    AddControl(1, 2);
    // An unlikely start value shows that the failed calls leave the output untouched.
    int type = -9;
    EXPECT_EQ(Registry().GetControlType(2, 0, &type), 5);
    EXPECT_EQ(Registry().GetControlType(1, -1, &type), 4);
    EXPECT_EQ(Registry().GetControlType(1, 1, &type), 4);
    EXPECT_EQ(type, -9);
    EXPECT_EQ(Registry().GetControlType(1, 0, &type), 0);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(Registry().GetControlCount(2), 0);
    EXPECT_EQ(Registry().DetachWindow(2), 5);
    EXPECT_EQ(Registry().ReleaseWindowControls(2), 5);
    EXPECT_EQ(Registry().RemoveControl(1, 1), 4);
    EXPECT_EQ(Registry().RemoveControl(2, 0), 5);

    char name[32];
    // GetControlName behaves differently from GetControlType on failure: it empties the buffer, so
    // a caller never sees the old text.
    std::strcpy(name, "stale");
    EXPECT_EQ(Registry().GetControlName(1, 3, name, sizeof name), 4);
    EXPECT_STREQ(name, "");
}

// With types 1, 2 and 22 in place, removing index 0 leaves 2 at index 0 and 22 at index 1. An
// index held from before a removal may therefore name another control.
TEST_F(WindowRegistry, RemovingAControlMovesTheLaterOnesDown)
{
    ASSERT_EQ(Registry().AttachWindow(1, 0), 0);
    AddControl(1, 1);
    AddControl(1, 2);
    AddControl(1, 22);
    EXPECT_EQ(Registry().RemoveControl(1, 0), 0);
    int a = 0, b = 0;
    EXPECT_EQ(Registry().GetControlType(1, 0, &a), 0);
    EXPECT_EQ(Registry().GetControlType(1, 1, &b), 0);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 22);
    EXPECT_EQ(Registry().GetControlCount(1), 2);
}

// Releasing empties the window but keeps its key, so the next control gets index 0 without a new
// attach. Detaching removes the key itself, and FindWindow then answers -1.
TEST_F(WindowRegistry, ReleasingKeepsTheWindowForNewControls)
{
    ASSERT_EQ(Registry().AttachWindow(1, 0), 0);
    AddControl(1, 1);
    AddControl(1, 2);
    EXPECT_EQ(Registry().ReleaseWindowControls(1), 0);
    EXPECT_EQ(Registry().GetControlCount(1), 0);
    int index = -1;
    EXPECT_EQ(m_app.AddControlToWindow(1, 5, 0, 0, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Registry().DetachWindow(1), 0);
    EXPECT_EQ(Registry().FindWindow(1), -1);
}

TEST_F(WindowRegistry, SizeAndPlaceChangeOnlyWhatDiffers)
{
    ASSERT_EQ(Registry().AttachWindow(1, 0), 0);
    auto& gauge = AddControl(1, 1);
    gauge.MoveTo(10, 20);
    auto& rec = Recorder(gauge);

    rec.Clear();
    // The place is the one just set and 200 by 200 is the size the gauge already has, so nothing
    // may be put.
    EXPECT_EQ(Registry().SetControlLocationAndSize(1, 0, 10, 20, 200, 200), 0);
    EXPECT_TRUE(rec.PutIds().empty());

    // A new size at the same place: the size properties, and no move.
    EXPECT_EQ(Registry().SetControlLocationAndSize(1, 0, 10, 20, 150, 120), 0);
    EXPECT_EQ(rec.PutIds(), (std::vector<int>{131, 132}));
    int l = 0, t = 0, w = 0, h = 0;
    EXPECT_EQ(Registry().GetControlLocationAndSize(1, 0, &l, &t, &w, &h), 0);
    EXPECT_EQ(std::vector<int>({l, t, w, h}), (std::vector<int>{10, 20, 150, 120}));

    EXPECT_EQ(Registry().SetControlLocationAndSize(1, 0, 30, 40, 150, 120), 0);
    EXPECT_EQ(Registry().GetControlLocationAndSize(1, 0, &l, &t, &w, &h), 0);
    EXPECT_EQ(std::vector<int>({l, t, w, h}), (std::vector<int>{30, 40, 150, 120}));
}

TEST_F(WindowRegistry, OnlyWindowsWithTheUpdateFlagAreUpdated)
{
    ASSERT_EQ(m_app.AddProbePoint(5, "P", "", 3), 0);
    // Bit 2 decides: 0x2003 and 2 contain it and show 33, while 0x1001 and 0x4000 don't and stay
    // at 0.
    const std::pair<std::intptr_t, int> windows[] = {{1, 0x2003}, {2, 0x1001}, {3, 0x4000}, {4, 2}};
    for (const auto& [key, flags] : windows) {
        ASSERT_EQ(Registry().AttachWindow(key, flags), 0);
        AddControl(key, 22, 5);
    }
    Feed(10, {{5, 33}});
    ASSERT_EQ(m_app.UpdateControlValues(10), 0);
    for (std::size_t i = 0; i < 4; ++i) {
        auto& readout = *dynamic_cast<tsc::CInstrumentControl*>(Registry().ControlAt(static_cast<int>(i), 0));
        EXPECT_EQ(readout.Instrument()->GetDouble(2), (windows[i].second & 2) ? 33.0 : 0.0) << windows[i].second;
    }
}

// The flush drops the two points at 45000 but keeps the channel, so the later value can be added
// without creating channel 0 again and is the single point left.
TEST_F(WindowRegistry, FlushClearsTheControlsBufferedData)
{
    ASSERT_EQ(Registry().AttachWindow(1, 0x4000), 0);
    auto& plotter = AddControl<tsc::CPlotter>(1, 7);
    int channel = -1;
    ASSERT_EQ(Registry().AddPlotterChannel(1, 0, &channel, "A"), 0);
    EXPECT_EQ(channel, 0);
    const double ys[] = {1.0, 2.0};
    ASSERT_EQ(Registry().AddDataArray(1, 0, 45000.0, ys, 2), 0);
    EXPECT_EQ(m_app.FlushProbeData(), 0);
    ASSERT_EQ(Registry().AddDataArray(1, 0, 45001.0, ys, 1), 0);
    const tsc::CPlotModel& plot = *tsc::PlotModelOf(*plotter.Plot());
    // Checked with ASSERT because Points(0) below needs the channel to exist.
    ASSERT_EQ(plot.ChannelCount(), 1);
    EXPECT_EQ(plot.Points(0), (std::vector<tsc::PlotPoint>{{45001.0, 1.0}}));
}

}  // namespace
