#pragma once
// The library's windows are named to the host and the core by a key: the
// address of their widget.

#include <cstdint>

class QWidget;

namespace tsc {

// The widget a window key names (a QWidget's address), when it is a live
// widget and the caller is on the GUI thread; null otherwise.
QWidget* WidgetOfKey(std::intptr_t key);

}  // namespace tsc
