// A 32-segment spiral, a 40-segment bar of three bands and a thermometer,
// each painted from its instrument beside a bare QPainter drawing of as
// many filled shapes (rotated rectangles, rectangles, a tube with its scale
// lines) measured in the same run: the counter "ratio_to_bare" is the
// instrument's paint time over the bare drawing's (the goal: within 2).
// And an update pass over 50 LEDs, 10 bar graphs and 10 thermometers whose
// values did not change: "paints_per_update" counts the paint events it
// causes (the goal: none).

#include "../BenchApp.h"
#include "Instrument.h"
#include "InstrumentWidget.h"
#include "Meters.h"
#include "PaintCounter.h"
#include "TSControls.h"
#include "render/InstrumentRenderer.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each Case pairs an instrument's kind, size and property values with a hand-drawn equivalent;
// BM_PaintInstrument picks one by index, builds the instrument and times both drawings into the
// same image. The second benchmark leaves the renderer alone and drives a shown page of controls
// through the exported TSC calls, feeding the same values again and again. Its first feed must
// come before the counter is cleared, since that one does change the controls.
constexpr int kRuns = 5;
constexpr int kPaintsPerRun = 40;

// The puts are applied in list order as property id and value; bare must draw within the same
// width and height, as both drawings share one image.
struct Case {
    const char* kind;
    int width, height;
    std::vector<std::pair<int, tsc::InstrumentValue>> puts;
    std::function<void(QPainter&)> bare;
};

void frame(QPainter& p, int w, int h)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
}

// The spiral: 32 rotated rectangles around a centre.
void bareSpiral(QPainter& p)
{
    frame(p, 120, 120);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 32; ++k) {
        p.save();
        p.translate(60, 60);
        // Each segment has 270 / 32 = 8.4375 degrees, and the half step centres it in its slot: k
        // = 0 turns by about -175.8 degrees, k = 31 by about 85.8. The save and restore around it
        // keep the turns from adding up.
        p.rotate(-(180.0 - (k + 0.5) * 270.0 / 32));
        p.setBrush(k < 16 ? Qt::red : Qt::darkRed);
        p.drawRect(QRectF(40, -2, 14, 4));
        p.restore();
    }
}

// The bar: 40 rectangles in three colours.
void bareBar(QPainter& p)
{
    frame(p, 40, 410);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 40; ++k) {
        p.setBrush(k < 10 ? Qt::red : k < 20 ? Qt::green : Qt::blue);
        // Segments climb from the bottom in steps of 10, 7 filled and 3 left open: k = 0 has its
        // top at 395, k = 39 at 5.
        p.drawRect(QRectF(5, 405 - 10.0 * (k + 1), 30, 7));
    }
}

// The thermometer: a rounded tube, a column, a bulb, 25 scale lines and 6
// labels.
void bareThermometer(QPainter& p)
{
    frame(p, 80, 180);
    p.setPen(Qt::gray);
    p.setBrush(Qt::lightGray);
    p.drawRoundedRect(QRectF(50, 15, 6, 150), 3, 3);
    p.setBrush(Qt::red);
    // The column ends at y = 160, the bulb's centre, so the bulb drawn next covers its lower end.
    p.drawRect(QRectF(51, 90, 4, 70));
    p.drawEllipse(QPointF(53, 160), 7, 7);
    p.setPen(Qt::black);
    // Every fourth line is longer, and the last, i = 24, lies at y = 152. The labels below are
    // 27.5 apart, five of these line steps, and run from 100.0 down to 0.0.
    for (int i = 0; i < 25; ++i)
        p.drawLine(QPointF(36, 20 + 5.5 * i), QPointF(i % 4 ? 39 : 42, 20 + 5.5 * i));
    for (int i = 0; i < 6; ++i)
        p.drawText(QRectF(2, 12 + 27.5 * i, 30, 14), Qt::AlignRight, QString::number(100 - 20 * i) + ".0");
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    // The position in this list is the benchmark's argument: 0 the spiral, 1 the bar, 2 the
    // thermometer. A case added here is run only if the range at the registration grows too.
    all.push_back({"CiLedSpiralX", 120, 120, {{1, 32}, {2, 14}, {3, 4}, {32, 270}, {33, 180}, {12, 1}, {19, 100.0},
                                              {20, 0.0}, {18, 50.0}, {6, 1}, {7, 255}},
                   bareSpiral});
    // 400 pixels inside the frame: 40 segments of 7 with gaps of 3.
    all.push_back({"CiLedBarX", 40, 410, {{3, 7}, {4, 3}, {1, 0}, {5, 0}, {14, true}, {13, 3}, {8, 255}, {9, 65280},
                                          {10, 16711680}, {11, 25.0}, {12, 50.0}, {20, 100.0}, {21, 0.0}, {19, 60.0},
                                          {7, 1}},
                   bareBar});
    Case thermometer{"CiThermometerX", 80, 180, {}, bareThermometer};
    thermometer.puts = tsc::MeterCreationPuts(3);
    all.push_back(thermometer);
    return all;
}

