// A console walk through the link engine: it starts a link over TCP to a
// small logger stand-in on this machine, sends one request that is answered
// and one that is not, and prints what arrives — the reply, the
// retransmissions and the time-out — with the communication log's location.
//
// Usage: comweave-linkdemo [log-folder]

#include "link/LinkManager.h"
#include "log/CommLog.h"
#include "protocol/FrameBuilder.h"
#include "protocol/FrameReceiver.h"

#include "plat/MessageQueue.h"
#include "plat/Window.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

using namespace comweave;

namespace {

constexpr std::uint16_t kAnswered = 4064;  // ping: the logger echoes it
constexpr std::uint16_t kIgnored = 3;      // status flag clear, here left unanswered

// Answers every request with code kAnswered by echoing its payload; stays
// silent to everything else, as a logger would to a message it drops.
class Responder final : private CFrameReceiverEvents {
public:
    // Leaves the port at 0 so that the system picks a free one, then reads it back for Port(). The
    // socket listens before the thread starts, so a client can connect as soon as the constructor
    // returns.
    Responder()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        ::listen(m_listen, 1);
        m_thread = std::thread([this] { Run(); });
    }
    // Joins before closing: Run uses both sockets until it ends, and m_conn is written on its
    // thread.
    ~Responder()
    {
        m_stop = true;
        m_thread.join();
        if (m_conn >= 0)
            ::close(m_conn);
        ::close(m_listen);
    }
    int Port() const { return m_port; }

private:
    // Serves a single connection: it polls the listening socket until one is accepted, then only
    // that one. The 50 ms poll limit bounds how long an idle thread takes to see m_stop.
    void Run()
    {
        // Lives outside the loop so that one parser sees the whole stream; TCP may split a frame
        // over several recv calls.
        CFrameReceiver receiver(*this);
        // The same value as link.SetEndian in main; both ends have to agree on the byte order.
        receiver.SetEndian(1);
        while (!m_stop) {
            pollfd p{m_conn >= 0 ? m_conn : m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) != 1)
                continue;
            if (m_conn < 0) {
                m_conn = ::accept(m_listen, nullptr, nullptr);
                continue;
            }
            std::uint8_t buf[2048];
            const ssize_t n = ::recv(m_conn, buf, sizeof buf, 0);
            // 0 means the peer has closed, a negative value an error; either ends the thread, and
            // no further connection is accepted.
            if (n <= 0)
                return;
            receiver.Feed(buf, static_cast<std::size_t>(n));
        }
    }
    void OnFrameComplete(const std::uint8_t*, std::size_t) override {}
    void OnReceiveError(RxError, const std::uint8_t*, std::size_t) override {}
    void OnModemLine(const std::uint8_t*, std::size_t) override {}
    void OnFrame(std::uint16_t word, std::uint16_t sequence, const std::uint8_t* data, std::uint32_t size) override
    {
        // Drops bit 0x1000, the error mark, before comparing: 0x0FE0 and 0x1FE0 both match 4064.
        if ((word & 0xEFFF) != kAnswered)
            return;
        std::array<std::uint8_t, kSendBufferSize> out{};
        // Word and sequence go back unchanged, so the reply carries the request's own number. If
        // no frame can be built, nothing is sent. MSG_NOSIGNAL keeps a closed connection from
        // ending the process with SIGPIPE.
        if (auto built = buildFrame(out, word, sequence, data, size, true, false))
            ::send(m_conn, out.data(), built->frameLength, MSG_NOSIGNAL);
    }

    int m_listen = -1;
    int m_conn = -1;
    int m_port = 0;
    // Atomic because the destructor sets it on one thread while Run reads it on another.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

// Returns 0 once both requests have an outcome, 1 if the queue stays empty for 10 s.
int main(int argc, char** argv)
{
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "comweave-linkdemo";
    std::filesystem::create_directories(folder);

    // Declared before the link, so it is destroyed after it and the link's peer exists for as long
    // as the link does. The log precedes the link for the same reason.
    Responder logger;
    CCommLog log;
    log.SetPrefix((folder / "Serial").string());
    CLinkManager link(log);
    link.SetCommType(1);
    // Transport, server and byte order are set before the link is started.
    link.SetNetworkServer("127.0.0.1", static_cast<std::uint32_t>(logger.Port()));
    link.SetEndian(1);
    // Shorter than the library's default of 1200 ms, so the unanswered request times out sooner.
    link.SetRetryTime(300);
    link.StartLink(false);
    link.StartLink(true);
    std::printf("Link started over TCP to 127.0.0.1:%d (retry tick %u ms, %u transmissions)\n", logger.Port(),
                link.GetRetryTime(), link.GetMaxRetries());

    // The window passes what is posted to its handle into this queue, which the loop below reads.
    auto queue = std::make_shared<plat::MessageQueue>();
    plat::QueueWindow window(queue, nullptr);

    const char text[] = "hello logger";
    // sizeof counts the terminating zero, so 13 bytes go out. The printed reply size may be
    // larger, as m_DataSize includes a pad byte.
    link.SendRequest(kAnswered, reinterpret_cast<const std::uint8_t*>(text), sizeof text, window.handle(), false, 0);
    link.SendRequest(kIgnored, nullptr, 0, window.handle(), false, 0);
    std::printf("Sent request 0x%04X (answered) and 0x%04X (ignored)\n", kAnswered, kIgnored);

    // Counts replies and time-outs in whatever order they come; other messages are passed over.
    // The 10 s wait starts anew for each message.
    for (int outcomes = 0; outcomes < 2;) {
        plat::Message m;
        if (!queue->get(m, 10000)) {
            std::printf("No outcome within 10 s\n");
            return 1;
        }
        if (m.message == WM_COMMS_REPLY) {
            auto reply = m.take<CReplyMessage>();
            // The record keeps a zero after its m_DataSize bytes, so %s ends inside the buffer
            // even if the payload has none.
            std::printf("WM_COMMS_REPLY: code 0x%04X, sequence %u, %u bytes: \"%s\"\n", reply->m_MessageCode,
                        reply->m_SequenceNumber, static_cast<unsigned>(reply->m_DataSize),
                        reinterpret_cast<const char*>(reply->m_pData));
            ++outcomes;
        } else if (m.message == WM_COMMS_TIMEOUT) {
            // A time-out brings no record: the code and sequence number travel in the message
            // itself.
            std::printf("WM_COMMS_TIMEOUT: code 0x%04X, sequence %u\n", static_cast<unsigned>(m.lParam),
                        static_cast<unsigned>(m.wParam));
            ++outcomes;
        }
    }

    std::uint32_t received, sent, timeouts, errors, resent;
    // Read after both outcomes, so the ignored request's time-out has already arrived.
    link.GetStatistics(received, sent, timeouts, errors, resent);
    std::printf("Statistics: %u bytes received, %u sent, %u time-outs, %u receive errors, %u retransmissions\n",
                received, sent, timeouts, errors, resent);
    std::printf("Communication log: %s\n", log.GetFileName().c_str());
    return 0;
}
