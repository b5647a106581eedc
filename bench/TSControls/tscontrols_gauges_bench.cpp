// Each gauge type painted at 200 by 200 from its creation look, beside a
// bare QPainter dial (an arc, 50 ticks, 10 labels, a needle) measured in the
// same run: the counter "ratio_to_bare_dial" is the gauge's paint time over
// the dial's (the goal: within 2). And an update pass over 20 gauges whose
// values did not change: the counter "paints_per_update" counts the paint
// events it causes (the goal: none).

#include "../BenchApp.h"
#include "GaugeCreation.h"
#include "Instrument.h"
#include "InstrumentWidget.h"
#include "PaintCounter.h"
#include "TSControls.h"
#include "render/InstrumentRenderer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Painting is measured without any window: a gauge is built by Instrument, drawn by the renderer
// into an image, and timed by the same timePaints that times the hand-drawn dial, so the two
// figures can be divided. The update pass takes the other road, through the exported TSC calls, a
// shown window and the event loop, with a PaintCounter watching the widgets. There the order
// matters: the window is attached and the probe points added before the gauges, and the counter is
// cleared after the first feed.
constexpr int kSide = 200;
constexpr int kRuns = 5;
constexpr int kPaintsPerRun = 40;

void paintBareDial(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, kSide, kSide), Qt::white);
    const QPointF c(kSide / 2.0, kSide / 2.0);
    const double r = kSide * 0.4;
    p.setPen(QPen(Qt::black, 1));
    // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock: from -45
    // degrees at the lower right, 270 degrees over the top to 225 at the lower left.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -45 * 16, 270 * 16);
    for (int i = 0; i < 50; ++i) {
        // Dividing by 49, not 50, puts the last tick on the arc's end: i = 0 gives 225 degrees and
        // i = 49 gives -45. The sine is subtracted below because y grows downwards.
        const double a = (225.0 - 270.0 * i / 49) * M_PI / 180.0;
        p.drawLine(QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a)),
                   QPointF(c.x() + (r - 8) * std::cos(a), c.y() - (r - 8) * std::sin(a)));
    }
    for (int i = 0; i < 10; ++i) {
        const double a = (225.0 - 270.0 * i / 9) * M_PI / 180.0;
        const QPointF at(c.x() + (r - 22) * std::cos(a), c.y() - (r - 22) * std::sin(a));
        p.drawText(QRectF(at.x() - 20, at.y() - 8, 40, 16), Qt::AlignCenter, QString::number(i * 10));
    }
    QPainterPath needle;
    needle.moveTo(c + QPointF(0, -r + 4));
    needle.lineTo(c + QPointF(4, 0));
    needle.lineTo(c + QPointF(-4, 0));
    needle.closeSubpath();
    p.setBrush(Qt::red);
    p.drawPath(needle);
}

struct Instrument {
    std::unique_ptr<tsc::CInstrument> instrument;
    explicit Instrument(int type)
    {
        // Types 20 and 32 reach the last branch, as would any number not named here.
        const char* kind = type == 1 ? "CiAngularGaugeX" : type == 27 ? "CiAngularLogGaugeX"
                                                   : type == 21 || type == 33 ? "CiLinearGaugeX"
                                                                              : "CiLogGaugeX";
        instrument = std::make_unique<tsc::CInstrument>(*tsc::FindInstrumentKind(kind));
        for (const auto& [id, value] : tsc::GaugeCreationPuts(type))
            instrument->PutProperty(id, value);
    }
};

// Milliseconds of kPaintsPerRun paints, the middle of kRuns runs.
template <class Paint>
double timePaints(QImage& image, Paint paint)
{
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = bench::Clock::now();
        for (int i = 0; i < kPaintsPerRun; ++i) {
            // A new painter for each paint starts from default pen, brush and hints, and ends
            // before the next one opens on the same image. Its set-up cost falls on both sides of
            // the ratio.
            QPainter painter(&image);
            paint(painter);
        }
        runs.push_back(bench::Ms(bench::Clock::now() - start));
    }
    return bench::MedianOf(runs);
}

