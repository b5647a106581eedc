// Downloading the logger's 64 KB diagnostic log from the logger peer into a
// .DLF file through the files dialog, on loopback TCP and the real clock,
// beside 64 bare 1024-byte block round trips through the library in the
// same run.
//
// Both are timed from the first block request the peer receives to the
// last, so that the ratio shows what the dialog adds per block (writing the
// file, the progress bar, its own steps), not the query, the save dialog or
// the resume around them. The goal: ratio at most 1.2.

#include "DiagnosticFilesDialog.h"
#include "FolderSettings.h"

#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include "BenchApp.h"
#include "LoopbackLink.h"
#include "TransferTally.h"
#include "RequestArrivals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

using namespace bench;

constexpr std::size_t kLogBytes = 64 * 1024;
constexpr std::uint32_t kBlock = 1024;

// The peer, and when each block request arrives.
struct Logger {
    Logger()
    {
        peer.ListenTcp();
        std::vector<std::uint8_t> log(kLogBytes);
        for (std::size_t i = 0; i < log.size(); ++i)
            log[i] = static_cast<std::uint8_t>(i % 251 + 1);
        peer.WithModel([&](loggersim::LoggerModel& m) { m.diagnosticLog = log; });
    }

    loggersim::LoggerPeer peer;
    RequestArrivals arrivals{peer, TSM_DBFGET};
};

double BareRoundTrips(Logger& logger, std::size_t n)
{
    int replies = 0;
    plat::ui::QtWindow window([&](plat::Message& m) { replies += m.message == WM_COMMS_REPLY; });
    logger.arrivals.Reset();
    for (std::size_t i = 0; i < n; ++i) {
        const int before = replies;
        if (CxDbFGet(window.handle(), static_cast<std::uint32_t>(i * kBlock)) != TS_COMM_OK ||
            !WaitFor([&] { return replies > before; }, std::chrono::seconds(5)))
            return -1;
    }
    return logger.arrivals.Span().first;
}

void BM_DiagnosticDownload(benchmark::State& state)
{
    App();
    PrivateFolders folders("diagnostic-download-bench");
    Logger logger;
    plat::ui::MessageBoxRecorder boxes;
    plat::ui::FileDialogRecorder files;
    comweavetest::FreshComweave comweave;
    StartLoopbackLink(folders.root, logger.peer.TcpPort());
    CFolderSettings settings;
    const QString path = QString::fromStdString(folders.root + "/log.dlf");

    TransferTally tally;
    for (auto _ : state) {
        logger.arrivals.Reset();
        files.scriptAnswer({path});
        CDiagnosticFilesDialog dialog(nullptr, &settings);
        dialog.show();
        dialog.OnDownload();
        const bool ended = WaitFor(
            [&] { return dialog.GetStep() == CDiagnosticFilesDialog::kStepIdle && !dialog.IsBusy(); },
            std::chrono::seconds(60));
        if (!ended || dialog.GetStatusText() != QStringLiteral("Diagnostic Log downloaded")) {
            state.SkipWithError(("the download did not complete: " + dialog.GetStatusText().toStdString()).c_str());
            break;
        }
        const auto [ms, count] = logger.arrivals.Span();
        tally.blocks = count;
        dialog.accept();
        const double bare = BareRoundTrips(logger, count);
        tally.Add(ms, bare);
    }
    tally.Report(state);
    CxInitComweave();
}
BENCHMARK(BM_DiagnosticDownload)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
