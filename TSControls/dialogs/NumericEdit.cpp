#include "NumericEdit.h"

#include <QKeyEvent>

namespace tsc {

CNumericEdit::CNumericEdit(QWidget* parent) : QLineEdit(parent) {}

bool CNumericEdit::AcceptsChar(QChar ch) const
{
    if (ch.isDigit() && ch.unicode() < 128)
        return true;
    if (ch == QLatin1Char('-'))
        return true;
    if (ch == QLatin1Char('.'))
        return !text().isEmpty() && !text().contains(QLatin1Char('.'));
    if (ch == QLatin1Char('\b')) {
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        return start > 0;
    }
    return false;
}

void CNumericEdit::keyPressEvent(QKeyEvent* event)
{
    QChar typed;
    if (event->key() == Qt::Key_Backspace)
        typed = QLatin1Char('\b');
    else if (event->text().size() == 1 && event->text().at(0).isPrint())
        typed = event->text().at(0);
    // A key that types nothing goes on: arrows, Delete, the clipboard.
    const bool types = !typed.isNull() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (types && !AcceptsChar(typed)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace tsc
