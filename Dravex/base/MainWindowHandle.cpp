/*
 * A notice travels to the main window as a heap string whose address is the message's lParam, with
 * a deleter that frees it unless TakeNoticeText takes it out first. The window handle is one
 * atomic shared by the threads, while the current batch is a thread-local pointer, so batches of
 * different threads never mix. PostNotice and PostAdvice look at that pointer first and post a
 * message only when it is null.
 */
#include "MainWindowHandle.h"

#include "plat/Window.h"

#include <atomic>
#include <memory>

namespace {
std::atomic<plat::WindowHandle> g_mainWindow{0};
thread_local NoticeBatch* t_noticeBatch = nullptr;
}  // namespace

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
    if (t_noticeBatch) {
        t_noticeBatch->Add(text, title);
        return GetMainWindowHandle() != 0;
    }
    auto copy = std::make_unique<std::string>(text);
    const auto lParam = reinterpret_cast<plat::LPARAM>(copy.release());
    return plat::postMessage(GetMainWindowHandle(), WM_SHOW_NOTICE, title, lParam,
                             &plat::deleteObject<std::string>);
}

bool PostAdvice(const std::string& text, plat::WPARAM title)
{
    if (t_noticeBatch) {
        t_noticeBatch->AddAdvice(text, title);
        return GetMainWindowHandle() != 0;
    }
    return PostNotice(text, title);
}

std::string TakeNoticeText(plat::Message& m)
{
    // Comparing the deleter proves the payload is a std::string before it is taken as one.
    if (m.message != WM_SHOW_NOTICE || !m.lParam || m.deleter() != &plat::deleteObject<std::string>)
        return {};
    return std::move(*m.take<std::string>());
}

NoticeBatch::NoticeBatch() : m_pOuter(t_noticeBatch)
{
    t_noticeBatch = this;
}

NoticeBatch::~NoticeBatch()
{
    // Must come before the posts: they then join the outer batch, or go to the window when there
    // is none. Still pointing here, they would only add to this dying batch.
    t_noticeBatch = m_pOuter;
    if (!m_Text.empty())
        PostNotice(m_Text, m_Title);
    for (const auto& [text, title] : m_Advice)
        PostAdvice(text, title);
}

void NoticeBatch::AddAdvice(const std::string& text, plat::WPARAM title)
{
    for (const auto& kept : m_Advice)
        if (kept.first == text)
            return;
    m_Advice.emplace_back(text, title);
}

void NoticeBatch::Add(const std::string& text, plat::WPARAM title)
{
    // "a" with title 0, then "b" with title 1, gives "a\nb" under title 0.
    if (m_Text.empty())
        m_Title = title;
    else
        m_Text += '\n';
    m_Text += text;
}
