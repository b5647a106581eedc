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
// Show one workspace: lParam the kind (kWorkspace...), wParam 0.
constexpr std::uint32_t WM_SHOW_WORKSPACE = 0x8193;
// The connection dialog closed (also: the progress animation ended): the
// progress bar goes.
constexpr std::uint32_t WM_CONNECTION_DIALOG_CLOSED = 0x8194;
// WM_PROBE_VALUES (0x8196) and its block: ProbeValues.h.

// lParam of WM_SHOW_WORKSPACE.
constexpr plat::LPARAM kWorkspaceCommunications = 0;
constexpr plat::LPARAM kWorkspaceNet = 1;
constexpr plat::LPARAM kWorkspaceTrending = 2;
constexpr plat::LPARAM kWorkspaceWebDesign = 4;
