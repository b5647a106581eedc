// The function test page offscreen against the logger peer (loopback TCP,
// and once over a pseudo-terminal) and the meter peer, on the manual clock:
// the commands each button sends and their waits, the trace lines of each
// test as the page reads them, the supply voltage against the meter, the
// boxes it shows, a logger whose trace lines do not come (the page says it
// waits for them meanwhile), and the check boxes a test leaves.

#include "EngineMiscTestPage.h"
#include "FrequencyTestDialog.h"

#include "CommsThread.h"
#include "MeterClockDriver.h"
#include "MeterTestSupport.h"
#include "PasswordDialogTestSupport.h"
#include "PeerConnection.h"
#include "Screenshot.h"

#include "loggersim/FunctionTestScript.h"
#include "loggersim/MessageCodes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using MiscPage = CEngineMiscTestPage;
using plat::ui::Icon;

// The link that Open() brings up. Tests take Tcp by default, and the front panel test runs over
// both, since its trace lines must read the same whichever way they travel.
enum class MiscRoad { Tcp, Pty };

// Fixture that joins a real page to two simulated devices, the logger (peer) and the bench meter
// (meter). A click sends a command to the peer; the peer's trace text comes back through m_Thread,
// and the page answers it with boxes, which the inherited recorder collects. Timed waits run on
// the inherited manual clock, so a test must move the clock itself and then let both threads catch
// up before it compares anything. Helpers that use ASSERT return only from themselves, so callers
// wrap them in ASSERT_NO_FATAL_FAILURE.
class EngineMiscTestPageTest : public logintest::PasswordDialogTest {
protected:
    // The base goes first, because peer is used below. The meter has to listen before the settings
    // folder can point the program at it.
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        ASSERT_TRUE(meter.ListenTcp());
        ASSERT_TRUE(meterFolder.UsePeerTcp(meter));
        // Every test starts from a logger whose function tests pass; a test then overrides only
        // the trace lists of the commands it is about. The lists stay in the model from one click
        // to the next.
        peer.WithModel([](loggersim::LoggerModel& m) { loggersim::ScriptPassingFunctionTests(m); });
    }
    // Order matters: the page holds a callback with a plain pointer to the comms thread, so the
    // page has to be gone before that thread stops. The thread id is then set to 0, so that no id
    // of a stopped thread is left behind for the next test.
    void TearDown() override
    {
        m_DialogCloser.reset();
        m_Page.reset();
        if (m_Thread) {
            m_Thread->stop();
            CxSetCommsThreadID(0);
        }
        PasswordDialogTest::TearDown();
    }

    // Connects by road, starts the comms thread and opens the page as the
    // sheet activates it.
    void Open(MiscRoad road = MiscRoad::Tcp)
    {
        // The link comes first, then the thread, then the page: the thread is created on the
        // connected session, and the page's trace callback copies the thread pointer at the moment
        // the page is built.
        if (road == MiscRoad::Tcp) {
            ASSERT_NO_FATAL_FAILURE(Connect());
        } else {
            ASSERT_NO_FATAL_FAILURE(ConnectOverPty());
        }
        m_Thread = CreateCommsThread(&session);
        ASSERT_EQ(CxSetCommsThreadID(m_Thread->threadId()), TS_COMM_OK);
        NewPage();
    }
    void NewPage()
    {
        // The old page is destroyed before the new one is built. Without this line make_unique
        // would run before the assignment dropped the old page, and for a moment two pages would
        // be alive on the same session and thread.
        m_Page.reset();
        m_Page = std::make_unique<MiscPage>(FactoryServices{&session, nullptr, SetTraceWindow(), {}, {}});
        m_Page->resize(480, 360);
        m_Page->show();
        // There is no wizard sheet in these tests, so the activation it would bring is called by
        // hand.
        m_Page->OnSetActive();
    }
    std::function<void(plat::WindowHandle)> SetTraceWindow()
    {
        // Captures the raw thread pointer as it is now: m_Thread must be set before NewPage() and
        // must outlive the page. A window handle of 0 means unsubscribe and is posted as the clear
        // message; other handles travel in the LPARAM of the set message.
        return [thread = m_Thread.get()](plat::WindowHandle window) {
            if (window != 0)
                thread->postThreadMessage(WM_SET_TRACE_WINDOW, 0, static_cast<plat::LPARAM>(window));
            else
                thread->postThreadMessage(WM_CLEAR_TRACE_WINDOW);
        };
    }

    QPushButton* Button(int id)
    {
        auto* button = qobject_cast<QPushButton*>(plat::ui::findControl(m_Page.get(), id));
        // EXPECT and not ASSERT, because ASSERT does not compile in a function that returns a
        // value. The failure names the id that was not found before a caller goes on to use the
        // pointer.
        EXPECT_NE(button, nullptr) << "button " << id;
        return button;
    }
    void Click(int id) { Button(id)->click(); }
    // True when all nine test buttons are enabled. The first disabled one makes it false, so a
    // false result shows that at least one button is off, not that all of them are.
    bool ButtonsEnabled()
    {
        for (int id : {MiscPage::IDC_TOGGLE_OUTPUTS, MiscPage::IDC_RUN_LCD_TEST, MiscPage::IDC_MEMORY_TEST, MiscPage::IDC_LOOPBACK_TEST,
                       MiscPage::IDC_FRONT_PANEL_TEST, MiscPage::IDC_VBATT_TEST, MiscPage::IDC_LITHIUM_TEST, MiscPage::IDC_CF_CARD_TEST,
                       MiscPage::IDC_DIGITAL_INPUTS_TEST})
            if (!Button(id)->isEnabled())
                return false;
        return true;
    }

    // The texts in the order the boxes were shown, without titles or icons. The list grows until
    // boxes.clear(), so tests clear it before the click they want to look at.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes())
            texts.push_back(box.text.toStdString());
        return texts;
    }
    // The boxes shown, each expected without a title of its own.
    std::vector<std::string> UntitledBoxes() const
    {
        for (const auto& box : boxes.boxes())
            EXPECT_TRUE(box.title.isEmpty()) << box.text.toStdString();
        return BoxTexts();
    }
    // Read from the peer's model, not from the page. The list runs on through the whole test, and
    // clearing the boxes does not touch it: a test that compares it per case empties hardwareTests
    // through WithModel.
    std::vector<std::uint16_t> Commands() const { return peer.Model().hardwareTests; }
    // The same, each once: a command the link sent again left out.
    std::vector<std::uint16_t> CommandsSent() const
    {
        std::vector<std::uint16_t> commands;
        // The first two payload bytes are the command, high byte first: 0x0F then 0x7F gives
        // 0x0F7F. Requests with an attempt other than 1 are repeats by the link and are skipped.
        // This list comes from Requests(), so ClearRequests() empties it, not the clearing of
        // hardwareTests.
        for (const auto& r : peer.Requests())
            if (r.code == loggersim::TSM_HTEST && r.attempt == 1)
                commands.push_back(static_cast<std::uint16_t>(r.payload.at(0) << 8 | r.payload.at(1)));
        return commands;
    }
    QCheckBox* Box(int id) { return qobject_cast<QCheckBox*>(plat::ui::findControl(m_Page.get(), id)); }
    // What the page says it waits for, under its tests.
    QString Waiting()
    {
        auto* label = qobject_cast<QLabel*>(plat::ui::findControl(m_Page.get(), MiscPage::IDC_WAITING));
        EXPECT_NE(label, nullptr);
        return label ? label->text() : QString();
    }
    // The trace text reaches the page through the comms thread, behind the
    // answers that follow it: the test settles only once that thread has
    // relayed all it was sent.
    static constexpr peertest::Relays kRelays = peertest::Relays::MessageThreads;
    // Everything sent so far, and what it set off, handled: the trace text
    // the comms thread relays too.
    void Quiet()
    {
        // Needs a link that is up, and fails at once without one; the test with the link down
        // therefore uses PassWaits() instead.
        ASSERT_TRUE(peertest::LinkUp());
        ASSERT_TRUE(peertest::Settle(peer, clock, {}, kRelays));
        ASSERT_TRUE(peertest::RoundTrip());
        // The fixture's own Settle(), not peertest::Settle above: it runs what the earlier steps
        // left posted to this thread. The manual clock is not asked to move on here by a test's
        // wait, so callers can stop 1 ms short of a deadline and still call Quiet().
        Settle();
    }
    // Runs the posted clock checks and what they set off.
    static void Settle() { QCoreApplication::processEvents(); }

    // From now on each dialog a test opens is closed, its title kept.
    void CloseDialogs()
    {
        // A modal dialog runs its own event loop inside click(), so the click does not return
        // until the dialog is closed. This timer fires within that loop, every 2 ms of real time
        // and not of the manual clock, and lets the click come back. The titles add up in
        // dialogsOpened.
        m_DialogCloser = std::make_unique<QTimer>();
        QObject::connect(m_DialogCloser.get(), &QTimer::timeout, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                dialogsOpened << dialog->windowTitle();
                dialog->close();
            }
        });
        m_DialogCloser->start(2);
    }
    // Every box a test can check, cleared by hand.
    void ClearTestBoxes()
    {
        // click() toggles, hence the check first. It is used in place of setChecked() because it
        // also emits clicked, as an operator's click would.
        for (int id : kTestBoxes)
            if (Box(id)->isChecked())
                Box(id)->click();
    }
    void ExpectTestBoxesCleared()
    {
        for (int id : kTestBoxes)
            EXPECT_FALSE(Box(id)->isChecked()) << id;
    }
    // The clock moved on by 35 s, a second at a time, each once the program
    // has settled: past any wait of the page, the 30 s for a trace line.
    void PassWaits() { ASSERT_TRUE(peertest::PassTime(peer, clock, 35000, 1000, kRelays)); }
    std::size_t MeterReadings()
    {
        // Waits until the meter has handled what was sent, as the list of lines would otherwise
        // still be growing. Set-up lines such as "CONF:VOLT:DC\n" are left out of the count. The
        // list is not cleared between cases, so callers take the count before and after and
        // compare the two.
        EXPECT_TRUE(meterClock.AllHandled());
        const std::vector<std::string> lines = meter.Lines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "READ?\n"));
    }

    // One box for each test button. The card's box is among them although it does not decide Next;
    // the Ethernet box is left out, as no button here runs a test for it.
    static constexpr int kTestBoxes[] = {
        MiscPage::IDC_OUTPUTS_TESTED, MiscPage::IDC_LCD_TESTED,         MiscPage::IDC_MEMORY_TESTED,
        MiscPage::IDC_PORTS_TESTED,   MiscPage::IDC_FRONT_PANEL_TESTED, MiscPage::IDC_VBATT_TESTED,
        MiscPage::IDC_LITHIUM_TESTED, MiscPage::IDC_CF_CARD_TESTED,     MiscPage::IDC_DIGITAL_INPUTS_TESTED,
    };
    // The same nine buttons that ButtonsEnabled() looks at. A button added to one list has to be
    // added to the other as well.
    static constexpr int kTestButtons[] = {
        MiscPage::IDC_TOGGLE_OUTPUTS,   MiscPage::IDC_RUN_LCD_TEST, MiscPage::IDC_MEMORY_TEST,
        MiscPage::IDC_LOOPBACK_TEST,    MiscPage::IDC_FRONT_PANEL_TEST, MiscPage::IDC_VBATT_TEST,
        MiscPage::IDC_LITHIUM_TEST,     MiscPage::IDC_CF_CARD_TEST, MiscPage::IDC_DIGITAL_INPUTS_TEST,
    };

    MeterSettingsFolder meterFolder;
    metersim::MeterPeer meter;
    // Built from references to the inherited clock and to meter, so it has to be declared after
    // meter: members are built in the order of their declaration and destroyed in the reverse
    // order.
    MeterClockDriver meterClock{clock, meter};
    std::unique_ptr<plat::MessageThread> m_Thread;
    std::unique_ptr<MiscPage> m_Page;
    QStringList dialogsOpened;
    std::unique_ptr<QTimer> m_DialogCloser;
};

