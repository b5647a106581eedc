#include "NameEdit.h"

#include "NameChars.h"

#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Whether the key types a character that is not allowed in a name.
bool refusesKey(const QKeyEvent& e)
{
    switch (e.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    // Ctrl with a letter types a control character (Ctrl+C is 0x03), whatever
    // text the platform reports; Ctrl+Alt is AltGr, which types characters.
    const Qt::KeyboardModifiers mods = e.modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
        return true;
    for (QChar c : e.text()) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7F)
            return true;
        const char ch = static_cast<char>(u);
        if (FindInvalidNameChar(std::string_view(&ch, 1), kNameCharSetWithBlank))
            return true;
    }
    return false;  // no text: a key that moves the caret or does nothing
}

}  // namespace

void CNameEdit::keyPressEvent(QKeyEvent* event)
{
    // A read-only field types nothing: its keys select and copy.
    if (isReadOnly() || !refusesKey(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    QApplication::beep();
    plat::ui::messageBox(
        QStringLiteral("The only valid characters for this are digits, letters, underscore, space, tilde, plus and minus"),
        QStringLiteral("Valid Characters"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
}
