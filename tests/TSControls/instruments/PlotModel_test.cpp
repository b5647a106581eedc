// The plot instrument: objects by reference, channel and data methods, the
// property set with its objects, and the thinning of what is in view.

#include "Instrument.h"
#include "InstrumentIds.h"
#include "InstrumentObject.h"
#include "PlotModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tsc;
namespace plot = dispid::plot;

// Drives a plot through the same instrument calls as the other kinds and then looks into the model
// behind it. Axes, legend and channels are objects fetched by id and index; a put or a point given
// to one of them reaches the plot's change listener under the object's id. Points enter through
// channel methods or as rows on the plot, stay in x order, and come out again either whole or
// thinned to a number of columns by View. The property set carries the objects with their settings
// but leaves the points behind.
const InstrumentKind& PlotKind()
{
    return *FindInstrumentKind("CiPlotX");
}

// Looks the channel up by its present index on each call, so after a removal the same index gives
// the channel that moved into the gap.
CInstrumentObject& Channel(CInstrument& p, int i)
{
    CInstrumentObject* c = p.GetObject(plot::Channel, i);
    EXPECT_NE(c, nullptr) << i;
    return *c;
}

// Gives read access to the points and the view. The instrument has to be a plot, since the other
// kinds have no model behind them.
const CPlotModel& Model(const CInstrument& p)
{
    return *PlotModelOf(p);
}

// A plot with n channels.
struct Plot {
    // AddChannel answers the index of the new channel, so the answers run 0, 1, 2 and so on. The
    // instrument is a member and therefore complete before this body runs.
    explicit Plot(int channels = 0)
    {
        for (int i = 0; i < channels; ++i)
            EXPECT_EQ(instrument.Invoke(plot::AddChannel, {}), i);
    }
    CInstrument instrument{PlotKind()};
};

TEST(PlotModel, AnswersItsObjectsByIdAndIndex)
{
    Plot p(2);
    for (int id : {plot::XAxis, plot::YAxis, plot::Object5, plot::Legend, plot::Object95}) {
        CInstrumentObject* o = p.instrument.GetObject(id, 0);
        ASSERT_NE(o, nullptr) << id;
        EXPECT_EQ(o->DispId(), id);
        // There is one object for each of these ids, so index 0 is the only one that answers.
        EXPECT_EQ(p.instrument.GetObject(id, 1), nullptr) << id;
    }
    EXPECT_EQ(p.instrument.GetObject(3, 0), nullptr);
    EXPECT_EQ(p.instrument.GetObject(plot::Channel, 2), nullptr);
    EXPECT_EQ(p.instrument.GetObject(plot::Channel, -1), nullptr);
    EXPECT_EQ(p.instrument.GetInt(plot::ChannelCount), 2);
    EXPECT_EQ(Channel(p.instrument, 1).Index(), 1);
    // Titles count from 1 while indexes count from 0.
    EXPECT_EQ(Channel(p.instrument, 1).GetText(plot::channel::Title), "Channel 2");
    EXPECT_NE(Channel(p.instrument, 0).GetInt(plot::channel::Color), Channel(p.instrument, 1).GetInt(plot::channel::Color));
}

TEST(PlotModel, TheOtherKindsHaveNoObjectsAndKeepTheirMethods)
{
    CInstrument gauge(*FindInstrumentKind("CiAngularGaugeX"));
    EXPECT_EQ(gauge.Model(), nullptr);
    EXPECT_EQ(gauge.GetObject(plot::XAxis, 0), nullptr);
    // To a gauge the number is an ordinary method id: the call is recorded and answers 0, and no
    // channel count comes into being.
    EXPECT_EQ(gauge.Invoke(plot::AddChannel, {7}), 0);
    ASSERT_NE(gauge.LastCall(plot::AddChannel), nullptr);
    EXPECT_EQ(gauge.GetProperty(plot::ChannelCount).index(), 0u);
    // A property set with object lines is not one of the gauge's.
    const std::string set = gauge.SavePropertySet() + "1.0.5 d 2\n";
    EXPECT_FALSE(gauge.LoadPropertySet(set));
}

