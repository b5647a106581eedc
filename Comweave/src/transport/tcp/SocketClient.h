#pragma once
// A non-blocking TCP client socket to the logger (IPv4, as the loggers
// speak). A new object is made for every connection attempt. Nothing here
// blocks: Connect starts the connection, and when it is pending the owner
// waits for the socket to turn writable and then calls CompleteConnect;
// Receive and Send take what the socket has or will take now. The owner waits
// on Handle() together with its thread's queue.

#include <cstddef>
#include <cstdint>

namespace comweave {

class CSocketClient {
public:
    enum class ConnectResult { Connected, Pending, Failed };

    static constexpr std::ptrdiff_t kFailed = -2;    // failure, or closed by the peer
    static constexpr std::ptrdiff_t kNoSocket = -5;

    CSocketClient() = default;
    ~CSocketClient();
    CSocketClient(const CSocketClient&) = delete;
    CSocketClient& operator=(const CSocketClient&) = delete;

    // Opens a non-blocking TCP socket with SO_REUSEADDR and TCP_NODELAY,
    // closing any previous one. False (socket none) on failure.
    bool Create();
    // Resolves host (a name or a dotted address; "loopback" is this machine,
    // DialledHost.h) and starts connecting.
    ConnectResult Connect(const char* host, int port);
    // After a pending Connect, once the socket is writable: true when connected.
    bool CompleteConnect();

    // Bytes received into buffer (up to size) without waiting: 0 when none is
    // waiting, kFailed when the connection failed or the peer closed it,
    // kNoSocket without a socket. Bytes that arrived before a close or a
    // failure are returned first; the next call then answers kFailed.
    std::ptrdiff_t Receive(std::uint8_t* buffer, std::size_t size);
    // Bytes the socket took (0 when its buffer is full), kFailed, kNoSocket.
    std::ptrdiff_t Send(const std::uint8_t* bytes, std::size_t length);

    void Close();
    bool IsValid() const { return m_Socket >= 0; }
    int Handle() const { return m_Socket; }
    // errno of the last failing call; 0 after success and after an orderly
    // close by the peer; EHOSTUNREACH when the host name was not resolved.
    int GetLastError() const { return m_LastError; }

private:
    int m_LastError = 0;
    int m_Socket = -1;
    bool m_Ended = false;  // closed or failed, with bytes still handed out before it
};

}  // namespace comweave
