// A page at what a page may hold, in Ambrel's page view with the real
// libTSControls on the offscreen platform: what the window does between its
// answers.
//
// BM_StreamIntoPage: scans of 169 probes pushed into a page of n angular
// gauges (one probe each, round the probes), each scan's values set and the
// page painted, as the comms window's batches do, for a page whose gauges
// are all on show (all_shown 1) and one taller than the window, most of
// them scrolled out of it (0). Counters: "ms_per_scan", the longest the
// window is away for a batch of scans; at 1,000 gauges (kMaxPageControls),
// against 100 in the same run, "growth", the time per scan and gauge over
// the 100's, at most 2 on show (each gauge its own drawing and no more),
// and for the tall page "ratio", the time per scan over the 100's, at most
// 3 (what is out of sight costs next to nothing).
//
// BM_OnePictureManyControls: a 5,600 by 5,600 picture (a 30 KB PNG) named by
// n image controls of a page: the page read, the pictures given and the page
// painted once. "ratio": the time for 16 controls over the time for one, at
// most 1.5 (one decoding, and a paint of what shows); "rss_growth_MB": how
// much the 16 raised the process's peak over the one's (about 0: the
// picture is held once).

#include "BenchApp.h"

#include "AmbrelDoc.h"
#include "AmbrelView.h"
#include "PageFile.h"
#include "ProbeDataStore.h"
#include "ProbeValues.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kProbes = 169;
constexpr std::uint16_t kFirstProbe = 100;

long PeakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct PageWorld {
    bench::PrivateFolders folders{"ambrel-page-limits-bench"};
    std::unique_ptr<CAmbrelDoc> doc;
    CAmbrelView* view = nullptr;

    PageWorld()
    {
        bench::App();
        std::filesystem::create_directories(folders.root + "/FileCache");
        doc = std::make_unique<CAmbrelDoc>();
        view = new CAmbrelView;
        doc->attachView(view);
        view->onInitialUpdate();
        doc->SetWindowKey(view->GetWindowKey());
        Library().AttachWindow(view->GetWindowKey(), 0x8007);
        view->resize(800, 600);
        view->show();
        QCoreApplication::processEvents();
    }
    ~PageWorld()
    {
        doc.reset();
        delete view;
    }
    CControlLibrary& Library() { return doc->GetControlLibrary(); }

    // The page written to "FileCache" and read as the frame reads it.
    bool Open(const std::vector<PageControl>& controls, int width, int height)
    {
        PageSetup setup;
        setup.width = width;
        setup.height = height;
        std::string text = WritePageText(controls, setup);
        AppendChecksum(text);
        const std::string file = folders.root + "/FileCache/page.xml";
        std::ofstream(file, std::ios::binary) << text;
        const bool opened = doc->onOpenDocument(QString::fromStdString(file));
        doc->UpdateAllViews(CAmbrelDoc::kHintPageOpened);
        return opened && doc->WasPageRead();
    }
    void Paint()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    }
};

// A scan of every probe, as the comms thread hands it on.
std::vector<std::uint8_t> Scan(std::uint16_t number)
{
    std::vector<std::uint8_t> block(kProbeHeaderSize + kProbes * kProbeEntrySize);
    const std::uint32_t streamId = 7;
    const std::uint32_t time = 1'700'000'000u + number;
    std::memcpy(block.data(), &streamId, 4);
    std::memcpy(block.data() + 4, &time, 4);
    std::memcpy(block.data() + 8, &number, 2);
    for (int i = 0; i < kProbes; ++i) {
        const auto probe = static_cast<std::uint16_t>(kFirstProbe + i);
        const auto value = static_cast<std::uint32_t>((number * 7 + i) % 200);
        std::memcpy(block.data() + kProbeHeaderSize + i * kProbeEntrySize, &probe, 2);
        std::memcpy(block.data() + kProbeHeaderSize + i * kProbeEntrySize + 2, &value, 4);
    }
    return block;
}

