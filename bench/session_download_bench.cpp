// Downloading a 10 MB logged session from the logger peer on loopback TCP
// and translating it to CSV through the data listing dialog, beside as many
// bare file-block round trips through the library in the same run, and the
// converter's own time on the same session.
//
// The download is timed from its first block request to the moment the
// dialog reports it complete (the translation included); the goal: at most
// 1.2 times the bare round trips plus the converter's own time. A small
// router stands in for the communications view: it hands each answer to the
// dialog once, as the view does.

#include "DataListingDialog.h"
#include "FileChildDialog.h"
#include "SessionReader.h"

#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/SessionService.h"
#include "loggersim/SessionWriter.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include "BenchApp.h"
#include "LoopbackLink.h"
#include "TransferTally.h"
#include "RequestArrivals.h"

#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace bench;

// 125000 scans of 16 channels make 2,000,000 values.
loggersim::SessionDescription TenMegabytes()
{
    loggersim::SessionDescription d;
    d.scans = 125000;
    d.interval = 20;
    d.blocksPerFile = 64;
    for (int c = 0; c < 16; ++c)
        d.channels.push_back({static_cast<std::uint16_t>(c + 1), 0, "Ch" + std::to_string(c + 1), "V",
                              loggersim::SessionValueKind::Float, c * 0.5, 0.001});
    return d;
}

// Puts one session on disk and in the peer's model, so the download, the bare round trips and the
// converter all work on the same data. The port is opened in the constructor, so TcpPort() can be
// asked as soon as the object exists.
struct Logger {
    explicit Logger(const std::string& folder)
    {
        peer.ListenTcp();
        const loggersim::SessionDescription d = TenMegabytes();
        loggersim::WriteSessionFolder(folder, d);
        // The seconds field leaves out the ticks, so the upper time is put one second on to take
        // in a last scan that falls within its second.
        session = loggersim::LoadSessionFolder(folder, d.startSeconds,
                                               loggersim::SessionScanAt(d, d.scans - 1).seconds + 1);
        peer.WithModel([&](loggersim::LoggerModel& m) { m.sessions = {session}; });
    }

    loggersim::LoggerPeer peer;
    // Declared after peer because it is built from it; members are destroyed in reverse, so it
    // also goes first.
    RequestArrivals arrivals{peer, TSM_FILEGET};
    loggersim::LoggedSession session;
};

// The view's part: every answer handed to the dialog once.
struct Router {
    Router()
        : window([this](plat::Message& m) {
              if (m.message != WM_COMMS_REPLY)
                  return;
              // Taking the reply moves its ownership here, so it is freed even when no dialog is
              // set.
              const std::unique_ptr<CReplyMessage> reply = m.take<CReplyMessage>();
              if (reply && dialog)
                  dialog->OnTransferReply(*reply);
          })
    {
    }

    plat::ui::QtWindow window;
    // Null while no dialog should get answers; it must not outlive the dialog it points to.
    CDataListingDialog* dialog = nullptr;
};

// Asks for n blocks one at a time, each sent only after the previous answer has come, and returns
// the total in milliseconds. A refused request or five seconds without an answer gives -1.
double BareRoundTrips(Logger& logger, std::size_t n)
{
    int replies = 0;
    plat::ui::QtWindow window([&](plat::Message& m) {
        if (m.message == WM_COMMS_REPLY)
            ++replies;
    });
    // The second file is used, so the session must span at least two.
    const loggersim::LoggedFile& file = logger.session.files[1];
    // The arrays are zeroed and one longer than the copied length, so strncpy leaves them
    // terminated even for a name that fills them.
    char session[9] = {};
    char name[13] = {};
    std::strncpy(session, logger.session.name.c_str(), 8);
    std::strncpy(name, file.name.c_str(), 12);
    const auto start = Clock::now();
    for (std::size_t i = 0; i < n; ++i) {
        const int before = replies;
        // Offsets step by 1000 and wrap before the last 1000 bytes. With 64000 bytes the modulus
        // is 63000, so i = 62 gives 62000 and i = 63 starts again at 0. The file must hold more
        // than 1000 bytes.
        const auto offset = static_cast<std::uint32_t>((i * 1000) % (file.data.size() - 1000));
        if (CxFileGet(window.handle(), offset, session, name) != TS_COMM_OK ||
            !WaitFor([&] { return replies > before; }, std::chrono::seconds(5)))
            return -1;
    }
    return Ms(Clock::now() - start);
}

