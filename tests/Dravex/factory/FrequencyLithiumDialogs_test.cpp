// "Frequency Test" and "Lithium Test Dialog" offscreen against the logger
// peer (over loopback TCP, the frequency run also over a pseudo-terminal)
// and the meter peer, on the manual clock: the four channels with their
// prompts and results, lines the test does not take, a logger whose lines
// do not come, the battery's two states, a short state reply and time-outs.

#include "FrequencyTestDialog.h"

#include "FactoryDialogFixture.h"
#include "FactoryPageWindow.h"
#include "Screenshot.h"

#include "loggersim/MessageCodes.h"
#include "loggersim/Reply.h"

#include "plat/ui/HelpFile.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using factorytest::LoggerRoad;
using FreqDlg = CFrequencyTestDialog;
using metersim::MeterFunction;

// The peer files its canned trace lines under this code and records the code in hardwareTests, so
// the same constant both sets up the logger's answer and checks what the dialog sent.
constexpr std::uint16_t kDigitalInputsTest = 0x1300;
// The four values differ on purpose: the logger figure in a result line then shows which tag the
// dialog took for that channel, 10000 for A, 9990 for B, 10010 for C and 10005 for D.
const char* const kFrequencyLine = "f1:10000 f2:9990 f3:10010 f4:10005";

// Runs each frequency test once per road given at the instantiation below, so the line handling is
// checked over TCP and over a pseudo-terminal alike.
class FrequencyDialogTest : public factorytest::FactoryDialogTest,
                            public ::testing::WithParamInterface<LoggerRoad> {
protected:
    void SetUp() override
    {
        FactoryDialogTest::SetUp();
        // A fatal assertion inside a helper leaves just that helper. The wrapper makes SetUp fail
        // too, and googletest then skips the test body instead of running it without a logger.
        ASSERT_NO_FATAL_FAILURE(StartLogger(GetParam()));
    }

    // Gives the texts of all boxes recorded since the last clear, in the order shown. An error box
    // would appear among them, so comparing the whole list also proves that nothing but the
    // prompts came up.
    std::vector<QString> Prompts() const
    {
        std::vector<QString> texts;
        for (const auto& box : boxes.boxes())
            texts.push_back(box.text);
        return texts;
    }
};