TEST(PlotModel, AnObjectsPutReachesTheChangeListenerWithTheObjectsId)
{
    Plot p(1);
    std::vector<int> changes;
    p.instrument.SetChangeListener([&](int id) { changes.push_back(id); });
    p.instrument.GetObject(plot::YAxis, 0)->PutProperty(plot::axis::Span, 50.0);
    Channel(p.instrument, 0).Invoke(plot::channel::AddPoint, {1.0, 2.0});
    p.instrument.Invoke(plot::ClearData, {});
    // The listener gets the id of the object and not that of the property inside it. For a channel
    // it is the id shared by all channels, without the index.
    EXPECT_EQ(changes, (std::vector<int>{plot::YAxis, plot::Channel, plot::ClearData}));
}

TEST(PlotModel, RemovingAChannelRenumbersTheOnesAfterIt)
{
    Plot p(3);
    // Only the last channel gets a point, so that the point can be followed when the channel
    // moves.
    Channel(p.instrument, 2).Invoke(plot::channel::AddPoint, {1.0, 9.0});
    EXPECT_EQ(p.instrument.Invoke(plot::RemoveChannel, {1}), 0);
    EXPECT_EQ(p.instrument.GetInt(plot::ChannelCount), 2);
    // Removing index 1 of three leaves "Channel 1" and "Channel 3". The latter now has index 1 but
    // keeps its title and its points, so a title is no guide to the index.
    EXPECT_EQ(Channel(p.instrument, 1).GetText(plot::channel::Title), "Channel 3");
    EXPECT_EQ(Channel(p.instrument, 1).Index(), 1);
    EXPECT_EQ(Model(p.instrument).Points(1), (std::vector<PlotPoint>{{1.0, 9.0}}));
    // Two channels are left, so 2 is the first index past the end.
    for (int bad : {-1, 2})
        EXPECT_THROW(p.instrument.Invoke(plot::RemoveChannel, {bad}), std::out_of_range) << bad;
    EXPECT_THROW(p.instrument.Invoke(plot::RemoveChannel, {}), std::invalid_argument);
}

TEST(PlotModel, PointsAreKeptInXOrderAndOnlyWhenTheyCanBeDrawn)
{
    Plot p(1);
    CInstrumentObject& c = Channel(p.instrument, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {2, 20}, {1, 10}, {3, 30}, {2, 21}, {nan, 1}, {4, inf}, {-inf, 0}})
        c.Invoke(plot::channel::AddPoint, {x, y});
    // Late points are sorted in, and points with the same x keep the order in which they came: 20
    // before 21. A point with a NaN or an infinity in either place is dropped without an error.
    EXPECT_EQ(Model(p.instrument).Points(0), (std::vector<PlotPoint>{{1, 10}, {2, 20}, {2, 21}, {3, 30}}));
    // A wrong argument list is an error, unlike a point that merely cannot be drawn.
    EXPECT_THROW(c.Invoke(plot::channel::AddPoint, {1.0}), std::invalid_argument);
    EXPECT_THROW(c.Invoke(plot::channel::AddPoint, {1.0, std::string("y")}), std::invalid_argument);
    // A channel refuses a method it does not know, where a gauge just records the call.
    EXPECT_THROW(c.Invoke(99, {}), std::invalid_argument);
}