// Adds the link as the test parameter to the same fixture, so that the parameterised test gets all
// its helpers.
class EngineMiscRoadTest : public EngineMiscTestPageTest, public ::testing::WithParamInterface<MiscRoad> {};

TEST_P(EngineMiscRoadTest, TheFrontPanelTestPromptsForEachButtonThenTheResetAndCompletes)
{
    ASSERT_NO_FATAL_FAILURE(Open(GetParam()));
    EXPECT_EQ(m_Page->m_nTraceTest, MiscPage::kTraceNone);
    // The mask reaches the logger some time after the page has opened, so it is waited for, as an
    // optional that gets a value. All 32 bits must be set.
    ASSERT_TRUE(PumpUntil([&] { return peer.Model().debugMask.has_value(); }));
    EXPECT_EQ(*peer.Model().debugMask, 0xFFFFFFFFu);

    Click(MiscPage::IDC_FRONT_PANEL_TEST);
    EXPECT_EQ(m_Page->m_nTraceTest, MiscPage::kTraceFrontPanel);
    // The end is told by m_nTraceTest going back to kTraceNone, not by a number of boxes, so that
    // one box too many shows up in the comparison below.
    ASSERT_TRUE(PumpUntil([&] { return m_Page->m_nTraceTest == MiscPage::kTraceNone; }));
    EXPECT_EQ(UntitledBoxes(), (std::vector<std::string>{
                                   "Click Ok, then Press and release \"Next\" button",
                                   "Click Ok, then Press and release \"Select\" button",
                                   "Click Ok, then Press and release \"Enable\" button",
                                   "Click Ok, then Press and release \"Stop\" button",
                                   "Press and release \"Stop\" and \"Reset\" buttons at the same time. Ensure logger resets",
                                   "Test Complete",
                               }));
    // A passed test leaves its last step, 6, standing. A failed one stops in step 7, which the
    // next test relies on.
    EXPECT_EQ(m_Page->m_nFrontPanelStep, 6);
    // One command for the whole test: the trace lines alone carry the page from prompt to prompt.
    EXPECT_EQ(Commands(), std::vector<std::uint16_t>{loggersim::kHTestFrontPanel});
}

// The lambda gives the two runs readable names, ending in Tcp and Pty in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Roads, EngineMiscRoadTest, ::testing::Values(MiscRoad::Tcp, MiscRoad::Pty),
                         [](const auto& info) { return info.param == MiscRoad::Tcp ? "Tcp" : "Pty"; });

