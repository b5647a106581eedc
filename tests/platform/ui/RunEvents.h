#pragma once
// The GUI thread's events until done(), blocking while none is there; a
// minute of real time only guards against a hang.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

inline bool RunEventsUntil(const std::function<bool()>& done)
{
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < guard) {
        QTimer wake;
        wake.start(100);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}
