// The port the tests name for a host that never answers stays closed while
// a test holds it: no listener of a test running beside it takes it, and a
// connection to it is refused.

#include "ClosedPort.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in LoopbackAt(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A socket of the test, closed with it.
struct TestSocket {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ~TestSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

TEST(ClosedLoopbackPort, NoOtherSocketTakesThePortWhileItIsHeld)
{
    const ambreltest::ClosedLoopbackPort held;
    ASSERT_NE(held.Port(), 0);
    const struct {
        const char* name;
        int option;  // set before the bind, 0 for none
        bool listens;
    } rows[] = {
        {"a listener that reuses addresses, as the logger peer's and its web servers'", SO_REUSEADDR, true},
        {"a listener that shares ports", SO_REUSEPORT, true},
        {"a plain listener", 0, true},
        {"a connection's own port", SO_REUSEADDR, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestSocket other;
        ASSERT_GE(other.fd, 0);
        const int on = 1;
        if (row.option != 0) {
            ASSERT_EQ(::setsockopt(other.fd, SOL_SOCKET, row.option, &on, sizeof on), 0);
        }
        const sockaddr_in address = LoopbackAt(held.Port());
        const bool bound = ::bind(other.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        EXPECT_FALSE(bound && (!row.listens || ::listen(other.fd, 4) == 0)) << "the port was taken";
    }
}

TEST(ClosedLoopbackPort, AConnectionToItIsRefused)
{
    const ambreltest::ClosedLoopbackPort held;
    ASSERT_NE(held.Port(), 0);
    TestSocket client;
    ASSERT_GE(client.fd, 0);
    const sockaddr_in address = LoopbackAt(held.Port());
    EXPECT_NE(::connect(client.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(errno, ECONNREFUSED);
}

}  // namespace
