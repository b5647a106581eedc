// The link over TCP against an echoing loopback peer (an echoed request is a
// valid reply: same code, same sequence number): the round trip of a request
// through the whole library beside a raw socket ping-pong of the same frame
// in the same run, the talker alone, and the CPU an idle started link costs.

#include "link/LinkManager.h"
#include "transport/LinkMessages.h"
#include "log/CommLog.h"
#include "messages/MessageCodes.h"
#include "protocol/FrameBuilder.h"
#include "transport/tcp/TalkerThread.h"

#include "plat/Window.h"

#include "plat/MessageQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <array>
#include <filesystem>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Accepts one connection and echoes everything back until it closes.
class EchoPeer {
public:
    EchoPeer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listener, 1);
        // The address was bound with port 0, so the system picked a free one; getsockname() reads
        // it back for the client to connect to.
        socklen_t len = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    // Shutting the listener down wakes an accept() that no client has answered. A connection
    // already taken is not touched by it, so the client must close its end first or join() keeps
    // waiting.
    ~EchoPeer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    void run()
    {
        const int peer = ::accept(m_listener, nullptr, nullptr);
        if (peer < 0)
            return;
        // Without this, small echoes could be held back to be merged with later ones, and the
        // delay would count as round-trip time.
        const int on = 1;
        ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char buffer[4096];
        ssize_t n;
        // An echo goes back in the pieces recv() returned, so the reader has to add them up; 0 at
        // the client's close, or an error, ends the loop.
        while ((n = ::recv(peer, buffer, sizeof buffer, 0)) > 0)
            ::send(peer, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
        ::close(peer);
    }
    int m_listener;
    int m_port;
    std::thread m_thread;
};

// A talker thread connected to an echo peer, with its replies in control. The order of the members
// matters: the talker needs the queue's id, and it is destroyed before the peer, whose destructor
// waits for the connection to end.
struct ConnectedTalker {
    plat::MessageQueue control;
    EchoPeer peer;
    comweave::CTalkerThread talker{control.id(), comweave::CTalkerThread::kDefaultConnectTimeoutMs, nullptr};

