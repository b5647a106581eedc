#include "ThrottledProgress.h"

#include <QProgressBar>

#include <algorithm>

namespace {

constexpr int kShowEveryMs = 50;

}  // namespace

ThrottledProgress::ThrottledProgress(QProgressBar* bar) : m_Bar(bar)
{
    m_Flush.setSingleShot(true);
    m_SinceShown.start();  // the bar as made counts as shown
    QObject::connect(&m_Flush, &QTimer::timeout, bar, [this] { Show(); });
}

void ThrottledProgress::SetRange(int upper)
{
    m_Upper = std::max(upper, 1);
    m_Pos = std::clamp(m_Pos, 0, m_Upper);
    m_Bar->setRange(0, m_Upper);
    Show();
}

void ThrottledProgress::SetPos(int position)
{
    m_Pos = std::clamp(position, 0, m_Upper);
    // Shown from the event loop, after whatever the caller sends next.
    if (!m_Flush.isActive()) {
        const qint64 since = m_SinceShown.elapsed();
        m_Flush.start(static_cast<int>(std::max<qint64>(0, kShowEveryMs - since)));
    }
}

void ThrottledProgress::Show()
{
    m_Flush.stop();
    m_Bar->setValue(m_Pos);
    m_SinceShown.start();
}
