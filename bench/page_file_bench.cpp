// Saving and opening a display page of n controls (the palette's types in
// turn, on a grid) through the web page document with the real display
// library (image controls left out: without a picture they refuse the
// save). Items are controls, so the time per control can be compared
// across sizes ten times apart; bytes are page file bytes.

#include "BenchApp.h"

#include "ControlLibrary.h"
#include "WebDoc.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Page {
    std::unique_ptr<QWidget> window;
    CControlLibrary library;
    CWebDoc doc;
    std::string folder;

    Page()
    {
        bench::App();
        char pattern[] = "/tmp/page-file-bench-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        window = std::make_unique<QWidget>();
        window->resize(1000, 1000);
        window->show();
        library.Load(key());
        library.AttachWindow(key(), 0x1001);
        doc.SetControlLibrary(&library);
        doc.SetPageWindow(key());
    }
    std::intptr_t key() const { return reinterpret_cast<std::intptr_t>(window.get()); }
    int count()
    {
        int n = 0;
        library.GetNumberOfWindowControls(key(), &n);
        return n;
    }
    void fill(int n)
    {
        library.ReleaseWindowControls(key());
        doc.DeleteTrackers();
        // Image controls without a picture would refuse the save.
        std::vector<int> types;
        for (int i = 0; i <= CControlHandlingDoc::kLastPaletteIndex; ++i)
            if (CControlHandlingDoc::kPaletteTypes[static_cast<std::size_t>(i)] != CControlHandlingDoc::kImageControlType)
                types.push_back(CControlHandlingDoc::kPaletteTypes[static_cast<std::size_t>(i)]);
        for (int i = 0; i < n; ++i) {
            int index = -1;
            const int type = types[static_cast<std::size_t>(i) % types.size()];
            library.AddControlToWindow(key(), type, (i % 40) * 25, (i / 40) * 25, &index);
        }
    }
};

Page& ThePage()
{
    static Page page;
    return page;
}

void BM_SavePage(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Page& page = ThePage();
    page.fill(n);
    const std::string path = page.folder + "/save-" + std::to_string(n) + ".xml";
    for (auto _ : state)
        if (!page.doc.onSaveDocument(QString::fromStdString(path)))
            state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_OpenPage(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Page& page = ThePage();
    page.fill(n);
    const std::string path = page.folder + "/open-" + std::to_string(n) + ".xml";
    page.doc.onSaveDocument(QString::fromStdString(path));
    for (auto _ : state) {
        state.PauseTiming();
        page.library.ReleaseWindowControls(page.key());
        state.ResumeTiming();
        if (!page.doc.onOpenDocument(QString::fromStdString(path)) || page.count() != n)
            state.SkipWithError("open failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK(BM_SavePage)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPage)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