TEST_F(EngineMiscTestPageTest, AnotherPanelStateFailsTheTestWithItsBoxesHalfASecondApartOnTheClock)
{
    // After "panel[Chg] 0c" the page waits for the Next button. The line "panel[Chg] 04" would
    // lead on to the Select prompt, as the cases of the 30 s test show; 08 in its place takes the
    // page to step 7, the failure.
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.hardwareTestTraces[loggersim::kHTestFrontPanel] = {"panel[Chg] 0c", "panel[Chg] 08"};
    });
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(MiscPage::IDC_FRONT_PANEL_TEST);
    ASSERT_TRUE(PumpUntil([&] { return m_Page->m_nFrontPanelStep == 7; }));
    // The page has entered step 7 but shows nothing of it yet: one box, the buttons off, and a
    // wait running on the clock.
    EXPECT_TRUE(m_Page->IsWaiting());
    EXPECT_FALSE(ButtonsEnabled());
    const std::string first = "Click Ok, then Press and release \"Next\" button";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{first});

    // Each wait is tried 1 ms before its end and then at its end. The error box comes at 500 ms
    // and "Test Failed." 500 ms after that, at 1000 ms in all, so the second wait starts from the
    // first box.
    clock.advance(499);
    Settle();
    EXPECT_EQ(BoxTexts().size(), 1u);
    clock.advance(1);
    ASSERT_TRUE(WaitForBoxes(2));
    EXPECT_EQ(BoxTexts().back(), "An Error Occurred During Front Panel Test.");
    clock.advance(499);
    Settle();
    EXPECT_EQ(BoxTexts().size(), 2u);
    clock.advance(1);
    ASSERT_TRUE(WaitForBoxes(3));
    EXPECT_EQ(UntitledBoxes(), (std::vector<std::string>{first, "An Error Occurred During Front Panel Test.",
                                                         "Test Failed."}));
    EXPECT_FALSE(m_Page->IsWaiting());
    EXPECT_TRUE(ButtonsEnabled());
    // Unlike a passed test, a failed one keeps its trace test and step 7 although it no longer
    // waits.
    EXPECT_EQ(m_Page->m_nTraceTest, MiscPage::kTraceFrontPanel);
    EXPECT_EQ(m_Page->m_nFrontPanelStep, 7);
}

TEST_F(EngineMiscTestPageTest, TimedCommandsGoOutTheirWaitsApartOnTheClockWithTheButtonsOff)
{
    // The commands that go out together, and the wait before them. The first stage of a test has a
    // wait of 0 and is sent by the click itself.
    struct Stage {
        std::int64_t waitMs;  // since the previous stage
        std::vector<std::uint16_t> commands;
    };
    struct Case {
        int button;
        std::vector<Stage> stages;
        const char* finalBox;  // with the program's title; null: none
    };
    // The waits add up: the outputs test sends 0x0F7F at 0 ms, 0x0000 at 500 ms, and 0x0B00 with
    // 0x1401 at 4000 ms, then shows its box. The LCD test sends 0x1000 at 0 ms and 0x0B00 at 5000
    // ms, and shows none.
    const Case cases[] = {
        {MiscPage::IDC_TOGGLE_OUTPUTS,
         {{0, {0x0F7F}}, {500, {0x0000}}, {3500, {0x0B00, 0x1401}}},
         "Measure and record 5V Output voltage, then click Ok"},
        {MiscPage::IDC_RUN_LCD_TEST, {{0, {0x1000}}, {5000, {0x0B00}}}, nullptr},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Commands() is compared with the stages of this case alone, so the commands of the case
        // before have to go.
        peer.WithModel([](loggersim::LoggerModel& m) { m.hardwareTests.clear(); });
        boxes.clear();
        Click(c.button);
        // Everything expected so far. Comparing the whole list at each stage also catches a
        // command sent twice or out of order.
        std::vector<std::uint16_t> sent;
        for (std::size_t i = 0; i < c.stages.size(); ++i) {
            const Stage& stage = c.stages[i];
            if (stage.waitMs > 0) {
                // Stops 1 ms early, at 499 ms for a wait of 500. The round trip gives a command
                // sent too soon the time to arrive, so that the comparison would show it.
                clock.advance(stage.waitMs - 1);
                Settle();
                ASSERT_TRUE(peertest::RoundTrip());
                EXPECT_EQ(Commands(), sent) << "not before " << stage.waitMs << " ms";
                clock.advance(1);
            }
            sent.insert(sent.end(), stage.commands.begin(), stage.commands.end());
            // Waiting for the right number is not enough, since one more command could still be on
            // its way; the second round trip lets it come before the lists are compared.
            ASSERT_TRUE(PumpUntil([&] { return Commands().size() == sent.size(); }));
            ASSERT_TRUE(peertest::RoundTrip());
            EXPECT_EQ(Commands(), sent);
            const bool last = i + 1 == c.stages.size();
            // Between the stages the page waits and its buttons are off. Both change with the last
            // commands, not at some later tick.
            EXPECT_EQ(m_Page->IsWaiting(), !last);
            EXPECT_EQ(ButtonsEnabled(), last);
        }
        const auto shown = boxes.boxes();
        if (c.finalBox) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.finalBox);
            // This box carries the program's display name as its title, where the trace tests show
            // boxes with an empty title.
            EXPECT_EQ(shown[0].title, QGuiApplication::applicationDisplayName());
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(EngineMiscTestPageTest, TheCardTestStepsThroughItsLinesAndAnErrorLineEndsIt)
{
    const std::string inset = "Inset CF card into logger, then click Ok";
    const std::string eject = "Eject CF card from logger, then click Ok";
    const std::string insert = "Insert CF card back into logger, then click Ok";
    ASSERT_NO_FATAL_FAILURE(Open());

    // A passing card: every step in turn.
    Click(MiscPage::IDC_CF_CARD_TEST);
    // The trace test is set by the click itself, before the logger's first line can come.
    EXPECT_EQ(m_Page->m_nTraceTest, MiscPage::kTraceCard);
    ASSERT_TRUE(PumpUntil([&] { return BoxTexts().size() == 4; }));
    EXPECT_EQ(UntitledBoxes(), (std::vector<std::string>{inset, eject, insert, "Test Complete"}));
    // A finished card test goes back to step 1, both when it passes and when an error line ends
    // it, so the next click starts afresh.
    EXPECT_EQ(m_Page->m_nCardStep, 1);
    EXPECT_EQ(Commands(), std::vector<std::uint16_t>{loggersim::kHTestCard});

    // The read/write line in step 7 moves to step 8 only; the same line
    // again completes.
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.hardwareTestTraces[loggersim::kHTestCard] = {"Eject", "Install", "passed", "CF Card read/write test passed"};
    });
    boxes.clear();
    Click(MiscPage::IDC_CF_CARD_TEST);
    // The script's four lines end in step 8 without the fourth box. Waiting for the step makes
    // sure that the line sent next is read in step 8 and not in step 7.
    ASSERT_TRUE(PumpUntil([&] { return m_Page->m_nCardStep == 8; }));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{inset, eject, insert}));
    ASSERT_TRUE(peer.SendTraceText("CF Card read/write test passed"));
    ASSERT_TRUE(WaitForBoxes(4));
    EXPECT_EQ(BoxTexts().back(), "Test Complete");
    EXPECT_EQ(m_Page->m_nCardStep, 1);

    // "compare" in step 8 ends the test.
    boxes.clear();
    // The script set above is still in the model, so this click brings the page to step 8 in the
    // same way.
    Click(MiscPage::IDC_CF_CARD_TEST);
    ASSERT_TRUE(PumpUntil([&] { return m_Page->m_nCardStep == 8; }));
    // The line is the logger's text: its own characters are shown.
    ASSERT_TRUE(peer.SendTraceText("sector 12 compare error \x96 Fl\xE4" "che"));
    // Five boxes: the three prompts, the error line itself and "Test Failed". The last two are
    // therefore at index 3 and 4.
    ASSERT_TRUE(WaitForBoxes(5));
    const auto shown = boxes.boxes();
    // The bytes 0x96 and 0xE4 are read as Windows-1252, where they are the en dash U+2013 and
    // U+00E4. The sent literal is split after \xE4 because a hex escape takes as many hex digits
    // as follow, and the c of "che" is one.
    EXPECT_EQ(shown[3].text, QStringLiteral("sector 12 compare error \u2013 Fl\u00E4" "che"));
    EXPECT_EQ(shown[3].title, "CF Card Error");
    EXPECT_EQ(shown[3].icon, Icon::Error);
    EXPECT_EQ(shown[4].text, "Test Failed");
    EXPECT_TRUE(shown[4].title.isEmpty());
    EXPECT_EQ(m_Page->m_nCardStep, 1);
}