TEST_P(FrequencyDialogTest, EachChannelIsAskedForReadAndComparedWithTheMeter)
{
    // After each test command the logger reports its four inputs, then one
    // more line, which takes the meter reading.
    peer.WithModel([](loggersim::LoggerModel& m) { m.hardwareTestTraces[kDigitalInputsTest] = {kFrequencyLine, "ok"}; });
    // Channel D's reading fails: the meter gives nothing more, 0.
    for (double hertz : {10020.0, 9990.0, 10050.0})
        meter.QueueReading(MeterFunction::Frequency, hertz);

    FreqDlg dialog(SetTraceWindow());
    const std::int64_t start = clock.nowMs();
    dialog.show();
    ASSERT_TRUE(PumpUntil([&] { return dialog.TestStateNow() == FreqDlg::kComplete; }));
    // The meter's waits alone moved the clock: each reading 100 ms.
    EXPECT_EQ(clock.nowMs() - start, 4 * 100);
    EXPECT_EQ(dialog.windowTitle(), "Frequency Test");
    // After the fourth channel the index is back at 0, so it can't be used to tell how far a
    // finished test got; the state does that.
    EXPECT_EQ(dialog.Channel(), 0);
    // A and B pass, C and D do not: passing channels do not outweigh failed ones in the overall
    // result.
    EXPECT_FALSE(dialog.Passed());
    // The error is (logger - meter) / meter in percent: channel A gives (10000 - 10020) / 10020 =
    // -0.199601 %, which passes, and channel C gives (10010 - 10050) / 10050 = -0.398010 %, which
    // fails. The limit therefore lies between these two sizes. Channel D has a meter value of 0,
    // where this division has no usable result, and shows the fixed 100 %.
    EXPECT_EQ(LogLines(dialog, FreqDlg::IDC_LOG),
              (QStringList{"Starting Test",
                           "Meter = 10020.000000 Logger = 10000.000000 Error= -0.199601%", "*******Passed*********",
                           "Meter = 9990.000000 Logger = 9990.000000 Error= 0.000000%", "*******Passed*********",
                           "Meter = 10050.000000 Logger = 10010.000000 Error= -0.398010%",
                           "***********FAILED**********",
                           // An unread meter against a value: 100 %, not "inf" or "nan".
                           "Meter = 0.000000 Logger = 10005.000000 Error= 100.000000%",
                           "***********FAILED**********", "Frequency Test Complete"}));
    EXPECT_EQ(Prompts(), (std::vector<QString>{"Set frequency generator to 10K and channel to A",
                                               "Set frequency generator to 10K and channel to B",
                                               "Set frequency generator to 10K and channel to C",
                                               "Set frequency generator to 10K and channel to D"}));
    for (const auto& box : boxes.boxes())
        EXPECT_EQ(box.icon, plat::ui::Icon::None);
    EXPECT_EQ(peer.Model().debugMask, 0xFFFFFFFFu);
    // One test command per channel: the logger is asked again for each, although every frequency
    // line carries all four values.
    EXPECT_EQ(peer.Model().hardwareTests, (std::vector<std::uint16_t>(4, kDigitalInputsTest)));
    ASSERT_TRUE(meterClock.AllHandled());
    // The meter is configured once for the whole run and then read once per channel, the failed
    // channel D included, with no second try.
    EXPECT_EQ(meter.Lines(), (std::vector<std::string>{"CONF:FREQ\n", "READ?\n", "READ?\n", "READ?\n", "READ?\n"}));
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("factory-frequency-test")).isEmpty());

    // Complete: further lines change nothing.
    const QStringList done = LogLines(dialog, FreqDlg::IDC_LOG);
    ASSERT_TRUE(peer.SendTraceText(kFrequencyLine));
    ASSERT_TRUE(peer.SendTraceText("ok"));
    // The round trips give the two lines time to reach the dialog. Without them the checks below
    // could pass simply because nothing had arrived yet.
    ASSERT_TRUE(peertest::RoundTrip());
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_EQ(LogLines(dialog, FreqDlg::IDC_LOG), done);
    EXPECT_EQ(dialog.TestStateNow(), FreqDlg::kComplete);
    EXPECT_EQ(meter.Lines().size(), 5u);
    EXPECT_EQ(boxes.boxes().size(), 4u);
}

TEST_P(FrequencyDialogTest, OnlyALineBeginningWithTheFirstTagIsTheFrequencyLine)
{
    meter.SetReading(MeterFunction::Frequency, 10000.0);
    FreqDlg dialog(SetTraceWindow());
    dialog.show();
    ASSERT_TRUE(PumpUntil([&] { return peer.Model().hardwareTests.size() == 1; }));
    // The peer has the command at this point, but the dialog may not have handled the reply. The
    // round trip lets that happen before the state is checked.
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_EQ(dialog.TestStateNow(), FreqDlg::kWaitFrequencies);

    // Neither line may be taken: the first has the tag in the middle, the second has a blank
    // before it. Had one been accepted, the state would have moved on to kWaitMeter.
    ASSERT_TRUE(peer.SendTraceText("Vref f1:5000 f2:5000 f3:5000 f4:5000"));
    ASSERT_TRUE(peer.SendTraceText(" f1:5000 f2:5000 f3:5000 f4:5000"));
    ASSERT_TRUE(peertest::RoundTrip());
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_EQ(dialog.TestStateNow(), FreqDlg::kWaitFrequencies);

    // Channel A's value runs to the character before "f2:", which is missing
    // here: 0.
    ASSERT_TRUE(peer.SendTraceText("f1:10000 f3:1 f4:2"));
    ASSERT_TRUE(PumpUntil([&] { return dialog.TestStateNow() == FreqDlg::kWaitMeter; }));
    // The text does not matter here: in kWaitMeter the next line, whatever it says, triggers the
    // meter reading and the comparison.
    ASSERT_TRUE(peer.SendTraceText("anything"));
    ASSERT_TRUE(PumpUntil([&] { return dialog.Channel() == 1; }));
    // With the logger value read as 0 the error is (0 - 10000) / 10000 = -100 %. The channel
    // fails, yet the test goes on to channel B; a bad value does not end it.
    EXPECT_EQ(LogLines(dialog, FreqDlg::IDC_LOG),
              (QStringList{"Starting Test", "Meter = 10000.000000 Logger = 0.000000 Error= -100.000000%",
                           "***********FAILED**********"}));
    EXPECT_EQ(dialog.TestStateNow(), FreqDlg::kWaitFrequencies);
}

