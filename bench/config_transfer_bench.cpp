// The logger configuration dialog against the logger peer on loopback TCP on
// the real clock: reading the whole configuration (the item list, then 38
// items) and sending it back (34 items), beside the same 73 requests sent as
// bare round trips through the library in the same iteration.
//
// Counters: "ratio", the read and the send (from the dialog's first paint,
// where it starts its read, to its close) over the bare round trips;
// "ratio_with_open", the same with building, showing and first drawing the
// dialog; "ratio_per_item", the mean time from one
// request to the next, dialog over bare; "ratio_median_item", the typical
// one. The few long gaps are the window being drawn: the busy display when
// the send starts.

#include "ConfigImage.h"
#include "ConfigSheet.h"
#include "LoggerConfigDialog.h"
#include "LoggerSession.h"

#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/MessageCodes.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include "BenchApp.h"

#include <benchmark/benchmark.h>

#include <QEvent>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace bench;

// The items of a read and of a send when the logger lists 0 to 42.
std::vector<int> ReadItems()
{
    std::vector<int> items = {0, 1, 2, 3};
    for (int i = 6; i <= 14; ++i)
        items.push_back(i);
    items.insert(items.end(), {16, 17, 20});
    for (int i = 22; i <= 36; ++i)
        items.push_back(i);
    items.insert(items.end(), {39, 40, 41, 42});
    return items;
}

struct Split {
    double open = 0;  // building and showing the dialog
    double read = 0;
    double send = 0;
};

// When each request reached the peer: the spans from the first to the last
// request of the read, of the send and of the bare round trips leave out
// the windows' own work before and after them (building, drawing, closing).
struct Arrivals {
    explicit Arrivals(loggersim::LoggerPeer& peer)
    {
        peer.SetRequestObserver([this](const loggersim::ReceivedRequest& r) {
            std::lock_guard g(mutex);
            times.emplace_back(r.code, Clock::now());
        });
    }
    std::vector<std::pair<std::uint16_t, Clock::time_point>> Take()
    {
        std::lock_guard g(mutex);
        return std::exchange(times, {});
    }
    // The gaps between successive requests with one of the codes, in ms.
    static std::vector<double> Gaps(const std::vector<std::pair<std::uint16_t, Clock::time_point>>& times,
                                    std::initializer_list<std::uint16_t> codes)
    {
        std::vector<double> gaps;
        std::optional<Clock::time_point> last;
        for (const auto& [code, at] : times) {
            if (std::find(codes.begin(), codes.end(), code) == codes.end())
                continue;
            if (last)
                gaps.push_back(Ms(at - *last));
            last = at;
        }
        return gaps;
    }
    static double Median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }

    // From the first to the last request with one of the codes.
    static double Span(const std::vector<std::pair<std::uint16_t, Clock::time_point>>& times,
                       std::initializer_list<std::uint16_t> codes, int& gaps)
    {
        std::optional<Clock::time_point> first, last;
        gaps = -1;
        for (const auto& [code, at] : times) {
            if (std::find(codes.begin(), codes.end(), code) == codes.end())
                continue;
            if (!first)
                first = at;
            last = at;
            ++gaps;
        }
        return first ? Ms(*last - *first) : 0;
    }

    std::mutex mutex;
    std::vector<std::pair<std::uint16_t, Clock::time_point>> times;
};

// Notes the first paint of a window.
struct FirstPaint : QObject {
    explicit FirstPaint(QWidget& window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        done = done || event->type() == QEvent::Paint;
        return false;
    }
    bool done = false;
};

double ConfigTransfer(CLoggerSession& session, Split& split, bool& ok)
{
    const Clock::time_point start = Clock::now();
    CLoggerConfigDialog dialog(session);
    FirstPaint painted(dialog);
    dialog.show();
    // Showing ends with the window's first drawing, where the dialog starts its read.
    ok = WaitFor([&] { return painted.done; }, std::chrono::seconds(20));
    if (!ok)
        return 0;
    const Clock::time_point shown = Clock::now();
    ok = WaitFor([&] { return dialog.Sheet().isVisible() && dialog.Mode() == CLoggerConfigDialog::kModeIdle; },
                 std::chrono::seconds(20));
    if (!ok)
        return 0;
    const Clock::time_point read = Clock::now();
    qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, CLoggerConfigDialog::IDC_SEND_TO_LOGGER))->click();
    ok = WaitFor([&] { return !dialog.isVisible(); }, std::chrono::seconds(20)) && dialog.IsSendComplete();
    const Clock::time_point end = Clock::now();
    split.open += Ms(shown - start);
    split.read += Ms(read - shown);
    split.send += Ms(end - read);
    return Ms(end - start);
}

