// The plotter's drawing and the scrolling chart's rows, each against a
// baseline measured in the same run (counter "ratio", the goal beside it as
// "goal"):
//   - a plotter of 8 channels painted with 10,000 points per channel in view
//     (10,000 scans fed) and with 100,000 (rows through TSC_AddDataArray),
//     against 1,000 in view: thinning to the pixel columns, goal 2;
//   - 360,000 points held with one minute in view against 3,600 held,
//     goal 1.2;
//   - a chart at its cap (20,833 lines) appending a row against one holding
//     1,000 lines, goal 1.5;
//   - a catch-up over 10,000 buffered scans, whose rows are counted against
//     the chart's cap ("rows_built" at most "cap").

#include "../BenchApp.h"
#include "ControlsApp.h"
#include "InstrumentControl.h"
#include "InstrumentIds.h"
#include "InstrumentObject.h"
#include "InstrumentWidget.h"
#include "ScrollingChart.h"
#include "TSControls.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::MedianOf;
using bench::Ms;

constexpr int kChannels = 8;
constexpr std::int64_t kStart = 1'700'000'000;
constexpr double kDay = 86400.0;

double DateOf(std::int64_t seconds)
{
    return static_cast<double>(seconds) / kDay + 25569.0;
}

// Channel c's value at point i of n: two slow waves across the n points and
// a small ripple from point to point, so that each count draws the same
// picture and thinning has work in every column.
double ValueAt(int i, int n, int c)
{
    return 50 + 35 * std::sin(4 * M_PI * i / n + c) + 3 * std::sin(i * 1.7 + c);
}

tsc::CControlsApp& Lib()
{
    return tsc::CControlsApp::Instance();
}

// A host window with one plotter of 8 channels, 460 by 300.
struct PlotWindow {
    explicit PlotWindow(int flags, const std::string& probePoints = {})
    {
        window = std::make_unique<QWidget>();
        window->resize(480, 320);
        window->show();
        TSC_AttachWindow(Key(), flags);
        // The plot's 8 channels come with its property set.
        std::string set = "TSControls property set 1 CiPlotX\n";
        for (int c = 0; c < kChannels; ++c)
            set += "500." + std::to_string(c) + ".3 s P" + std::to_string(c + 1) + "\n";
        const std::string settings = "<Control><WIDTH>460</WIDTH><HEIGHT>300</HEIGHT><Settings>&lt;VALUES&gt;"
                                     "&lt;ProbePoints&gt;" +
                                     probePoints + "&lt;/ProbePoints&gt;" +
                                     (probePoints.empty() ? "" : "&lt;ExtendedSettings&gt;" + set + "&lt;/ExtendedSettings&gt;") +
                                     "&lt;/VALUES&gt;</Settings></Control>";
        TSC_AddControlFromSettings(Key(), 7, settings.c_str(), &index);
        if (probePoints.empty())
            for (int c = 0; c < kChannels; ++c) {
                int channel = 0;
                TSC_AddPlotterChannel(Key(), index, &channel, ("Column " + std::to_string(c + 1)).c_str());
            }
    }
    ~PlotWindow() { TSC_DetachWindow(Key()); }
    std::intptr_t Key() const { return reinterpret_cast<std::intptr_t>(window.get()); }
    tsc::CInstrumentControl& Control() const
    {
        return dynamic_cast<tsc::CInstrumentControl&>(*Lib().Windows().ControlAt(Lib().Windows().FindWindow(Key()), index));
    }
    // The X span in view, in seconds.
    void SetSpan(double seconds) const
    {
        namespace plot = tsc::dispid::plot;
        Control().Instrument()->GetObject(plot::XAxis, 0)->PutProperty(plot::axis::Span, seconds / kDay);
    }
    // Rows of 8 values a second from the start, through the export; with
    // a period, the waves repeat after it, else they span the rows.
    void AddRows(int count, int period = 0) const
    {
        double values[kChannels];
        for (int r = 0; r < count; ++r) {
            for (int c = 0; c < kChannels; ++c)
                values[c] = period ? ValueAt(r % period, period, c) : ValueAt(r, count, c);
            TSC_AddDataArray(Key(), index, DateOf(kStart + r), values, kChannels);
        }
    }
    double PaintMs() const
    {
        static QImage image(480, 320, QImage::Format_ARGB32_Premultiplied);
        auto* surface = dynamic_cast<tsc::CWidgetSurface*>(Control().Surface());
        const Clock::time_point t0 = Clock::now();
        QPainter painter(&image);
        surface->Widget()->render(&painter);
        painter.end();
        return Ms(Clock::now() - t0);
    }

