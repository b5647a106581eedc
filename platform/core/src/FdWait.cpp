/*
 * Waits for a descriptor, a deadline or both, by the clock installed when the wait starts. Each
 * wait registers an eventfd with that clock, so that moving a manual clock ends the poll() and the
 * loop compares the new time with the deadline. The sleeps are the same wait without a descriptor.
 */
#include "plat/FdWait.h"

#include "plat/Clock.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace plat {
namespace {

// Makes an advance of a manual clock visible to poll().
class ClockWake final : public ClockListener {
public:
    explicit ClockWake(Clock& c) : m_clock(c), m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        if (m_fd >= 0)
            m_clock.addListener(this);
    }
    ~ClockWake()
    {
        // Removed before the close, so that an advance cannot write to a descriptor number already
        // given to something else.
        if (m_fd >= 0) {
            m_clock.removeListener(this);
            ::close(m_fd);
        }
    }
    ClockWake(const ClockWake&) = delete;
    ClockWake& operator=(const ClockWake&) = delete;

    int fd() const { return m_fd; }

    void drain()
    {
        // One read resets the counter however many advances it holds; the next finds it zero and
        // fails, which ends the loop.
        std::uint64_t n;
        while (::read(m_fd, &n, sizeof n) > 0) {
        }
    }

private:
    void clockAdvanced() override
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(m_fd, &one, sizeof one);
    }

    Clock& m_clock;
    const int m_fd;
};

}  // namespace

FdWaitResult waitForFd(int fd, short events, std::int64_t deadlineMs, const char* what)
{
    Clock& c = clock();
    ClockWake wake(c);
    for (;;) {
        const std::int64_t now = c.nowMs();
        // Looked at before the descriptor: with the deadline at 500 and the clock at 500, the
        // answer is TimedOut even if data is ready.
        if (deadlineMs >= 0 && now >= deadlineMs)
            return FdWaitResult::TimedOut;

        pollfd fds[2];
        nfds_t n = 0;
        if (fd >= 0)
            fds[n++] = pollfd{fd, events, 0};
        const nfds_t wakeIndex = n;
        if (wake.fd() >= 0)
            fds[n++] = pollfd{wake.fd(), POLLIN, 0};

        // A manual clock's advance wakes the poll; without the wake-up the
        // real-time limit makes the loop look at the clock again.
        const int timeout = wake.fd() >= 0 || deadlineMs < 0
                                ? c.pollTimeoutMs(deadlineMs)
                                : static_cast<int>(std::min<std::int64_t>(deadlineMs - now, INT_MAX));
        int r;
        {
            // Lives just as long as the poll, so that the clock counts this thread as waiting only
            // while it is.
            ClockWait wait(c, deadlineMs, fd >= 0 ? ClockWait::kTimeOut : ClockWait::kTimer, fds, n, nullptr, what);
            r = ::poll(fds, n, timeout);
        }
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return FdWaitResult::Failed;
        }
        // Also true for an error or hang-up that was not asked for in events.
        if (fd >= 0 && fds[0].revents != 0)
            return FdWaitResult::Ready;
        if (wakeIndex < n && fds[wakeIndex].revents != 0)
            wake.drain();
    }
}

void sleepOnClock(std::int64_t ms)
{
    if (ms <= 0)
        return;
    sleepUntilOnClock(clock().nowMs() + ms);
}

void sleepUntilOnClock(std::int64_t deadlineMs, const char* what)
{
    // A negative deadline would mean no limit to waitForFd() and never return.
    if (deadlineMs >= 0)
        waitForFd(-1, 0, deadlineMs, what);
}

}  // namespace plat
