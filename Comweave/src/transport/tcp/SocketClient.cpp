#include "transport/tcp/SocketClient.h"

#include "DialledHost.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace comweave {

CSocketClient::~CSocketClient()
{
    Close();
}

void CSocketClient::Close()
{
    if (m_Socket >= 0)
        ::close(m_Socket);
    m_Socket = -1;
    m_Ended = false;
}

bool CSocketClient::Create()
{
    Close();
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) {
        m_LastError = errno;
        return false;
    }
    // Frames are small and answered one by one: never hold one back.
    const int on = 1;
    if (::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0
        || ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) < 0) {
        m_LastError = errno;
        ::close(s);
        return false;
    }
    m_Socket = s;
    m_LastError = 0;
    return true;
}

CSocketClient::ConnectResult CSocketClient::Connect(const char* host, int port)
{
    if (m_Socket < 0) {
        m_LastError = ENOTSOCK;
        return ConnectResult::Failed;
    }
    if (port < 0 || port > 65535) {
        m_LastError = EINVAL;
        return ConnectResult::Failed;
    }

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string dialled = DialledHost(host ? host : "");
    const int rc = ::getaddrinfo(dialled.c_str(), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        m_LastError = rc == EAI_SYSTEM ? errno : EHOSTUNREACH;
        return ConnectResult::Failed;
    }
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);
    address.sin_port = htons(static_cast<std::uint16_t>(port));

    if (::connect(m_Socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        m_LastError = 0;
        return ConnectResult::Connected;
    }
    if (errno == EINPROGRESS || errno == EINTR)
        return ConnectResult::Pending;
    m_LastError = errno;
    return ConnectResult::Failed;
}

bool CSocketClient::CompleteConnect()
{
    if (m_Socket < 0) {
        m_LastError = ENOTSOCK;
        return false;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(m_Socket, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
        error = errno;
    if (error == 0) {
        // Writable without an error but not connected (still connecting) is no success either.
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        if (::getpeername(m_Socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) < 0)
            error = errno;
    }
    m_LastError = error;
    return error == 0;
}

std::ptrdiff_t CSocketClient::Receive(std::uint8_t* buffer, std::size_t size)
{
    if (m_Socket < 0) {
        m_LastError = ENOTSOCK;
        return kNoSocket;
    }
    if (m_Ended)
        return kFailed;
    std::size_t total = 0;
    while (total < size) {
        const ssize_t n = ::recv(m_Socket, buffer + total, size - total, 0);
        if (n > 0) {
            total += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        m_LastError = n == 0 ? 0 : errno;
        m_Ended = true;
        break;
    }
    if (total > 0)
        return static_cast<std::ptrdiff_t>(total);
    return m_Ended ? kFailed : 0;
}

std::ptrdiff_t CSocketClient::Send(const std::uint8_t* bytes, std::size_t length)
{
    if (m_Socket < 0) {
        m_LastError = ENOTSOCK;
        return kNoSocket;
    }
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(m_Socket, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        m_LastError = errno;
        return kFailed;
    }
    return static_cast<std::ptrdiff_t>(sent);
}

}  // namespace comweave
