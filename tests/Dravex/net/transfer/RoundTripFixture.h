#pragma once
// A net's way to the logger peer and back: a private start folder, the
// session connected through the login fixture, and the program's clock
// stepped over the transfer dialogs' own pauses alone.

#include "PasswordDialogTestSupport.h"
#include "ScopedStartFolder.h"

#include <functional>
#include <memory>
#include <string>

class RoundTripFixture : public logintest::PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        m_Folders = std::make_unique<ScopedStartFolder>("net-round-trip");
        ASSERT_TRUE(m_Folders->Made());
        m_root = m_Folders->Root();
        session.SetRetryTime(2000);
    }
    void TearDown() override
    {
        m_Folders.reset();
        PasswordDialogTest::TearDown();
    }

    // Steps the program's clock only over the dialogs' own pauses: the
    // upload's one-second waits and the download's file timer, each once
    // every answer on its way has come and been handled.
    bool Drive(const std::function<bool()>& until, const std::function<int()>& pauseMs)
    {
        for (int i = 0; i < 2000; ++i) {
            if (!peertest::Settle(peer, clock) || until())
                return until();
            if (const int pause = pauseMs(); pause > 0)
                clock.advance(pause);
        }
        return until();
    }

    std::unique_ptr<ScopedStartFolder> m_Folders;
    std::string m_root;
};
