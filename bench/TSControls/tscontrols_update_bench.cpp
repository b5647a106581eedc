// One scan fed and one TSC_UpdateControlValues over 33 controls (every
// type once) in two updated windows, the buffer full with 10,000 scans; and
// the same controls painted once, in the same run. The update counter
// "core_pct_at_100Hz" is the percentage of one core that 100 scans a second take.

#include "InstrumentWidget.h"
#include "TSControls.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Counts both probes and control types, because the control of type n reads probe n; the two loops
// in Page rely on this pairing.
constexpr int kTypes = 33;
constexpr int kScans = 10000;

// The constructor builds the windows, probes and controls, then feeds the scans; after that,
// feed() alone moves time forward. The benchmarks share one Page, so time carries on from one to
// the next.
struct Page {
    std::unique_ptr<QWidget> windows[2];
    std::int64_t time = 1'700'000'000;

    Page()
    {
        tsc::InstallQtControlSurfaces();
        TSC_InitializeDllConnection(0);
        for (int w = 0; w < 2; ++w) {
            windows[w] = std::make_unique<QWidget>();
            windows[w]->resize(900, 700);
            windows[w]->show();
            TSC_AttachWindow(key(w), 0x2003);
        }
        // Probes 1, 2 and 3 get the value types 2, 3 and 0, and the pattern repeats. The same
        // expression in feed() must stay in step with this one.
        for (int probe = 1; probe <= kTypes; ++probe)
            TSC_AddProbePoint(probe, "P", "u", probe % 3 == 0 ? 0 : probe % 3 == 1 ? 2 : 3, 0);
        for (int type = 1; type <= kTypes; ++type) {
            // Odd types go to window 1 and even ones to window 0: 17 and 16 controls.
            const int w = type % 2;
            int index = -1;
            // The remainders keep each control's corner inside the 900 by 700 window: type 14
            // lands at X 840 % 800 = 40, Y 518. The inner settings are escaped, as they are text
            // within the outer XML.
            const std::string settings = "<Control><X>" + std::to_string((type * 60) % 800) + "</X><Y>" +
                                         std::to_string((type * 37) % 560) +
                                         "</Y><Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;" + std::to_string(type) +
                                         "&lt;/ProbePoint&gt;&lt;/VALUES&gt;</Settings></Control>";
            TSC_AddControlFromSettings(key(w), type, settings.c_str(), &index);
        }
        for (int i = 0; i < kScans; ++i)
            feed();
    }
    std::intptr_t key(int w) const { return reinterpret_cast<std::intptr_t>(windows[w].get()); }
    void feed()
    {
        // Stepped first, so each scan has a new time and the first is one past the start time.
        ++time;
        TSC_StartOfProbeData(1'700'000'000, time, kTypes);
        for (int probe = 1; probe <= kTypes; ++probe) {
            // Probes of type 2 carry a float's bits in the int: a time ending in 10 sends the bits
            // of 15.0f, not the integer 15.
            const int raw = probe % 3 == 1 ? std::bit_cast<int>(static_cast<float>(time % 100) * 1.5f)
                                           : static_cast<int>(time % 200);
            TSC_AddProbeData(probe, raw);
            TSC_UpdateLatestValueForProbe(probe, raw, probe % 3 == 0 ? 0 : probe % 3 == 1 ? 2 : 3);
        }
        TSC_EndOfProbeData(0);
    }
};

Page& page()
{
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "tscontrols_update_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Constructed before the Page, since widgets need an application, and so destroyed after it.
    static QApplication app(argc, argv);
    static Page p;
    return p;
}

// The counter inverts a rate: at 50 microseconds an iteration it reads 0.5 percent.
void BM_FeedAndUpdateOneScan(benchmark::State& state)
{
    Page& p = page();
    for (auto _ : state) {
        p.feed();
        benchmark::DoNotOptimize(TSC_UpdateControlValues(p.time));
    }
    // Seconds per scan times 100 scans, in percent of a core.
    state.counters["core_pct_at_100Hz"] = benchmark::Counter(static_cast<double>(state.iterations()) / 10000.0,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Nothing is fed here, so every update asks for the same time again.
void BM_UpdateOnly(benchmark::State& state)
{
    Page& p = page();
    for (auto _ : state)
        benchmark::DoNotOptimize(TSC_UpdateControlValues(p.time));
}

void BM_PaintControlsOnce(benchmark::State& state)
{
    Page& p = page();
    QImage image(900, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (auto& w : p.windows) {
            // Scoped to the loop body, so that it ends before the next window's painter opens on
            // the same image.
            QPainter painter(&image);
            w->render(&painter);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

}  // namespace

BENCHMARK(BM_FeedAndUpdateOneScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintControlsOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
