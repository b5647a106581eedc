#include "plat/Window.h"

#include "plat/MessageQueue.h"

#include <mutex>
#include <unordered_map>

namespace plat {
namespace {

struct WindowRegistry {
    std::mutex mutex;
    std::unordered_map<WindowHandle, std::shared_ptr<WindowSink>> windows;
    WindowHandle next = 0x10000;
};

WindowRegistry& windowRegistry()
{
    static WindowRegistry r;
    return r;
}

std::shared_ptr<WindowSink> findSink(WindowHandle hwnd)
{
    WindowRegistry& r = windowRegistry();
    std::lock_guard g(r.mutex);
    auto it = r.windows.find(hwnd);
    return it == r.windows.end() ? nullptr : it->second;
}

class QueueSink final : public WindowSink {
public:
    QueueSink(const std::shared_ptr<MessageQueue>& queue, QueueWindow::Handler handler)
        : m_queue(queue), m_handler(std::move(handler))
    {
    }
    bool deliver(Message&& m) override
    {
        std::shared_ptr<MessageQueue> q = m_queue.lock();
        return q && q->post(std::move(m));
    }
    void handle(Message& m) override
    {
        if (m_handler)
            m_handler(m);
    }

private:
    std::weak_ptr<MessageQueue> m_queue;  // a window never keeps its thread's queue alive
    QueueWindow::Handler m_handler;
};

}  // namespace

WindowHandle createWindow(std::shared_ptr<WindowSink> sink)
{
    WindowRegistry& r = windowRegistry();
    std::lock_guard g(r.mutex);
    // Handles are never reused, so a stale handle never reaches a newer window.
    WindowHandle hwnd = r.next;
    r.next += 4;
    r.windows.emplace(hwnd, std::move(sink));
    return hwnd;
}

void destroyWindow(WindowHandle hwnd)
{
    std::shared_ptr<WindowSink> sink;
    WindowRegistry& r = windowRegistry();
    {
        std::lock_guard g(r.mutex);
        auto it = r.windows.find(hwnd);
        if (it == r.windows.end())
            return;
        sink = std::move(it->second);
        r.windows.erase(it);
    }
    // sink is released outside the lock
}

bool isWindow(WindowHandle hwnd)
{
    return hwnd != 0 && findSink(hwnd) != nullptr;
}

bool postMessage(WindowHandle hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam, PayloadDeleter deleter)
{
    Message m(hwnd, message, wParam, lParam, deleter);
    std::shared_ptr<WindowSink> sink = hwnd ? findSink(hwnd) : nullptr;
    if (!sink)
        return false;
    return sink->deliver(std::move(m));
}

bool dispatchMessage(Message& m)
{
    std::shared_ptr<WindowSink> sink = findSink(m.hwnd);
    if (!sink)
        return false;
    sink->handle(m);
    return true;
}

QueueWindow::QueueWindow(const std::shared_ptr<MessageQueue>& queue, Handler handler)
    : m_hwnd(createWindow(std::make_shared<QueueSink>(queue, std::move(handler))))
{
}

QueueWindow::~QueueWindow()
{
    destroyWindow(m_hwnd);
}

}  // namespace plat
