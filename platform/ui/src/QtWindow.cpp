#include "plat/ui/QtWindow.h"

#include "plat/ui/ClockTimer.h"

#include <QCoreApplication>
#include <QEvent>

#include <mutex>

namespace plat::ui {
namespace {

const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Owns the message while it is queued; a message never dispatched frees its
// record with the event.
class MessageEvent final : public QEvent {
public:
    explicit MessageEvent(Message&& m) : QEvent(kMessageEvent), message(std::move(m)) {}
    Message message;
};

}  // namespace

// The registry holds the sink; posting threads reach the object only through
// it, under its lock, so that no event is posted to an object being destroyed.
class QtWindow::Sink final : public WindowSink {
public:
    explicit Sink(QtWindow* target) : m_target(target) {}

    bool deliver(Message&& m) override
    {
        std::lock_guard g(m_mutex);
        if (!m_target)
            return false;  // m frees its record in the caller
        QCoreApplication::postEvent(m_target, new MessageEvent(std::move(m)));
        return true;
    }

    // Runs on the target's thread, from its event handler.
    void handle(Message& m) override
    {
        QtWindow* target;
        {
            std::lock_guard g(m_mutex);
            target = m_target;
        }
        if (target)
            target->windowProc(m);
    }

    void detach()
    {
        std::lock_guard g(m_mutex);
        m_target = nullptr;
    }

private:
    std::mutex m_mutex;
    QtWindow* m_target;
};

QtWindow::QtWindow(QObject* parent) : QtWindow(Handler{}, parent) {}

QtWindow::QtWindow(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_sink(std::make_shared<Sink>(this))
{
    m_hwnd = createWindow(m_sink);
}

QtWindow::~QtWindow()
{
    destroyWindow();
    // Events still queued for this object are deleted by ~QObject, freeing their records.
}

void QtWindow::destroyWindow()
{
    for (auto& [id, timer] : m_timers) {
        timer->stop();
        timer->deleteLater();  // a handler may kill its timer from inside its timeout
    }
    m_timers.clear();
    m_sink->detach();
    if (m_hwnd) {
        plat::destroyWindow(m_hwnd);
        m_hwnd = 0;
    }
}

void QtWindow::setTimer(std::uintptr_t id, std::uint32_t periodMs)
{
    if (!m_hwnd)
        return;
    ClockTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new ClockTimer(this);
        connect(timer, &ClockTimer::timeout, this, [this, id] {
            Message m(m_hwnd, WM_TIMER, id, 0);
            windowProc(m);
        });
    }
    timer->start(periodMs ? periodMs : 1);
}

bool QtWindow::killTimer(std::uintptr_t id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
    return true;
}

void QtWindow::windowProc(Message& m)
{
    if (m_handler)
        m_handler(m);
}

bool QtWindow::event(QEvent* e)
{
    if (e->type() != kMessageEvent)
        return QObject::event(e);
    // dispatchMessage drops the message when the window no longer exists; the
    // record, unless the handler took it, goes with the event.
    dispatchMessage(static_cast<MessageEvent*>(e)->message);
    return true;
}

}  // namespace plat::ui
