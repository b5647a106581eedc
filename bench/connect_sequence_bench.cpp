// Connecting to a logger, against the logger peer on loopback TCP on the real
// clock: from the Connect button to the end of the module-bus poll (the
// connection dialog's end), beside the same ten requests sent as bare round
// trips through the library in the same run.
//
// The connect is dominated by the sequence's own waits, which the counters
// split out: setup_waits_ms, from Connect to the ping (500 ms after the
// connect time-out is set, then the connect time-out itself, 2 s by default);
// tick_steps_ms, the five steps sent on the 100 ms status tick (password
// status, stream stop, items 2 and 42, state), each the round trip before it
// plus the wait for the tick; other_ms, the rest (the ping's and the module
// poll's round trips and the program's own work). A modem connect adds the
// dialling dialog's 2 s ticks and 2 s of pauses after CONNECT; it is not
// measured here (the modem is played on a pseudo-terminal only in tests).

#include "ConnectionDialog.h"
#include "ConnectionViewStandIn.h"
#include "LoggerSession.h"
#include "UsbPortFinder.h"

#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/MessageCodes.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include "BenchApp.h"
#include "LoopbackLink.h"

#include <benchmark/benchmark.h>

#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace bench;

class Environment final : public ISessionEnvironment {
public:
    bool OpenSettingsKey() override { return true; }
    std::optional<std::uint32_t> ReadRetryTime() override { return 2000; }
    bool WriteRetryTime(std::uint32_t) override { return true; }
    void CloseSettingsKey() override {}
    std::string GetFileVersionText() override { return "2, 0, 0, 1"; }
};

// The peer with two modules, one of them asked for its status; the time at
// which each request arrives.
struct Logger {
    Logger()
    {
        peer.ListenTcp();
        peer.WithModel([](loggersim::LoggerModel& m) {
            m.passwordStatus = {0, 0, 1};
            m.AddModule(1, 0, {1, 0, 0}, 1001, "Inputs");
            m.AddModule(2, 1, {1, 0, 0}, 1002, "Outputs");
        });
        peer.SetRequestObserver([this](const loggersim::ReceivedRequest& r) {
            std::lock_guard g(mutex);
            arrivals.emplace_back(r.code, Clock::now());
        });
    }
    std::vector<std::pair<std::uint16_t, Clock::time_point>> Arrivals()
    {
        std::lock_guard g(mutex);
        return std::exchange(arrivals, {});
    }

    loggersim::LoggerPeer peer;
    std::mutex mutex;
    std::vector<std::pair<std::uint16_t, Clock::time_point>> arrivals;
};

void BM_ConnectSequence(benchmark::State& state)
{
    App();
    PrivateFolders folders("connect-bench");
    Logger logger;
    plat::ui::MessageBoxRecorder boxes;
    comweavetest::FreshComweave comweave;
    // Its log goes to the run's own folder, never the folder the benchmark runs from.
    CxSetLogPrefixString((folders.root + "/Serial").c_str());
    CxInitComweave();
    CxSetEndian(1);
    CxSetLoggingFlags(0);  // as the program runs by default

    LoggerDirectory directory;
    LoggerDirectoryEntry entry = MakeNewLoggerDirectoryEntry();
    std::strcpy(entry.Name, "Bench");
    std::strcpy(entry.Address, "127.0.0.1");
    entry.TcpPort = logger.peer.TcpPort();
    directory.Entries.push_back(entry);
    std::strcpy(directory.Header.LastConnection, "Bench");
    WriteLoggerDirectory(folders.root + "/start/dir.bin", directory);

    Environment environment;
    CLoggerSession session;
    session.SetEnvironment(&environment);
    CUsbPortFinder usb;
    double setupWaits = 0, tickSteps = 0, total = 0;
    for (auto _ : state) {
        ConnectionViewStandIn view(session);
        CConnectionDialog dialog(false, ConnectionContext{session, usb, &view, folders.root + "/start/dir.bin"});
        view.dialog = &dialog;
        dialog.show();
        logger.Arrivals();
        const Clock::time_point start = Clock::now();
        qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, CConnectionDialog::IDC_CONNECT))->click();
        const bool ended = WaitFor([&] { return !dialog.isVisible(); }, std::chrono::seconds(20));
        const Clock::time_point end = Clock::now();
        if (!ended || view.pollsDone != 1 || !boxes.boxes().empty()) {
            state.SkipWithError("the connect did not complete");
            break;
        }
        // From Connect to the ping; then the gap before each step sent on a tick.
        const auto arrivals = logger.Arrivals();
        setupWaits += Ms(arrivals.front().second - start);
        for (std::size_t i = 2; i < arrivals.size(); ++i) {
            const std::uint16_t code = arrivals[i].first;
            if (code == TSM_PWSTATUS || code == TSM_RTSTREAMREQ || code == TSM_CFGET || code == TSM_STATEGET)
                tickSteps += Ms(arrivals[i].second - arrivals[i - 1].second);
        }
        total += Ms(end - start);
        CxInitComweave();
        logger.peer.WaitForClosedConnection(logger.peer.ConnectionCount());
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["total_ms"] = total / n;
    state.counters["setup_waits_ms"] = setupWaits / n;
    state.counters["tick_steps_ms"] = tickSteps / n;
    state.counters["other_ms"] = (total - setupWaits - tickSteps) / n;
}
BENCHMARK(BM_ConnectSequence)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same ten requests, each sent when the reply to the one before is in.
void BM_BareRoundTrips(benchmark::State& state)
{
    App();
    PrivateFolders folders("bare-round-trips-bench");
    Logger logger;
    comweavetest::FreshComweave comweave;
    StartLoopbackLink(folders.root, logger.peer.TcpPort());

    int replies = 0;
    plat::ui::QtWindow window([&](plat::Message& m) { replies += m.message == WM_COMMS_REPLY; });
    const plat::WindowHandle w = window.handle();
    const std::function<int()> requests[] = {
        [&] { return CxPing(w, "Connect Ping"); }, [&] { return CxOobS(w, 1); },
        [&] { return CxPwStatus(w); },             [&] { return CxRtStreamReq(w, 0); },
        [&] { return CxCfGet(w, 2); },             [&] { return CxCfGet(w, 42); },
        [&] { return CxStateGet(w); },             [&] { return CxBaseCfg(w); },
        [&] { return CxTBEnum(w); },               [&] { return CxTbTran(w, 1, 17, nullptr, 0); },
    };
    for (auto _ : state) {
        for (const auto& request : requests) {
            const int before = replies;
            if (request() != TS_COMM_OK || !WaitFor([&] { return replies > before; }, std::chrono::seconds(5))) {
                state.SkipWithError("a request had no reply");
                break;
            }
        }
    }
    state.counters["requests"] = static_cast<double>(std::size(requests));
    CxInitComweave();
}
BENCHMARK(BM_BareRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