double ConverterAlone(const std::string& folder)
{
    auto reader = std::make_unique<SessionReader>();
    // Clearing the raw bytes requires SessionReader to stay a plain type; a member with its own
    // constructor would be overwritten.
    std::memset(reader.get(), 0, sizeof(SessionReader));
    const auto start = Clock::now();
    // The pieces still pass through fwrite, but no disk time enters the figure.
    std::FILE* out = std::fopen("/dev/null", "wb");
    if (openSessionRange(reader.get(), folder.c_str(), 0, 0, 0x7FFFFFFF, 0, ',', nullptr) == 0) {
        char buffer[1024];
        // The count is held in 16 bits, so the buffer must not grow beyond 32767 bytes.
        for (std::int16_t n; (n = readSessionOutput(reader.get(), buffer, sizeof buffer)) > 0;)
            std::fwrite(buffer, 1, static_cast<std::size_t>(n), out);
    }
    closeSessionReader(reader.get());
    std::fclose(out);
    return Ms(Clock::now() - start);
}

void BM_SessionDownload(benchmark::State& state)
{
    App();
    PrivateFolders folders("session-download-bench");
    Logger logger(folders.root + "/logged");
    plat::ui::MessageBoxRecorder boxes;
    comweavetest::FreshComweave comweave;
    StartLoopbackLink(folders.root, logger.peer.TcpPort());
    const std::string output = folders.root + "/out.csv";

    TransferTally tally;
    double converter = 0;
    for (auto _ : state) {
        Router router;
        DataListingHost host;
        host.requester = router.window.handle();
        CDataListingDialog dialog(host, nullptr);
        // Set before the dialog is shown, so that answers carrying the session list find it.
        router.dialog = &dialog;
        dialog.show();
        if (!WaitFor([&] { return dialog.GetStatusText() == QStringLiteral("Session List Retrieved"); },
                     std::chrono::seconds(30))) {
            state.SkipWithError("the session list did not come");
            break;
        }
        // Forgets requests made before this point, so First() gives the first block request of
        // this download and the count covers this download only.
        logger.arrivals.Reset();
        dialog.SelectAllRows(true);
        dialog.OnDownloadSelected();
        CFileChildDialog* save = dialog.GetSaveDialog();
        qobject_cast<QLineEdit*>(plat::ui::findControl(save, CFileChildDialog::IDC_FILE_NAME))
            ->setText(QString::fromStdString(output));
        qobject_cast<QPushButton*>(plat::ui::findControl(save, 1))->click();
        // Failure ends the wait too, rather than letting it run for the full 300 seconds.
        const auto ended = [&] {
            return dialog.GetStatusText() == QStringLiteral("Download Complete") ||
                   dialog.GetStatusText() == QStringLiteral("Download Failed");
        };
        if (!WaitFor(ended, std::chrono::seconds(300)) || !std::filesystem::exists(output)) {
            state.SkipWithError("the download did not complete");
            break;
        }
        const auto [first, count] = logger.arrivals.First();
        // Read before the comparison runs below, which would otherwise be added to the download
        // time.
        const double ms = Ms(Clock::now() - first);
        tally.blocks = count;
        // The bare round trips wait for messages, and the dialog must not be handed a late answer
        // meanwhile.
        router.dialog = nullptr;
        const double bare = BareRoundTrips(logger, count);
        const double convert = ConverterAlone(folders.root + "/logged");
        converter += convert;
        tally.Add(ms, bare, convert);
        // The next round tests that the file exists, so a leftover would hide a download that
        // wrote nothing.
        std::filesystem::remove(output);
    }
    tally.Report(state);
    state.counters["converter_ms"] = converter / static_cast<double>(state.iterations());
    CxInitComweave();
}
// The library's own time covers a whole iteration, with the listing and both comparison runs; the
// download alone is what goes into the tally.
BENCHMARK(BM_SessionDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
