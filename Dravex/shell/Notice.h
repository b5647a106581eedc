#pragma once
// Notices for the main window: a heap copy of a text posted as
// WM_SHOW_NOTICE, which the main frame shows in a warning box and frees.

#include "plat/Message.h"

#include <cstdint>
#include <string>

inline constexpr std::uint32_t WM_SHOW_NOTICE = 0x8191;

// The window that receives notices; 0 until the main frame exists.
void SetNoticeWindow(plat::WindowHandle mainWindow);
plat::WindowHandle GetNoticeWindow();

// Posts text as a char[] record (freed with plat::deleteArray<char>) with
// wParam title: 0 "Save File", 1 "Open File", 2 "Uploading", any other
// value (-1 by custom) "Warning". False when there is no notice window.
bool PostNotice(const std::string& text, plat::WPARAM title = static_cast<plat::WPARAM>(-1));
