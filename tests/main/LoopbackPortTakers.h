#pragma once
// The ways a socket of another test running beside this one takes a
// loopback TCP port: a listener binding it, with or without the options the
// tests' servers set, or a connection's own end bound to it. A port a test
// holds, listening or not, must refuse them all, or a link meant for the
// test's own peer may reach a stranger.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace porttest {

struct PortTaker {
    const char* name;
    int option;  // set before the bind, 0 for none
    bool listens;
};

inline constexpr PortTaker kPortTakers[] = {
    {"a listener that reuses addresses, as the logger peer's and its web servers'", SO_REUSEADDR, true},
    {"a listener that shares ports", SO_REUSEPORT, true},
    {"a plain listener", 0, true},
    {"a connection's own port", SO_REUSEADDR, false},
};

inline sockaddr_in LoopbackAt(std::uint16_t port)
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
    TestSocket() = default;
    TestSocket(const TestSocket&) = delete;
    TestSocket& operator=(const TestSocket&) = delete;
    ~TestSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Whether the taker got the port: bound it, and listens on it if it is a
// listener. Its socket is closed again. A taker that cannot even be made
// fails the test.
inline bool TakesPort(const PortTaker& taker, std::uint16_t port)
{
    TestSocket other;
    const int on = 1;
    if (other.fd < 0 || (taker.option != 0 && ::setsockopt(other.fd, SOL_SOCKET, taker.option, &on, sizeof on) != 0)) {
        ADD_FAILURE() << taker.name << " could not be made: " << std::strerror(errno);
        return false;
    }
    const sockaddr_in address = LoopbackAt(port);
    return ::bind(other.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
           (!taker.listens || ::listen(other.fd, 4) == 0);
}

// Whether a connection to the port is refused, as a host that never answers
// refuses it.
inline bool ConnectionRefused(std::uint16_t port)
{
    TestSocket client;
    if (client.fd < 0) {
        ADD_FAILURE() << "no socket to connect with: " << std::strerror(errno);
        return false;
    }
    const sockaddr_in address = LoopbackAt(port);
    return ::connect(client.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
           errno == ECONNREFUSED;
}

// Fails the test unless the port is held and closed: no taker gets it, and
// a connection to it is refused.
inline void ExpectHeldAndRefusing(std::uint16_t port)
{
    for (const PortTaker& taker : kPortTakers)
        EXPECT_FALSE(TakesPort(taker, port)) << taker.name << " took port " << port;
    EXPECT_TRUE(ConnectionRefused(port)) << "a connection to port " << port << " was not refused";
}

}  // namespace porttest
