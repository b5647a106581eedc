#pragma once
// A timer of the GUI thread that runs on plat::clock() rather than on Qt's
// own time, so that a test driving a ManualClock fires it exactly and without
// sleeping. Like a Windows timer it fires once for a stall, never a burst.
//
// With the system clock a Qt timer wakes the thread at the due time; with a
// manual clock every advance posts a check to the timer's thread, which runs
// when that thread next processes its events. While the timer runs, its
// thread's event loop waits for its due time (EventLoopDeadline).

#include "plat/Clock.h"
#include "plat/ui/EventLoopWait.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>

namespace plat::ui {

class ClockTimer final : public QObject, private ClockListener {
    Q_OBJECT
public:
    // Captures plat::clock() as it is now. kind is what the timer is on the
    // clock: ClockWait::kTimer, a due time of the thread's own (a tick, a
    // pause), or ClockWait::kTimeOut, a time-out that gives up on what
    // another thread or a peer brings (an answer), which a test that moves
    // the clock for timers alone (ManualClock::kTimersOnly) never passes.
    explicit ClockTimer(QObject* parent = nullptr, ClockWait::Kind kind = ClockWait::kTimer);
    ~ClockTimer() override;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }

    // (Re)starts the timer: first timeout intervalMs from now on the clock.
    void start(std::uint32_t intervalMs);
    void stop();
    bool isActive() const { return m_active; }
    std::uint32_t interval() const { return m_interval; }

signals:
    void timeout();

private:
    void clockAdvanced() override;
    void check();
    void arm();

    Clock& m_clock;
    const ClockWait::Kind m_kind;
    QTimer m_wake;
    std::optional<EventLoopDeadline> m_loopDeadline;  // while active
    std::int64_t m_due = 0;
    std::uint32_t m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
};

}  // namespace plat::ui
