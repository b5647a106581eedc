#pragma once
// An edit box for names: a typed character outside the name characters
// (letters, digits, '_', blank, '~', '+', '-') is refused with a beep and a
// warning box. Backspace always passes, and so do the keys that move the
// caret, delete, or belong to the dialog (Return, Escape, Tab). Control
// characters, among them the cut, copy and paste shortcuts, are refused the
// same way; text that reaches the box by other means is not checked. A
// read-only box refuses nothing: it types nothing, and its keys select and
// copy (Ctrl+A, Ctrl+C).

#include <QLineEdit>

class CNameEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
