#include "bootsim/ControllerPeer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace bootsim {

ControllerPeer::ControllerPeer(ControllerSettings settings) : m_model(std::move(settings)) {}

ControllerPeer::~ControllerPeer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    Wake();
    if (m_thread.joinable())
        m_thread.join();
    for (const int fd : {m_master, m_slave, m_wake})
        if (fd >= 0)
            ::close(fd);
}

bool ControllerPeer::Open()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char path[128];
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, path, sizeof path) != 0)
        return false;
    m_ptyPath = path;
    m_slave = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &raw) != 0)
        return false;
    // Raw from the start: nothing the host sends may come back as an echo.
    ::cfmakeraw(&raw);
    if (::tcsetattr(m_slave, TCSANOW, &raw) != 0)
        return false;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake < 0)
        return false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void ControllerPeer::Configure(const ControllerSettings& settings)
{
    const std::lock_guard lock(m_mutex);
    m_model.Configure(settings);
}

void ControllerPeer::GoOn()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bHolding = false;
    }
    Wake();
}

Bytes ControllerPeer::Received() const
{
    const std::lock_guard lock(m_mutex);
    return m_received;
}

Bytes ControllerPeer::Sent() const
{
    const std::lock_guard lock(m_mutex);
    return m_sent;
}

bool ControllerPeer::Idle() const
{
    const std::lock_guard lock(m_mutex);
    pollfd p{m_master, POLLIN, 0};
    return m_pending.empty() && ::poll(&p, 1, 0) == 0;
}

bool ControllerPeer::WaitFor(const std::function<bool(const ControllerModel&, const Bytes&)>& done,
                             std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return done(m_model, m_received); });
}

void ControllerPeer::Wake()
{
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }
}

void ControllerPeer::Send(const Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{m_master, POLLOUT, 0};
        ::poll(&p, 1, 100);
    }
}

void ControllerPeer::Serve()
{
    for (;;) {
        int timeoutMs = -1;
        {
            std::unique_lock lock(m_mutex);
            if (m_bStop)
                return;
            // The progress run: letters go out when due; a silence only
            // moves the time of the next step.
            while (!m_pending.empty() && !m_bHolding && std::chrono::steady_clock::now() >= m_nextStep) {
                const ProgressItem item = m_pending.front();
                m_pending.erase(m_pending.begin());
                if (item.letter != 0) {
                    const Bytes message{kDle, item.letter};
                    Send(message);
                    m_sent.insert(m_sent.end(), message.begin(), message.end());
                } else if (item.silenceMs < 0) {
                    m_bHolding = true;
                } else {
                    m_nextStep = std::chrono::steady_clock::now() + std::chrono::milliseconds(item.silenceMs);
                }
            }
            if (!m_pending.empty() && !m_bHolding) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    m_nextStep - std::chrono::steady_clock::now());
                timeoutMs = static_cast<int>(std::clamp<std::int64_t>(left.count() + 1, 0, INT_MAX));
            }
        }
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int r = ::poll(fds, 2, timeoutMs);
        if (r < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0) {
            std::uint64_t n;
            [[maybe_unused]] const ssize_t got = ::read(m_wake, &n, sizeof n);
        }
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        // Read under the lock: bytes taken from the line are answered before
        // anyone sees the peer idle.
        const std::lock_guard lock(m_mutex);
        std::uint8_t buffer[1024];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        for (ssize_t i = 0; i < n; ++i) {
            m_received.push_back(buffer[i]);
            const Bytes answer = m_model.Take(buffer[i]);
            if (!answer.empty()) {
                Send(answer);
                m_sent.insert(m_sent.end(), answer.begin(), answer.end());
            }
            if (m_model.TakeProgrammerStart()) {
                m_pending = m_model.Settings().progress;
                m_nextStep = std::chrono::steady_clock::now();
            }
        }
        m_changed.notify_all();
    }
}

}  // namespace bootsim
