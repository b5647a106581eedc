// The balloon tip on the manual clock: its delay, where it opens, its size,
// the status-bar text, and how it goes when the cursor moves.

#include "BalloonTip.h"

#include "ShellTestSupport.h"
#include "StatusBar.h"

#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>

namespace {

// Stands in for the status bar and keeps only the message pane text; the other calls are ignored.
// The starting value of pane0 tells a pane that was never written from one that was set to an
// empty text.
class StatusPanes final : public IStatusFrame {
public:
    void SetMessagePaneText(const QString& text) override { pane0 = text; }
    void SetStatusPaneText(const QString&) override {}
    void AnimateProgress(bool) override {}
    void SetProgressPos(int) override {}
    void SetProgressRange(int) override {}
    QString pane0 = QStringLiteral("<untouched>");
};

// Members are destroyed in reverse order, so the balloon goes before its parent, and the scoped
// clock before the clock it refers to. Keep that order when adding members.
class BalloonTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the first widget, because Qt needs its application object to exist before a
        // QWidget is built.
        shellTestApp();
        SetStatusFrame(&panes);
        parent = std::make_unique<QWidget>();
        parent->resize(200, 200);
        parent->show();
        balloon = std::make_unique<CBalloonTip>();  // after the clock is in place
        ASSERT_TRUE(balloon->Create(parent.get()));
        // No icon, so that the balloon's size depends on the text alone, as expectedSize()
        // assumes.
        balloon->SetIcon(QIcon());
    }
    // Runs before the members are destroyed, so the registered frame is dropped while panes still
    // exists.
    void TearDown() override { SetStatusFrame(nullptr); }

    void advance(std::int64_t ms)
    {
        // Moving the clock is not enough: pending Qt events are handled as well, so that their
        // effects are visible to the next expectation.
        clock.advance(ms);
        QCoreApplication::processEvents();
    }
    // Measures the text in the system's general font and adds 6 pixels each way: text of 80 x 16
    // gives 86 x 22. The text must be passed as the balloon holds it, with its trailing space, or
    // the width comes out short.
    static QSize expectedSize(const QString& balloonText)
    {
        const QRect r = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
                            .boundingRect(QRect(), 0, balloonText);
        return r.size() + QSize(6, 6);
    }
    // Spans the whole virtual desktop, which is wider than the primary screen when monitors stand
    // side by side.
    static int screenWidth() { return QGuiApplication::primaryScreen()->virtualGeometry().width(); }

    plat::ManualClock clock;
    plat::ScopedClock scoped{clock};
    StatusPanes panes;
    std::unique_ptr<QWidget> parent;
    std::unique_ptr<CBalloonTip> balloon;
};

TEST_F(BalloonTipTest, TitleInTheBalloonDescriptionInTheStatusBarAfterTheDelay)
{
    EXPECT_TRUE(balloon->isHidden());
    EXPECT_EQ(balloon->GetBalloonSize(), QSize(0, 0));

    QCursor::setPos(100, 100);
    balloon->Show("CF Memory\nDrag this to the PC image to download Compact Flash data", QPoint(100, 100));
    // The status text is set at once, without waiting for the delay, and keeps the line break in
    // front of the description.
    EXPECT_EQ(panes.pane0, "\nDrag this to the PC image to download Compact Flash data");
    EXPECT_EQ(balloon->GetBalloonText(), "CF Memory ");
    EXPECT_EQ(balloon->GetTimerId(), CBalloonTip::kShowTimer);

    // 499 ms and then 1 ms pin the delay to exactly 500 ms.
    advance(499);
    EXPECT_TRUE(balloon->isHidden());
    advance(1);
    ASSERT_TRUE(balloon->isVisible());
    const QSize size = expectedSize("CF Memory ");
    EXPECT_EQ(balloon->GetBalloonSize(), size);
    // The left edge lies 3 pixels left of the point and the top height - 1 below it: for a height
    // of 22 the balloon starts at (97, 121).
    EXPECT_EQ(balloon->geometry(), QRect(QPoint(97, 100 + size.height() - 1), size));
    EXPECT_FALSE(balloon->IsFlipped());
    EXPECT_EQ(balloon->GetTimerId(), CBalloonTip::kFollowTimer);

    // Drawn: the light yellow body inside the frame.
    const QImage image = balloon->grab().toImage();
    // Sampled near the right end at half height, where the trailing space of the title leaves the
    // background free of letters.
    EXPECT_EQ(QColor(image.pixel(size.width() - 4, size.height() / 2)), QColor(255, 255, 222));
}