    ConnectedTalker()
    {
        talker.start();
        // Static, because the message carries only the pointer, which must stay valid after this
        // constructor has returned.
        static const char name[] = "127.0.0.1";
        talker.postThreadMessage(comweave::WM_TALKER_CONNECT, static_cast<plat::WPARAM>(peer.port()),
                                 reinterpret_cast<plat::LPARAM>(name));
        // Connected once a state query answers 1.
        for (int i = 0; i < 1000; ++i) {
            // Each pass asks once and takes one message off the queue. A different message, or a
            // state other than 1, is dropped and the question is asked again after 1 ms.
            talker.postThreadMessage(comweave::WM_TALKER_QUERYSTATE);
            plat::Message m;
            if (control.get(m, 1000) && m.message == comweave::WM_TALKER_STATE && m.lParam == 1)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

void BM_TalkerRoundTrip(benchmark::State& state)
{
    ConnectedTalker link;
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // A new buffer for each pass, as the message takes it along with the function that deletes
        // it; the sender must not touch it after the post.
        auto* frame = new std::uint8_t[size];
        std::memset(frame, 0x42, size);
        link.talker.postThreadMessage(comweave::WM_TALKER_SEND, size, reinterpret_cast<plat::LPARAM>(frame),
                                      &plat::deleteArray<std::uint8_t>);
        std::size_t back = 0;
        // The echo may come in several messages, each with its length in wParam: 1024 bytes could
        // arrive as 600 and 424.
        while (back < size) {
            plat::Message m;
            if (!link.control.get(m, 5000)) {
                state.SkipWithError("no echo");
                return;
            }
            if (m.message == comweave::WM_TALKER_RECEIVED)
                back += m.wParam;
        }
    }
}
// Wall time, since the work is done on other threads while this one waits, and its own CPU time
// would miss it.
BENCHMARK(BM_TalkerRoundTrip)->Arg(16)->Arg(1024)->UseRealTime();


// Median and 99th percentile of the samples, in microseconds.
void reportLatency(benchmark::State& state, std::vector<double>& samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["p50_us"] = samples[samples.size() / 2];
    // With 200 samples the median is at index 100 and this one at index 198.
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(samples.size()), benchmark::Counter::kIsRate);
}

std::vector<std::uint8_t> pingFrame(std::size_t payloadSize)
{
    std::array<std::uint8_t, comweave::kSendBufferSize> buf{};
    std::vector<std::uint8_t> payload(payloadSize, 0x42);
    auto built = comweave::buildFrame(buf, comweave::TSM_PING, 7, payload.data(), payload.size(), true, false);
    // Only the bytes of the frame are returned, not the rest of the fixed buffer.
    return {buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(built->frameLength)};
}

// The floor: the same frame written and read back on a plain socket.
void BM_RawTcpPingPong(benchmark::State& state)
{
    EchoPeer peer;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(peer.port()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        state.SkipWithError("connect failed");
        return;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const std::vector<std::uint8_t> frame = pingFrame(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> back(frame.size());
    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        // TCP keeps no message bounds, so a pass ends only when as many bytes are back as were
        // sent; stopping at the first read could leave a rest for the next pass.
        std::size_t got = 0;
        while (got < back.size()) {
            const ssize_t n = ::recv(fd, back.data() + got, back.size() - got, 0);
            if (n <= 0) {
                state.SkipWithError("peer closed");
                ::close(fd);
                return;
            }
            got += static_cast<std::size_t>(n);
        }
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    ::close(fd);
    reportLatency(state, samples);
}
BENCHMARK(BM_RawTcpPingPong)->Arg(16)->Arg(1024)->UseRealTime();

// A started link: the log in a scratch folder, network transport, connected.
struct StartedLink {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench-link-tcp";
    EchoPeer peer;
    comweave::CCommLog log;
    // Declared after the peer and the log, so it is destroyed before both: it was built on the
    // log, and the peer's thread ends only once the connection closes.
    comweave::CLinkManager link{log};
    std::shared_ptr<plat::MessageQueue> queue = std::make_shared<plat::MessageQueue>();
    plat::QueueWindow window{queue, nullptr};

    StartedLink()
    {
        std::filesystem::create_directories(folder);
        log.SetPrefix((folder / "Bench").string());
        log.SetLoggingFlags(0);  // as Dravex runs by default
        link.SetEndian(1);
        link.SetCommType(1);
        link.SetNetworkServer("127.0.0.1", static_cast<std::uint32_t>(peer.port()));
        link.StartLink(false);
        link.StartLink(true);
    }
    ~StartedLink() { std::filesystem::remove_all(folder); }

    bool roundTrip(const std::vector<std::uint8_t>& payload)
    {
        link.SendRequest(comweave::TSM_PING, payload.data(), static_cast<std::uint32_t>(payload.size()),
                         window.handle(), false, 0);
        plat::Message m;
        // Messages of other kinds are passed over. The 5 s limit holds for each wait, not for the
        // whole trip, and running into it gives false.
        while (queue->get(m, 5000)) {
            if (m.message == WM_COMMS_REPLY)
                return true;
        }
        return false;
    }
};

void BM_LinkRoundTrip(benchmark::State& state)
{
    StartedLink s;
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x42);
    // Done before the timed loop, so that connecting does not enter the samples.
    if (!s.roundTrip(payload)) {  // also waits for the connection
        state.SkipWithError("no reply");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!s.roundTrip(payload)) {
            state.SkipWithError("no reply");
            return;
        }
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    reportLatency(state, samples);
}
BENCHMARK(BM_LinkRoundTrip)->Arg(16)->Arg(1024)->UseRealTime();

// CPU time of the whole process, so that the work of the other threads counts while the calling
// thread sleeps; 2 s and 500000000 ns give 2.5.
double processCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds per wall second while the link is connected and quiet.
void BM_TalkerIdleLink(benchmark::State& state)
{
    ConnectedTalker link;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double c0 = processCpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cpu += processCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    // Both sums run over the passes: 0.01 s of CPU in 1 s of wall time gives 0.01. The echo thread
    // is in the same process, but is blocked in recv() while the link is quiet.
    state.counters["cpu_per_wall"] = wall > 0 ? cpu / wall : 0;
}
// The count is fixed, as a pass is mostly sleep: five of 200 ms make about 1 s.
BENCHMARK(BM_TalkerIdleLink)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same for the whole library: control thread with its retry tick, talker
// and a connected socket, nothing to send.
void BM_IdleStartedLink(benchmark::State& state)
{
    StartedLink s;
    // An empty request is enough to show that the link is up; measuring before that would count
    // the work of connecting.
    if (!s.roundTrip({})) {
        state.SkipWithError("no reply");
        return;
    }
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double c0 = processCpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        cpu += processCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    state.counters["cpu_per_wall"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_IdleStartedLink)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