std::map<std::pair<int, bool>, double> g_ScanMs;

void BM_StreamIntoPage(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool allShown = state.range(1) != 0;
    PageWorld world;
    std::vector<PageControl> gauges;
    for (int i = 0; i < n; ++i) {
        PageControl c;
        c.type = 1;
        // On show: a dense grid over the window; else 6 across and on down the page.
        c.x = allShown ? (i % 40) * 19 : (i % 6) * 130;
        c.y = allShown ? (i / 40) * 19 : (i / 6) * 130;
        c.width = c.height = 111;
        c.settings = "<VALUES><ProbePoint>" + std::to_string(kFirstProbe + i % kProbes) +
                     "</ProbePoint><PositionMax>200</PositionMax></VALUES>";
        gauges.push_back(c);
    }
    if (!world.Open(gauges, 800, allShown ? 600 : (n / 6 + 1) * 130)) {
        state.SkipWithError("the page did not open");
        return;
    }
    CControlLibrary& library = world.Library();
    library.RemoveAllProbePoints();
    for (int i = 0; i < kProbes; ++i)
        library.AddProbePoint(kFirstProbe + i, "Probe " + std::to_string(i), "V", 2, 0);
    CProbeDataStore store;
    store.SetLibrary(&library);
    store.Start();
    store.Release();
    world.Paint();
    std::uint16_t number = 0;
    const auto start = bench::Clock::now();
    for (auto _ : state) {
        const std::vector<std::uint8_t> scan = Scan(number++);
        store.AddValues(scan.data(), scan.size(), kProbes);
        world.Paint();
    }
    const double ms = bench::Ms(bench::Clock::now() - start) / static_cast<double>(state.iterations());
    g_ScanMs[{n, allShown}] = ms;
    state.counters["ms_per_scan"] = ms;
    if (const double small = g_ScanMs[{100, allShown}]; n == 1000 && small > 0) {
        if (allShown)
            state.counters["growth"] = (ms / n) / (small / 100);
        else
            state.counters["ratio"] = ms / small;
    }
    store.ForgetLibrary(&library);
    library.RemoveAllProbePoints();
}
BENCHMARK(BM_StreamIntoPage)
    ->Args({100, 1})
    ->Args({static_cast<long>(kMaxPageControls), 1})
    ->Args({100, 0})
    ->Args({static_cast<long>(kMaxPageControls), 0})
    ->Unit(benchmark::kMillisecond);

double g_OnePictureMs = 0;
long g_OnePicturePeakKb = 0;

void BM_OnePictureManyControls(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PageWorld world;
    QImage picture(5600, 5600, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x80, 0x40));
    picture.save(QString::fromStdString(world.folders.root + "/FileCache/big.png"), "PNG");
    std::vector<PageControl> images;
    for (int i = 0; i < n; ++i) {
        PageControl c;
        c.type = 25;
        c.x = 10 + (i % 4) * 40;
        c.y = 10 + (i / 4) * 40;
        c.width = c.height = 30;
        c.settings = "<VALUES><Filename>big.png</Filename></VALUES>";
        images.push_back(c);
    }
    const auto start = bench::Clock::now();
    for (auto _ : state) {
        if (!world.Open(images, 800, 600)) {
            state.SkipWithError("the page did not open");
            return;
        }
        world.Paint();
    }
    const double ms = bench::Ms(bench::Clock::now() - start) / static_cast<double>(state.iterations());
    const long peakKb = PeakResidentKb();
    state.counters["ms_per_page"] = ms;
    if (n == 1) {
        g_OnePictureMs = ms;
        g_OnePicturePeakKb = peakKb;
    } else if (g_OnePictureMs > 0) {
        state.counters["ratio"] = ms / g_OnePictureMs;
        state.counters["rss_growth_MB"] = static_cast<double>(peakKb - g_OnePicturePeakKb) / 1024.0;
    }
}
BENCHMARK(BM_OnePictureManyControls)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
