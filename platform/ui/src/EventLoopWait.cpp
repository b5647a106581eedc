#include "plat/ui/EventLoopWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <glib.h>

#include <cstddef>

namespace plat::ui {
namespace {

// glib polls with poll(2) on Linux (g_poll), its GPollFD a struct pollfd.
static_assert(sizeof(GPollFD) == sizeof(pollfd) && offsetof(GPollFD, fd) == offsetof(pollfd, fd) &&
              offsetof(GPollFD, events) == offsetof(pollfd, events) &&
              offsetof(GPollFD, revents) == offsetof(pollfd, revents));

GPollFunc loopPoll()
{
    return reinterpret_cast<GPollFunc>(&plat::pollEventLoop);
}

// With the thread's first due time its loop's context polls through
// plat::pollEventLoop. A thread without an event dispatcher has no loop. One
// whose dispatcher is not glib's would wait unseen and let the clock move
// while it has work: that is refused outright.
void hookLoopPoll()
{
    if (!QCoreApplication::instance())
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (!dispatcher)
        return;
    if (!dispatcher->inherits("QEventDispatcherGlib"))
        qFatal("The manual clock sees the waits of a Qt event loop only under glib's event dispatcher; "
               "this thread's is %s (is QT_NO_GLIB set?)",
               dispatcher->metaObject()->className());
    // Qt makes the dispatcher's context the thread's default one.
    GMainContext* context = g_main_context_ref_thread_default();
    const GPollFunc before = g_main_context_get_poll_func(context);
    if (before != g_poll && before != loopPoll()) {
        g_main_context_unref(context);
        qFatal("The manual clock cannot see the waits of this thread's event loop: "
               "its glib context polls through a function of someone else's");
    }
    g_main_context_set_poll_func(context, loopPoll());
    g_main_context_unref(context);
}

// With its last due time the loop polls as glib does again.
void unhookLoopPoll()
{
    GMainContext* context = g_main_context_ref_thread_default();
    if (g_main_context_get_poll_func(context) == loopPoll())
        g_main_context_set_poll_func(context, g_poll);
    g_main_context_unref(context);
}

}  // namespace

EventLoopDeadline::EventLoopDeadline(Clock& clock, std::int64_t deadlineMs, ClockWait::Kind kind, const char* what)
{
    if (!clock.watchesWaits())
        return;
    m_loop.emplace(clock, deadlineMs, kind, what);
    if (loopDeadlineCount() == 1)
        hookLoopPoll();
}

EventLoopDeadline::~EventLoopDeadline()
{
    if (!m_loop)
        return;
    m_loop.reset();
    if (loopDeadlineCount() == 0)
        unhookLoopPoll();
}

void EventLoopDeadline::Set(std::int64_t deadlineMs)
{
    if (m_loop)
        m_loop->set(deadlineMs);
}

}  // namespace plat::ui
