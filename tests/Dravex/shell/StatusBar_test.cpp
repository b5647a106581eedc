/*
 * Drives the free status bar functions against a recording frame and checks the order of the calls
 * they make as well as the state those calls leave. The fixture registers its frame globally
 * before each test, so the functions find it without being passed a pointer. The last test runs
 * with no frame registered.
 */
#include "StatusBar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Behaves as the main frame's status bar does: the progress bar exists from
// its first positioning until the animation is switched off.
class FakeStatusFrame : public IStatusFrame {
public:
    QString pane0, pane1;
    bool animating = false;
    bool barExists = false;
    int barPos = 0;
    int barUpper = 0;
    std::vector<std::string> calls;

    void SetMessagePaneText(const QString& text) override
    {
        calls.push_back("message");
        pane0 = text;
    }
    void SetStatusPaneText(const QString& text) override
    {
        calls.push_back("status");
        pane1 = text;
    }
    void AnimateProgress(bool on) override
    {
        calls.push_back(on ? "animate on" : "animate off");
        animating = on;
        // Dropping the bar here means the next position call creates a new one instead of moving
        // the old one.
        if (!on)
            barExists = false;
    }
    void SetProgressPos(int pos) override
    {
        calls.push_back("pos " + std::to_string(pos));
        if (barExists) {
            barPos = pos;
        } else {
            // The position that creates the bar is itself dropped: a first call with 7 leaves 0,
            // and only a second call with 7 moves the bar there.
            barExists = true;
            barUpper = 10;
            barPos = 0;
        }
    }
    void SetProgressRange(int upper) override
    {
        calls.push_back("range " + std::to_string(upper));
        // A range sent before the bar exists is lost, so SetStatus has to send the position first:
        // pos 1 creates the bar with upper limit 10, then range 100 replaces it.
        if (barExists)
            barUpper = upper;
    }
};

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override { SetStatusFrame(&frame); }
    // The frame dies with the fixture, so the global pointer must be cleared or it would dangle.
    void TearDown() override { SetStatusFrame(nullptr); }
    FakeStatusFrame frame;
};

TEST_F(StatusBarTest, BusyStartsTheAnimationAndShowsTheText)
{
    SetStatus("Uploading", 1);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"pos 1", "range 100", "animate on", "status"}));
    EXPECT_TRUE(frame.animating);
    EXPECT_TRUE(frame.barExists);
    EXPECT_EQ(frame.barUpper, 100);
    EXPECT_EQ(frame.pane1, QStringLiteral("Uploading"));
}

TEST_F(StatusBarTest, NotBusyRemovesTheProgressBar)
{
    SetStatus("Uploading", 1);
    frame.calls.clear();
    SetStatus("Timeout", 0);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"pos 0", "range 100", "animate off", "status"}));
    EXPECT_FALSE(frame.animating);
    EXPECT_FALSE(frame.barExists);
    EXPECT_EQ(frame.pane1, QStringLiteral("Timeout"));
}

TEST_F(StatusBarTest, OnlyTheLowByteOfBusyCounts)
{
    SetStatus("", 50);
    EXPECT_TRUE(frame.animating);
    // 0x100 is nonzero but its low byte is 0x00, so it switches the animation off, while 50 (0x32)
    // switched it on.
    SetStatus("", 0x100);
    EXPECT_FALSE(frame.animating);
}

TEST_F(StatusBarTest, PaneTextsAndProgressCalls)
{
    SetStatusMessage("Ready");
    SetStatusText("Logger Enabled");
    EXPECT_EQ(frame.pane0, QStringLiteral("Ready"));
    EXPECT_EQ(frame.pane1, QStringLiteral("Logger Enabled"));

    SetStatusProgressRange(50);  // no bar yet: nothing
    EXPECT_FALSE(frame.barExists);
    ShowStatusProgress(7);  // creates the bar at 0..10, position 0
    EXPECT_EQ(frame.barUpper, 10);
    EXPECT_EQ(frame.barPos, 0);
    ShowStatusProgress(7);
    EXPECT_EQ(frame.barPos, 7);
    SetStatusProgressPos(1);
    EXPECT_TRUE(frame.animating);
    SetStatusProgressPos(0);
    EXPECT_FALSE(frame.barExists);
}

TEST(StatusBarWithoutFrame, DoesNothing)
{
    SetStatusFrame(nullptr);
    SetStatus("x", 1);
    SetStatusMessage("y");
    EXPECT_EQ(GetStatusFrame(), nullptr);
}

}  // namespace
