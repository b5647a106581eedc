#pragma once
// A running instance that does not answer, for the tests of the
// single-instance service and of the programs that use it: a socket at the
// service's path that listens and never takes a connection itself, so the
// kernel queues a client's connection and bytes and nothing answers. A test
// may take the queued connection and play the running instance's side
// (SilentInstanceFrame reads one client frame). The path may be of any
// length (BindUnixSocket).

#include "plat/Clock.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// Binds fd to a socket file at path, however long the path: always through
// a descriptor of its folder (/proc/self/fd/N/<name>), which sun_path holds.
inline bool BindUnixSocket(int fd, const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0)
        return false;
    const int folder = ::open(path.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(folder) + path.mid(slash);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    bool bound = false;
    if (name.size() < static_cast<qsizetype>(sizeof address.sun_path)) {
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ::close(folder);
    return bound;
}

class SilentInstance {
public:
    explicit SilentInstance(const QString& socketPath) : m_path(QFile::encodeName(socketPath))
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_TRUE(BindUnixSocket(m_fd, m_path)) << m_path.constData();
        EXPECT_EQ(::listen(m_fd, 4), 0);
    }
    ~SilentInstance()
    {
        ::close(m_fd);
        ::unlink(m_path.constData());
    }
    SilentInstance(const SilentInstance&) = delete;
    SilentInstance& operator=(const SilentInstance&) = delete;

    int fd() const { return m_fd; }

private:
    QByteArray m_path;
    int m_fd = -1;
};

// One frame of the service's client, as the running instance reads it: the
// kind byte ('C' connect, 'X' execute) and the data; empty when the
// connection ends first.
inline QByteArray SilentInstanceFrame(int fd)
{
    unsigned char head[4];
    if (::recv(fd, head, sizeof head, MSG_WAITALL) != static_cast<ssize_t>(sizeof head))
        return {};
    const quint32 length = (quint32(head[0]) << 24) | (quint32(head[1]) << 16) | (quint32(head[2]) << 8) | head[3];
    if (length > 64 * 1024)
        return {};
    QByteArray body(static_cast<qsizetype>(length), '\0');
    if (::recv(fd, body.data(), length, MSG_WAITALL) != static_cast<ssize_t>(length))
        return {};
    return body;
}

// The running instance's side of one conversation, on a thread of its own:
// takes the queued connection, accepts its topic, reads its first command
// and then answers nothing more.
class SilentAfterConnect {
public:
    explicit SilentAfterConnect(const SilentInstance& listener)
        : m_listener(listener.fd()), m_thread([this] {
              const int fd = ::accept(m_listener, nullptr, nullptr);
              m_conversation = fd;
              if (fd < 0 || SilentInstanceFrame(fd).left(1) != "C" || ::send(fd, "1", 1, MSG_NOSIGNAL) != 1)
                  return;
              m_command = SilentInstanceFrame(fd);
              m_arrived = true;
          })
    {
    }
    ~SilentAfterConnect()
    {
        // Wakes the thread wherever it waits: for a client, or for a command.
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_conversation >= 0)
            ::shutdown(m_conversation, SHUT_RDWR);
        m_thread.join();
        if (m_conversation >= 0)
            ::close(m_conversation);
    }
    SilentAfterConnect(const SilentAfterConnect&) = delete;
    SilentAfterConnect& operator=(const SilentAfterConnect&) = delete;

    // Until the command has arrived; a minute is only a guard against a hang.
    bool WaitForCommand() const
    {
        for (int i = 0; i < 60000 && !m_arrived; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_arrived;
    }
    // Read once WaitForCommand answered true: the kind byte 'X' and the text.
    QByteArray Command() const { return m_command; }

private:
    const int m_listener;
    std::atomic<int> m_conversation{-1};
    QByteArray m_command;
    std::atomic<bool> m_arrived{false};
    std::thread m_thread;
};

// Once something waits on the clock (after ready, when given), moves the
// clock a minute on: past every wait of a start.
inline std::thread SilentInstanceClockMover(plat::ManualClock& clock, std::function<void()> ready = {})
{
    return std::thread([&clock, ready] {
        if (ready)
            ready();
        if (clock.waitForListeners(1, std::chrono::seconds(60)))
            clock.advance(60000);
    });
}