TEST(PlotModel, ARowGivesEachChannelItsValue)
{
    struct Case {
        const char* what;
        std::vector<InstrumentValue> row;
        std::vector<std::size_t> counts;  // points per channel after
    };
    // The first value of a row is x, and the others go to the channels by position. Channels
    // without a value get no point, and values beyond the last channel are ignored.
    const Case cases[] = {
        {"one value per channel", {5.0, 1.0, 2.0, 3.0}, {1, 1, 1}},
        {"fewer values", {5.0, 1.0}, {1, 0, 0}},
        {"more values than channels", {5.0, 1.0, 2.0, 3.0, 4.0}, {1, 1, 1}},
        {"x alone", {5.0}, {0, 0, 0}},
        {"integers and Booleans count as numbers", {5, 1, true, 2.5}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // A new plot for each row, so that the counts do not add up from case to case.
        Plot p(3);
        EXPECT_EQ(p.instrument.Invoke(plot::AddDataArray, c.row), 0) << c.what;
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(Model(p.instrument).Points(ch).size(), c.counts[static_cast<std::size_t>(ch)]) << c.what;
    }
    Plot p(2);
    ASSERT_EQ(p.instrument.Invoke(plot::AddDataArray, {45000.5, 1.5, -2.0}), 0);
    EXPECT_EQ(Model(p.instrument).Points(1), (std::vector<PlotPoint>{{45000.5, -2.0}}));
    // A row with a value that is no number adds nothing at all.
    EXPECT_THROW(p.instrument.Invoke(plot::AddDataArray, {45001.0, 1.0, std::string("x")}), std::invalid_argument);
    EXPECT_THROW(p.instrument.Invoke(plot::AddDataArray, {}), std::invalid_argument);
    EXPECT_EQ(Model(p.instrument).Points(0).size(), 1u);
    // Clearing keeps the channels.
    EXPECT_EQ(p.instrument.Invoke(plot::ClearData, {}), 0);
    EXPECT_EQ(p.instrument.GetInt(plot::ChannelCount), 2);
    EXPECT_TRUE(Model(p.instrument).Points(0).empty());
}

TEST(PlotModel, TheChannelCountIsBounded)
{
    // Filling up to the limit must succeed, as the constructor checks each index; one more channel
    // is refused and the count stays.
    Plot p(CPlotModel::kMaxChannels);
    EXPECT_THROW(p.instrument.Invoke(plot::AddChannel, {}), std::length_error);
    EXPECT_EQ(p.instrument.GetInt(plot::ChannelCount), CPlotModel::kMaxChannels);
}

TEST(PlotModel, ThePropertySetCarriesTheObjectsButNotThePoints)
{
    Plot a(3);
    a.instrument.PutProperty(plot::TitleText, std::string("Boiler <1>"));
    a.instrument.GetObject(plot::XAxis, 0)->PutProperty(plot::axis::Span, 0.5);
    a.instrument.GetObject(plot::Legend, 0)->PutProperty(plot::legend::Shown, true);
    a.instrument.GetObject(plot::Object95, 0)->PutProperty(plot::Object95Setting, false);
    Channel(a.instrument, 2).PutProperty(plot::channel::Title, std::string("Flow"));
    Channel(a.instrument, 2).Invoke(plot::channel::AddPoint, {1.0, 2.0});
    const std::string text = a.instrument.SavePropertySet();
    // An object's line starts with object id, index and property id: 500.2.3 is property 3 of the
    // channel with index 2.
    EXPECT_NE(text.find("\n500.2.3 s Flow\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n8.0.2 b 1\n"), std::string::npos) << text;

    // Starts with more channels than the set has, and with a point, to show that loading replaces
    // the channels instead of merging them and clears the data.
    Plot b(5);
    Channel(b.instrument, 0).Invoke(plot::channel::AddPoint, {1.0, 2.0});
    ASSERT_TRUE(b.instrument.LoadPropertySet(text));
    EXPECT_EQ(b.instrument.GetInt(plot::ChannelCount), 3);
    EXPECT_EQ(b.instrument.GetText(plot::TitleText), "Boiler <1>");
    EXPECT_EQ(b.instrument.GetObject(plot::XAxis, 0)->GetDouble(plot::axis::Span), 0.5);
    EXPECT_TRUE(b.instrument.GetObject(plot::Legend, 0)->GetBool(plot::legend::Shown));
    EXPECT_EQ(Channel(b.instrument, 2).GetText(plot::channel::Title), "Flow");
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_TRUE(Model(b.instrument).Points(ch).empty()) << ch;
    // Saving what was loaded gives the same text byte for byte, so no setting is lost and the
    // order of the lines is fixed.
    EXPECT_EQ(b.instrument.SavePropertySet(), text);
}

TEST(PlotModel, ChannelsNamedOnlyByAHigherIndexAreMadeAsNew)
{
    Plot p;
    // The set of a plot without channels, so the line added below is the only one that names a
    // channel.
    const std::string header = Plot().instrument.SavePropertySet();
    // Naming index 2 makes three channels. The first two get the defaults of new ones, and the
    // third gets its colour from the line.
    ASSERT_TRUE(p.instrument.LoadPropertySet(header + "500.2.4 i 255\n"));
    EXPECT_EQ(p.instrument.GetInt(plot::ChannelCount), 3);
    EXPECT_EQ(Channel(p.instrument, 0).GetText(plot::channel::Title), "Channel 1");
    EXPECT_EQ(Channel(p.instrument, 2).GetInt(plot::channel::Color), 255);
}

TEST(PlotModel, ObjectLinesItCannotPlaceRefuseTheWholeSet)
{
    const std::string good = Plot(2).instrument.SavePropertySet();
    // In turn: an object id the plot does not have, a second X axis, a negative channel index, one
    // that is too high, a missing property id, one part too many, an index that is no number and
    // an unknown kind letter.
    for (const char* line : {"7.0.1 i 1", "1.1.5 d 0", "500.-1.3 s x", "500.1024.3 s x", "500.0 s x",
                             "500.0.3.1 s x", "1.a.5 d 0", "1.0.5 q 0"}) {
        // The good part alone would give two channels. One channel and the old title afterwards
        // show that nothing was applied before the bad line was met.
        Plot p(1);
        p.instrument.PutProperty(plot::TitleText, std::string("kept"));
        EXPECT_FALSE(p.instrument.LoadPropertySet(good + line + "\n")) << line;
        EXPECT_EQ(p.instrument.GetInt(plot::ChannelCount), 1) << line;
        EXPECT_EQ(p.instrument.GetText(plot::TitleText), "kept") << line;
    }
}

// Brute force: the least and greatest y of the points of each column.
TEST(PlotModel, ThinningKeepsEachColumnsFirstLeastGreatestAndLast)
{
    Plot p(1);
    CInstrumentObject& c = Channel(p.instrument, 0);
    // A fixed seed gives the same points on every run, and unsigned arithmetic wraps around in a
    // defined way.
    std::uint32_t seed = 12345;
    std::vector<PlotPoint> all;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so they are shifted out
        // before the value is brought to 0 to 999.
        const PlotPoint point{i / 86400.0, static_cast<double>((seed >> 8) % 1000)};
        all.push_back(point);
        c.Invoke(plot::channel::AddPoint, {point.x, point.y});
    }
    const double span = 7000 / 86400.0;  // the newest 7000 points in view
    p.instrument.GetObject(plot::XAxis, 0)->PutProperty(plot::axis::Span, span);
    // From everything in one column to more columns than points: 7000 steps over 20000 columns
    // leave many columns empty.
    for (int columns : {1, 7, 300, 20000}) {
        const PlotView view = Model(p.instrument).View(columns);
        ASSERT_EQ(view.traces.size(), 1u);
        const std::vector<PlotPoint>& v = view.traces[0].vertices;
        // The range is counted back from the newest point, so it moves on as data arrives.
        EXPECT_EQ(view.xMin, all.back().x - span) << columns;
        // First, least, greatest and last make four for each column, and two more are allowed
        // beyond that: at most 6 for one column, however many points are in view.
        EXPECT_LE(v.size(), 4u * static_cast<std::size_t>(columns) + 2) << columns;
        // Compares x alone, so vertices with the same x are in order too.
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; }));
        // The point before the range leads in; the newest point ends it.
        EXPECT_LT(v.front().x, view.xMin) << columns;
        EXPECT_EQ(v.back(), all.back()) << columns;
        const double width = span / columns;
        for (int col = 0; col < columns; ++col) {
            const double from = view.xMin + width * col;
            // The last column ends at the end of the range itself, because the multiplied width
            // could round to just below it. It also includes its right edge, where the newest
            // point lies; the others leave theirs to the next column, so a point on a border
            // counts once.
            const double to = col + 1 == columns ? view.xMin + span : view.xMin + width * (col + 1);
            double least = INFINITY, greatest = -INFINITY;
            for (const PlotPoint& q : all)
                if (q.x >= from && (col + 1 == columns ? q.x <= to : q.x < to)) {
                    least = std::min(least, q.y);
                    greatest = std::max(greatest, q.y);
                }
            // No point falls into this column, so there is nothing to compare.
            if (!std::isfinite(least))
                continue;
            double shownLeast = INFINITY, shownGreatest = -INFINITY;
            for (const PlotPoint& q : v)
                if (q.x >= from && (col + 1 == columns ? q.x <= to : q.x < to)) {
                    shownLeast = std::min(shownLeast, q.y);
                    shownGreatest = std::max(shownGreatest, q.y);
                }
            // The test is for equality, since thinning picks existing points and never averages
            // them.
            ASSERT_EQ(shownLeast, least) << columns << " column " << col;
            ASSERT_EQ(shownGreatest, greatest) << columns << " column " << col;
        }
    }
}

