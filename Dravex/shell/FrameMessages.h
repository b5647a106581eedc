#pragma once
// Messages the main frame posts to the document windows of the workspaces.

#include <cstdint>

// To the live-trending view when its workspace is shown (wParam 0, lParam 0).
constexpr std::uint32_t WM_PAGE_REFRESH = 0x8066;
// To the web page design view when its workspace is shown (wParam 0, lParam 0).
constexpr std::uint32_t WM_WEB_PAGE_SHOWN = 0x806D;
// To the frames of the net, web and trending documents when the main window
// moved: lParam x in the low and y in the high 16 bits.
constexpr std::uint32_t WM_REFLOAT_PALETTE = 0x8096;
