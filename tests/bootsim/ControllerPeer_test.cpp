// The controller peer on its pseudo-terminal, driven from the slave side as
// the programming host drives it: the answers arrive, and the progress run
// follows the programmer's start in order, past its silences.

#include "bootsim/ControllerPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace bootsim;

// The host's end: the slave opened raw.
class HostEnd {
public:
    // O_NOCTTY keeps the terminal from becoming the test's controlling one. Raw mode is needed
    // because the line settings could otherwise hold input back until a newline, echo it or
    // translate bytes such as 0x00 and 0x10.
    explicit HostEnd(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        termios t{};
        if (m_fd >= 0 && ::tcgetattr(m_fd, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(m_fd, TCSANOW, &t);
        }
    }
    ~HostEnd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Opened() const { return m_fd >= 0; }
    void Write(const Bytes& bytes) { ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // count bytes, or what came before the real-time limit (only a guard
    // against a hang).
    Bytes Read(std::size_t count, int limitMs = 60000)
    {
        Bytes out;
        // One deadline for the whole read: each poll gets only the time that is left, so bytes
        // trickling in do not extend it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (out.size() < count) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            std::uint8_t b[256];
            // Takes no more than is still missing, so that bytes beyond count stay in the terminal
            // for the next Read.
            const ssize_t n = ::read(m_fd, b, std::min(sizeof b, count - out.size()));
            if (n <= 0)
                break;
            out.insert(out.end(), b, b + n);
        }
        return out;
    }

private:
    int m_fd;
};

TEST(ControllerPeerTest, AnswersOverItsTerminalAndPlaysTheProgressRun)
{
    ControllerSettings settings;
    // An item with letter 0 is a silence, here 50 ms between the '1' and the '4'.
    settings.progress = {{'1'}, {0, 50}, {'4'}, {'p'}};
    ControllerPeer peer(settings);
    ASSERT_TRUE(peer.Open());
    HostEnd host(peer.PtyPath());
    ASSERT_TRUE(host.Opened());

    host.Write({0x00});
    EXPECT_EQ(host.Read(1), (Bytes{0x00}));
    host.Write({0x55});
    EXPECT_EQ(host.Read(1), (Bytes{0xAA}));
    host.Write({0x00, 0x01, 0x99});
    EXPECT_EQ(host.Read(3), (Bytes{0x00, 0x01, 0x99}));
    EXPECT_EQ(host.Read(1), (Bytes{0xAA}));
    host.Write({0x10, 'a', 0x10, 0x10, 0x00});
    EXPECT_EQ(host.Read(7), (Bytes{0x10, 'a', 0x10, 0x10, 0x00, 0x10, 'C'}));
    host.Write({0x10, 'p'});
    // The echo of the command comes first, then the run's first letter with its DLE.
    EXPECT_EQ(host.Read(4), (Bytes{0x10, 'p', 0x10, '1'}));
    // After the silence, the rest in order.
    EXPECT_EQ(host.Read(4), (Bytes{0x10, '4', 0x10, 'p'}));

    // Kept as it came over the wire, with the DLE in the page number still doubled.
    EXPECT_EQ(peer.Received(), (Bytes{0x00, 0x55, 0x00, 0x01, 0x99, 0x10, 'a', 0x10, 0x10, 0x00, 0x10, 'p'}));
    EXPECT_EQ(peer.WithModel([](const ControllerModel& m) { return m.CountOf('p'); }), 1);
}

TEST(ControllerPeerTest, AHeldSilenceLastsUntilThePeerIsToldToGoOn)
{
    ControllerSettings settings;
    // The negative time holds the run after '4' until GoOn is called, so the test does not depend
    // on timing.
    settings.progress = {{'4'}, {0, -1}, {'p'}};
    ControllerPeer peer(settings);
    ASSERT_TRUE(peer.Open());
    HostEnd host(peer.PtyPath());
    ASSERT_TRUE(host.Opened());
    // The boot phase in one write: the answers come back in order, sync, continuation, the two
    // length bytes, the loader's echo and the erase report.
    host.Write({0x00, 0x55, 0x00, 0x01, 0x42});
    EXPECT_EQ(host.Read(6), (Bytes{0x00, 0xAA, 0x00, 0x01, 0x42, 0xAA}));
    host.Write({0x10, 'p'});
    EXPECT_EQ(host.Read(4), (Bytes{0x10, 'p', 0x10, '4'}));
    // The held silence and the 'p' behind it count as work still to do.
    EXPECT_FALSE(peer.Idle()) << "the rest of the run is still to come";
    peer.GoOn();
    EXPECT_EQ(host.Read(2), (Bytes{0x10, 'p'}));
    EXPECT_TRUE(peer.Idle()) << "everything answered and played";
}

}  // namespace
