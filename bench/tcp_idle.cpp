// The TCP talker against an echoing loopback peer: how long a small frame
// takes there and back, and how much CPU the process spends while a
// connected link carries nothing.

#include "link/LinkMessages.h"
#include "transport/tcp/TalkerThread.h"

#include "plat/MessageQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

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
    // The address leaves the port at zero, so the system picks a free one and getsockname reads it
    // back. The thread starts last, once the listener and port are set; a client can connect
    // before accept is reached, because the socket already listens.
    EchoPeer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listener, 1);
        socklen_t len = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    // On Linux the shutdown wakes a thread still blocked in accept. Once a connection is accepted,
    // join returns only after its other end has closed. The descriptor is closed last, so run()
    // cannot meet a reused number.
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
        // Without this, small echoes could be held back to be merged, and the round trip would
        // measure that delay.
        const int on = 1;
        ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char buffer[4096];
        ssize_t n;
        // Zero means the other end has closed and a negative result means an error; both end the
        // echo. MSG_NOSIGNAL makes a send to a closed connection fail instead of raising SIGPIPE.
        while ((n = ::recv(peer, buffer, sizeof buffer, 0)) > 0)
            ::send(peer, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
        ::close(peer);
    }
    int m_listener;
    int m_port;
    std::thread m_thread;
};

// The member order matters: the talker uses the queue's id and is destroyed first, while the queue
// and the peer still exist.
struct ConnectedTalker {
    plat::MessageQueue control;
    EchoPeer peer;
    comweave::CTalkerThread talker{control.id(), comweave::CTalkerThread::kDefaultConnectTimeoutMs, nullptr};

    ConnectedTalker()
    {
        talker.start();
        // Static because only the pointer travels to the talker's thread, which may read it after
        // this scope has ended.
        static const char name[] = "127.0.0.1";
        talker.postThreadMessage(comweave::WM_TALKER_CONNECT, static_cast<plat::WPARAM>(peer.port()),
                                 reinterpret_cast<plat::LPARAM>(name));
        // Connected once a state query answers 1.
        for (int i = 0; i < 1000; ++i) {
            talker.postThreadMessage(comweave::WM_TALKER_QUERYSTATE);
            plat::Message m;
            if (control.get(m, 1000) && m.message == comweave::WM_TALKER_STATE && m.lParam == 1)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

// Times one frame out and all its bytes back.
void BM_TalkerRoundTrip(benchmark::State& state)
{
    ConnectedTalker link;
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // A new frame for each pass, since it is posted together with its deleter and this
        // function does not free it.
        auto* frame = new std::uint8_t[size];
        std::memset(frame, 0x42, size);
        link.talker.postThreadMessage(comweave::WM_TALKER_SEND, size, reinterpret_cast<plat::LPARAM>(frame),
                                      &plat::deleteArray<std::uint8_t>);
        // TCP keeps no frame boundaries, so 1024 bytes may come back as 600 and 424; the sizes are
        // added until the frame is complete.
        std::size_t back = 0;
        while (back < size) {
            plat::Message m;
            if (!link.control.get(m, 5000)) {
                state.SkipWithError("no echo");
                return;
            }
            // Other messages, such as leftover answers to state queries, are passed over.
            if (m.message == comweave::WM_TALKER_RECEIVED)
                back += m.wParam;
        }
    }
}
BENCHMARK(BM_TalkerRoundTrip)->Arg(16)->Arg(1024)->UseRealTime();

// Adds up the CPU time of all threads in the process, the echoing one included.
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
        // This thread uses next to no CPU while asleep, so what is measured comes from the others:
        // 0.002 s of CPU over 0.2 s gives 0.01.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cpu += processCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    state.counters["cpu_per_wall"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_TalkerIdleLink)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
