#pragma once
// The far end of the peer in its own tests: a raw loopback socket or a raw
// open of the pty, reading with bounded waits, and the frames a library
// would send and read, made and read with the peer's own framing (which
// its tests hold to the byte vectors of the packet format).

#include "loggersim/FrameEncoder.h"
#include "loggersim/FrameFormat.h"
#include "loggersim/FrameReceiver.h"
#include "loggersim/WireBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace loggersim::test {

constexpr int kWaitMs = 60000;  // only a guard against a hang

// A raw byte stream: the client side of a TCP connection or the pty's slave.
class RawEnd {
public:
    RawEnd() = default;
    explicit RawEnd(int fd) : m_Fd(fd) {}
    RawEnd(RawEnd&& other) noexcept : m_Fd(other.m_Fd), m_Buffered(std::move(other.m_Buffered)) { other.m_Fd = -1; }
    RawEnd& operator=(RawEnd&& other) noexcept
    {
        std::swap(m_Fd, other.m_Fd);
        std::swap(m_Buffered, other.m_Buffered);
        return *this;
    }
    ~RawEnd() { Close(); }

    static RawEnd ConnectTcp(std::uint16_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return RawEnd();
        }
        return RawEnd(fd);
    }

    // Opens the pty's slave as a serial port is opened: raw, no echo.
    static RawEnd OpenSerial(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return RawEnd();
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
        return RawEnd(fd);
    }

    bool IsOpen() const { return m_Fd >= 0; }
    void Close()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
        m_Fd = -1;
    }

    bool Send(const Bytes& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::write(m_Fd, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    bool Send(const std::string& text) { return Send(Bytes(text.begin(), text.end())); }

    // Exactly `count` bytes, or what arrived before the wait ran out or the
    // stream ended.
    Bytes Read(std::size_t count)
    {
        while (m_Buffered.size() < count && Fill()) {
        }
        const std::size_t n = std::min(count, m_Buffered.size());
        Bytes out(m_Buffered.begin(), m_Buffered.begin() + static_cast<std::ptrdiff_t>(n));
        m_Buffered.erase(m_Buffered.begin(), m_Buffered.begin() + static_cast<std::ptrdiff_t>(n));
        return out;
    }

    std::string ReadText(std::size_t count)
    {
        const Bytes b = Read(count);
        return std::string(b.begin(), b.end());
    }

    // One whole frame, DLE STX to the unstuffed trailer, as it came.
    std::optional<Bytes> ReadFrame()
    {
        Bytes frame = Read(2);
        if (frame != Bytes{0x10, 0x02})
            return std::nullopt;
        bool afterDle = false;
        for (;;) {
            const Bytes b = Read(1);
            if (b.empty())
                return std::nullopt;
            frame.push_back(b[0]);
            if (afterDle && (b[0] == 0x03 || b[0] == 0x13))
                return frame;
            afterDle = !afterDle && b[0] == 0x10;
        }
    }

    // Bytes are there to read now (or the far side has closed), without a wait.
    bool HasInput() const
    {
        pollfd p{m_Fd, POLLIN, 0};
        return !m_Buffered.empty() || (m_Fd >= 0 && ::poll(&p, 1, 0) == 1);
    }

    // True when the far side closed or hung up (after any bytes still held).
    bool WaitForEnd()
    {
        while (Fill()) {
        }
        return m_Ended;
    }

private:
    bool Fill()
    {
        pollfd p{m_Fd, POLLIN, 0};
        if (m_Fd < 0 || ::poll(&p, 1, kWaitMs) != 1)
            return false;
        std::uint8_t buffer[4096];
        const ssize_t n = ::read(m_Fd, buffer, sizeof buffer);
        if (n <= 0) {
            m_Ended = true;  // EOF, or EIO from a pty whose master is gone
            return false;
        }
        m_Buffered.insert(m_Buffered.end(), buffer, buffer + n);
        return true;
    }

    int m_Fd = -1;
    Bytes m_Buffered;
    bool m_Ended = false;
};

// A frame as a library reads it.
struct Decoded {
    bool good = false;  // one whole frame, read without a receive error
    std::uint16_t word = 0;
    std::uint16_t sequence = 0;
    Bytes payload;
};

inline Decoded Decode(const Bytes& wire, bool bigEndian)
{
    // Replies may carry more than a request.
    constexpr std::size_t kMaxReplyData = 2048;
    FrameReceiver receiver(bigEndian, kMaxReplyData);
    Decoded d;
    int frames = 0;
    for (std::uint8_t byte : wire) {
        FrameReceiver::Outcome outcome = receiver.Receive(byte);
        if (std::holds_alternative<FrameError>(outcome))
            return Decoded{};
        if (auto* frame = std::get_if<FrameReceiver::Frame>(&outcome)) {
            ++frames;
            d.word = frame->word;
            d.sequence = frame->sequence;
            d.payload = std::move(frame->data);
        }
    }
    d.good = frames == 1 && !receiver.InFrame();
    return d;
}

// A request frame as a library sends it: the code without bit 0x1000.
inline Bytes Request(std::uint16_t code, std::uint16_t sequence, const Bytes& payload, bool bigEndian = true,
                     bool withCrc = false)
{
    return EncodeFrame(static_cast<std::uint16_t>(code & kMessageCodeMask), sequence, payload, bigEndian, withCrc);
}

}  // namespace loggersim::test