TEST_P(FrequencyDialogTest, ATestCommandTheLoggerDidNotTakeEndsTheTestWithNothingRead)
{
    // Refused, or never answered: the meter would read whatever the
    // generator gives, against frequencies the logger never measured.
    peer.WithModel([](loggersim::LoggerModel& m) { m.hardwareTestTraces[kDigitalInputsTest] = {kFrequencyLine, "ok"}; });
    meter.SetReading(MeterFunction::Frequency, 10000.0);
    std::uint16_t retries = 0;
    // The retry count is read from the communication layer and handed to RefuseTests rather than
    // written out here, so the test follows the setting in force.
    ASSERT_EQ(CxGetMaxRetries(&retries), TS_COMM_OK);
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "refused" : "never answered");
        ASSERT_TRUE(peertest::RefuseTests(peer, clock, answers, {kDigitalInputsTest}, retries));
        boxes.clear();
        FreqDlg dialog(SetTraceWindow());
        dialog.show();
        // A refusal brings its error box without any time passing on the clock. An unanswered
        // command needs its time-out played through, so the prompt is awaited first and the
        // time-out box follows as the second.
        if (answers) {
            ASSERT_TRUE(WaitForBoxes(2));
        } else {
            ASSERT_TRUE(WaitForBoxes(1));
            ASSERT_TRUE(TimeOutRequest(2));
        }
        // A frequency line that comes late reads nothing either.
        ASSERT_TRUE(peer.SendTraceText(kFrequencyLine));
        ASSERT_TRUE(peer.SendTraceText("ok"));
        ASSERT_TRUE(peertest::Quiet(peer));
        const auto shown = boxes.boxes();
        // Exactly two boxes: the prompt for A and the communication error. A third would mean that
        // the test had gone on to channel B or had reported the same failure twice.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].text, "Set frequency generator to 10K and channel to A");
        EXPECT_EQ(shown[1].title, answers ? "Communication Error" : "Communication Timeout");
        EXPECT_EQ(shown[1].icon, plat::ui::Icon::Error);
        // kComplete says that the test has ended, not that it went well; Passed() has to be asked
        // for the result.
        EXPECT_EQ(dialog.TestStateNow(), FreqDlg::kComplete);
        EXPECT_FALSE(dialog.Passed());
        EXPECT_EQ(LogLines(dialog, FreqDlg::IDC_LOG),
                  (QStringList{"Starting Test", "Channel A: the logger did not take the test command",
                               "***********FAILED**********"}));
        const std::vector<std::string> lines = meter.Lines();
        // The same meter peer serves both rounds and keeps its lines, so a count of 0 in the
        // second round covers the first as well. Counting READ? alone leaves the configuring
        // command out of it.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "READ?\n"), 0);
        dialog.close();
    }
}

