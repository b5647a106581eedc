// Ambrel's page document opening a page file of n controls from
// "FileCache" (trailer check, parse, creation, frames, layout) with the real
// display library, on the offscreen platform.
//
// BM_DirectControls: the same controls made from their settings straight
// through the binding, in the same run. The "ratio" counter of BM_OpenPage
// is its time over that baseline at the same size (at most 1.2); the
// "growth" counter of the 1,000-control page (as many as a page may hold)
// is its time over the 100's (at most 12: no worse than linear with a
// margin).

#include "BenchApp.h"

#include "AmbrelDoc.h"
#include "AmbrelView.h"
#include "PageFile.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gauges, LEDs, readouts, labels and tanks on a grid: types without pictures.
std::vector<PageControl> PageControls(int n)
{
    const int types[] = {1, 2, 22, 5, 11};
    std::vector<PageControl> controls;
    for (int i = 0; i < n; ++i) {
        PageControl c;
        c.type = types[i % 5];
        c.x = (i % 40) * 25;
        c.y = (i / 40) * 25;
        c.width = 60;
        c.height = 40;
        controls.push_back(c);
    }
    return controls;
}

struct PageWorld {
    bench::PrivateFolders folders{"ambrel-page-bench"};
    std::unique_ptr<CAmbrelDoc> doc;
    CAmbrelView* view = nullptr;
    QString path;
    std::vector<PageControlRead> read;

    explicit PageWorld(int n)
    {
        bench::App();
        std::filesystem::create_directories(folders.root + "/FileCache");
        PageSetup setup;
        setup.width = 1200;
        setup.height = 2000;
        std::string text = WritePageText(PageControls(n), setup);
        PageContent content;
        ReadPageText(text, content);
        read = content.controls;
        AppendChecksum(text);
        const std::string file = folders.root + "/FileCache/page.xml";
        std::ofstream(file, std::ios::binary) << text;
        path = QString::fromStdString(file);
        doc = std::make_unique<CAmbrelDoc>();
        view = new CAmbrelView;
        doc->attachView(view);
        view->onInitialUpdate();
        doc->SetWindowKey(view->GetWindowKey());
        doc->GetControlLibrary().AttachWindow(view->GetWindowKey(), 0x8007);
        view->resize(800, 600);
        view->show();
        QCoreApplication::processEvents();
    }
    ~PageWorld()
    {
        doc.reset();
        delete view;
    }
};

std::map<int, double> g_DirectSeconds;
std::map<int, double> g_OpenSeconds;

void BM_DirectControls(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PageWorld world(n);
    CControlLibrary& library = world.doc->GetControlLibrary();
    const std::intptr_t key = world.view->GetWindowKey();
    const auto start = bench::Clock::now();
    for (auto _ : state) {
        library.ReleaseWindowControls(key);
        for (const PageControlRead& control : world.read) {
            int index = -1;
            library.AddControlFromSettings(key, *control.type, control.element, &index);
        }
    }
    g_DirectSeconds[n] = std::chrono::duration<double>(bench::Clock::now() - start).count() /
                         static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DirectControls)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OpenPage(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PageWorld world(n);
    const auto start = bench::Clock::now();
    for (auto _ : state)
        world.doc->onOpenDocument(world.path);
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    g_OpenSeconds[n] = seconds;
    if (const double direct = g_DirectSeconds[n]; direct > 0)
        state.counters["ratio"] = seconds / direct;
    if (const double small = g_OpenSeconds[100]; n == 1000 && small > 0)
        state.counters["growth"] = seconds / small;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OpenPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
