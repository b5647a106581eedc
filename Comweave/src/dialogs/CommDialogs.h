#pragma once
// The library's two dialogs as the exports run them: modal, over the
// program's active window, answering 0 whatever the user did.
//
// Widgets exist only inside a QApplication and only on its thread. Called
// from a host without one, or from another thread, these show nothing and
// answer 0: a QApplication made here could abort the host where no display
// can be opened, and would take the process's one application object.

#include <cstdint>

namespace comweave {

class CCommLog;
class CLinkManager;

// parentWindow is the caller's window handle; it does not lead to a widget,
// so the dialog is placed over the active window instead.
int ShowCommSettingsDialog(std::uintptr_t parentWindow, CLinkManager& link);
int ShowCommLogDialog(std::uintptr_t parentWindow, CCommLog& log);

}  // namespace comweave
