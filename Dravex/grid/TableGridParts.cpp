#include "TableGridParts.h"

#include <QKeyEvent>

bool TableGridKeepsKey(QEvent* event)
{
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

namespace {

// QWidget::event moves the focus on Tab before keyPressEvent sees it.
bool isTabKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

}  // namespace

bool CTableGridArea::event(QEvent* event)
{
    if (isTabKey(event)) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void CTableGridArea::keyPressEvent(QKeyEvent* event)
{
    // An ignored key travels on to the dialog, whose default button would
    // take Enter and whose Escape would close it.
    if (TableGridKeepsKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool CTableEdit::event(QEvent* event)
{
    if (isTabKey(event)) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QPlainTextEdit::event(event);
}

void CTableEdit::keyPressEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyPressEvent(event);
    if (TableGridKeepsKey(event))
        event->accept();
}

bool CTableMaskedEdit::event(QEvent* event)
{
    if (isTabKey(event)) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QLineEdit::event(event);
}

void CTableMaskedEdit::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    if (TableGridKeepsKey(event))
        event->accept();
}