void BM_PaintBareDial(benchmark::State& state)
{
    bench::App();
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        paintBareDial(painter);
    }
}

void BM_PaintGauge(benchmark::State& state)
{
    bench::App();
    const Instrument gauge(static_cast<int>(state.range(0)));
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    const QRectF rect(0, 0, kSide, kSide);
    const auto paintGauge = [&](QPainter& p) { tsc::PaintInstrument(p, rect, gauge.instrument.get(), {}); };
    // Both sides are timed before the benchmark loop, so the ratio rests on 5 runs of 40 paints
    // each, however many iterations the library picks.
    const double bare = timePaints(image, paintBareDial);
    const double painted = timePaints(image, paintGauge);
    for (auto _ : state) {
        QPainter painter(&image);
        paintGauge(painter);
    }
    state.counters["ratio_to_bare_dial"] = painted / bare;
}

void BM_UnchangedUpdateOver20Gauges(benchmark::State& state)
{
    bench::App();
    tsc::InstallQtControlSurfaces();
    TSC_InitializeDllConnection(0);
    QWidget page;
    page.resize(1000, 700);
    page.show();
    const auto key = reinterpret_cast<std::intptr_t>(&page);
    TSC_AttachWindow(key, 0x2003);
    TSC_AddProbePoint(1, "Level", "m", 3, 0);
    TSC_AddProbePoint(2, "Flow", "l/s", 2, 0);
    const int types[6] = {1, 27, 21, 33, 20, 32};
    for (int i = 0; i < 20; ++i) {
        const int type = types[i % 6];
        // The linear kinds read probe 1, fed the integer 42; the logarithmic ones (27, 20, 32)
        // read probe 2, fed 12.5.
        const int probe = type == 1 || type == 21 || type == 33 ? 1 : 2;
        // Five columns by four rows: the last gauge, i = 19, lands at 800, 510. The inner settings
        // are escaped because they travel as text inside the outer element.
        const std::string settings = "<Control><X>" + std::to_string((i % 5) * 200) + "</X><Y>" +
                                     std::to_string((i / 5) * 170) +
                                     "</Y><Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;" + std::to_string(probe) +
                                     "&lt;/ProbePoint&gt;&lt;/VALUES&gt;</Settings></Control>";
        int index = -1;
        TSC_AddControlFromSettings(key, type, settings.c_str(), &index);
    }
    PaintCounter counter;
    for (QWidget* w : page.findChildren<QWidget*>())
        counter.Watch(w);
    std::int64_t time = 1'700'000'000;
    const auto feed = [&time] {
        ++time;
        TSC_StartOfProbeData(1'700'000'000, time, 2);
        TSC_AddProbeData(1, 42);
        // The call takes an int, so the float's bits are passed unchanged (12.5f is 0x41480000); a
        // plain conversion would hand over 12.
        TSC_AddProbeData(2, std::bit_cast<int>(12.5f));
        TSC_EndOfProbeData(0);
        TSC_UpdateControlValues(time);
        // Repaints requested by the update wait in the event queue; unless it is run here, they
        // would escape the count of this pass.
        QApplication::processEvents();
    };
    feed();  // the first values change the gauges
    counter.paints = 0;
    for (auto _ : state)
        feed();
    state.counters["paints_per_update"] =
        static_cast<double>(counter.paints) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    // The library may call this function several times to settle its iteration count, so each call
    // takes down its window and probe points, while the page behind the key still exists.
    TSC_DetachWindow(key);
    TSC_RemoveAllProbePoints();
}

}  // namespace

BENCHMARK(BM_PaintBareDial)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintGauge)->Arg(1)->Arg(27)->Arg(21)->Arg(33)->Arg(20)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedUpdateOver20Gauges)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