TEST_P(FrequencyDialogTest, WithoutTheLoggersNextLineFor30SecondsTheTestEndsFailed)
{
    // Waiting for the frequencies, and for the line that takes the meter's
    // reading.
    struct Case {
        // What the logger sends after the test command; the dialog is left waiting for the line
        // that would come next.
        std::vector<std::string> lines;
        // The dialog state in which the wait must run out.
        int waiting;
    };
    // With no lines at all the dialog stays in kWaitFrequencies. With the frequency line but no
    // line after it, it gets as far as kWaitMeter.
    const Case cases[] = {{{}, FreqDlg::kWaitFrequencies}, {{kFrequencyLine}, FreqDlg::kWaitMeter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waiting);
        peer.WithModel([&](loggersim::LoggerModel& m) {
            m.hardwareTests.clear();
            m.hardwareTestTraces[kDigitalInputsTest] = c.lines;
        });
        boxes.clear();
        FreqDlg dialog(SetTraceWindow());
        dialog.show();
        ASSERT_TRUE(PumpUntil([&] { return dialog.TestStateNow() == c.waiting; }));
        // Traffic has to settle before the clock moves: a wait that began after the advance would
        // count from the later time, and the limit would not be met to the millisecond.
        ASSERT_TRUE(peertest::Quiet(peer));
        ASSERT_TRUE(peertest::RoundTrip());
        // One millisecond short of the limit nothing may happen; the single millisecond added
        // below must then end the test. Together they pin the time-out exactly.
        clock.advance(kTraceLineTimeoutMs - 1);
        ASSERT_TRUE(peertest::RoundTrip());
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(dialog.TestStateNow(), c.waiting);

        clock.advance(1);
        ASSERT_TRUE(WaitForBoxes(2));
        const auto box = boxes.boxes()[1];
        EXPECT_EQ(box.title, "Frequency Test");
        EXPECT_EQ(box.icon, plat::ui::Icon::Error);
        EXPECT_EQ(box.text, "Frequency Test: no answer from the logger.\n\n"
                            "Its trace text did not come within 30 s; the test has ended.");
        EXPECT_EQ(dialog.TestStateNow(), FreqDlg::kComplete);
        EXPECT_FALSE(dialog.Passed());
        // Both waits end with the same log, so the frequencies received in the second case leave
        // no comparison line behind.
        EXPECT_EQ(LogLines(dialog, FreqDlg::IDC_LOG),
                  (QStringList{"Starting Test", "Channel A: no answer from the logger", "***********FAILED**********"}));
        const std::vector<std::string> lines = meter.Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "READ?\n"), 0) << "no reading taken";
        dialog.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, FrequencyDialogTest, ::testing::Values(LoggerRoad::Tcp, LoggerRoad::Pty),
                         [](const auto& info) { return info.param == LoggerRoad::Tcp ? "Tcp" : "Pty"; });

// Runs over TCP alone, unlike the frequency tests.
class LithiumDialogTest : public factorytest::FactoryDialogTest {
protected:
    void SetUp() override
    {
        FactoryDialogTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartLogger(LoggerRoad::Tcp));
    }
    // Counts the state requests the peer has received so far, skipping requests with other codes.
    // The tests compare two counts to see whether polling goes on or has stopped.
    int StateRequests() const
    {
        int n = 0;
        for (const auto& r : peer.Requests())
            n += r.code == loggersim::TSM_STATEGET ? 1 : 0;
        return n;
    }
};

