// Saving and opening a display page of n controls (the palette's types in
// turn, on a grid) through the web page document with the real display
// library (image controls left out: without a picture they refuse the
// save). Items are controls, so the time per control can be compared
// across sizes ten times apart; bytes are page file bytes.
//
// Counters: "wall_over_cpu", the wall time over the CPU time (goal: at most
// 1.2, nothing waits for a disk: the display library's settings exchange
// keeps its files in the per-user runtime folder); "growth", the time per
// control over that at a tenth of the size (goal: flat); "rss_MB", the
// resident memory after the runs, and "rss_growth_MB", what it grew by over
// them (goal: nothing kept per save or open). A session without
// a runtime folder (XDG_RUNTIME_DIR) is given a private one in /dev/shm, as
// a desktop login has one.

#include "BenchApp.h"

#include "ControlLibrary.h"
#include "WebDoc.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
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
        std::string pattern = (std::filesystem::temp_directory_path() / "page-file-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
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

// The per-user runtime folder a desktop session has.
struct RuntimeFolder {
    RuntimeFolder()
    {
        if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set)
            return;
        char pattern[] = "/dev/shm/page-file-bench-XXXXXX";
        if (mkdtemp(pattern)) {
            made = pattern;
            ::setenv("XDG_RUNTIME_DIR", pattern, 1);
        }
    }
    ~RuntimeFolder()
    {
        std::error_code ignored;
        if (!made.empty())
            std::filesystem::remove_all(made, ignored);
    }
    std::string made;
};

Page& ThePage()
{
    static RuntimeFolder runtime;
    static Page page;
    return page;
}

// The resident memory now, MB.
double ResidentMb()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Wall and CPU time and resident memory of a benchmark's loop.
struct Timing {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t cpu = std::clock();
    double resident = ResidentMb();
};

std::map<std::string, std::map<int, double>> g_PerControl;

void Report(benchmark::State& state, const char* name, int n, const Timing& start)
{
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start.wall).count();
    const double cpu = static_cast<double>(std::clock() - start.cpu) / CLOCKS_PER_SEC;
    if (cpu > 0)
        state.counters["wall_over_cpu"] = wall / cpu;
    // Nothing is kept per save or open.
    state.counters["rss_MB"] = ResidentMb();
    state.counters["rss_growth_MB"] = ResidentMb() - start.resident;
    auto& sizes = g_PerControl[name];
    sizes[n] = cpu / static_cast<double>(state.iterations()) / n;
    if (const auto smaller = sizes.find(n / 10); smaller != sizes.end() && smaller->second > 0)
        state.counters["growth"] = sizes[n] / smaller->second;
}

void BM_SavePage(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Page& page = ThePage();
    page.fill(n);
    const std::string path = page.folder + "/save-" + std::to_string(n) + ".xml";
    const Timing start;
    for (auto _ : state)
        if (!page.doc.onSaveDocument(QString::fromStdString(path)))
            state.SkipWithError("save failed");
    Report(state, "save", n, start);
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
    const Timing start;
    for (auto _ : state) {
        state.PauseTiming();
        page.library.ReleaseWindowControls(page.key());
        state.ResumeTiming();
        if (!page.doc.onOpenDocument(QString::fromStdString(path)) || page.count() != n)
            state.SkipWithError("open failed");
    }
    Report(state, "open", n, start);
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK(BM_SavePage)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPage)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
