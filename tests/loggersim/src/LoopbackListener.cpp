#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loggersim {

namespace {

// A socket bound to 127.0.0.1:port, reusing addresses, or -1.
int BoundSocket(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::uint16_t PortOf(int fd)
{
    sockaddr_in a{};
    socklen_t length = sizeof a;
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0 ? ntohs(a.sin_port) : 0;
}

bool ReuseAddresses(int fd, bool reuse)
{
    const int value = reuse ? 1 : 0;
    return ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &value, sizeof value) == 0;
}

}  // namespace

int OpenLoopbackListener(std::uint16_t port, std::uint16_t& bound, int backlog)
{
    // The port picked by a socket of its own, which holds it until the
    // listener has it too (two sockets that reuse addresses share a port
    // while neither listens).
    int picker = -1;
    if (port == 0) {
        picker = BoundSocket(0);
        port = picker < 0 ? 0 : PortOf(picker);
        if (port == 0) {
            if (picker >= 0)
                ::close(picker);
            return -1;
        }
    }
    const int fd = BoundSocket(port);
    if (picker >= 0)
        ::close(picker);
    if (fd < 0)
        return -1;
    if (::listen(fd, backlog) != 0) {
        ::close(fd);
        return -1;
    }
    bound = port;
    return fd;
}

bool StopListening(int listener)
{
    // Without SO_REUSEADDR a socket bound and not listening keeps every
    // other socket off its port; shutting a listener down for reading ends
    // its listening (the connections waiting to be accepted are refused)
    // and leaves it bound.
    return ReuseAddresses(listener, false) && ::shutdown(listener, SHUT_RD) == 0;
}

bool ListenAgain(int listener, int backlog)
{
    // Reusing addresses again, or the connections it accepted, open or
    // ending, would keep it off its own port.
    return ReuseAddresses(listener, true) && ::listen(listener, backlog) == 0;
}

}  // namespace loggersim
