#pragma once
// A loopback TCP port where nothing listens, for a link or a web server
// that must never answer: held bound, not listening until told, for as long
// as the object lives. A port freed at once is free for anyone: a listener of
// another test running beside this one may take it, and a connection to
// it is then made, and dropped, by a stranger.

#include <cstdint>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ambreltest {

class ClosedLoopbackPort {
public:
    // Any free port, never a fixed one: another test, a second run of the
    // suite or a peer started by hand may hold it (tests/README.md).
    ClosedLoopbackPort()
    {
        // No SO_REUSEADDR: no other socket may bind the port while it is held.
        m_Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_Fd >= 0 && ::bind(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_Port = ntohs(address.sin_port);
    }
    ~ClosedLoopbackPort()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;

    // 0 when no port could be had.
    std::uint16_t Port() const { return m_Port; }
    // The port held listens from now on: connections to it are made, and
    // never answered. False when it cannot.
    bool Listen() { return m_Port != 0 && ::listen(m_Fd, 4) == 0; }
    std::string Text() const { return std::to_string(m_Port); }

private:
    int m_Fd = -1;
    std::uint16_t m_Port = 0;
};

}  // namespace ambreltest
