// The bench meter's faults as the operator meets them, through "VU-Vaze
// Calibration" offscreen against the meter peer (loopback TCP and a
// pseudo-terminal) and the logger peer: each failed reading is one box
// naming the step and why, and the step goes on with 0; a wait handles the
// window's events with its buttons off, and closing the window ends it. The
// clock moves past the meter's waits only (MeterClockDriver), so a step
// takes exactly its waits on the clock.

#include "MiniCalDialog.h"

#include "FactoryDialogFixture.h"
#include "NumberEdit.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QPushButton>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using factorytest::LoggerRoad;
using MeterAnswer = metersim::Answer;
using metersim::MeterFunction;
using MiniDlg = CMiniCalDialog;

enum class MeterRoad { Tcp, Pty };

class MeterFaultTest : public factorytest::FactoryDialogTest {
protected:
    void SetUp() override
    {
        FactoryDialogTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartLogger(LoggerRoad::Tcp));
    }

    // A meter of its own on road, named in "BKW.ini", and a dialog that
    // reaches it.
    std::unique_ptr<MiniDlg> OpenOn(metersim::MeterPeer& peerMeter, MeterRoad road)
    {
        if (road == MeterRoad::Tcp) {
            EXPECT_TRUE(peerMeter.ListenTcp());
            EXPECT_TRUE(meterFolder.UsePeerTcp(peerMeter));
        } else {
            EXPECT_TRUE(peerMeter.OpenPty());
            EXPECT_TRUE(meterFolder.UsePeerPty(peerMeter));
        }
        auto dialog = std::make_unique<MiniDlg>(&session);
        dialog->show();
        return dialog;
    }
    static bool SawRead(const metersim::MeterPeer& peerMeter)
    {
        const std::vector<std::string> lines = peerMeter.Lines();
        return std::find(lines.begin(), lines.end(), "READ?\n") != lines.end();
    }
    // "Read Meter" pressed and read, once the logger connected the
    // reference: how long it took on the clock.
    std::int64_t ReadMeter(MiniDlg& dialog)
    {
        const std::int64_t start = clock.nowMs();
        Press(dialog, MiniDlg::IDC_READ_REFERENCE_METER);
        EXPECT_TRUE(peertest::Quiet(peer));
        return clock.nowMs() - start;
    }
};

// The meter's own pauses in a "Read Meter": half a second after the reset,
// a tenth after the question.
constexpr std::int64_t kReadMeterPausesMs = 500 + 100;

TEST_F(MeterFaultTest, EachFaultOfTheMeterIsOneBoxNamingTheStepAndWhyAndTheStepGoesOnWithZero)
{
    struct Case {
        MeterAnswer answer;
        const char* why;
        bool takesTheTimeOut;  // else it fails at once
    };
    const Case cases[] = {
        {MeterAnswer::Garbage, "Its answer is no number: \"ABC?!\".", false},
        {MeterAnswer::Silent, "It did not answer within 30 s.", true},
        {MeterAnswer::NoLineEnd, "Its answer did not end with a line feed within 30 s.", true},
        {MeterAnswer::CutAfterRead, "The connection to the meter was lost during the reading.", false},
        {MeterAnswer::Cut, "The connection to the meter was lost during the reading.", false},
        {MeterAnswer::Oversized, "Its answer is 32 bytes or more, more than a reading holds.", false},
    };
    for (const MeterRoad road : {MeterRoad::Tcp, MeterRoad::Pty}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((road == MeterRoad::Tcp ? "tcp " : "pty ") + std::to_string(static_cast<int>(c.answer)));
            metersim::MeterPeer faulty;
            MeterClockDriver faultyClock(clock, faulty);
            std::unique_ptr<MiniDlg> dialog = OpenOn(faulty, road);
            faulty.SetAnswer(c.answer);
            boxes.clear();
            const std::int64_t took = ReadMeter(*dialog);

            ASSERT_EQ(boxes.boxes().size(), 1u);
            const auto box = boxes.boxes()[0];
            EXPECT_EQ(box.title, "Bench Meter");
            EXPECT_EQ(box.icon, plat::ui::Icon::Error);
            EXPECT_EQ(box.text, QStringLiteral("2.5V Reference, Read Meter: no reading from the bench meter; "
                                               "the step goes on with 0.\n\n") +
                                    c.why);
            EXPECT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), DoubleFieldText(0.0));
            EXPECT_TRUE(Control<QPushButton>(*dialog, MiniDlg::IDC_READ_REFERENCE_METER)->isEnabled());
            EXPECT_EQ(took, kReadMeterPausesMs + (c.takesTheTimeOut ? 30000 : 0));

            // The next reading connects anew where the meter is still there.
            if (road == MeterRoad::Pty && (c.answer == MeterAnswer::Cut || c.answer == MeterAnswer::CutAfterRead))
                continue;
            boxes.clear();
            faulty.SetAnswer(MeterAnswer::Reading);
            faulty.QueueReading(MeterFunction::VoltsDc, 2.5);
            EXPECT_EQ(ReadMeter(*dialog), kReadMeterPausesMs);
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), DoubleFieldText(2.5));
        }
    }
}

TEST_F(MeterFaultTest, AWaitHandlesEventsWithTheButtonsOffAndClosingTheWindowEndsIt)
{
    metersim::MeterPeer silent;
    // The clock never reaches the answer's 30 s: the window is closed first.
    MeterClockDriver silentClock(clock, silent, MeterClockDriver::Answers::Wait);
    std::unique_ptr<MiniDlg> dialog = OpenOn(silent, MeterRoad::Tcp);
    silent.SetAnswer(MeterAnswer::Silent);
    Type(*dialog, MiniDlg::IDC_REFERENCE, "1.5");
    auto* button = Control<QPushButton>(*dialog, MiniDlg::IDC_READ_REFERENCE_METER);

    // Once the program waits for the answer, its pauses over, five events
    // are posted to the window: each is handled inside that wait, and the
    // last closes the window.
    constexpr int kEvents = 5;
    const std::int64_t start = clock.nowMs();
    int handledWhileWaiting = 0;
    bool buttonOffWhileWaiting = true;
    std::int64_t closedAt = -1;
    auto closer = std::async(std::launch::async, [&] {
        const bool awaited = silentClock.AnswerAwaited();
        for (int i = 1; i <= kEvents; ++i) {
            QMetaObject::invokeMethod(
                dialog.get(),
                [&, i] {
                    ++handledWhileWaiting;
                    buttonOffWhileWaiting = buttonOffWhileWaiting && !button->isEnabled();
                    if (i == kEvents) {
                        closedAt = clock.nowMs() - start;
                        dialog->reject();
                    }
                },
                Qt::QueuedConnection);
        }
        return awaited;
    });
    button->click();
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(closer.get()) << "the answer was never awaited";

    EXPECT_EQ(handledWhileWaiting, kEvents);
    EXPECT_TRUE(buttonOffWhileWaiting);
    EXPECT_EQ(closedAt, kReadMeterPausesMs);
    EXPECT_EQ(clock.nowMs() - start, kReadMeterPausesMs);
    ASSERT_TRUE(silentClock.AllHandled());
    EXPECT_TRUE(SawRead(silent));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(Text(*dialog, MiniDlg::IDC_REFERENCE), "1.5");
    EXPECT_TRUE(button->isEnabled());
}

}  // namespace