TEST_F(EngineMiscTestPageTest, APassingModuleBusLoopbackStartsTheSerialLoopbackAndItsLineIsReadAsThat)
{
    struct Case {
        std::vector<std::string> moduleBus;
        std::vector<std::string> serial;
        std::vector<std::string> boxes;
        std::vector<std::uint16_t> commands;
    };
    // The second command, 0x0800, goes out only after the module bus line has passed, so the third
    // case needs no serial lines. A failed module bus is shown with its own text, a failed serial
    // loopback just as "Failed".
    const Case cases[] = {
        {{"TBus Loopback Passed"}, {"Serial Port Loopback Passed"},
         {"TBus Loopback Passed", "Serial Port Loopback Passed"}, {0x0900, 0x0800}},
        {{"TBus Loopback Passed"}, {"Serial Port Loopback Failed"}, {"TBus Loopback Passed", "Failed"},
         {0x0900, 0x0800}},
        {{"TBus Loopback Failed"}, {}, {"TBus Loopback Failed"}, {0x0900}},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes.back());
        peer.WithModel([&](loggersim::LoggerModel& m) {
            m.hardwareTests.clear();
            m.hardwareTestTraces[loggersim::kHTestModuleBusLoopback] = c.moduleBus;
            m.hardwareTestTraces[loggersim::kHTestSerialLoopback] = c.serial;
        });
        boxes.clear();
        Click(MiscPage::IDC_LOOPBACK_TEST);
        ASSERT_TRUE(WaitForBoxes(c.boxes.size()));
        // The boxes alone do not prove the end: after a failed module bus a wrong second command
        // could still follow the box. Letting the link go quiet first makes the list of commands
        // final.
        ASSERT_TRUE(peertest::Quiet(peer));
        EXPECT_EQ(UntitledBoxes(), c.boxes);
        EXPECT_EQ(Commands(), c.commands);
        // The trace test keeps the value of the loopback that ran last, so it tells which of the
        // two read the last line.
        EXPECT_EQ(m_Page->m_nTraceTest, c.commands.size() == 2 ? MiscPage::kTraceSerialLoopback : MiscPage::kTraceModuleBusLoopback);
    }
}

TEST_F(EngineMiscTestPageTest, TheSupplyTestComparesTheLoggerWithItsOwnMeterSecondReading)
{
    using Fault = loggersim::LoggerModel::ConfigFault;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool shortItem;
        std::vector<std::string> boxes;  // after the prompt
    };
    // The error is taken relative to the logger's voltage: (11.5238 - 11.5) / 11.5238 = 0.2066 %;
    // relative to the meter it would be 0.2070 %. Without a usable supply line, reference line or
    // reference item the logger's voltage is 0, and the box says n/a instead of dividing by it.
    const Case cases[] = {
        {"measured", {"Vunreg [1.0]", "2.5 V [2.5]"}, false,
         {"Meter Voltage=11.5000    Logger Voltage = 11.5238 Error =0.2066%"}},
        {"reference before supply", {"2.5 V [2.5]"}, false,
         {"Meter Voltage=11.5000    Logger Voltage = 0.0000 Error = n/a (no logger reading)"}},
        {"no reference reading", {"Vunreg [1.0]", "2.5 V [0]"}, false,
         {"Meter Voltage=11.5000    Logger Voltage = 0.0000 Error = n/a (no logger reading)"}},
        {"short item reply", {"Vunreg [1.0]", "2.5 V [2.5]"}, true,
         {"error", "Meter Voltage=11.5000    Logger Voltage = 0.0000 Error = n/a (no logger reading)"}},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.WithModel([&](loggersim::LoggerModel& m) {
            // The scripted lines would otherwise follow the command at once. Without them the test
            // can queue the meter's readings first and then send the lines by hand.
            m.hardwareTestTraces.erase(loggersim::kHTestSupply);
            m.configGetFaults.clear();
            // The short reply is the one to configuration item 15, which brings the page its
            // reference word: 25000 with a full reply, 0 with a short one.
            if (c.shortItem)
                m.configGetFaults[15] = Fault::Short;
        });
        NewPage();
        boxes.clear();
        // Set up first: the meter is reset and set for volts half a second
        // later on the clock, while the page waits.
        const std::size_t meterLines = meter.Lines().size();
        const std::int64_t start = clock.nowMs();
        Click(MiscPage::IDC_VBATT_TEST);
        // The click itself takes the clock exactly 500 ms on, the wait of the meter set-up, before
        // it returns.
        EXPECT_EQ(clock.nowMs() - start, 500);
        EXPECT_EQ(m_Page->m_nTraceTest, MiscPage::kTraceSupply);
        ASSERT_TRUE(PumpUntil([&] { return Commands().size() == 1; }));
        EXPECT_EQ(Commands(), std::vector<std::uint16_t>{loggersim::kHTestSupply});
        ASSERT_TRUE(peertest::RoundTrip());
        EXPECT_EQ(m_Page->m_nReferenceWord, c.shortItem ? 0u : 25000u);

        // The first reading settles the meter; the second is kept.
        meter.QueueReading(metersim::MeterFunction::VoltsDc, 12.0);
        meter.QueueReading(metersim::MeterFunction::VoltsDc, 11.5);
        std::vector<std::string> expected = {"Connect Meter to TP18  and click Ok"};
        expected.insert(expected.end(), c.boxes.begin(), c.boxes.end());
        for (const std::string& line : c.lines)
            ASSERT_TRUE(peer.SendTraceText(line));
        ASSERT_TRUE(WaitForBoxes(expected.size()));
        EXPECT_EQ(UntitledBoxes(), expected);
        EXPECT_EQ(m_Page->m_nTraceTest, MiscPage::kTraceNone);
        const std::vector<std::string> lines = meter.Lines();
        // The meter is set up twice, once at the click and once more when the reference line leads
        // to the measurement, which then reads twice: 2 + 2 + 2 = 6 lines. Earlier cases' lines
        // are skipped by their number.
        ASSERT_EQ(lines.size(), meterLines + 6);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(meterLines), lines.end()),
                  (std::vector<std::string>{"*RST\n", "CONF:VOLT:DC\n", "*RST\n", "CONF:VOLT:DC\n", "READ?\n",
                                            "READ?\n"}));
        // The next case waits for exactly one command, so the one of this case must not be counted
        // again.
        peer.WithModel([](loggersim::LoggerModel& m) { m.hardwareTests.clear(); });
    }
}

