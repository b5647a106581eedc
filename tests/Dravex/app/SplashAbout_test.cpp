// The splash window (1750 ms on the manual clock, or the first key or mouse
// press) and the About box.

#include "AppTestSupport.h"

#include "DravexAboutBox.h"
#include "SplashWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// Counts the key presses that reach the object it watches. It returns false so that the events go
// on to that object as usual.
class KeyCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++keys;
        return false;
    }
    int keys = 0;
};

class SplashTest : public AppTest {
protected:
    // The current splash and the enabled flag are static, so they would carry over into the next
    // test. The window is hidden and the events pumped before the base class takes its own state
    // down.
    void TearDown() override
    {
        if (CSplashWindow* splash = CSplashWindow::Current())
            splash->HideSplashScreen();
        pumpEvents();
        CSplashWindow::EnableSplashScreen(false);
        AppTest::TearDown();
    }
};

}  // namespace

TEST_F(SplashTest, ClosesAfter1750Milliseconds)
{
    QWidget owner;
    CSplashWindow::EnableSplashScreen(true);
    CSplashWindow::ShowSplashScreen(&owner);
    ASSERT_NE(CSplashWindow::Current(), nullptr);
    EXPECT_TRUE(CSplashWindow::Current()->isVisible());
    CSplashWindow::ShowSplashScreen(&owner);  // one at a time
    // At 1749 ms the splash is still up, and the one millisecond more closes it.
    advance(CSplashWindow::kDisplayMs - 1);
    ASSERT_NE(CSplashWindow::Current(), nullptr);
    advance(1);
    EXPECT_EQ(CSplashWindow::Current(), nullptr);
}

TEST_F(SplashTest, AKeyPressClosesItAndIsConsumed)
{
    // Started without "-nosplash", so the splash is up once start() returns.
    CDravexApp& app = start({});
    ASSERT_NE(CSplashWindow::Current(), nullptr);
    KeyCounter counter;
    app.GetMainFrame()->installEventFilter(&counter);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(app.GetMainFrame(), &press);
    // The press was sent to the main frame, but the splash took it before the frame's own filter
    // could count it.
    EXPECT_EQ(counter.keys, 0);
    pumpEvents();
    EXPECT_EQ(CSplashWindow::Current(), nullptr);
    // With the splash gone, the same press gets through to the frame.
    QApplication::sendEvent(app.GetMainFrame(), &press);
    EXPECT_EQ(counter.keys, 1);
}

TEST_F(SplashTest, AMouseClickClosesItOtherEventsDoNot)
{
    QWidget owner;
    CSplashWindow::EnableSplashScreen(true);
    CSplashWindow::ShowSplashScreen(&owner);
    QEvent other(QEvent::Enter);
    // False means the event is passed on; an Enter event is not consumed and leaves the splash up
    // for the click below.
    EXPECT_FALSE(CSplashWindow::PreTranslateAppMessage(&other));
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_TRUE(CSplashWindow::PreTranslateAppMessage(&click));
    EXPECT_EQ(CSplashWindow::Current(), nullptr);
    // No splash is left to close, so the same click is no longer consumed.
    EXPECT_FALSE(CSplashWindow::PreTranslateAppMessage(&click));
}

TEST_F(SplashTest, NoSplashMeansNone)
{
    start({"-nosplash"});
    EXPECT_EQ(CSplashWindow::Current(), nullptr);
    EXPECT_FALSE(CSplashWindow::IsEnabled());
}

TEST(AboutText, VersionAndBuildTexts)
{
    // Underscores in the prefix become spaces and each ", " in the version becomes a dot. An empty
    // version leaves the prefix with its trailing space.
    EXPECT_EQ(FormatAboutVersionText("Dravex_Version_", "2, 0, 0, 0"), "Dravex Version 2.0.0.0");
    EXPECT_EQ(FormatAboutVersionText("Dravex_Version_", "1, 23, 1, 33"), "Dravex Version 1.23.1.33");
    EXPECT_EQ(FormatAboutVersionText("Dravex_Version_", ""), "Dravex Version ");
}

TEST_F(AppTest, AboutShowsVersionBuildAndNotice)
{
    // The box looks for DravexBuild.txt in the current directory, so the test moves to its own
    // start folder, where the file does not exist yet.
    ASSERT_EQ(::chdir((m_root + "/start").c_str()), 0);
    {
        CAboutDialog about(DravexAboutBox());
        EXPECT_EQ(about.windowTitle(), "About Dravex...");
        EXPECT_EQ(about.findChild<QLabel*>("ID_SOFTWARE_VERSION")->text(),
                  FormatAboutVersionText("Dravex_Version_", DRAVEX_FILE_VERSION));
        EXPECT_EQ(about.findChild<QLabel*>("ID_SOFTWARE_BUILD")->text(), "Unknown Software Build");
        EXPECT_FALSE(about.findChild<QLabel*>("ID_SOFTWARE_COPYRIGHT")->text().isEmpty());
    }
    // Only the first line is used, without its line end, and "Dravex " is put before it.
    std::ofstream(m_root + "/start/DravexBuild.txt") << "Build 417 (test)\r\nsecond line\r\n";
    {
        CAboutDialog about(DravexAboutBox());
        EXPECT_EQ(about.m_strBuild, "Dravex Build 417 (test)");
        EXPECT_EQ(about.findChild<QLabel*>("ID_SOFTWARE_BUILD")->text(), "Dravex Build 417 (test)");
    }
    std::ofstream(m_root + "/start/DravexBuild.txt") << "\n";
    // An empty first line and a missing file both give empty text, not the prefix alone.
    EXPECT_EQ(ReadBuildText(QString::fromStdString(m_root + "/start/DravexBuild.txt"), QStringLiteral("Dravex ")), "");
    EXPECT_EQ(ReadBuildText(QString::fromStdString(m_root + "/none.txt"), QStringLiteral("Dravex ")), "");
}

TEST_F(AppTest, AboutClosesOnlyByItsButton)
{
    CAboutDialog about(DravexAboutBox());
    about.show();
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(&about, &f5);
    // The dialog accepts the key itself, so F5 goes no further up to a parent, and the box stays
    // open.
    EXPECT_TRUE(f5.isAccepted());
    EXPECT_TRUE(about.isVisible());
    about.findChild<QPushButton*>("CloseButton")->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}
