// Notices posted to the main window, alone or gathered into one by a
// NoticeBatch of the posting thread.

#include "MainWindowHandle.h"

#include "MainWindowStandIn.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(NoticeBatch, TheNoticesOfOneOperationAreOneUnderTheFirstOnesTitle)
{
    FakeMainWindow mainWindow;
    EXPECT_TRUE(PostNotice("alone", kNoticeOpenFile));
    {
        NoticeBatch batch;
        EXPECT_TRUE(PostNotice("Unable to save Alpha.xml: File too large"));
        {
            // A batch inside another adds to the outer one.
            NoticeBatch inner;
            EXPECT_TRUE(PostNotice("Unable to save Beta.xml: File too large"));
        }
        // Another thread's notices are its own.
        std::thread([] { PostNotice("from another thread", kNoticeUploading); }).join();
        EXPECT_TRUE(PostNotice("Net File /n/Plant.nt2 Could Not be Saved", kNoticeSaveFile));
    }
    { NoticeBatch nothing; }

    const std::vector<FakeMainWindow::Posted> posted = mainWindow.take();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].text, "alone");
    EXPECT_EQ(posted[0].wParam, kNoticeOpenFile);
    EXPECT_EQ(posted[1].text, "from another thread");
    EXPECT_EQ(posted[2].wParam, kNoticeWarning);
    EXPECT_EQ(posted[2].text, "Unable to save Alpha.xml: File too large\n"
                              "Unable to save Beta.xml: File too large\n"
                              "Net File /n/Plant.nt2 Could Not be Saved");
}

TEST(NoticeBatch, WithoutAMainWindowNothingIsPostedAndSaidSo)
{
    SetMainWindowHandle(0);
    NoticeBatch batch;
    EXPECT_FALSE(PostNotice("nobody sees this"));
}

}  // namespace
