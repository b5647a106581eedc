#include "MainWindowHandle.h"

#include "plat/Window.h"

#include <atomic>
#include <memory>

namespace {
std::atomic<plat::WindowHandle> g_mainWindow{0};
}

void SetMainWindowHandle(plat::WindowHandle hwnd)
{
    g_mainWindow.store(hwnd, std::memory_order_release);
}

plat::WindowHandle GetMainWindowHandle()
{
    return g_mainWindow.load(std::memory_order_acquire);
}

bool PostNotice(const std::string& text, plat::WPARAM title)
{
    auto copy = std::make_unique<std::string>(text);
    const auto lParam = reinterpret_cast<plat::LPARAM>(copy.release());
    return plat::postMessage(GetMainWindowHandle(), WM_SHOW_NOTICE, title, lParam,
                             &plat::deleteObject<std::string>);
}

std::string TakeNoticeText(plat::Message& m)
{
    if (m.message != WM_SHOW_NOTICE || !m.lParam || m.deleter() != &plat::deleteObject<std::string>)
        return {};
    return std::move(*m.take<std::string>());
}