TEST_F(EngineMiscTestPageTest, WithAMeterThatCannotBeSetUpTheSupplyTestSaysSoOnceAndFails)
{
    // A serial port the map does not know: the set-up's box is the
    // measurement's one box; the meter is not read, and the test fails.
    ASSERT_NO_FATAL_FAILURE(Open());
    peer.WithModel([](loggersim::LoggerModel& m) { m.hardwareTestTraces.erase(loggersim::kHTestSupply); });
    ASSERT_TRUE(meterFolder.SetAddress("COM200"));
    NewPage();
    boxes.clear();
    Click(MiscPage::IDC_VBATT_TEST);
    ASSERT_TRUE(PumpUntil([&] { return Commands().size() == 1; }));
    ASSERT_NO_FATAL_FAILURE(Quiet());
    // The failed set-up does not stop the test at this point: the prompt still comes and the
    // command still goes out. The set-up is tried again for the measurement, which brings the same
    // box a second time.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error Initializing Meter - SetupMeterVolts()",
                                                    "Connect Meter to TP18  and click Ok"}));
    boxes.clear();
    ASSERT_TRUE(peer.SendTraceText("Vunreg [1.0]"));
    ASSERT_TRUE(peer.SendTraceText("2.5 V [2.5]"));
    ASSERT_TRUE(WaitForBoxes(2));
    ASSERT_NO_FATAL_FAILURE(Quiet());
    // The meter's voltage stays 0, so the error is 11.5238 / 11.5238 = 100 %. The logger's side is
    // worked out as usual.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error Initializing Meter - SetupMeterVolts()",
                                                    "Meter Voltage=0.0000    Logger Voltage = 11.5238 Error =100.0000%"}));
    EXPECT_FALSE(Box(MiscPage::IDC_VBATT_TESTED)->isChecked());
    EXPECT_EQ(m_Page->m_nTraceTest, MiscPage::kTraceNone);
}

// Without a link (never started, or up while the session says no logger is
// connected, as after a serial boot road): each test is refused at once
// with one box; it asks the operator nothing, opens no dialog, waits for
// nothing, ticks nothing and sends the logger nothing.
TEST_F(EngineMiscTestPageTest, WithTheLinkDownEveryTestIsRefusedAtOnceAndAsksNothing)
{
    CloseDialogs();
    // Each pass leaves out one of the two things a test needs. First the session says connected
    // while the link was never started; then the link is up and the session says not connected.
    // The comms thread made in the first pass also serves the second.
    for (const bool linkStarted : {false, true}) {
        SCOPED_TRACE(linkStarted ? "no logger connected" : "link not started");
        if (linkStarted) {
            ASSERT_NO_FATAL_FAILURE(Connect());
            session.SetConnected(false);
        } else {
            ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
            session.SetConnected(true);
            m_Thread = CreateCommsThread(&session);
            CxSetCommsThreadID(m_Thread->threadId());
        }
        NewPage();
        // New pages start with their boxes checked, so a box ticked by a refused test would go
        // unseen without this.
        ClearTestBoxes();
        const std::size_t readings = MeterReadings();
        for (int button : kTestButtons) {
            SCOPED_TRACE(button);
            boxes.clear();
            Click(button);
            // The time is passed after each click, so that a box or a time-out that a refused test
            // had left pending would come now and be counted below.
            ASSERT_NO_FATAL_FAILURE(PassWaits());
            ASSERT_EQ(boxes.boxes().size(), 1u) << ::testing::PrintToString(BoxTexts());
            EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
            EXPECT_EQ(boxes.boxes()[0].text,
                      "Error (0001) while processing request.\n\nPlease connect to the logger first");
            EXPECT_FALSE(m_Page->IsWaiting());
            EXPECT_FALSE(m_Page->AwaitsTraceLine());
            EXPECT_EQ(Waiting(), "");
            EXPECT_TRUE(ButtonsEnabled());
        }
        EXPECT_TRUE(dialogsOpened.isEmpty()) << dialogsOpened.join('|').toStdString();
        ExpectTestBoxesCleared();
        EXPECT_EQ(MeterReadings(), readings);
        EXPECT_EQ(peertest::ProgramRequests(peer), 0u);
    }
}

// A logger that refuses a test's command, or never answers it: the test
// ends there with one box, asks the operator nothing more, measures
// nothing, ticks nothing and waits for no trace line.
TEST_F(EngineMiscTestPageTest, ATestTheLoggerDidNotTakeEndsWithOneBoxAndAsksNothingMore)
{
    struct Case {
        int button;
        std::uint16_t command;                 // the one not taken
        std::vector<std::uint16_t> sent;       // the commands the logger got
        std::vector<std::string> promptsFirst;  // the page's boxes before the command
    };
    // The outputs test is stopped at its second command: 0x0F7F is taken, 0x0000 is not, and
    // 0x0B00 and 0x1401 must not follow. The memory and front panel tests have prompts too, but
    // these come after the command is taken, so none is listed. The lithium and digital inputs
    // tests work through dialogs and are left out.
    const Case cases[] = {
        {MiscPage::IDC_TOGGLE_OUTPUTS, 0x0000, {0x0F7F, 0x0000}, {}},
        {MiscPage::IDC_RUN_LCD_TEST, 0x1000, {0x1000}, {}},
        {MiscPage::IDC_MEMORY_TEST, 0x1100, {0x1100}, {}},
        {MiscPage::IDC_LOOPBACK_TEST, 0x0900, {0x0900}, {}},
        {MiscPage::IDC_FRONT_PANEL_TEST, 0x0500, {0x0500}, {}},
        {MiscPage::IDC_VBATT_TEST, 0x0600, {0x0600}, {"Connect Meter to TP18  and click Ok"}},
        {MiscPage::IDC_CF_CARD_TEST, 0x1200, {0x1200}, {"Inset CF card into logger, then click Ok"}},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const bool answers : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((answers ? "refused " : "never answered ") + std::to_string(c.command));
            // The link keeps its retries: the clock moves on in steps while
            // the command waits for its time-out.
            peer.WithModel([&](loggersim::LoggerModel& m) {
                // Both lists are emptied, so that the choice below leaves the command in exactly
                // one of them and nothing from the case before is still refused or silent.
                m.hardwareTests.clear();
                m.refusedTests.clear();
                m.silentTests.clear();
                (answers ? m.refusedTests : m.silentTests) = {c.command};
            });
            peer.ClearRequests();
            NewPage();
            ASSERT_NO_FATAL_FAILURE(Quiet());
            ClearTestBoxes();
            const std::size_t readings = MeterReadings();
            boxes.clear();
            Click(c.button);
            // Goes on until there is one box more than the prompts. Time has to move for this: the
            // silent logger shows its box after the link has given up, and the outputs test sends
            // its second command after 500 ms.
            ASSERT_TRUE(peertest::StepUntil(peer, clock, [&] { return boxes.boxes().size() > c.promptsFirst.size(); },
                                            100, 1000, kRelays));
            // Lines that come anyway, and the time a test would wait.
            ASSERT_TRUE(peer.SendTraceText("Vunreg [1.0]"));
            ASSERT_TRUE(peer.SendTraceText("2.5 V [2.5]"));
            ASSERT_TRUE(peer.SendTraceText("TBus Loopback Passed"));
            ASSERT_NO_FATAL_FAILURE(PassWaits());
            std::vector<std::string> expected = c.promptsFirst;
            // The code is printed as four hex digits. The braces turn it into an unsigned, the
            // type that %X reads from a variable argument list.
            expected.push_back(answers ? QString::asprintf("Error (%04X) while processing request.\n\nTest refused",
                                                           unsigned{loggersim::kErrorTestRefused})
                                             .toStdString()
                                       : "** TIMEOUT **");
            EXPECT_EQ(BoxTexts(), expected);
            // CommandsSent() and not Commands(), because the link repeats a command that gets no
            // answer, and the repeats would make the list longer than the case's.
            EXPECT_EQ(CommandsSent(), c.sent);
            EXPECT_EQ(MeterReadings(), readings);
            EXPECT_EQ(m_Page->m_nTraceTest, MiscPage::kTraceNone);
            EXPECT_FALSE(m_Page->IsWaiting());
            EXPECT_TRUE(ButtonsEnabled());
            ExpectTestBoxesCleared();
        }
    }
}

