#include "ControlWatcher.h"

#include <QMouseEvent>
#include <QWidget>

bool CControlWatcher::Watches(const QObject* watched) const
{
    return watched == m_Page ||
           (watched->isWidgetType() && m_Page->isAncestorOf(static_cast<const QWidget*>(watched)));
}

void CControlWatcher::WatchControl(QObject* child)
{
    if (!child->isWidgetType())
        return;
    child->installEventFilter(m_Filter);
    for (QObject* inner : child->children())
        WatchControl(inner);
}

bool CControlWatcher::TakeMouseEvent(QObject* watched, QEvent* e, QPoint& p)
{
    auto* mouse = static_cast<QMouseEvent*>(e);
    if (static_cast<int>(e->type()) == m_SeenType && mouse->timestamp() == m_SeenTime &&
        mouse->globalPosition() == m_SeenGlobal)
        return false;
    m_SeenType = static_cast<int>(e->type());
    m_SeenTime = mouse->timestamp();
    m_SeenGlobal = mouse->globalPosition();
    auto* widget = static_cast<QWidget*>(watched);
    const QPoint at = mouse->position().toPoint();
    p = widget == m_Page ? at : widget->mapTo(m_Page, at);
    return true;
}
