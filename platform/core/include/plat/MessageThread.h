#pragma once
// A thread with a message queue and thread timers: the stand-in for a
// user-interface thread without windows. Subclasses override onMessage and
// onTimer; window messages for windows living on this thread are dispatched
// to their handlers. The queue exists from construction, so messages can be
// posted before the thread runs.
//
// Tests may leave the thread unstarted and call pumpPending() to run what is
// due on their own thread, one step at a time, under a ManualClock.
//
// A subclass whose handlers touch its own members calls stop() in its
// destructor, so that the thread has ended before those members go.

#include "plat/Message.h"
#include "plat/MessageQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace plat {

class MessageThread {
public:
    MessageThread();
    virtual ~MessageThread();
    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;

    // Starts the thread: initInstance(), then the message loop until WM_QUIT,
    // then exitInstance(). False if it already runs or initInstance failed.
    bool start();

    ThreadId threadId() const { return m_queue->id(); }
    const std::shared_ptr<MessageQueue>& queue() const { return m_queue; }

    bool postThreadMessage(std::uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0,
                           PayloadDeleter deleter = nullptr);
    void postQuit(int exitCode = 0);

    // Waits up to timeoutMs (real time) for the thread to end; true when it
    // has ended (or never started) and has been joined.
    bool waitForExit(std::int64_t timeoutMs);
    // postQuit, then wait; the thread is joined either way before return
    // when it ends within the time.
    bool stop(std::int64_t timeoutMs = 5000);
    bool isRunning() const { return m_running.load(); }

    // Thread timers (SetTimer without a window): WM_TIMER goes to onTimer.
    void setTimer(std::uintptr_t id, std::uint32_t periodMs) { m_queue->setTimer(id, periodMs); }
    bool killTimer(std::uintptr_t id) { return m_queue->killTimer(id); }

    // Dispatches every message and due timer available now, on the calling
    // thread, without waiting; answers how many. For an unstarted thread.
    std::size_t pumpPending();

    int exitCode() const { return m_exitCode; }

protected:
    virtual bool initInstance() { return true; }
    virtual int exitInstance() { return m_exitCode; }
    virtual void onMessage(Message&) {}
    virtual void onTimer(std::uintptr_t) {}

private:
    void run();
    void dispatch(Message& m);

    std::shared_ptr<MessageQueue> m_queue;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::mutex m_exitMutex;
    std::condition_variable m_exitCv;
    bool m_finished = false;
    int m_exitCode = 0;
};

}  // namespace plat
