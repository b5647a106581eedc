#pragma once
// A thread's message queue with its thread timers, in the manner of a Win32
// thread queue: posted messages come first; when none is waiting, a due timer
// yields one WM_TIMER (wParam: timer id), never a burst for missed periods.
// Every queue has a thread id under which PostThreadMessage reaches it.
// A queue may also watch file descriptors (watchFd), so that one thread waits
// on its messages, its timers and its sockets at once without spinning.

#include "plat/Clock.h"
#include "plat/Message.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace plat {

class MessageQueue final : private ClockListener {
public:
    MessageQueue();
    ~MessageQueue();  // frees the records of messages still queued
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    ThreadId id() const { return m_id; }
    // The clock its waits and timers run on, captured when it was made.
    Clock& waitClock() const { return m_clock; }

    // False when the queue is closed; the message (and its record) is then freed.
    bool post(Message&& m);

    // Next message, waiting up to timeoutMs on the clock (-1: no limit,
    // 0: do not wait). False on time-out.
    bool get(Message& out, std::int64_t timeoutMs = -1);

    // SetTimer on this queue: (re)starts timer id with the period from now.
    void setTimer(std::uintptr_t id, std::uint32_t periodMs);
    bool killTimer(std::uintptr_t id);

    // Watches fd in the manner of WSAAsyncSelect: while fd is ready for events
    // (POLLIN, POLLOUT; errors and hang-ups always count) and no posted
    // message or due timer is waiting, get() yields a thread message
    // `message` with wParam = fd and lParam = the poll revents. The watch is
    // level-triggered: the handler reads or writes until fd is no longer ready,
    // or changes the watch. Watching fd again replaces its events and message.
    // Unwatch fd before closing it. False when no wake-up could be made.
    bool watchFd(int fd, short events, std::uint32_t message);
    bool unwatchFd(int fd);

    // Refuses further posts and frees what is queued.
    void close();

    std::size_t size() const;
    bool isClosed() const;

private:
    void clockAdvanced() override;
    bool takeLocked(Message& out, std::int64_t now);
    std::int64_t nextDueLocked() const;
    void wakeLocked();
    bool pollWatches(Message& out, std::unique_lock<std::mutex>& lock, std::int64_t deadline, ClockWait::Kind kind);

    struct Timer {
        std::uint32_t period;
        std::int64_t due;
    };

    Clock& m_clock;
    const ThreadId m_id;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Message> m_messages;
    std::map<std::uintptr_t, Timer> m_timers;
    bool m_closed = false;

    struct FdWatch {
        int fd;
        short events;
        std::uint32_t message;
    };
    std::vector<FdWatch> m_watches;
    std::size_t m_nextWatch = 0;  // where the next search starts, so one busy fd starves no other
    int m_wakeFd = -1;            // eventfd made readable by every post, timer change and clock move
    ClockWaiters m_waiters;       // the waits of the threads blocked in get(), one or more
};

// PostThreadMessage: false when no queue has that id (the record is freed).
bool postThreadMessage(ThreadId thread, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                       PayloadDeleter deleter = nullptr);

}  // namespace plat
