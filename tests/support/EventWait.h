#pragma once
// Real-time waits of the GUI thread for other threads (the logger peer,
// Comweave's threads). A wait ends as soon as such a thread posts an event to
// the GUI thread rather than after a fixed sleep, so that a test that talks
// to the peer waits for each answer only as long as the answer takes.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

// Processes the GUI thread's events, waiting at most `most` for the first.
inline void processEventsWaiting(std::chrono::milliseconds most)
{
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(most);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The GUI thread's events until done() holds, for at most `limit` of real
// time; false when it did not.
inline bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        processEventsWaiting(std::chrono::milliseconds(1));
    }
}
