// Fifty motors and pipes on one page, run at speed 50 by their probe's
// value, on the platform's manual clock. An animation step (the clock moved
// 50 ms, the timers' ticks and the repaints they cause) is timed beside one
// paint of the same fifty standing still, in the same run: the counter
// "ratio_to_still_paint" (the goal: within 1.2). Then every instrument is
// stopped and the clock moved a second: "timers_running_stopped" counts the
// widgets still on an animation timer and "paints_stopped" the paints the
// second caused (the goal: none of either).

#include "../BenchApp.h"
#include "InstrumentWidget.h"
#include "TSControls.h"

#include "plat/Clock.h"
#include "PaintCounter.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kControls = 50;
constexpr int kRuns = 5;
constexpr int kStepsPerRun = 20;

struct Page {
    plat::ManualClock clock;
    plat::ScopedClock use{clock};
    QWidget window;
    std::intptr_t key = 0;
    std::int64_t time = 1'700'000'000;

    Page()
    {
        tsc::InstallQtControlSurfaces();
        TSC_InitializeDllConnection(0);
        window.resize(1100, 500);
        window.show();
        key = reinterpret_cast<std::intptr_t>(&window);
        TSC_AttachWindow(key, 0x2003);
        TSC_AddProbePoint(1, "Speed", "rpm", 3, 0);
        for (int i = 0; i < kControls; ++i) {
            const int type = i % 2 ? 6 : 12;
            const std::string settings = "<Control><X>" + std::to_string((i % 10) * 110) + "</X><Y>" +
                                         std::to_string((i / 10) * 90) +
                                         "</Y><Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;1&lt;/ProbePoint&gt;"
                                         "&lt;/VALUES&gt;</Settings></Control>";
            int index = -1;
            TSC_AddControlFromSettings(key, type, settings.c_str(), &index);
        }
        // Pipes as long as a motor is wide.
        for (int i = 1; i < kControls; i += 2)
            TSC_SetWindowControlLocationAndSize(key, i, (i % 10) * 110, (i / 10) * 90, 100, 30);
        QApplication::processEvents();
    }
    ~Page()
    {
        TSC_DetachWindow(key);
        TSC_RemoveAllProbePoints();
    }
    void Feed(int value)
    {
        ++time;
        TSC_StartOfProbeData(1'700'000'000, time, 1);
        TSC_AddProbeData(1, value);
        TSC_EndOfProbeData(0);
        TSC_UpdateControlValues(time);
        QApplication::processEvents();
    }
    void Step()
    {
        clock.advance(50);
        QApplication::processEvents();
    }
};

template <class Work>
double timeRuns(Work work)
{
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = bench::Clock::now();
        for (int i = 0; i < kStepsPerRun; ++i)
            work();
        runs.push_back(bench::Ms(bench::Clock::now() - start));
    }
    return bench::MedianOf(runs);
}

void BM_AnimationStepOfFiftyMotorsAndPipes(benchmark::State& state)
{
    bench::App();
    Page page;
    // Still: each of the fifty painted once.
    page.Feed(0);
    const QList<tsc::CInstrumentWidget*> controls = page.window.findChildren<tsc::CInstrumentWidget*>();
    const double still = timeRuns([&controls] {
        for (tsc::CInstrumentWidget* w : controls)
            w->repaint();
    });
    // At the full value they run at speed 50.
    page.Feed(1000);
    const double stepping = timeRuns([&page] { page.Step(); });
    for (auto _ : state)
        page.Step();
    state.counters["ratio_to_still_paint"] = stepping / still;

    // Stopped, no widget steps: the paints a second of the clock causes.
    page.Feed(0);
    int animating = 0;
    for (tsc::CInstrumentWidget* w : controls)
        animating += w->IsAnimating() ? 1 : 0;
    PaintCounter counter;
    for (tsc::CInstrumentWidget* w : controls)
        counter.Watch(w);
    for (int i = 0; i < 20; ++i)
        page.Step();
    state.counters["timers_running_stopped"] = animating;
    state.counters["paints_stopped"] = counter.paints;
}

}  // namespace

BENCHMARK(BM_AnimationStepOfFiftyMotorsAndPipes)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
