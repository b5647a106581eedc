#pragma once
// A thread's message queue with its thread timers, in the manner of a Win32
// thread queue: posted messages come first; when none is waiting, a due timer
// yields one WM_TIMER (wParam: timer id), never a burst for missed periods.
// Every queue has a thread id under which PostThreadMessage reaches it.

#include "plat/Clock.h"
#include "plat/Message.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

namespace plat {

class MessageQueue final : private ClockListener {
public:
    MessageQueue();
    ~MessageQueue();  // frees the records of messages still queued
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    ThreadId id() const { return m_id; }

    // False when the queue is closed; the message (and its record) is then freed.
    bool post(Message&& m);

    // Next message, waiting up to timeoutMs on the clock (-1: no limit,
    // 0: do not wait). False on time-out.
    bool get(Message& out, std::int64_t timeoutMs = -1);

    // SetTimer on this queue: (re)starts timer id with the period from now.
    void setTimer(std::uintptr_t id, std::uint32_t periodMs);
    bool killTimer(std::uintptr_t id);

    // Refuses further posts and frees what is queued.
    void close();

    std::size_t size() const;

private:
    void clockAdvanced() override;
    bool takeLocked(Message& out, std::int64_t now);
    std::int64_t nextDueLocked() const;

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
};

// PostThreadMessage: false when no queue has that id (the record is freed).
bool postThreadMessage(ThreadId thread, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                       PayloadDeleter deleter = nullptr);

}  // namespace plat