    std::unique_ptr<QWidget> window;
    int index = -1;
};

// Scans of 8 probe points from first, one a second, each scan updated.
void FeedScans(int count, int first)
{
    for (int s = 0; s < count; ++s) {
        TSC_StartOfProbeData(kStart, kStart + s, kChannels);
        for (int c = 0; c < kChannels; ++c)
            TSC_AddProbeData(first + c, std::bit_cast<int>(static_cast<float>(ValueAt(s, count, c))));
        TSC_EndOfProbeData(0);
        TSC_UpdateControlValues(kStart + s);
    }
}

struct Plots {
    Plots()
    {
        bench::App();
        tsc::InstallQtControlSurfaces();
        TSC_InitializeDllConnection(0);
        for (int p = 1; p <= 2 * kChannels; ++p)
            TSC_AddProbePoint(p, ("P" + std::to_string(p)).c_str(), "", 2, 0);
        // Fed scans, each plotter of its own 8 probe points: 1,000 and
        // 10,000 of them.
        baseline = std::make_unique<PlotWindow>(0x2003, "1,2,3,4,5,6,7,8");
        scans = std::make_unique<PlotWindow>(0x2003, "9,10,11,12,13,14,15,16");
        FeedScans(1000, 1);
        FeedScans(10000, 9);
        baseline->SetSpan(1000);
        scans->SetSpan(10000);
        rows = std::make_unique<PlotWindow>(0x4000);
        rows->AddRows(100000);
        rows->SetSpan(100000);
        held3600 = std::make_unique<PlotWindow>(0x4000);
        held3600->AddRows(3600, 600);
        held3600->SetSpan(60);
        held360000 = std::make_unique<PlotWindow>(0x4000);
        held360000->AddRows(360000, 600);
        held360000->SetSpan(60);
    }
    std::unique_ptr<PlotWindow> baseline, scans, rows, held3600, held360000;
};

// Made on first need; main() deletes it while Qt is still whole, which the
// end of the program's static objects would not.
std::unique_ptr<Plots> g_Plots;

Plots& Plotters()
{
    if (!g_Plots)
        g_Plots = std::make_unique<Plots>();
    return *g_Plots;
}

void ReportRatio(benchmark::State& state, const std::vector<double>& subject, const std::vector<double>& base,
                 double goal)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < subject.size(); ++i)
        ratios.push_back(base[i] > 0 ? subject[i] / base[i] : 0);
    state.counters["ms"] = MedianOf(subject);
    state.counters["baseline_ms"] = MedianOf(base);
    state.counters["ratio"] = MedianOf(ratios);
    state.counters["goal"] = goal;
}

void PaintAgainst(benchmark::State& state, const PlotWindow& subject, const PlotWindow& base, double goal)
{
    std::vector<double> times, baseTimes;
    for (auto _ : state) {
        baseTimes.push_back(base.PaintMs());
        times.push_back(subject.PaintMs());
    }
    ReportRatio(state, times, baseTimes, goal);
}

void BM_PlotterPaint10000ScansInView(benchmark::State& state)
{
    Plots& p = Plotters();
    PaintAgainst(state, *p.scans, *p.baseline, 2.0);
}

void BM_PlotterPaint100000RowsInView(benchmark::State& state)
{
    Plots& p = Plotters();
    PaintAgainst(state, *p.rows, *p.baseline, 2.0);
}

void BM_PlotterPaint360000HeldOneMinuteInView(benchmark::State& state)
{
    Plots& p = Plotters();
    PaintAgainst(state, *p.held360000, *p.held3600, 1.2);
}

