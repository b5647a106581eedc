// A card session of about 10 MB of data files (50 channels every 100 ms):
// the card worker converting it to CSV and copying it raw, each timed from
// the request to the worker's "done", beside the same work without the
// worker: the converter writing the same output file in the same blocks,
// and a plain copy of the session's files into one file.

#include "CardManager.h"
#include "CardManagerWorkerThread.h"
#include "SessionReader.h"
#include "SessionTranslation.h"

#include "loggersim/SessionWriter.h"
#include "plat/Window.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kScans = 40000;

// Builds a throwaway tree under the temp folder: config, card/Log with one written session, and
// out for the results. The tree goes when the object does.
struct Card {
    Card()
    {
        // mkdtemp replaces the X's in place, so pattern must be a writable string and afterwards
        // holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "card-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        fs::create_directories(root / "config");
        std::ofstream(root / "card-drives.conf") << "F:=" << (root / "card").string() << "\n";
        // RunOnWorker calls TheCard before it builds its CCardManager, so both variables and the
        // drive map file are in place when the manager and its worker start.
        setenv("BRACKWEN_PROFILE_DIR", (root / "config").c_str(), 1);
        setenv("BRACKWEN_CARD_DRIVE_MAP", (root / "card-drives.conf").c_str(), 1);
        loggersim::SessionDescription d;
        d.ticks = true;
        d.interval = 20;
        d.scans = kScans;
        d.blocksPerFile = 256;   // 1 MB data files
        // Each channel gets its own number and values: c = 0 gives 1, 10.0 and 0.01; c = 49 gives
        // 50, 83.5 and 0.5.
        for (int c = 0; c < 50; ++c)
            d.channels.push_back({static_cast<std::uint16_t>(c + 1), 0, "Channel " + std::to_string(c + 1), "degC",
                                  loggersim::SessionValueKind::Float, 10.0 + 1.5 * c, 0.01 * (c + 1)});
        // The worker is asked for the session by this name, while the other two benchmarks open
        // the folder built from it, so both must lead to the same files.
        name = loggersim::SessionTimeCode(d.startSeconds);
        folder = root / "card/Log" / name;
        loggersim::WriteSessionFolder(folder, d);
        fs::create_directories(root / "out");
    }
    ~Card()
    {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Size of the session's own files, not of the output, so the CSV and raw rates are in the same
    // unit and can be compared.
    std::uintmax_t DataBytes() const
    {
        std::uintmax_t n = 0;
        for (const auto& f : fs::directory_iterator(folder))
            n += f.file_size();
        return n;
    }

    fs::path root;
    fs::path folder;
    std::string name;
};

Card& TheCard()
{
    // Built on the first call and shared by the benchmarks after that. They call it ahead of their
    // timed loops, which keeps writing the session out of the measurements.
    static Card card;
    return card;
}

// The window the worker reports to: wakes the benchmark when a download ends.
struct DoneSink : plat::WindowSink {
    bool deliver(plat::Message&& m) override
    {
        if (m.message == WM_CARD_DOWNLOAD_DONE || m.message == WM_CARD_ABORTED) {
            std::lock_guard lock(mutex);
            done = true;
            // Set on every ending, so a completed download clears the mark of an earlier aborted
            // one.
            failed = m.message == WM_CARD_ABORTED;
            cv.notify_all();
        }
        return true;
    }
    void handle(plat::Message&) override {}
    // Blocks until a download ends and returns whether it completed. The predicate covers an
    // ending that came before the wait began. Clearing done readies the sink for the next request,
    // so only one may be outstanding. There is no timeout.
    bool Wait()
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [this] { return done; });
        done = false;
        return !failed;
    }

    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool failed = false;
};

// Times one download per iteration, from queueing the request to the sink's wake-up. A request
// that is refused is not waited for, since the short-circuit skips Wait.
void RunOnWorker(benchmark::State& state, int kind, const char* output)
{
    Card& card = TheCard();
    auto sink = std::make_shared<DoneSink>();
    const plat::WindowHandle window = plat::createWindow(sink);
    CCardManager manager;
    manager.Worker()->postThreadMessage(WM_CARD_SET_TARGET, 0, static_cast<plat::LPARAM>(window));
    for (auto _ : state) {
        CardDownloadRequest request;
        std::snprintf(request.sessionName, sizeof request.sessionName, "%s", card.name.c_str());
        request.outputPath = (card.root / "out" / output).string();
        request.outputKind = kind;
        if (manager.QueueDownload(request, 0) != 0 || !sink->Wait()) {
            state.SkipWithError("download failed");
            break;
        }
    }
    // The worker stops before its target window goes, also after a failed download, so it has no
    // destroyed window to report to.
    manager.StopWorker();
    plat::destroyWindow(window);
    state.SetBytesProcessed(static_cast<std::int64_t>(card.DataBytes()) * state.iterations());
}

void BM_CardWorkerCsv(benchmark::State& state)
{
    RunOnWorker(state, kCardOutputCsv, "w.csv");
}

void BM_ConverterAloneCsv(benchmark::State& state)
{
    Card& card = TheCard();
    auto reader = std::make_unique<SessionReader>();
    char block[1025];
    for (auto _ : state) {
        SessionOutputFile out;
        if (openSessionRange(reader.get(), card.folder.c_str(), 0, 0, 0x7FFFFFFF, 0, ',', nullptr) != 0 ||
            !out.Open((card.root / "out/c-000000.csv").string())) {
            state.SkipWithError("open failed");
            break;
        }
        for (;;) {
            const int n = readSessionOutput(reader.get(), block, 1024);
            if (n <= 0)
                break;
            out.Write(block, static_cast<std::size_t>(n));
        }
        closeSessionReader(reader.get());
        out.Commit();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(card.DataBytes()) * state.iterations());
}

void BM_CardWorkerRaw(benchmark::State& state)
{
    RunOnWorker(state, kCardOutputRaw, "w.xid");
}

// Files are joined in whatever order the directory lists them, which is enough for timing the same
// number of bytes.
void BM_PlainCopy(benchmark::State& state)
{
    Card& card = TheCard();
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(card.folder))
        files.push_back(f.path());
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        SessionOutputFile out;
        out.Open((card.root / "out/p.xid").string());
        for (const fs::path& path : files) {
            std::FILE* in = std::fopen(path.c_str(), "rb");
            std::size_t n;
            // The last read of a file is usually short, so n bytes are written, not the whole 64
            // KB buffer.
            while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
                out.Write(buffer.data(), n);
            std::fclose(in);
        }
        out.Commit();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(card.DataBytes()) * state.iterations());
}

}  // namespace

// Real time is needed because the benchmark's thread sleeps in Wait while the worker works; its
// own CPU time would leave that work out.
BENCHMARK(BM_CardWorkerCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ConverterAloneCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_CardWorkerRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

BENCHMARK_MAIN();
