// The logger's value stream at its fullest in Ambrel: the logger peer (in a
// child process, so that its own records of what it sent stay out of the
// program's memory) streams 100 blocks a second of 169 entries over loopback
// TCP through Comweave, the comms thread, the comms window and the probe
// data store into the real libTSControls, with 30 controls attached in a
// shown window. Beside it, in the same run, the same number of blocks of the
// same size are pushed straight into a store feeding the same controls.
//
// Counters: "road_cpu_us_per_block" and "straight_cpu_us_per_block", the GUI
// thread's CPU time per block; "ratio", road over straight, the goal at most
// 2; "peak_rss_kb", the process's peak resident memory when the stream of
// the run has ended, before the straight push: a run ten times longer is to
// end with the same peak. The thread's CPU time counts the kernel's too: on
// the road most of what the straight push does not pay is the GUI thread's
// wake-ups (its poll and the switch to it), which the comms thread's batches
// of blocks make one for several blocks; the measurement's own wait wakes
// the thread for nothing but the stream and the program's timers. The display
// library keeps the last 10,000 scans for its trend controls (about 1.4 KB
// a scan of 169 entries), so the peak grows with the stream until that
// history is full, some 100 s into it, and stays there.

#include "AmbrelContext.h"
#include "CommsMessages.h"
#include "CommsThread.h"
#include "CommsWindow.h"

#include "ControlLibrary.h"
#include "ProbeDataStore.h"
#include "ProbeValues.h"

#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "plat/ui/QtWindow.h"

#include "BenchApp.h"
#include "LoopbackLink.h"

#include <benchmark/benchmark.h>

#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace bench;

constexpr int kStreamProbes = 169;
constexpr int kStreamControls = 30;
constexpr std::uint16_t kFirstProbe = 100;

long PeakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double ThreadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Handles the GUI thread's events until done holds, false when it did not
// within the limit. Unlike a wait with a timer of its own, nothing but the
// program's events wakes the thread meanwhile.
bool WaitForStream(const std::function<bool()>& done, std::chrono::seconds limit)
{
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    while (!done()) {
        if (!bound.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The logger peer streaming 169 probes every 10 ms once asked, in a child
// process; it ends when this object goes.
class StreamingPeer {
public:
    StreamingPeer()
    {
        int port[2];
        int stop[2];
        if (::pipe(port) != 0 || ::pipe(stop) != 0)
            return;
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::close(port[0]);
            ::close(stop[1]);
            loggersim::LoggerPeer peer;
            peer.ListenTcp();
            peer.WithModel([](loggersim::LoggerModel& m) {
                for (int i = 0; i < kStreamProbes; ++i) {
                    loggersim::LoggerModel::ProbePoint p;
                    p.id = static_cast<std::uint16_t>(kFirstProbe + i);
                    p.name = "Probe " + std::to_string(i);
                    p.units = "V";
                    p.dataType = 1;
                    p.time = 1;
                    p.value = static_cast<std::uint32_t>(i);
                    m.probes.push_back(p);
                }
                m.state.clock = 1'700'000'000;
                m.streamIntervalMs = 10;
            });
            const std::uint16_t bound = peer.TcpPort();
            [[maybe_unused]] const ssize_t w = ::write(port[1], &bound, sizeof bound);
            char c;
            [[maybe_unused]] const ssize_t r = ::read(stop[0], &c, 1);  // until the parent closes it
            ::_exit(0);
        }
        ::close(port[1]);
        ::close(stop[0]);
        m_Stop = stop[1];
        if (m_Pid > 0 && ::read(port[0], &tcpPort, sizeof tcpPort) != sizeof tcpPort)
            tcpPort = 0;
        ::close(port[0]);
    }
    ~StreamingPeer()
    {
        if (m_Stop >= 0)
            ::close(m_Stop);
        if (m_Pid > 0)
            ::waitpid(m_Pid, nullptr, 0);
    }
    StreamingPeer(const StreamingPeer&) = delete;
    StreamingPeer& operator=(const StreamingPeer&) = delete;

    std::uint16_t tcpPort = 0;

private:
    pid_t m_Pid = -1;
    int m_Stop = -1;
};

std::string GaugeSettings(int probe, int slot)
{
    return "<Control><X>" + std::to_string(10 + (slot % 6) * 130) + "</X><Y>" + std::to_string(10 + (slot / 6) * 130) +
           "</Y><Width>120</Width><Height>120</Height><Settings>&lt;VALUES&gt;&lt;ProbePoint&gt;" +
           std::to_string(probe) +
           "&lt;/ProbePoint&gt;&lt;PositionMax&gt;200&lt;/PositionMax&gt;&lt;/VALUES&gt;</Settings></Control>";
}

// A stream block as the comms thread hands it on: one scan of every probe.
std::vector<std::uint8_t> StraightBlock(std::uint32_t time, std::uint16_t number)
{
    std::vector<std::uint8_t> block(kProbeHeaderSize + kStreamProbes * kProbeEntrySize);
    const std::uint32_t streamId = 7;
    std::memcpy(block.data(), &streamId, 4);
    std::memcpy(block.data() + 4, &time, 4);
    std::memcpy(block.data() + 8, &number, 2);
    for (int i = 0; i < kStreamProbes; ++i) {
        const auto probe = static_cast<std::uint16_t>(kFirstProbe + i);
        const auto value = static_cast<std::uint32_t>(number + i);
        std::memcpy(block.data() + kProbeHeaderSize + i * kProbeEntrySize, &probe, 2);
        std::memcpy(block.data() + kProbeHeaderSize + i * kProbeEntrySize + 2, &value, 4);
    }
    return block;
}

void BM_AmbrelStream(benchmark::State& state)
{
    App();
    PrivateFolders folders("ambrel-stream-bench");
    const int blocks = static_cast<int>(state.range(0));
    StreamingPeer peer;
    comweavetest::FreshComweave comweave;
    if (!StartLoopbackLink(folders.root, peer.tcpPort)) {
        state.SkipWithError("no link to the peer");
        return;
    }

    QWidget page;
    page.resize(800, 700);
    page.show();
    const auto key = reinterpret_cast<std::intptr_t>(&page);
    CControlLibrary binding;
    if (binding.Load(key) != CControlLibrary::kBound || binding.AttachWindow(key, 0x8007) != 0) {
        state.SkipWithError("libTSControls did not load");
        return;
    }
    for (int i = 0; i < kStreamControls; ++i) {
        int index = -1;
        binding.AddControlFromSettings(key, 1, GaugeSettings(kFirstProbe + i, i), &index);
    }
    CProbeDataStore store;
    store.SetLibrary(&binding);
    store.Start();
    store.Release();

    int streamed = 0;
    plat::ui::QtWindow main([](plat::Message&) {});
    AmbrelContext context;
    context.mainWindow = main.handle();
    context.binding = &binding;
    context.store = &store;
    context.debugLog = [&](std::string_view line) { streamed += line == "CCommsWindow::OnStreamData"; };
    CCommsWindow comms(context);
    CCommsThread thread;
    thread.SetCommsWindow(comms.GetSafeHwnd());
    thread.start();
    CxSetCommsThreadID(thread.threadId());
    plat::postMessage(comms.GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0);
    if (!WaitFor([&] { return comms.GetStreamState() == CCommsWindow::STREAM_REQUEST_STREAMING && streamed > 10; },
                 std::chrono::seconds(30))) {
        state.SkipWithError("the stream did not start");
        return;
    }

    CProbeDataStore straight;
    straight.SetLibrary(&binding);
    straight.Start();
    straight.Release();
    double roadUs = 0, straightUs = 0;
    long peakKb = 0;
    std::uint16_t number = 0;
    for (auto _ : state) {
        const int from = streamed;
        const double roadStart = ThreadCpuUs();
        if (!WaitForStream([&] { return streamed - from >= blocks; }, std::chrono::seconds(60))) {
            state.SkipWithError("the stream stalled");
            break;
        }
        roadUs += ThreadCpuUs() - roadStart;
        peakKb = std::max(peakKb, PeakResidentKb());
        // One block, its time and number moved on for each push; the
        // controls are drawn once after them.
        std::vector<std::uint8_t> block = StraightBlock(0, 0);
        const double straightStart = ThreadCpuUs();
        for (int i = 0; i < blocks; ++i, ++number) {
            const std::uint32_t time = 1'700'000'000u + number;
            std::memcpy(block.data() + 4, &time, 4);
            std::memcpy(block.data() + 8, &number, 2);
            straight.AddValues(block.data(), block.size(), kStreamProbes);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        straightUs += ThreadCpuUs() - straightStart;
    }
    CxSetCommsThreadID(0);
    thread.stop();
    thread.SetCommsWindow(0);
    const double n = static_cast<double>(state.iterations()) * blocks;
    state.counters["road_cpu_us_per_block"] = roadUs / n;
    state.counters["straight_cpu_us_per_block"] = straightUs / n;
    state.counters["ratio"] = straightUs > 0 ? roadUs / straightUs : 0;
    state.counters["peak_rss_kb"] = static_cast<double>(peakKb);
    straight.ForgetLibrary(&binding);
    store.ForgetLibrary(&binding);
    binding.DetachAllWindows();
    binding.RemoveAllProbePoints();
    CxInitComweave();
}
BENCHMARK(BM_AmbrelStream)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
