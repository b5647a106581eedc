#include "plat/MessageThread.h"

#include "plat/Window.h"

#include <chrono>

namespace plat {

MessageThread::MessageThread() : m_queue(std::make_shared<MessageQueue>()) {}

MessageThread::~MessageThread()
{
    if (m_thread.joinable()) {
        postQuit();
        m_thread.join();
    }
    m_queue->close();
}

bool MessageThread::start()
{
    if (m_thread.joinable())
        return false;
    {
        std::lock_guard g(m_exitMutex);
        m_finished = false;
    }
    m_running = true;
    // One of the program's threads on its queue's clock from before it runs
    // until its loop has ended.
    m_thread = std::thread([this, on = std::make_unique<ClockThread>(m_queue->waitClock())] {
        on->running();
        run();
    });
    return true;
}

void MessageThread::run()
{
    if (initInstance()) {
        Message m;
        while (m_queue->get(m)) {
            if (m.message == WM_QUIT && m.hwnd == 0) {
                m_exitCode = static_cast<int>(m.wParam);
                break;
            }
            dispatch(m);
            m = Message();
        }
    }
    m_exitCode = exitInstance();
    m_running = false;
    std::lock_guard g(m_exitMutex);
    m_finished = true;
    m_exitCv.notify_all();
}

void MessageThread::dispatch(Message& m)
{
    if (m.hwnd != 0)
        dispatchMessage(m);
    else if (m.message == WM_TIMER)
        onTimer(m.wParam);
    else
        onMessage(m);
}

bool MessageThread::postThreadMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, PayloadDeleter deleter)
{
    return m_queue->post(Message(0, message, wParam, lParam, deleter));
}

void MessageThread::postQuit(int exitCode)
{
    m_queue->post(Message(0, WM_QUIT, static_cast<WPARAM>(exitCode), 0));
}

bool MessageThread::waitForExit(std::int64_t timeoutMs)
{
    if (!m_thread.joinable())
        return true;
    {
        std::unique_lock lock(m_exitMutex);
        if (!m_exitCv.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                               [this] { return m_finished; }))
            return false;
    }
    m_thread.join();
    return true;
}

bool MessageThread::stop(std::int64_t timeoutMs)
{
    if (!m_thread.joinable())
        return true;
    postQuit();
    return waitForExit(timeoutMs);
}

std::size_t MessageThread::pumpPending()
{
    std::size_t n = 0;
    Message m;
    while (m_queue->get(m, 0)) {
        ++n;
        if (m.message == WM_QUIT && m.hwnd == 0)
            break;
        dispatch(m);
        m = Message();
    }
    return n;
}

}  // namespace plat