TEST_F(EngineMiscTestPageTest, WithoutAMeterAddressTheMeterTestsSaySoBeforeTheyAskAnything)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The address is taken away after the link is up, so that the missing meter is the one reason
    // for a refusal here.
    ASSERT_TRUE(meterFolder.SetAddress(nullptr));
    NewPage();
    ASSERT_NO_FATAL_FAILURE(Quiet());
    ClearTestBoxes();
    CloseDialogs();
    for (int button : {MiscPage::IDC_VBATT_TEST, MiscPage::IDC_DIGITAL_INPUTS_TEST}) {
        SCOPED_TRACE(button);
        boxes.clear();
        Click(button);
        ASSERT_NO_FATAL_FAILURE(Quiet());
        ASSERT_EQ(boxes.boxes().size(), 1u) << ::testing::PrintToString(BoxTexts());
        EXPECT_EQ(boxes.boxes()[0].title, "Bench Meter");
        // Compares the start of the text alone; what follows the key's name is left open.
        EXPECT_TRUE(boxes.boxes()[0].text.startsWith("Bench meter not set up: BKW.ini [BenchMeter] Address"));
        EXPECT_FALSE(m_Page->AwaitsTraceLine());
    }
    EXPECT_TRUE(dialogsOpened.isEmpty()) << dialogsOpened.join('|').toStdString();
    EXPECT_TRUE(Commands().empty());
    // Not one line in the whole test: neither opening the pages nor the refused clicks may start a
    // meter set-up.
    EXPECT_TRUE(meter.Lines().empty());
    ExpectTestBoxesCleared();
}

TEST_F(EngineMiscTestPageTest, MemoryTestPromptsAndATimeOutIsReportedEveryTime)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(MiscPage::IDC_MEMORY_TEST);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(UntitledBoxes(), std::vector<std::string>{
                                   "Press the next button to start Memory test. Check Logger LCD for results. \n"
                                   "When complete, press the next button again to reset the logger and end the test."});
    // The prompt shows first here and the command is waited for, since the peer may record it a
    // little later than the box appears.
    ASSERT_TRUE(PumpUntil([&] { return Commands() == std::vector<std::uint16_t>{0x1100}; }));

    // From here on the peer leaves every hardware test command unanswered, whatever its number.
    peer.SetReply(loggersim::TSM_HTEST, loggersim::Reply::Silent());
    // Two rounds, so that a page that reported a time-out just once, or stayed blocked after the
    // first, would fail. Each round must show exactly one box.
    for (int round = 0; round < 2; ++round) {
        boxes.clear();
        Click(MiscPage::IDC_LOOPBACK_TEST);
        ASSERT_TRUE(AdvanceUntilBox());
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "** TIMEOUT **");
        EXPECT_EQ(shown[0].title, "Communication Timeout");
        EXPECT_EQ(shown[0].icon, Icon::Error);
    }
}

TEST_F(EngineMiscTestPageTest, LithiumAndDigitalInputsOpenTheirDialogsOverThePageAndDigitalInputsSetsItsTest)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        int button;
        const char* title;
        int traceTest;
    };
    const Case cases[] = {
        {MiscPage::IDC_LITHIUM_TEST, "Lithium Test Dialog", MiscPage::kTraceNone},
        {MiscPage::IDC_DIGITAL_INPUTS_TEST, "Frequency Test", MiscPage::kTraceDigitalInputs},
    };
    for (const Case& c : cases) {
        QString shown;
        bool overPage = false;
        // Set up before the click, which does not return while the dialog is open; it runs inside
        // the dialog's own event loop. If no dialog is up, shown stays empty and the comparison of
        // the title fails.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            shown = dialog->windowTitle();
            overPage = dialog->parentWidget() == m_Page.get();
            dialog->close();
        });
        Click(c.button);
        EXPECT_EQ(shown, c.title);
        EXPECT_TRUE(overPage) << c.title;
        // The digital inputs test stays the current trace test after its dialog has closed; the
        // check below depends on it, as the line must be ignored in that state.
        EXPECT_EQ(m_Page->m_nTraceTest, c.traceTest) << c.title;
    }

    // Its lines are not looked at.
    const std::size_t before = BoxTexts().size();
    ASSERT_TRUE(peer.SendTraceText("TBus Loopback Passed"));
    ASSERT_TRUE(peertest::Quiet(peer));
    EXPECT_EQ(BoxTexts().size(), before);
    const std::vector<std::uint16_t> commands = Commands();

    // A test the page does not know is said. A page of its own: its
    // subscription goes to the comms thread after that line, which can
    // therefore not reach it.
    NewPage();
    // A number that is none of the page's trace tests. The line that comes next must bring one
    // box, no more, and send nothing to the logger.
    m_Page->m_nTraceTest = 9;
    ASSERT_TRUE(peer.SendTraceText("anything"));
    ASSERT_TRUE(WaitForBoxes(before + 1));
    EXPECT_EQ(BoxTexts().back(), "Unknown Test Type");
    ASSERT_TRUE(peertest::Quiet(peer));
    EXPECT_EQ(BoxTexts().size(), before + 1);
    EXPECT_EQ(Commands(), commands);
}

TEST_F(EngineMiscTestPageTest, EveryOneOfTheEightBoxesDecidesNextAndTheOtherTwoDoNot)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(m_Page->WizardFlags(), plat::ui::kWizardBack | plat::ui::kWizardNext);
    // Ties a check box to the page's field behind it, so that the test also notices a box that is
    // bound to another one's field.
    struct Case {
        int box;
        int MiscPage::*value;
    };
    const Case cases[] = {
        {MiscPage::IDC_OUTPUTS_TESTED, &MiscPage::m_bOutputsTested},
        {MiscPage::IDC_LCD_TESTED, &MiscPage::m_bLcdTested},
        {MiscPage::IDC_MEMORY_TESTED, &MiscPage::m_bMemoryTested},
        {MiscPage::IDC_PORTS_TESTED, &MiscPage::m_bPortsTested},
        {MiscPage::IDC_FRONT_PANEL_TESTED, &MiscPage::m_bFrontPanelTested},
        {MiscPage::IDC_VBATT_TESTED, &MiscPage::m_bVBattTested},
        {MiscPage::IDC_LITHIUM_TESTED, &MiscPage::m_bLithiumTested},
        {MiscPage::IDC_DIGITAL_INPUTS_TESTED, &MiscPage::m_bDigitalInputsTested},
    };
    auto box = [&](int id) { return qobject_cast<QAbstractButton*>(plat::ui::findControl(m_Page.get(), id)); };
    // Each box is cleared and then checked again, so that the next one is tried with all the
    // others checked. That way each box is seen to take Next away by itself, and to bring it back.
    for (const Case& c : cases) {
        ASSERT_NE(box(c.box), nullptr) << c.box;
        EXPECT_TRUE(box(c.box)->isChecked()) << c.box;
        box(c.box)->click();
        EXPECT_EQ(m_Page.get()->*c.value, 0) << c.box;
        EXPECT_EQ(m_Page->WizardFlags(), plat::ui::kWizardBack) << c.box;
        box(c.box)->click();
        EXPECT_EQ(m_Page->WizardFlags(), plat::ui::kWizardBack | plat::ui::kWizardNext) << c.box;
    }
    // One click is enough here: the box changes its state and is left that way, and Next must stay
    // with both of them changed.
    for (int id : {MiscPage::IDC_ETHERNET_TESTED, MiscPage::IDC_CF_CARD_TESTED}) {
        ASSERT_NE(box(id), nullptr) << id;
        box(id)->click();
        EXPECT_EQ(m_Page->WizardFlags(), plat::ui::kWizardBack | plat::ui::kWizardNext) << id;
    }
}