// A chart with the date and two probe columns (20, 14, 14).
struct ChartWindow {
    ChartWindow()
    {
        window = std::make_unique<QWidget>();
        window->resize(420, 320);
        window->show();
        TSC_AttachWindow(Key(), 0x1001);
        TSC_AddControlToWindow(Key(), 29, 0, 0, &index);
        TSC_SetWindowControlLocationAndSize(Key(), index, 0, 0, 400, 300);
    }
    ~ChartWindow() { TSC_DetachWindow(Key()); }
    std::intptr_t Key() const { return reinterpret_cast<std::intptr_t>(window.get()); }
    tsc::CScrollingChart& Chart() const
    {
        return dynamic_cast<tsc::CScrollingChart&>(*Lib().Windows().ControlAt(Lib().Windows().FindWindow(Key()), index));
    }
    // One row as the update builds it, and the newest brought into view.
    void Append(int i) const
    {
        static const std::vector<std::string> cells = {"11/14/23 22:13:20", "  1.500000", "    123"};
        std::vector<std::string> row = cells;
        row[2] = std::to_string(i);
        Chart().AppendRows(row, nullptr);
        Chart().ScrollToEnd();
    }

    std::unique_ptr<QWidget> window;
    int index = -1;
};

void BM_ChartAppendRowAtItsCap(benchmark::State& state)
{
    bench::App();
    tsc::InstallQtControlSurfaces();
    TSC_InitializeDllConnection(0);
    TSC_RemoveAllProbePoints();
    TSC_AddProbePoint(1, "A", "", 2, 0);
    TSC_AddProbePoint(2, "B", "", 3, 0);
    ChartWindow full, small;
    const int cap = full.Chart().GetLineCap();
    for (int i = 0; i < cap; ++i)
        full.Append(i);
    constexpr int kRows = 200;
    std::vector<double> times, baseTimes;
    for (auto _ : state) {
        state.PauseTiming();
        small.Chart().RebuildHeader();
        for (int i = 0; i < 1000; ++i)
            small.Append(i);
        state.ResumeTiming();
        Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kRows; ++i)
            small.Append(i);
        baseTimes.push_back(Ms(Clock::now() - t0) / kRows);
        t0 = Clock::now();
        for (int i = 0; i < kRows; ++i)
            full.Append(i);
        times.push_back(Ms(Clock::now() - t0) / kRows);
    }
    state.counters["lines_held"] = full.Chart().LineCount();
    ReportRatio(state, times, baseTimes, 1.5);
}

void BM_ChartCatchUpOver10000BufferedScans(benchmark::State& state)
{
    bench::App();
    tsc::InstallQtControlSurfaces();
    TSC_InitializeDllConnection(0);
    TSC_RemoveAllProbePoints();
    TSC_FlushProbeData();
    TSC_AddProbePoint(1, "A", "", 2, 0);
    ChartWindow w;
    // Wide columns: a cap below the scans buffered.
    tsc::CScrollingChart& chart = w.Chart();
    chart.SetColumnInfo(0, 0, "Date/Time", tsc::CChartColumn::kDateTime, 100, "");
    chart.SetColumnInfo(1, 1, "A", 2, 100, "");
    const int cap = chart.GetLineCap();
    for (int s = 0; s < 10000; ++s) {
        TSC_StartOfProbeData(kStart, kStart + s, 1);
        TSC_AddProbeData(1, std::bit_cast<int>(1.5f));
        TSC_EndOfProbeData(0);
    }
    std::int64_t built = 0;
    for (auto _ : state) {
        chart.RebuildHeader();
        Lib().Windows().UpdateScrollingChart(Lib().Windows().FindWindow(w.Key()), w.index, kStart + 9999);
        built = std::max(built, chart.RowsBuilt());
    }
    state.counters["cap"] = cap;
    state.counters["rows_built"] = static_cast<double>(built);
    if (built > cap)
        state.SkipWithError("the catch-up built more rows than the chart keeps");
}

}  // namespace

BENCHMARK(BM_PlotterPaint10000ScansInView)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PlotterPaint100000RowsInView)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PlotterPaint360000HeldOneMinuteInView)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ChartAppendRowAtItsCap)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ChartCatchUpOver10000BufferedScans)->Unit(benchmark::kMillisecond)->Iterations(5);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Plots.reset();
    return 0;
}
