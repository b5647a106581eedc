// Live trending at its heaviest: the logger peer streams 100 probes at 10
// scans a second (over loopback TCP, on the real clock) into a trending
// page of 100 controls, one per probe, in the running program, started
// with Run as a user starts it. For 10 s the CPU time of the program's
// threads (every thread of the process but the peer's, named "loggersim")
// is taken as a share of one core; then the page's window is detached from
// the display library, so that the same stream updates no control, and the
// same is measured again. The goal: under 10 % with the page attached.

#include "CommsWindow.h"
#include "ControlHandlingDoc.h"
#include "DravexApp.h"
#include "MainFrame.h"
#include "TrackDoc.h"
#include "TrackView.h"

#include "ControlLibrary.h"
#include "PageFile.h"
#include "ProbeDataStore.h"

#include "loggersim/LoggerPeer.h"
#include "plat/ui/MessageBox.h"

#include "BenchApp.h"

#include "Comweave.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;

constexpr int kProbes = 100;
constexpr std::uint32_t kScanMs = 100;
constexpr auto kMeasured = std::chrono::seconds(10);

// CPU seconds of every thread of this process but the peer's.
double ProgramCpuSeconds()
{
    double ticks = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    while (dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string line;
        std::getline(in, line);
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        if (line.substr(open + 1, close - open - 1) == "loggersim")
            continue;
        // After the name: state, then fields 4 to 13, then utime and stime.
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        for (int i = 3; i <= 13; ++i)
            fields >> field;
        double user = 0;
        double system = 0;
        fields >> user >> system;
        ticks += user + system;
    }
    ::closedir(tasks);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The program's share of a core over the measured time, in percent.
double ShareOfACore()
{
    const double before = ProgramCpuSeconds();
    const Clock::time_point start = Clock::now();
    WaitFor([&] { return Clock::now() - start >= kMeasured; }, std::chrono::seconds(30));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return 100 * (ProgramCpuSeconds() - before) / seconds;
}

// One control per probe, of each kind of the palette in turn (pictures
// aside), ten to a row.
std::string HundredControlPage()
{
    std::vector<PageControl> controls;
    std::size_t kind = 0;
    for (int i = 0; i < kProbes; ++i) {
        int type = CControlHandlingDoc::kPaletteTypes[kind];
        kind = (kind + 1) % (CControlHandlingDoc::kLastPaletteIndex + 1);
        if (type == CControlHandlingDoc::kImageControlType) {
            type = CControlHandlingDoc::kPaletteTypes[kind];
            kind = (kind + 1) % (CControlHandlingDoc::kLastPaletteIndex + 1);
        }
        PageControl control;
        control.style = "Control";
        control.type = type;
        control.x = 10 + (i % 10) * 130;
        control.y = 10 + (i / 10) * 130;
        control.width = 120;
        control.height = 120;
        control.settings = "<VALUES><ProbePoint>" + std::to_string(i + 1) + "</ProbePoint></VALUES>";
        controls.push_back(control);
    }
    PageSetup setup;
    setup.width = 5000;
    setup.height = 5000;
    std::string text = WritePageText(controls, setup);
    AppendChecksum(text);
    return text;
}

void BM_StreamIntoAHundredControls(benchmark::State& state)
{
    App();
    PrivateFolders folders("live-trending-bench");
    std::filesystem::create_directories(folders.root + "/run");
    ::chmod((folders.root + "/run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (folders.root + "/run").c_str(), 1);
    plat::ui::MessageBoxRecorder boxes;

    loggersim::LoggerPeer peer;
    peer.ListenTcp();
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.passwordStatus = {0, 0, 1};
        for (int i = 1; i <= kProbes; ++i)
            m.probes.push_back({static_cast<std::uint16_t>(i), "Probe " + std::to_string(i), "units", 0, 1, 0,
                                static_cast<std::uint32_t>(i)});
        m.probePartSize = 25;
        m.state.status = loggersim::LoggerStateRecord::kEnabledBit;
        m.state.clock = 1'700'000'000;
        m.probeStreamId = 7;
        m.streamIntervalMs = kScanMs;
    });

    CDravexApp app;
    if (!app.InitInstance({"-nosplash"})) {
        state.SkipWithError("Dravex did not start");
        return;
    }
    CxSetLoggingFlags(0);
    CxSetCommunicationType(1);
    CxSetNetworkServer("127.0.0.1", peer.TcpPort());
    CxStartupComms();
    if (!WaitFor([] { return CxGetCommsStatus() == TS_LINK_NET_CONNECTED; }, std::chrono::seconds(10))) {
        state.SkipWithError("no link to the peer");
        app.ExitInstance();
        return;
    }
    CLoggerSession& session = app.GetSession();
    session.SetPasswordsEnabled(false);
    session.SetOpenAccess(true);
    session.SetConnected(true);

    CMainFrame& frame = *app.GetMainFrame();
    frame.ShowWorkspace(2);
    CTrackDoc& doc = *app.GetTrackDoc();
    auto& view = *dynamic_cast<CTrackView*>(doc.firstView());
    const std::string page = folders.root + "/hundred.xml";
    std::ofstream(page) << HundredControlPage();
    CControlLibrary& library = *frame.GetControlLibrary();
    int controls = 0;
    QCoreApplication::processEvents();
    if (!doc.onOpenDocument(QString::fromStdString(page)) ||
        library.GetNumberOfWindowControls(view.GetPageKey(), &controls) != 0 || controls != kProbes) {
        state.SkipWithError("the page did not open");
        app.ExitInstance();
        return;
    }

    view.onCommand(CTrackView::ID_TRACK_RUN);
    CProbeDataStore& store = *app.GetProbeDataStore();
    if (!WaitFor(
            [&] {
                return view.GetCommsWindow()->GetStreamState() == CCommsWindow::kStreamRunning &&
                       store.GetBlockCount() == 2;
            },
            std::chrono::seconds(30))) {
        state.SkipWithError("the stream did not start");
        app.ExitInstance();
        return;
    }

    for (auto _ : state) {
        const int scans = peer.Model().streamScansSent;
        const double attached = ShareOfACore();
        const int attachedScans = peer.Model().streamScansSent - scans;
        library.DetachWindow(view.GetPageKey());
        const double detached = ShareOfACore();
        library.AttachWindow(view.GetPageKey(), CTrackDoc::kAttachFlags);
        state.counters["attached_pct"] = attached;
        state.counters["detached_pct"] = detached;
        state.counters["ratio"] = detached > 0 ? attached / detached : 0;
        state.counters["scans"] = attachedScans;
    }
    view.onCommand(CTrackView::ID_TRACK_STOP);
    app.ExitInstance();
}
BENCHMARK(BM_StreamIntoAHundredControls)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