TEST_F(EngineMiscTestPageTest, ATraceTestWithoutItsNextLineFor30SecondsEndsWithABoxAndItsBoxCleared)
{
    using Lines = std::vector<std::string>;
    const std::string nextPrompt = "Click Ok, then Press and release \"Next\" button";
    const std::string selectPrompt = "Click Ok, then Press and release \"Select\" button";
    const std::string inset = "Inset CF card into logger, then click Ok";
    const std::string eject = "Eject CF card from logger, then click Ok";
    const std::string tp18 = "Connect Meter to TP18  and click Ok";
    struct Case {
        int button;
        std::uint16_t command;
        Lines lines;           // the logger's lines after the command
        std::string lateLine;  // sent 20 s later: the 30 s count from it
        std::vector<std::string> shown;  // the boxes before the time-out
        const char* test;
        int box;
    };
    // Each test is tried with no late line and with one that takes it a step on. The line "Vunreg
    // [1.0]" shows no box although it starts the wait again, so its list of boxes stays the same.
    const Case cases[] = {
        {MiscPage::IDC_LOOPBACK_TEST, loggersim::kHTestModuleBusLoopback, {}, "", {}, "Loopback Test",
         MiscPage::IDC_PORTS_TESTED},
        {MiscPage::IDC_LOOPBACK_TEST, loggersim::kHTestModuleBusLoopback, {}, "TBus Loopback Passed",
         {"TBus Loopback Passed"}, "Loopback Test", MiscPage::IDC_PORTS_TESTED},
        {MiscPage::IDC_FRONT_PANEL_TEST, loggersim::kHTestFrontPanel, {}, "", {nextPrompt},
         "Front Panel Button Test", MiscPage::IDC_FRONT_PANEL_TESTED},
        {MiscPage::IDC_FRONT_PANEL_TEST, loggersim::kHTestFrontPanel, {"panel[Chg] 0c"}, "panel[Chg] 04",
         {nextPrompt, selectPrompt}, "Front Panel Button Test", MiscPage::IDC_FRONT_PANEL_TESTED},
        {MiscPage::IDC_VBATT_TEST, loggersim::kHTestSupply, {}, "", {tp18}, "VBatt Accuracy Test",
         MiscPage::IDC_VBATT_TESTED},
        {MiscPage::IDC_VBATT_TEST, loggersim::kHTestSupply, {}, "Vunreg [1.0]", {tp18}, "VBatt Accuracy Test",
         MiscPage::IDC_VBATT_TESTED},
        {MiscPage::IDC_CF_CARD_TEST, loggersim::kHTestCard, {}, "", {inset}, "CF Card Test",
         MiscPage::IDC_CF_CARD_TESTED},
        {MiscPage::IDC_CF_CARD_TEST, loggersim::kHTestCard, {}, "Eject", {inset, eject}, "CF Card Test",
         MiscPage::IDC_CF_CARD_TESTED},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.test) + (c.lateLine.empty() ? "" : ", then " + c.lateLine));
        peer.WithModel([&](loggersim::LoggerModel& m) {
            m.hardwareTests.clear();
            m.hardwareTestTraces[c.command] = c.lines;
            // After "TBus Loopback Passed" the page starts the serial loopback. With no lines
            // scripted for that one, the page waits again in place of finishing.
            m.hardwareTestTraces[loggersim::kHTestSerialLoopback] = {};
        });
        NewPage();
        ASSERT_NO_FATAL_FAILURE(Quiet());
        boxes.clear();
        Click(c.button);
        ASSERT_TRUE(PumpUntil([&] { return !Commands().empty(); }));
        ASSERT_NO_FATAL_FAILURE(Quiet());
        EXPECT_TRUE(m_Page->AwaitsTraceLine());
        EXPECT_FALSE(Box(c.box)->isChecked());
        const QString waiting = QStringLiteral("%1: waiting for the logger's trace text (up to 30 s).").arg(c.test);
        EXPECT_EQ(Waiting(), waiting);
        // True for the first case alone, so one picture of the waiting page is saved.
        if (c.button == MiscPage::IDC_LOOPBACK_TEST && c.lateLine.empty()) {
            EXPECT_FALSE(SaveScreenshot(*m_Page, QStringLiteral("factory-function-tests-waiting")).isEmpty());
        }

        if (!c.lateLine.empty()) {
            clock.advance(20000);
            ASSERT_NO_FATAL_FAILURE(Quiet());
            ASSERT_TRUE(peer.SendTraceText(c.lateLine));
            // The line comes by the comms thread, beside the peer's other
            // answers: taken once the page's wait runs from it.
            ASSERT_TRUE(PumpUntil([&] {
                // The clock stands still after the line is sent, so the deadline equals now plus
                // the time-out exactly once the page has taken the line. The number of boxes could
                // not tell this, as not every line shows one.
                return m_Page->TraceLineDeadline() == plat::clock().nowMs() + kTraceLineTimeoutMs;
            }));
            ASSERT_NO_FATAL_FAILURE(Quiet());
        }
        // With a late line this is 20000 + 29999 = 49999 ms after the first wait began. That no
        // time-out box has come shows that the wait runs anew from the line, not from the click.
        clock.advance(kTraceLineTimeoutMs - 1);
        ASSERT_NO_FATAL_FAILURE(Quiet());
        EXPECT_EQ(BoxTexts(), c.shown);
        EXPECT_TRUE(m_Page->AwaitsTraceLine());
        EXPECT_EQ(Waiting(), waiting);

        clock.advance(1);
        ASSERT_TRUE(WaitForBoxes(c.shown.size() + 1));
        const auto last = boxes.boxes().back();
        EXPECT_EQ(last.title, c.test);
        EXPECT_EQ(last.icon, Icon::Error);
        EXPECT_EQ(last.text, QStringLiteral("%1: no answer from the logger.\n\n"
                                            "Its trace text did not come within 30 s; the test has ended.")
                                 .arg(c.test));
        EXPECT_FALSE(m_Page->AwaitsTraceLine());
        EXPECT_EQ(m_Page->m_nTraceTest, MiscPage::kTraceNone);
        EXPECT_FALSE(Box(c.box)->isChecked());
        EXPECT_TRUE(ButtonsEnabled());
        EXPECT_EQ(Waiting(), "");

        // Ended: no second box, and a late line is not taken.
        clock.advance(kTraceLineTimeoutMs);
        ASSERT_TRUE(peer.SendTraceText(c.lateLine.empty() ? "Passed" : c.lateLine));
        ASSERT_NO_FATAL_FAILURE(Quiet());
        EXPECT_EQ(boxes.boxes().size(), c.shown.size() + 1);
    }
}

