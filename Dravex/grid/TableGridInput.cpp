/*
 * Translates Qt key and mouse events into the plain numbers the grid works with. A key press can
 * go through two independent translations: one gives the key's number, the other the character it
 * types, and each answers 0 when it has nothing to give. Mouse buttons and modifiers are folded
 * into one set of flags. Nothing is stored between calls, so they may come in any order.
 */
#include "TableGridInput.h"

#include <QKeyEvent>

int TableGridKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    switch (key) {
    case Qt::Key_Backspace: return GRIDKEY_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab, so both give the Tab number and the direction has to
    // come from the Shift modifier.
    case Qt::Key_Backtab: return GRIDKEY_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return GRIDKEY_RETURN;
    case Qt::Key_Shift: return GRIDKEY_SHIFT;
    case Qt::Key_Control: return GRIDKEY_CONTROL;
    case Qt::Key_Escape: return GRIDKEY_ESCAPE;
    case Qt::Key_Space: return GRIDKEY_SPACE;
    case Qt::Key_PageUp: return GRIDKEY_PRIOR;
    case Qt::Key_PageDown: return GRIDKEY_NEXT;
    case Qt::Key_End: return GRIDKEY_END;
    case Qt::Key_Home: return GRIDKEY_HOME;
    case Qt::Key_Left: return GRIDKEY_LEFT;
    case Qt::Key_Up: return GRIDKEY_UP;
    case Qt::Key_Right: return GRIDKEY_RIGHT;
    case Qt::Key_Down: return GRIDKEY_DOWN;
    case Qt::Key_Insert: return GRIDKEY_INSERT;
    case Qt::Key_Delete: return GRIDKEY_DELETE;
    default: break;
    }
    // Qt numbers the function keys in sequence, so the distance from F1 carries over: F5 gives 112
    // + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return GRIDKEY_F1 + (key - Qt::Key_F1);
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;  // Qt numbers these as their upper-case characters, as Windows does
    return 0;
}

int TableGridCharOf(const QKeyEvent& event)
{
    // Tested before the switch, which would answer 13 for Enter whatever the modifiers.
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
        (event.modifiers() & Qt::ControlModifier) != 0)
        return 10;
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    default: break;
    }
    const QString text = event.text();
    // Delete can carry the text 127, which is no typed character.
    if (text.isEmpty() || text.at(0).unicode() == 127)
        return 0;
    return text.at(0).unicode();
}

int TableGridMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Other buttons and modifiers leave no trace; a left click with Shift gives 1 | 4 = 5.
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}
