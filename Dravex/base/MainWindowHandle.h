#pragma once
// The handle of Dravex's main window, to which any part and any thread posts
// notices and state changes. The main frame registers it when it is created
// and clears it when it goes; until then posts fail and free their texts.

#include "ShellMessages.h"

#include "plat/Message.h"

#include <string>

void SetMainWindowHandle(plat::WindowHandle hwnd);
plat::WindowHandle GetMainWindowHandle();

// Posts a heap copy of text as WM_SHOW_NOTICE to the main window; false when
// there is no main window (the copy is freed).
bool PostNotice(const std::string& text, plat::WPARAM title = kNoticeWarning);

// The text of a WM_SHOW_NOTICE, taken from the message (which then no longer
// frees it); empty for a message without one.
std::string TakeNoticeText(plat::Message& m);
