#pragma once
// Messages posted to Dravex's main window.

#include "plat/Message.h"

#include <cstdint>

// A heap text for the user (PostNotice): the main frame shows it in a warning
// box titled by wParam and frees it.
constexpr std::uint32_t WM_SHOW_NOTICE = 0x8191;
// The logger's program started or stopped: wParam the flag, lParam 0.
constexpr std::uint32_t WM_LOGGER_RUN_STATE = 0x8192;

// wParam of WM_SHOW_NOTICE: the title of the box.
constexpr plat::WPARAM kNoticeSaveFile = 0;   // "Save File"
constexpr plat::WPARAM kNoticeOpenFile = 1;   // "Open File"
constexpr plat::WPARAM kNoticeUploading = 2;  // "Uploading"
constexpr plat::WPARAM kNoticeWarning = static_cast<plat::WPARAM>(-1);  // "Warning", as any other value
