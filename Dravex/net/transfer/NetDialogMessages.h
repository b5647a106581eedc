#pragma once
// Messages the net upload and download dialogs post to their own handles
// to go from one step to the next.

#include <cstdint>

constexpr std::uint32_t WM_NEXT_STEP = 0x80C9;
constexpr std::uint32_t WM_SEND_NET_BLOCK = 0x80CA;
constexpr std::uint32_t WM_SEND_WEB_BLOCK = 0x80CB;
// The side of the busy animation's place, before the animation is loaded.
constexpr int kNetDialogAnimationSize = 32;
