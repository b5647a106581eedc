#pragma once
// A window handle of the message layer whose messages are handled on the
// GUI thread. Any thread may post to handle(); each message travels as a
// QEvent to this object and reaches the handler when the object's thread
// processes its events, provided the window still exists then. A message
// that is never handled — the window was destroyed first, or the object died
// with the event still queued — frees its record.
//
// Use it as a member of a dialog or frame (a handler that calls the owner's
// windowProc), or derive from it and override windowProc.

#include "plat/Message.h"
#include "plat/Window.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace plat::ui {

class ClockTimer;

class QtWindow : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(Message&)>;

    explicit QtWindow(QObject* parent = nullptr);
    explicit QtWindow(Handler handler, QObject* parent = nullptr);
    ~QtWindow() override;

    // 0 once the window is destroyed.
    WindowHandle handle() const { return m_hwnd; }

    // DestroyWindow while the object lives: later posts fail, queued messages
    // are dropped at delivery, timers stop.
    void destroyWindow();

    // Window timers on plat::clock(): WM_TIMER with wParam id to the handler.
    void setTimer(std::uintptr_t id, std::uint32_t periodMs);
    bool killTimer(std::uintptr_t id);

protected:
    // Default: the handler given at construction.
    virtual void windowProc(Message& m);
    bool event(QEvent* e) override;

private:
    class Sink;
    friend class Sink;

    Handler m_handler;
    std::shared_ptr<Sink> m_sink;
    WindowHandle m_hwnd = 0;
    std::map<std::uintptr_t, ClockTimer*> m_timers;  // children of this object
};

}  // namespace plat::ui
