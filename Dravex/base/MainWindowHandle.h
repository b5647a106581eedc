#pragma once
// The handle of Dravex's main window, to which any part and any thread posts
// notices and state changes. The main frame registers it when it is created
// and clears it when it goes; until then posts fail and free their texts.

#include "ShellMessages.h"

#include "plat/Message.h"

#include <string>
#include <utility>
#include <vector>

void SetMainWindowHandle(plat::WindowHandle hwnd);
plat::WindowHandle GetMainWindowHandle();

// Posts a heap copy of text as WM_SHOW_NOTICE to the main window; false when
// there is no main window (the copy is freed). While a NoticeBatch of this
// thread lives, the text joins the batch instead.
bool PostNotice(const std::string& text, plat::WPARAM title = kNoticeWarning);

// Advice (a picture larger than advised) rather than what failed: a box of
// its own. While a NoticeBatch of this thread lives it is kept apart from
// the batch's notice and posted after it, the same text once.
bool PostAdvice(const std::string& text, plat::WPARAM title = kNoticeWarning);

// The notices this thread posts while it lives become one, posted when it
// ends: their texts a line each, under the first one's title. What one
// operation (a net's save with its pages) has to tell is one box.
class NoticeBatch {
public:
    NoticeBatch();
    ~NoticeBatch();
    NoticeBatch(const NoticeBatch&) = delete;
    NoticeBatch& operator=(const NoticeBatch&) = delete;

    // Adds text as a line of the one notice.
    void Add(const std::string& text, plat::WPARAM title);
    // Keeps advice to post apart, once.
    void AddAdvice(const std::string& text, plat::WPARAM title);

private:
    NoticeBatch* m_pOuter;
    std::string m_Text;
    plat::WPARAM m_Title = kNoticeWarning;
    std::vector<std::pair<std::string, plat::WPARAM>> m_Advice;
};

// The text of a WM_SHOW_NOTICE, taken from the message (which then no longer
// frees it); empty for a message without one.
std::string TakeNoticeText(plat::Message& m);
