#pragma once
// A stand-in main window that collects what is posted to it; needs no
// QApplication, so tests of the model use it too.

#include "MainWindowHandle.h"

#include "plat/MessageQueue.h"
#include "plat/Window.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Registered as the main window for its lifetime.
class FakeMainWindow {
public:
    struct Posted {
        std::uint32_t message;
        plat::WPARAM wParam;
        plat::LPARAM lParam;
        std::string text;  // of a notice
    };

    FakeMainWindow()
        : m_queue(std::make_shared<plat::MessageQueue>()),
          m_window(m_queue, [this](plat::Message& m) {
              m_posted.push_back({m.message, m.wParam, m.lParam, TakeNoticeText(m)});
          })
    {
        SetMainWindowHandle(m_window.handle());
    }
    ~FakeMainWindow() { SetMainWindowHandle(0); }

    // Everything posted since the last call, in order.
    std::vector<Posted> take()
    {
        plat::Message m;
        while (m_queue->get(m, 0))
            plat::dispatchMessage(m);
        return std::exchange(m_posted, {});
    }

    std::vector<std::string> notices()
    {
        std::vector<std::string> texts;
        for (const Posted& p : take())
            if (p.message == WM_SHOW_NOTICE && p.wParam == kNoticeWarning)
                texts.push_back(p.text);
        return texts;
    }

    // The texts of every notice, whatever its title.
    std::vector<std::string> noticeTexts()
    {
        std::vector<std::string> texts;
        for (const Posted& p : take())
            if (p.message == WM_SHOW_NOTICE)
                texts.push_back(p.text);
        return texts;
    }

private:
    std::shared_ptr<plat::MessageQueue> m_queue;
    plat::QueueWindow m_window;
    std::vector<Posted> m_posted;
};
