// Fifty toggling texts on a page, their probe's value crossing the
// threshold at every scan: one update pass with the paints it causes (the
// scan fed, TSC_UpdateControlValues, the events run until the windows are
// painted), timed beside one paint of the page with the same fifty into a
// picture in each iteration.
// Counters: "ratio", the update pass over the paint (median of each; the
// goal is at most 1.2); "paints_per_pass", the windows painted by a pass
// (50); "steady_paints", the paints a pass with an unchanged value causes
// (0).

#include "../BenchApp.h"

#include "ControlsApp.h"
#include "ControlWindowList.h"
#include "InstrumentControl.h"
#include "InstrumentWidget.h"
#include "PaintCounter.h"
#include "TSControls.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTexts = 50;
constexpr int kProbe = 1;

struct Page {
    std::unique_ptr<QWidget> host;
    QImage image{1000, 260, QImage::Format_ARGB32_Premultiplied};
    PaintCounter counter;
    std::int64_t time = 1'700'000'000;
    int value = 0;

    Page()
    {
        tsc::InstallQtControlSurfaces();
        TSC_InitializeDllConnection(0);
        host = std::make_unique<QWidget>();
        host->resize(1000, 260);
        host->show();
        TSC_AttachWindow(key(), 0x2003);
        TSC_AddProbePoint(kProbe, "Level", "m", 3, 0);
        for (int i = 0; i < kTexts; ++i) {
            const std::string settings =
                "<Control><X>" + std::to_string((i % 10) * 100) + "</X><Y>" + std::to_string((i / 10) * 50) +
                "</Y><WIDTH>95</WIDTH><HEIGHT>45</HEIGHT><Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;1"
                "&lt;/ProbePoint&gt;&lt;ThresholdValue&gt;0.5&lt;/ThresholdValue&gt;&lt;/VALUES&gt;"
                "</Settings></Control>";
            int index = -1;
            TSC_AddControlFromSettings(key(), 9, settings.c_str(), &index);
            auto* control = dynamic_cast<tsc::CInstrumentControl*>(
                tsc::CControlsApp::Instance().Windows().ControlAt(0, index));
            if (auto* surface = control ? dynamic_cast<tsc::CWidgetSurface*>(control->Surface()) : nullptr)
                counter.Watch(surface->Widget());
        }
        QCoreApplication::processEvents();
    }
    std::intptr_t key() const { return reinterpret_cast<std::intptr_t>(host.get()); }
    // One scan of the value and the update pass, then its paints.
    void pass()
    {
        ++time;
        TSC_StartOfProbeData(1'700'000'000, time, 1);
        TSC_AddProbeData(kProbe, value);
        TSC_UpdateLatestValueForProbe(kProbe, value, 3);
        TSC_EndOfProbeData(0);
        TSC_UpdateControlValues(time);
        QCoreApplication::processEvents();
    }
};

Page& page()
{
    bench::App();
    static Page p;
    return p;
}

void BM_TogglingTextsUpdateBesidePaint(benchmark::State& state)
{
    Page& p = page();
    std::vector<double> update, paint;
    int paintsPerPass = 0;
    for (auto _ : state) {
        p.value = 1 - p.value;
        p.counter.paints = 0;
        const auto t0 = bench::Clock::now();
        p.pass();
        const auto t1 = bench::Clock::now();
        paintsPerPass = p.counter.paints;
        {
            QPainter painter(&p.image);
            p.host->render(&painter);
        }
        const auto t2 = bench::Clock::now();
        update.push_back(bench::Ms(t1 - t0));
        paint.push_back(bench::Ms(t2 - t1));
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    p.counter.paints = 0;
    p.pass();  // the same value again
    const double updateMs = bench::MedianOf(update);
    const double paintMs = bench::MedianOf(paint);
    state.counters["update_ms"] = updateMs;
    state.counters["paint_ms"] = paintMs;
    state.counters["ratio"] = paintMs > 0 ? updateMs / paintMs : 0;
    state.counters["paints_per_pass"] = paintsPerPass;
    state.counters["steady_paints"] = p.counter.paints;
}

}  // namespace

BENCHMARK(BM_TogglingTextsUpdateBesidePaint)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
