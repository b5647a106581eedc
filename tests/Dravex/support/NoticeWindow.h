#pragma once
// Stands in for the main window while a test runs, so that the notices the
// code posts to it (WM_SHOW_NOTICE with a heap text) can be read.

#include "MainWindowHandle.h"
#include "ShellMessages.h"

#include "plat/MessageQueue.h"
#include "plat/Window.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class NoticeWindow {
public:
    struct Notice {
        plat::WPARAM title = 0;
        std::string text;
    };

    NoticeWindow() { SetMainWindowHandle(m_Window.handle()); }
    ~NoticeWindow()
    {
        Take();
        SetMainWindowHandle(0);
    }
    NoticeWindow(const NoticeWindow&) = delete;
    NoticeWindow& operator=(const NoticeWindow&) = delete;

    // The notices posted so far, in order; each text is freed.
    std::vector<Notice> Take()
    {
        std::vector<Notice> notices;
        plat::Message m;
        while (m_Queue->get(m, 0))
            if (m.message == WM_SHOW_NOTICE)
                notices.push_back({m.wParam, TakeNoticeText(m)});
        return notices;
    }
    // The texts alone.
    std::vector<std::string> TakeTexts()
    {
        std::vector<std::string> texts;
        for (Notice& n : Take())
            texts.push_back(std::move(n.text));
        return texts;
    }

private:
    std::shared_ptr<plat::MessageQueue> m_Queue = std::make_shared<plat::MessageQueue>();
    plat::QueueWindow m_Window{m_Queue, nullptr};
};