TEST_F(LithiumDialogTest, TheStateIsPolledAndShowsTheBatteryBit)
{
    // 0x1FFF sets every bit below 0x2000 and leaves that one clear. "Good" therefore shows that
    // none of the lower bits is mistaken for the battery's.
    peer.WithModel([](loggersim::LoggerModel& m) { m.state.status = 0x1FFF; });
    CLithiumTestDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Lithium Test Dialog");
    ASSERT_TRUE(PumpUntil([&] { return Text(dialog, CLithiumTestDialog::IDC_STATE) == "Good"; }));
    EXPECT_TRUE(dialog.IsPolling());
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("factory-lithium-test")).isEmpty());

    // The reverse pattern: 0x2000 alone is set, and that is enough for "Low".
    peer.WithModel([](loggersim::LoggerModel& m) { m.state.status = 0x2000; });
    ASSERT_TRUE(PumpUntil([&] { return Text(dialog, CLithiumTestDialog::IDC_STATE) == "Low"; }));
    const int before = StateRequests();
    // At least three more requests must come, so one already on its way when the count was taken
    // can't satisfy this.
    ASSERT_TRUE(PumpUntil([&] { return StateRequests() > before + 2; })) << "it goes on polling";
    EXPECT_TRUE(boxes.boxes().empty());

    // Closed: the reply still on its way sends nothing more.
    dialog.reject();
    // Requests sent before the dialog closed may still be arriving. The count is taken after these
    // round trips, so that such a late one is not held against the closed dialog.
    ASSERT_TRUE(peertest::RoundTrip());
    ASSERT_TRUE(peertest::RoundTrip());
    const int closed = StateRequests();
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_EQ(StateRequests(), closed);
}

TEST_F(LithiumDialogTest, AShortStateReplyStopsThePolling)
{
    // Later replies would carry this state and show "Low". The field staying empty thus shows that
    // no poll followed the short reply.
    peer.WithModel([](loggersim::LoggerModel& m) { m.state.status = 0x2000; });
    // Frames carry an even number of bytes: a 119-byte record comes with its
    // pad byte as 120, so the shortest record that is short is 118 bytes.
    peer.QueueReply(loggersim::TSM_STATEGET, loggersim::Reply::Data(loggersim::Bytes(118, 0xFF)));
    CLithiumTestDialog dialog;
    dialog.show();
    ASSERT_TRUE(WaitForBoxes(1));
    ASSERT_TRUE(peertest::RoundTrip());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Reply with insufficient data received");
    EXPECT_EQ(boxes.boxes()[0].title, "Bad Reply From Logger");
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
    EXPECT_FALSE(dialog.IsPolling());
    // The request that got the short reply is the only one; polling does not try again by itself.
    EXPECT_EQ(StateRequests(), 1);
    EXPECT_TRUE(Text(dialog, CLithiumTestDialog::IDC_STATE).isEmpty());
}

TEST_F(LithiumDialogTest, ATimeOutStopsThePollingAndLeavesTheLastState)
{
    // A good state has to be on show first, otherwise the last check could not tell a kept state
    // from one never set.
    peer.WithModel([](loggersim::LoggerModel& m) { m.state.status = 0; });
    // Before the polling starts: the request that goes unanswered may be on
    // its way as the peer is told to leave it so.
    GiveUpOnFirstTick();
    CLithiumTestDialog dialog;
    dialog.show();
    ASSERT_TRUE(PumpUntil([&] { return Text(dialog, CLithiumTestDialog::IDC_STATE) == "Good"; }));
    peer.SetReply(loggersim::TSM_STATEGET, loggersim::Reply::Silent());
    ASSERT_TRUE(TimeOutRequest(1));
    EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Timeout");
    EXPECT_FALSE(dialog.IsPolling());
    // The field still shows the last state received, so after a time-out its text alone does not
    // tell that polling has stopped.
    EXPECT_EQ(Text(dialog, CLithiumTestDialog::IDC_STATE), "Good");
}

TEST_F(LithiumDialogTest, HelpOpensTheDialogsTopic)
{
    // State requests stay unanswered, so no reply changes the dialog while Help is pressed.
    peer.SetReply(loggersim::TSM_STATEGET, loggersim::Reply::Silent());
    plat::ui::HelpRecorder help;
    CLithiumTestDialog dialog;
    dialog.show();
    Press(dialog, CLithiumTestDialog::IDC_HELP);
    // Comparing the whole list also checks that one press opens one topic.
    EXPECT_EQ(help.Topics(), (std::vector<int>{0x20000 + 504}));
}

}  // namespace
