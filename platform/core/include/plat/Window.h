#pragma once
// Window handles: the stand-in for HWND, PostMessage and IsWindow. A window
// is a registered sink; posting to a handle whose window is gone fails and
// frees the message's record. A message already queued for a window that is
// destroyed before it is dispatched is dropped (and freed) at dispatch.

#include "plat/Message.h"

#include <functional>
#include <memory>

namespace plat {

class MessageQueue;

// Where a window's messages go and how they are handled.
class WindowSink {
public:
    virtual ~WindowSink() = default;
    // Queues the message for the window's thread; false if it cannot.
    virtual bool deliver(Message&& m) = 0;
    // Runs the window's handler on its thread (DispatchMessage).
    virtual void handle(Message& m) = 0;
};

WindowHandle createWindow(std::shared_ptr<WindowSink> sink);
void destroyWindow(WindowHandle hwnd);
bool isWindow(WindowHandle hwnd);

// PostMessage: false when the window does not exist; the record is then freed.
bool postMessage(WindowHandle hwnd, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                 PayloadDeleter deleter = nullptr);

// DispatchMessage: hands m to its window's handler if the window still
// exists; false otherwise (m keeps, and frees, its record).
bool dispatchMessage(Message& m);

// A window whose messages are queued on a thread's queue and handled by a
// function when that thread dispatches them. Destroying the object destroys
// the window.
class QueueWindow {
public:
    using Handler = std::function<void(Message&)>;
    QueueWindow(const std::shared_ptr<MessageQueue>& queue, Handler handler);
    ~QueueWindow();
    QueueWindow(const QueueWindow&) = delete;
    QueueWindow& operator=(const QueueWindow&) = delete;

    WindowHandle handle() const { return m_hwnd; }

private:
    WindowHandle m_hwnd;
};

}  // namespace plat
