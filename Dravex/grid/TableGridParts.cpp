/*
 * Claims keys by event type and key code alone, so an arrow with Shift or Ctrl held counts as
 * well.
 */
#include "TableGridParts.h"

#include <QKeyEvent>

bool TableGridKeepsKey(QEvent* event)
{
    // Tested before the cast, as other events may not be key events.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}
