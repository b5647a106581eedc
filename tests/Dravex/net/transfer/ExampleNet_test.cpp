// The example net that the demo opens passes its check against a logger
// like the demo's (two modules on its bus) and goes to it through "Net
// Upload", so that a user trying the program can send it.

#include "AllIconKinds.h"
#include "NetUploadDialog.h"

#include "AnimatedPicture.h"

#include "IconNetTestSupport.h"
#include "PasswordDialogTestSupport.h"
#include "ScopedStartFolder.h"
#include "TbusEnumerator.h"
#include "TestPaths.h"

#include "loggersim/DemoLogger.h"

#include <QPlainTextEdit>

using namespace logintest;

namespace {

class ExampleNet : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        m_Folders = std::make_unique<ScopedStartFolder>("example-net");
        ASSERT_TRUE(m_Folders->Made());
        // The logger peer as scripts/demo starts it.
        peer.WithModel([](loggersim::LoggerModel& m) { loggersim::SetUpDemoLogger(m, 1'718'100'000); });
    }
    void TearDown() override
    {
        m_Folders.reset();
        PasswordDialogTest::TearDown();
    }

    std::unique_ptr<ScopedStartFolder> m_Folders;
};

TEST_F(ExampleNet, IsSentToTheDemoLogger)
{
    nettest::IconNet net{AllIconKinds()};
    std::string path = std::string(testpaths::kExamplesDir) + "/boiler-room.nt2";
    ASSERT_TRUE(net.Doc().OpenNet(false, true, path));
    net.Doc().SetLoggerSession(&session);
    net.Doc().SetModulePollMaker(MakeTbusEnumerator);
    Connect();

    boxes.scriptAnswer(plat::ui::Answer::Yes);
    CNetUploadDialog upload(&net.Doc(), session);
    upload.open();
    const auto ended = [&] {
        return upload.GetStep() == CNetUploadDialog::kStepError ||
               upload.GetStatus().startsWith(QStringLiteral("Program Net Uploaded Successfully"));
    };
    // The clock moves over the dialog's one-second pauses only, each once
    // every answer on its way has come and been handled.
    for (int i = 0; i < 20 && !ended(); ++i) {
        ASSERT_TRUE(peertest::Settle(peer, clock));
        if (upload.IsWaiting())
            clock.advance(1000);
    }
    ASSERT_TRUE(ended());
    EXPECT_NE(upload.GetStep(), CNetUploadDialog::kStepError)
        << upload.GetStatus().toStdString() << "\n"
        << Control<QPlainTextEdit>(upload, CNetUploadDialog::IDC_DETAILS)->toPlainText().toStdString();
    peer.WithModel([](loggersim::LoggerModel& m) {
        EXPECT_FALSE(m.netImage.empty());
        EXPECT_EQ(m.netInitCount, 1);
        // The logger now serves the example's probe icons.
        ASSERT_EQ(m.probes.size(), 2u);
    });
    // Done: nothing goes on turning.
    EXPECT_FALSE(Control<CAnimatedPicture>(upload, CNetUploadDialog::IDC_ANIMATION)->IsPlaying());
    upload.accept();
}

}  // namespace
