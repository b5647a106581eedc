#pragma once
// A loopback TCP listener that stands in for a logger the test drives by hand:
// it accepts one connection, reads what arrived and writes raw bytes back.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace cxtest {

using Bytes = std::vector<std::uint8_t>;

class LoopbackPeer {
public:
    LoopbackPeer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        ::listen(m_listen, 1);
    }
    ~LoopbackPeer()
    {
        if (m_conn >= 0)
            ::close(m_conn);
        ::close(m_listen);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return m_port; }

    // The real-time limits below only keep a failing test from hanging.
    bool accept()
    {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, kGuardMs) != 1)
            return false;
        m_conn = ::accept(m_listen, nullptr, nullptr);
        return m_conn >= 0;
    }

    Bytes read(std::size_t count)
    {
        Bytes got;
        while (got.size() < count) {
            pollfd p{m_conn, POLLIN, 0};
            if (::poll(&p, 1, kGuardMs) != 1)
                break;
            std::uint8_t buf[4096];
            const ssize_t n = ::recv(m_conn, buf, std::min(sizeof buf, count - got.size()), 0);
            if (n <= 0)
                break;
            got.insert(got.end(), buf, buf + n);
        }
        return got;
    }

    // What has arrived by now.
    Bytes readAvailable()
    {
        Bytes got;
        std::uint8_t buf[4096];
        ssize_t n;
        while ((n = ::recv(m_conn, buf, sizeof buf, MSG_DONTWAIT)) > 0)
            got.insert(got.end(), buf, buf + n);
        return got;
    }

    void write(const Bytes& bytes)
    {
        ASSERT_EQ(::send(m_conn, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }

private:
    static constexpr int kGuardMs = 60000;  // only a guard against a hang
    int m_listen = -1;
    int m_conn = -1;
    std::uint16_t m_port = 0;
};

}  // namespace cxtest