TEST_F(BalloonTipTest, TextWithoutLineBreakIsShownWhole)
{
    balloon->Show("Logger", QPoint(10, 10));
    EXPECT_EQ(balloon->GetBalloonText(), "Logger ");
    EXPECT_EQ(panes.pane0, "Logger");
    // A line break at the very start leaves no title to split off, so the whole text goes to both
    // places, as it does without a line break.
    balloon->Show("\nOnly a description", QPoint(10, 10));
    EXPECT_EQ(balloon->GetBalloonText(), "\nOnly a description ");
    EXPECT_EQ(panes.pane0, "\nOnly a description");
}

TEST_F(BalloonTipTest, OpensToTheLeftNearTheRightEdgeOnceLaidOut)
{
    // The side is chosen in Show() from the size of the previous layout. On a desktop 1920 wide
    // the point is x = 1910: the first balloon opens at 1907, and the second, if 150 wide, at 1910
    // - 150 + 3 = 1763.
    const QPoint nearEdge(screenWidth() - 10, 50);
    QCursor::setPos(nearEdge);
    balloon->Show("A rather long balloon title\nx", nearEdge);
    EXPECT_FALSE(balloon->IsFlipped());  // the first balloon counts as 0 wide
    advance(500);
    ASSERT_TRUE(balloon->isVisible());
    // Kept from the first layout; the second Show() uses the same text, so the width still holds.
    const int width = balloon->GetBalloonSize().width();
    EXPECT_EQ(balloon->x(), nearEdge.x() - 3);

    balloon->Show("A rather long balloon title\nx", nearEdge);
    EXPECT_TRUE(balloon->IsFlipped());
    advance(500);
    EXPECT_EQ(balloon->x(), nearEdge.x() - width + 3);

    // Far from the edge it opens to the right again.
    QCursor::setPos(20, 50);
    balloon->Show("A rather long balloon title\nx", QPoint(20, 50));
    EXPECT_FALSE(balloon->IsFlipped());
}

TEST_F(BalloonTipTest, WithoutAPointItOpensAtTheCursor)
{
    QCursor::setPos(40, 60);
    balloon->Show("Title\nDescription");
    // The point is already fixed when Show() returns, before the balloon appears.
    EXPECT_EQ(balloon->GetPoint(), QPoint(40, 60));
}

TEST_F(BalloonTipTest, MovingTheCursorOnePixelHidesIt)
{
    QCursor::setPos(100, 100);
    balloon->Show("Title\nd", QPoint(100, 100));
    advance(500);
    ASSERT_TRUE(balloon->isVisible());
    advance(500);
    EXPECT_TRUE(balloon->isVisible());  // the cursor stays: the balloon stays

    // The cursor is checked every 500 ms, not followed continuously. The balloon appears at 500
    // and passes the check at 1000, so this move goes unnoticed until 1500.
    QCursor::setPos(101, 100);
    advance(499);
    EXPECT_TRUE(balloon->isVisible());
    advance(1);
    EXPECT_TRUE(balloon->isHidden());
    EXPECT_EQ(balloon->GetTimerId(), 0);
}

TEST_F(BalloonTipTest, HideBeforeTheDelayKeepsItHiddenAndANewShowRestartsTheDelay)
{
    balloon->Show("First\n", QPoint(10, 10));
    advance(300);
    balloon->Hide();
    // Well past the 500 ms delay, which shows that Hide() also cancels the pending timer.
    advance(1000);
    EXPECT_TRUE(balloon->isHidden());

    QCursor::setPos(10, 10);
    balloon->Show("First\n", QPoint(10, 10));
    advance(400);
    balloon->Show("Second\n", QPoint(10, 10));
    // 800 ms after the first Show() but only 400 after the second; a delay that was not restarted
    // would have opened the balloon by now.
    advance(400);
    EXPECT_TRUE(balloon->isHidden());
    advance(100);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->GetBalloonText(), "Second ");
}

}  // namespace