double BareRoundTrips(plat::WindowHandle w, int& replies, ConfigImage& image, bool& ok)
{
    std::vector<std::function<int()>> requests;
    requests.emplace_back([&] { return CxCfEnum(w); });
    for (int item : ReadItems())
        requests.emplace_back([&, item] { return CxCfGet(w, static_cast<std::uint16_t>(item)); });
    for (int item : ReadItems()) {
        if (item == 40)
            continue;
        requests.emplace_back([&, item] {
            int length = 0;
            const std::uint8_t* field = image.GetItemBuffer(true, item, &length);
            return CxCfSet(w, 1, static_cast<std::uint8_t>(item), field, length);
        });
    }
    const Clock::time_point start = Clock::now();
    for (const auto& request : requests) {
        const int before = replies;
        if (request() != TS_COMM_OK || !WaitFor([&] { return replies > before; }, std::chrono::seconds(5))) {
            ok = false;
            return 0;
        }
    }
    ok = true;
    return Ms(Clock::now() - start);
}

void BM_ConfigTransfer(benchmark::State& state)
{
    App();
    PrivateFolders folders("config-bench");
    plat::ui::MessageBoxRecorder boxes;
    loggersim::LoggerPeer peer;
    peer.ListenTcp();
    comweavetest::FreshComweave comweave;
    // Its log goes to the run's own folder, never the folder the benchmark runs from.
    CxSetLogPrefixString((folders.root + "/Serial").c_str());
    CxInitComweave();
    CxSetEndian(1);
    CxSetLoggingFlags(0);
    CxSetCommunicationType(1);
    CxSetNetworkServer("127.0.0.1", peer.TcpPort());
    CxStartupComms();
    WaitFor([] { return (CxGetCommsStatus() & 4) != 0; }, std::chrono::seconds(10));

    CLoggerSession session;
    session.SetConnected(true);
    session.SetPasswordsEnabled(false);
    session.SetOpenAccess(true);

    int replies = 0;
    plat::ui::QtWindow window([&](plat::Message& m) { replies += m.message == WM_COMMS_REPLY; });
    ConfigImage image;
    image.Reset(0);

    double dialogMs = 0, bareMs = 0;
    Split split;
    Arrivals arrivals(peer);
    double dialogSpan = 0, bareSpan = 0;
    int dialogGaps = 0, bareGaps = 0;
    std::vector<double> dialogGapList, bareGapList;
    for (auto _ : state) {
        bool ok = false;
        arrivals.Take();
        dialogMs += ConfigTransfer(session, split, ok);
        if (!ok || !boxes.boxes().empty()) {
            state.SkipWithError("the configuration transfer did not complete");
            break;
        }
        int gaps = 0;
        const auto dialogTimes = arrivals.Take();
        for (double g : Arrivals::Gaps(dialogTimes, {loggersim::TSM_CFENUM, loggersim::TSM_CFGET}))
            dialogGapList.push_back(g);
        for (double g : Arrivals::Gaps(dialogTimes, {loggersim::TSM_CFSET}))
            dialogGapList.push_back(g);
        dialogSpan += Arrivals::Span(dialogTimes, {loggersim::TSM_CFENUM, loggersim::TSM_CFGET}, gaps);
        dialogGaps += gaps;
        dialogSpan += Arrivals::Span(dialogTimes, {loggersim::TSM_CFSET}, gaps);
        dialogGaps += gaps;
        bareMs += BareRoundTrips(window.handle(), replies, image, ok);
        if (!ok) {
            state.SkipWithError("a bare request had no reply");
            break;
        }
        const auto bareTimes = arrivals.Take();
        for (double g : Arrivals::Gaps(bareTimes, {loggersim::TSM_CFENUM, loggersim::TSM_CFGET, loggersim::TSM_CFSET}))
            bareGapList.push_back(g);
        bareSpan += Arrivals::Span(bareTimes, {loggersim::TSM_CFENUM, loggersim::TSM_CFGET, loggersim::TSM_CFSET}, gaps);
        bareGaps += gaps;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["requests"] = 1 + 38 + 34;
    state.counters["dialog_ms"] = dialogMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["open_ms"] = split.open / n;
    state.counters["read_ms"] = split.read / n;
    state.counters["send_ms"] = split.send / n;
    // Reading and sending, from the read's start to the dialog's close,
    // over the bare round trips; "ratio_with_open" adds building the dialog.
    state.counters["ratio"] = bareMs > 0 ? (split.read + split.send) / bareMs : 0;
    state.counters["ratio_with_open"] = bareMs > 0 ? dialogMs / bareMs : 0;
    // Per round trip, from each request to the next: the transfer itself.
    // The typical round trip, without the few that a redraw of the window lengthens.
    state.counters["ratio_median_item"] =
        Arrivals::Median(bareGapList) > 0 ? Arrivals::Median(dialogGapList) / Arrivals::Median(bareGapList) : 0;
    state.counters["ratio_per_item"] =
        bareSpan > 0 && dialogGaps > 0 ? (dialogSpan / dialogGaps) / (bareSpan / bareGaps) : 0;
    CxInitComweave();
}
BENCHMARK(BM_ConfigTransfer)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
