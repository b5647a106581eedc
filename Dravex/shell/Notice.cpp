#include "Notice.h"

#include "plat/Window.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<plat::WindowHandle> g_noticeWindow{0};
}

void SetNoticeWindow(plat::WindowHandle mainWindow)
{
    g_noticeWindow = mainWindow;
}

plat::WindowHandle GetNoticeWindow()
{
    return g_noticeWindow;
}

bool PostNotice(const std::string& text, plat::WPARAM title)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return plat::postMessage(g_noticeWindow, WM_SHOW_NOTICE, title, reinterpret_cast<plat::LPARAM>(copy),
                             &plat::deleteArray<char>);
}
