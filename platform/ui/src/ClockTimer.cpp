#include "plat/ui/ClockTimer.h"

#include <algorithm>
#include <limits>

namespace plat::ui {

ClockTimer::ClockTimer(QObject* parent, ClockWait::Kind kind) : QObject(parent), m_clock(clock()), m_kind(kind)
{
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &ClockTimer::check);
    m_clock.addListener(this);
}

ClockTimer::~ClockTimer()
{
    // After this no advance can call us; checks already posted die with the object.
    m_clock.removeListener(this);
}

void ClockTimer::start(std::uint32_t intervalMs)
{
    m_interval = intervalMs;
    m_due = m_clock.nowMs() + intervalMs;
    m_active = true;
    if (m_loopDeadline)
        m_loopDeadline->Set(m_due);
    else
        m_loopDeadline.emplace(m_clock, m_due, m_kind);
    arm();
}

void ClockTimer::stop()
{
    m_active = false;
    m_wake.stop();
    m_loopDeadline.reset();
}

void ClockTimer::clockAdvanced()
{
    // Called by whichever thread moved the clock, with the clock's lock held:
    // only post, never run handlers here.
    QMetaObject::invokeMethod(this, &ClockTimer::check, Qt::QueuedConnection);
}

void ClockTimer::arm()
{
    if (!m_active)
        return;
    const std::int64_t left = std::max<std::int64_t>(0, m_due - m_clock.nowMs());
    m_wake.start(static_cast<int>(std::min<std::int64_t>(left, std::numeric_limits<int>::max())));
}

void ClockTimer::check()
{
    if (!m_active)
        return;
    const std::int64_t now = m_clock.nowMs();
    if (now < m_due) {
        arm();
        return;
    }
    if (m_singleShot) {
        m_active = false;
        m_wake.stop();
        m_loopDeadline.reset();
    } else {
        // Like a Windows timer: a stall gives one timeout, not one per period missed.
        const std::int64_t period = std::max<std::uint32_t>(m_interval, 1);
        m_due += period;
        if (m_due <= now)
            m_due = now + period;
        m_loopDeadline->Set(m_due);
        arm();
    }
    emit timeout();
}

}  // namespace plat::ui
