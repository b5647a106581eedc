#pragma once
// Qt input as the grid's cell types and hooks receive it: Windows key
// numbers, typed characters and the mouse-key flags. Every part of the grid
// translates here, so a hook sees the same numbers from any part.

#include <Qt>

class QKeyEvent;

// Key numbers a cell type or hook may receive and change.
enum : int {
    GRIDKEY_BACK = 8,
    GRIDKEY_TAB = 9,
    GRIDKEY_RETURN = 13,
    GRIDKEY_SHIFT = 16,
    GRIDKEY_CONTROL = 17,
    GRIDKEY_ESCAPE = 27,
    GRIDKEY_SPACE = 32,
    GRIDKEY_PRIOR = 33,
    GRIDKEY_NEXT = 34,
    GRIDKEY_END = 35,
    GRIDKEY_HOME = 36,
    GRIDKEY_LEFT = 37,
    GRIDKEY_UP = 38,
    GRIDKEY_RIGHT = 39,
    GRIDKEY_DOWN = 40,
    GRIDKEY_INSERT = 45,
    GRIDKEY_DELETE = 46,
    GRIDKEY_F1 = 112,
};

// Mouse-key flags of a click or move.
enum : int {
    MK_LBUTTON = 1,
    MK_RBUTTON = 2,
    MK_SHIFT = 4,
    MK_CONTROL = 8,
};

// The key number of a key event; letters and digits as their upper-case
// character, function keys from 112; 0 for a key without a number.
int TableGridKeyOf(const QKeyEvent& event);
// The character a key event types (Tab 9, Enter 13, Escape 27, Backspace
// 8, Ctrl+Enter 10); 0 when it types none.
int TableGridCharOf(const QKeyEvent& event);
int TableGridMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