TEST_F(EngineMiscTestPageTest, ATestLeavesItsBoxCheckedOnlyWhenItPassed)
{
    struct Case {
        const char* name;
        int button;
        std::uint16_t command;
        std::optional<std::vector<std::string>> lines;  // none: the passing script's
        bool meterFails;
        int box;
        bool passed;
    };
    // Where lines is std::nullopt the passing script stays as it is and command is not used, hence
    // the 0. In the serial port case the module bus still passes from that script, so the failure
    // comes from the second loopback.
    const Case cases[] = {
        {"loopbacks passed", MiscPage::IDC_LOOPBACK_TEST, 0, std::nullopt, false, MiscPage::IDC_PORTS_TESTED, true},
        {"module bus failed", MiscPage::IDC_LOOPBACK_TEST, loggersim::kHTestModuleBusLoopback,
         std::vector<std::string>{"TBus Loopback Failed"}, false, MiscPage::IDC_PORTS_TESTED, false},
        {"serial port failed", MiscPage::IDC_LOOPBACK_TEST, loggersim::kHTestSerialLoopback,
         std::vector<std::string>{"Serial Port Loopback Failed"}, false, MiscPage::IDC_PORTS_TESTED, false},
        {"front panel passed", MiscPage::IDC_FRONT_PANEL_TEST, 0, std::nullopt, false,
         MiscPage::IDC_FRONT_PANEL_TESTED, true},
        {"front panel failed", MiscPage::IDC_FRONT_PANEL_TEST, loggersim::kHTestFrontPanel,
         std::vector<std::string>{"panel[Chg] 0c", "panel[Chg] 08"}, false, MiscPage::IDC_FRONT_PANEL_TESTED, false},
        {"card passed", MiscPage::IDC_CF_CARD_TEST, 0, std::nullopt, false, MiscPage::IDC_CF_CARD_TESTED, true},
        {"card failed", MiscPage::IDC_CF_CARD_TEST, loggersim::kHTestCard,
         std::vector<std::string>{"Eject", "sector 3 compare error"}, false, MiscPage::IDC_CF_CARD_TESTED, false},
        {"supply measured", MiscPage::IDC_VBATT_TEST, 0, std::nullopt, false, MiscPage::IDC_VBATT_TESTED, true},
        {"supply meter unread", MiscPage::IDC_VBATT_TEST, 0, std::nullopt, true, MiscPage::IDC_VBATT_TESTED, false},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.WithModel([&](loggersim::LoggerModel& m) {
            // The full script is put back for each case, as the case before may have replaced one
            // of its lists. The case's own lines then go on top.
            loggersim::ScriptPassingFunctionTests(m);
            if (c.lines)
                m.hardwareTestTraces[c.command] = *c.lines;
        });
        // Set for each case, both ways, because the meter keeps its answer mode: garbage stands
        // for a meter whose replies cannot be read.
        meter.SetAnswer(c.meterFails ? metersim::Answer::Garbage : metersim::Answer::Reading);
        NewPage();
        ASSERT_NO_FATAL_FAILURE(Quiet());
        // The box stands the other way before the test, and is turned.
        if (Box(c.box)->isChecked() == c.passed)
            Box(c.box)->click();
        boxes.clear();
        Click(c.button);
        // The page's own waits (those of a failed front panel) passed on the
        // clock, a pause at a time, each once all that was sent is answered
        // and the trace text it set off has reached the page.
        ASSERT_TRUE(peertest::StepUntil(
            peer, clock, [&] { return !m_Page->AwaitsTraceLine() && !m_Page->IsWaiting(); }, 500, 100, kRelays));
        ASSERT_NO_FATAL_FAILURE(Quiet());
        EXPECT_EQ(Box(c.box)->isChecked(), c.passed);
        EXPECT_EQ(Waiting(), "") << "waits for nothing more";
        // The new page has its other boxes checked, so Next depends on this box alone. The card's
        // box is left out because it does not decide Next.
        if (c.box != MiscPage::IDC_CF_CARD_TESTED) {
            EXPECT_EQ(m_Page->WizardFlags(), c.passed ? plat::ui::kWizardBack | plat::ui::kWizardNext
                                                      : plat::ui::kWizardBack);
        }
        // The meter's own message must come when its replies are unreadable, and must not come in
        // any other case, failed ones included.
        bool meterBox = false;
        for (const auto& box : boxes.boxes())
            meterBox = meterBox || box.title == "Bench Meter";
        EXPECT_EQ(meterBox, c.meterFails);
    }
}

TEST_F(EngineMiscTestPageTest, TheDialogTestsCheckTheirBoxesOnlyWhenTheyPassed)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Closes the test's dialog once done() holds for it.
    auto closeWhen = [&](std::function<bool(QDialog&)> done) {
        auto* closer = new QTimer(m_Page.get());
        QObject::connect(closer, &QTimer::timeout, [closer, done] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && done(*dialog)) {
                dialog->close();
                closer->deleteLater();
            }
        });
        closer->start(2);
    };
    // The state field is empty until the dialog has something to show. Closing before that would
    // end the test without a result.
    auto lithiumShown = [](QDialog& d) {
        auto* state = qobject_cast<QLineEdit*>(plat::ui::findControl(&d, CLithiumTestDialog::IDC_STATE));
        return state && !state->text().isEmpty();
    };
    struct LithiumCase {
        std::uint32_t status;
        bool passed;
    };
    // The two runs differ in the status word alone: 0 must leave the box checked and 0x2000 must
    // leave it cleared. The box is turned the other way first, so that the dialog's result has to
    // change it.
    for (const LithiumCase& c : {LithiumCase{0, true}, LithiumCase{0x2000, false}}) {
        SCOPED_TRACE(c.status);
        peer.WithModel([&](loggersim::LoggerModel& m) { m.state.status = c.status; });
        if (Box(MiscPage::IDC_LITHIUM_TESTED)->isChecked() == c.passed)
            Box(MiscPage::IDC_LITHIUM_TESTED)->click();
        closeWhen(lithiumShown);
        Click(MiscPage::IDC_LITHIUM_TEST);
        // Can be checked straight away: click() returns after the dialog has closed, and the page
        // has set the box by then.
        EXPECT_EQ(Box(MiscPage::IDC_LITHIUM_TESTED)->isChecked(), c.passed);
        ASSERT_NO_FATAL_FAILURE(Quiet());
    }

    // Every input at 10 kHz on both sides passes; a test closed while it
    // waits for the logger does not.
    meter.SetReading(metersim::MeterFunction::Frequency, 10000.0);
    struct DigitalCase {
        const char* name;
        std::vector<std::string> lines;
        int closedAt;
        bool passed;
    };
    // With no lines the dialog stays in kWaitFrequencies, where the second case closes it. The
    // first closes at kComplete, after the frequencies and the line "ok" have both come.
    const DigitalCase digital[] = {
        {"all passed", {"f1:10000 f2:10000 f3:10000 f4:10000", "ok"}, CFrequencyTestDialog::kComplete, true},
        {"closed early", {}, CFrequencyTestDialog::kWaitFrequencies, false},
    };
    for (const DigitalCase& c : digital) {
        SCOPED_TRACE(c.name);
        peer.WithModel([&](loggersim::LoggerModel& m) { m.hardwareTestTraces[0x1300] = c.lines; });
        if (Box(MiscPage::IDC_DIGITAL_INPUTS_TESTED)->isChecked() == c.passed)
            Box(MiscPage::IDC_DIGITAL_INPUTS_TESTED)->click();
        closeWhen([&](QDialog& d) {
            // Null for any other dialog, in which case the timer just tries again 2 ms later.
            auto* test = dynamic_cast<CFrequencyTestDialog*>(&d);
            return test && test->TestStateNow() == c.closedAt;
        });
        Click(MiscPage::IDC_DIGITAL_INPUTS_TEST);
        EXPECT_EQ(Box(MiscPage::IDC_DIGITAL_INPUTS_TESTED)->isChecked(), c.passed);
        ASSERT_NO_FATAL_FAILURE(Quiet());
    }
}

}  // namespace