TEST(PlotModel, AnEmptyOrReversedXSpanShowsNoTrace)
{
    Plot p(1);
    Channel(p.instrument, 0).Invoke(plot::channel::AddPoint, {10.0, 1.0});
    // A NaN span fails every comparison, so it needs the same answer as zero or a negative span:
    // the trace is there but has no vertices.
    for (double span : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        p.instrument.GetObject(plot::XAxis, 0)->PutProperty(plot::axis::Span, span);
        EXPECT_TRUE(Model(p.instrument).View(100).traces[0].vertices.empty()) << span;
    }
    // Without points the range starts at the X axis minimum.
    Plot empty(1);
    // There is no newest point to count back from, so the minimum stands in for it.
    empty.instrument.GetObject(plot::XAxis, 0)->PutProperty(plot::axis::Min, 45000.0);
    EXPECT_EQ(Model(empty.instrument).View(100).xMin, 45000.0);
}

TEST(PlotModel, OutOfOrderPointsKeepTheColumnsRight)
{
    Plot p(1);
    CInstrumentObject& c = Channel(p.instrument, 0);
    for (int i = 0; i < 500; ++i)
        c.Invoke(plot::channel::AddPoint, {static_cast<double>(i), 0.0});
    // Late arrivals in the middle of blocks already summed up.
    c.Invoke(plot::channel::AddPoint, {100.5, 50.0});
    // Both late points lie before the newest x, so they change the content of the range but not
    // its place.
    c.Invoke(plot::channel::AddPoint, {300.5, -50.0});
    // A span of 499 back from x = 499 shows everything from 0 on. Two columns meet at 249.5, so 50
    // is the greatest of the first and -50 the least of the second.
    p.instrument.GetObject(plot::XAxis, 0)->PutProperty(plot::axis::Span, 499.0);
    const std::vector<PlotPoint> v = Model(p.instrument).View(2).traces[0].vertices;
    // All other points have y = 0. A block summary not renewed after the insertion would still say
    // 0 for its extremes, and the late point would be missing from the vertices.
    EXPECT_NE(std::find(v.begin(), v.end(), PlotPoint{100.5, 50.0}), v.end());
    EXPECT_NE(std::find(v.begin(), v.end(), PlotPoint{300.5, -50.0}), v.end());
}

}  // namespace
