/*
 * A line edit held to signed numbers by the shared guard, which also swallows Backspace at the
 * start.
 */
#include "NumericEdit.h"

#include "NumberEdit.h"

#include <QKeyEvent>

namespace tsc {

CNumericEdit::CNumericEdit(QWidget* parent) : QLineEdit(parent)
{
    GuardNumberEdit(this, NumberForm::Signed);
}

void CNumericEdit::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // With a selection its start counts, not the cursor.
    if (plain && event->key() == Qt::Key_Backspace && (hasSelectedText() ? selectionStart() : cursorPosition()) == 0) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace tsc
