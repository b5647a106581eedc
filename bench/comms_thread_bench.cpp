// The comms thread under the logger's value stream. Stream blocks of 169
// entries are posted as WM_COMMS_UNSOLICITED at 100 a second for a few
// seconds, as Comweave's control thread posts them; a main-window stand-in
// on its own thread takes each WM_PROBE_VALUES block, reads its entries and
// frees it. Reported: the CPU of the comms thread, of the receiver and of
// the whole process (the poster included), each in percent of one core.
// Goal: the comms thread under 2 %. A second benchmark gives the cost of
// one block through the thread, pumped in place.

#include "CommsThread.h"
#include "MainWindowHandle.h"
#include "ProbeValues.h"

#include "plat/MessageQueue.h"
#include "plat/Window.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A full stream block as Comweave hands it over (host order).
std::vector<std::uint8_t> streamPayload(std::uint16_t blockNumber)
{
    std::vector<std::uint8_t> p(kProbeHeaderSize + kMaxProbeEntries * kProbeEntrySize);
    const std::uint32_t id = 1, time = 1'700'000'000;
    std::memcpy(p.data(), &id, 4);
    std::memcpy(p.data() + 4, &time, 4);
    std::memcpy(p.data() + 8, &blockNumber, 2);
    for (std::size_t i = 0; i < kMaxProbeEntries; ++i) {
        const auto probe = static_cast<std::uint16_t>(i + 1);
        const auto value = static_cast<std::uint32_t>(i * 1000 + blockNumber);
        std::memcpy(p.data() + kProbeHeaderSize + i * kProbeEntrySize, &probe, 2);
        std::memcpy(p.data() + kProbeHeaderSize + i * kProbeEntrySize + 2, &value, 4);
    }
    return p;
}

bool postBlock(plat::ThreadId thread, const std::vector<std::uint8_t>& payload, std::uint16_t sequence)
{
    auto* reply = new CReplyMessage(TSM_RTSTREAMDATA, sequence, payload.data(),
                                    static_cast<std::uint32_t>(payload.size()));
    return plat::postThreadMessage(thread, WM_COMMS_UNSOLICITED, 0, reinterpret_cast<plat::LPARAM>(reply),
                                   &plat::deleteObject<CReplyMessage>);
}

// Notes the CPU clock of the thread it runs on at its first message.
class MeasuredCommsThread final : public CCommsThread {
public:
    std::atomic<bool> known{false};
    clockid_t clock{};

protected:
    void onMessage(plat::Message& m) override
    {
        if (!known.load(std::memory_order_relaxed)) {
            pthread_getcpuclockid(pthread_self(), &clock);
            known.store(true, std::memory_order_release);
        }
        CCommsThread::onMessage(m);
    }
};

// The main window's side: a window on its own thread that takes each block.
class MainWindowStandIn {
public:
    MainWindowStandIn()
        : m_queue(std::make_shared<plat::MessageQueue>()), m_window(m_queue, [this](plat::Message& m) { take(m); })
    {
        SetMainWindowHandle(m_window.handle());
        m_thread = std::thread([this] {
            plat::Message m;
            while (m_queue->get(m)) {
                if (m.message == plat::WM_QUIT && m.hwnd == 0)
                    break;
                plat::dispatchMessage(m);
                m = plat::Message();
            }
        });
    }
    ~MainWindowStandIn()
    {
        m_queue->post(plat::Message(0, plat::WM_QUIT, 0, 0));
        m_thread.join();
        SetMainWindowHandle(0);
    }

    clockid_t cpuClock()
    {
        clockid_t c{};
        pthread_getcpuclockid(m_thread.native_handle(), &c);
        return c;
    }
    long blocks() const { return m_blocks.load(); }
    std::uint64_t checksum() const { return m_sum.load(); }

private:
    void take(plat::Message& m)
    {
        if (m.message != WM_PROBE_VALUES)
            return;
        std::unique_ptr<std::uint8_t[]> block(reinterpret_cast<std::uint8_t*>(m.release()));
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < m.wParam; ++i)
            sum += ReadProbeEntry(block.get(), i).value;
        m_sum += sum;
        ++m_blocks;
    }

    std::shared_ptr<plat::MessageQueue> m_queue;
    plat::QueueWindow m_window;
    std::thread m_thread;
    std::atomic<long> m_blocks{0};
    std::atomic<std::uint64_t> m_sum{0};
};

// 100 blocks a second for state.range(0) seconds.
void BM_StreamAt100BlocksPerSecond(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    const int total = seconds * 100;
    std::vector<std::vector<std::uint8_t>> payloads;
    for (int i = 0; i < 100; ++i)
        payloads.push_back(streamPayload(static_cast<std::uint16_t>(i)));

    for (auto _ : state) {
        MainWindowStandIn mainWindow;
        MeasuredCommsThread comms;
        comms.start();
        // One block first, so that the comms thread's clock is known.
        postBlock(comms.threadId(), payloads[0], 0);
        while (!comms.known.load(std::memory_order_acquire) || mainWindow.blocks() < 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        const double process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double comms0 = cpuSeconds(comms.clock);
        const double receiver0 = cpuSeconds(mainWindow.cpuClock());
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < total; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * i));
            postBlock(comms.threadId(), payloads[static_cast<std::size_t>(i % 100)], static_cast<std::uint16_t>(i));
        }
        while (mainWindow.blocks() < total + 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
        const double commsCpu = cpuSeconds(comms.clock) - comms0;
        const double receiver = cpuSeconds(mainWindow.cpuClock()) - receiver0;
        comms.stop();

        state.SetIterationTime(wall);
        state.counters["comms_thread_cpu_pct"] = 100.0 * commsCpu / wall;
        state.counters["receiver_cpu_pct"] = 100.0 * receiver / wall;
        state.counters["process_cpu_pct"] = 100.0 * process / wall;
        state.counters["blocks"] = static_cast<double>(mainWindow.blocks() - 1);
        benchmark::DoNotOptimize(mainWindow.checksum());
    }
}
BENCHMARK(BM_StreamAt100BlocksPerSecond)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One full block through the thread's handler: the reply in, the 1024-byte
// block posted and taken on the other side.
void BM_OneBlockThroughTheHandler(benchmark::State& state)
{
    auto queue = std::make_shared<plat::MessageQueue>();
    plat::QueueWindow mainWindow(queue, [](plat::Message& m) { delete[] reinterpret_cast<std::uint8_t*>(m.release()); });
    SetMainWindowHandle(mainWindow.handle());
    CCommsThread comms;  // not started: pumped here
    const std::vector<std::uint8_t> payload = streamPayload(1);
    for (auto _ : state) {
        postBlock(comms.threadId(), payload, 1);
        comms.pumpPending();
        plat::Message m;
        queue->get(m, 0);
        plat::dispatchMessage(m);
    }
    SetMainWindowHandle(0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneBlockThroughTheHandler);

}  // namespace

BENCHMARK_MAIN();