template <class Paint>
double timePaints(QImage& image, Paint paint)
{
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = bench::Clock::now();
        for (int i = 0; i < kPaintsPerRun; ++i) {
            QPainter painter(&image);
            paint(painter);
        }
        runs.push_back(bench::Ms(bench::Clock::now() - start));
    }
    return bench::MedianOf(runs);
}

void BM_PaintInstrument(benchmark::State& state)
{
    bench::App();
    // The case is copied because the vector returned by cases() is gone at the end of this
    // statement; a reference into it would dangle.
    const Case c = cases()[static_cast<std::size_t>(state.range(0))];
    tsc::CInstrument instrument(*tsc::FindInstrumentKind(c.kind));
    for (const auto& [id, value] : c.puts)
        instrument.PutProperty(id, value);
    QImage image(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
    const QRectF rect(0, 0, c.width, c.height);
    const auto paint = [&](QPainter& p) { tsc::PaintInstrument(p, rect, &instrument, {}); };
    const double bare = timePaints(image, c.bare);
    const double painted = timePaints(image, paint);
    for (auto _ : state) {
        QPainter painter(&image);
        paint(painter);
    }
    state.SetLabel(c.kind);
    // Both times cover the same number of paints, so the count cancels out: 3 ms over 2 ms gives
    // 1.5.
    state.counters["ratio_to_bare"] = painted / bare;
}

void BM_UnchangedUpdateOverLedsBarsAndThermometers(benchmark::State& state)
{
    bench::App();
    tsc::InstallQtControlSurfaces();
    TSC_InitializeDllConnection(0);
    QWidget page;
    page.resize(1200, 800);
    page.show();
    const auto key = reinterpret_cast<std::intptr_t>(&page);
    TSC_AttachWindow(key, 0x2003);
    TSC_AddProbePoint(1, "Level", "m", 3, 0);
    TSC_AddProbePoint(2, "Pump", "", 0, 0);
    TSC_AddProbePoint(3, "Flow", "l/s", 2, 0);
    const auto place = [key](int type, int probe, int x, int y) {
        const std::string settings = "<Control><X>" + std::to_string(x) + "</X><Y>" + std::to_string(y) +
                                     "</Y><Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;" + std::to_string(probe) +
                                     "&lt;/ProbePoint&gt;&lt;/VALUES&gt;</Settings></Control>";
        int index = -1;
        TSC_AddControlFromSettings(key, type, settings.c_str(), &index);
    };
    const int leds[3] = {2, 16, 8};
    // Two rows of 25, 40 pixels apart. The three types rotate while the probe alternates, so each
    // type is seen with both probe 1 and probe 2.
    for (int i = 0; i < 50; ++i)
        place(leds[i % 3], i % 2 ? 1 : 2, (i % 25) * 40, (i / 25) * 40);
    for (int i = 0; i < 10; ++i)
        place(i % 2 ? 13 : 14, i % 2 ? 1 : 3, i * 60, 100);
    // Type 30 falls on i = 0, 3, 6 and 9, type 3 on the other six; both types get gauges on probe
    // 1 and on probe 3.
    for (int i = 0; i < 10; ++i)
        place(i % 3 ? 3 : 30, i % 2 ? 1 : 3, i * 90, 320);
    PaintCounter counter;
    // Only widgets that exist now are found, so the watching has to follow the last place call.
    for (QWidget* w : page.findChildren<QWidget*>())
        counter.Watch(w);
    std::int64_t time = 1'700'000'000;
    const auto feed = [&time] {
        // The time moves on before each scan, so a pass brings a newer scan with the same values,
        // and any paint counted comes from the update alone.
        ++time;
        TSC_StartOfProbeData(1'700'000'000, time, 3);
        TSC_AddProbeData(1, 42);
        TSC_AddProbeData(2, 1);
        TSC_AddProbeData(3, std::bit_cast<int>(12.5f));
        TSC_EndOfProbeData(0);
        TSC_UpdateControlValues(time);
        QApplication::processEvents();
    };
    feed();  // the first values change the controls
    counter.paints = 0;
    for (auto _ : state)
        feed();
    // The division is done in double to keep fractions: 5 paints in 20 passes report 0.25, not 0.
    // The lower bound of 1 keeps the divisor from being zero.
    state.counters["paints_per_update"] =
        static_cast<double>(counter.paints) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    TSC_DetachWindow(key);
    TSC_RemoveAllProbePoints();
}

}  // namespace

// DenseRange includes both ends, so indexes 0, 1 and 2 are run, each as a benchmark of its own.
BENCHMARK(BM_PaintInstrument)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedUpdateOverLedsBarsAndThermometers)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
