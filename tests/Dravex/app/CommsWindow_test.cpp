// The communications window against the logger peer: enabling, stopping and
// erasing the logger, its clock, the rights checks and refusals, time-outs,
// password management, and the picture's buttons driven with the mouse. The
// peer keeps the logger's state, so each test sees the effect on the logger.

#include "ConnectedAppTest.h"

#include "BalloonTip.h"
#include "ChangePasswordDialog.h"
#include "LoggerClock.h"
#include "LoggerConfigDialog.h"
#include "LoggerStatusDialog.h"
#include "OwnerDrawStatusBar.h"
#include "PictureBitmaps.h"
#include "FactoryPageWindow.h"
#include "ProbeValuesDialog.h"
#include "ProductionPropertySheet.h"
#include "ReflashLoggerDialog.h"
#include "ResetLoggerDialog.h"
#include "Screenshot.h"
#include "SetLoggerTimeDialog.h"
#include "TbusNode.h"
#include "UsersDialog.h"

#include "plat/Window.h"

#include <QApplication>
#include <QCursor>
#include <QDateEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>

using plat::ui::Answer;

namespace {

// Drives the communications view with menu commands and made-up mouse events, then compares what
// the user sees (boxes, picture, status bar) with what the simulated logger holds. A test usually
// connects first, after preparing the logger's model, then scripts the answer to the coming
// question, gives the command and waits for the effect. Answers have to be scripted before the
// command, because the question comes up while the command runs. The program's timers follow the
// fixture's manual clock, so delays pass only when a test moves it. A check that nothing was sent
// first waits for a quiet link.
class CommsWindowTest : public ConnectedAppTest {
protected:
    // Pane 1 is where the view reports results such as "Logger Enabled" or "Clock Set".
    QString statusPane() { return m_app->GetMainFrame()->GetStatusBar()->GetPaneText(1); }

    // The middle of an element in the view's coordinates, as the mouse helpers take it. A missing
    // element is recorded as a failure and gives the point 0, 0, so the test goes on without
    // touching a null pointer.
    QPoint centre(int commandId)
    {
        const CDravexCtrl* e = element(commandId);
        EXPECT_NE(e, nullptr) << "element " << commandId;
        if (!e)
            return {};
        // Halves are cut to whole pixels: a logger at 89, 80, 348, 424 is 259 wide and 344 high,
        // so its centre is 89 + 129 = 218 and 80 + 172 = 252.
        const CRect& r = e->GetPosition();
        return {r.left + r.Width() / 2, r.top + r.Height() / 2};
    }

    // Sends one mouse event straight to the view and lets its consequences run. As in Qt's own
    // events, buttons is the state after the event: a release passes NoButton there, while the
    // button that changed is still the left one. A move changes no button.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QWidget& w = view();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, buttons, Qt::NoModifier);
        // sendEvent handles the event before it returns and takes no ownership, so the event can
        // live on the stack. The pump afterwards deals with whatever the handler posted.
        QCoreApplication::sendEvent(&w, &event);
        pumpEvents();
    }

    // Qt delivers a double click as press, release, double click, release; the double click stands
    // in place of the second press. The view gets the same four events in the same order.
    void doubleClick(int commandId)
    {
        const QPoint at = centre(commandId);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    // Drags one element onto a point, as the user does.
    void drag(int commandId, QPoint to)
    {
        // Taken before the press, because the element follows the pointer once the drag begins.
        const QPoint from = centre(commandId);
        mouse(QEvent::MouseMove, from, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // A stop halfway lets the view see a move with the button held before the pointer reaches
        // the target.
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // Whether a request with code reached the peer by the time the link is
    // quiet.
    bool sentBeforeQuiet(std::uint16_t code)
    {
        // Pumping first gives requests still waiting in the event queue the chance to go out; only
        // then does a quiet link prove that something was not sent. The list is not cleared here,
        // so a request from an earlier step with the same code counts too.
        pumpEvents();
        EXPECT_TRUE(peertest::Quiet(peer));
        for (const auto& request : peer.Requests())
            if (request.code == code)
                return true;
        return false;
    }

    // The logger's picture with its run light lit, for the connected type.
    int runningLogger() { return session().GetLoggerType() == 0 ? IDB_LOGGER_VE_RUNNING : IDB_LOGGER_VAZE_RUNNING; }

    // Reads the peer's own record, not the program's session, so a test can tell a logger that
    // really runs from a program that merely believes so.
    bool enabledOnLogger() { return (model().state.status & loggersim::LoggerStateRecord::kEnabledBit) != 0; }

    // A user logged in with no rights at all.
    void LogInWithoutRights()
    {
        // Changes only the program's session; the logger is not told. The two masks are what sets
        // this user apart: PasswordsAndConfigurationOpenTheirDialogsForAUserWithTheRights uses the
        // same three switches with every bit set.
        session().SetOpenAccess(false);
        session().SetPasswordsEnabled(true);
        session().SetLoggedIn(true);
        session().SetPermissionMaskA(0);
        session().SetPermissionMaskB(0);
    }
};

// The plain course of enabling: one question, a state request, a single run request with the word
// 1, then the session, status bar and picture all follow.
TEST_F(CommsWindowTest, EnableLoggingChecksTheStateThenRunsTheLogger)
{
    connect();
    // kEnableDone is also the resting value, so the wait after the command tells something only if
    // the command has moved the step on before it returns.
    EXPECT_EQ(view().GetEnableStep(), CLaunchView::kEnableDone);
    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(ID_ENABLE_LOGGING));
    ASSERT_TRUE(waitUntil([&] { return view().GetEnableStep() == CLaunchView::kEnableDone; }));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Enable Logger: Enable Logger?")});
    EXPECT_TRUE(enabledOnLogger());
    EXPECT_EQ(model().runRequests, std::vector<std::uint16_t>{1});
    EXPECT_TRUE(peer.WaitForRequestWithCode(loggersim::TSM_STATEGET)) << "the state is checked first";
    EXPECT_TRUE(session().IsLoggerEnabled());
    EXPECT_EQ(statusPane(), QStringLiteral("Logger Enabled"));
    // 463 is the lit enable button and 370 the unlit stop button; the stop test further down finds
    // 464 on the stop button once the logger has stopped.
    EXPECT_EQ(element(kPictureEnable)->GetShownBitmap(), 463) << "the enable button lights";
    EXPECT_EQ(element(kPictureStop)->GetShownBitmap(), 370);
    EXPECT_EQ(element(kPictureLogger)->GetShownBitmap(), runningLogger()) << "so does the logger's run light";
    SaveScreenshot(view(), QStringLiteral("comms-window-logger-enabled"));
}

// What the logger says in its own text (Windows-1252), a fatal exception or
// the text of an error reply, shows as the logger keeps it.
TEST_F(CommsWindowTest, TheLoggersOwnTextsShowAsItKeepsThem)
{
    // Set before connecting, because the factory in makeApp reads it when the application asks for
    // its comms thread. The plain thread would not hand the logger's unasked exception to the main
    // window.
    m_ownCommsThread = true;
    connect();
    // The bytes 96 and 80 tell Windows-1252 from Latin-1: they must come out as an en dash and a
    // euro sign, where Latin-1 has control characters. The literal is split after B0 because the C
    // that follows would otherwise be read as part of the hex escape.
    const std::string text = "K\xFChler \xB0" "C \x96 \x80/h";
    const QString shown = QStringLiteral("K\u00FChler \u00B0C \u2013 \u20AC/h");
    ASSERT_TRUE(peer.SendExceptions(0xE000, std::vector{loggersim::ExceptionRecord{0, 258, 0, 0, text}}));
    ASSERT_TRUE(waitUntil([&] { return !m_boxes.boxes().empty(); }));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Warning: Fatal runtime exception: ") + shown});
    m_boxes.clear();

    // The code is shown as four hexadecimal digits, so 0x0107 must appear as 0107 and not as 263.
    // The error meets the state request, so enabling gets no further than its first step.
    peer.SetReply(loggersim::TSM_STATEGET, loggersim::Reply::Error(0x0107, text));
    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(ID_ENABLE_LOGGING));
    // The question is itself a recorded box, so the error is the second one.
    ASSERT_TRUE(waitUntil([&] { return m_boxes.boxes().size() >= 2; }));
    EXPECT_EQ(boxTexts(), (QStringList{QStringLiteral("Enable Logger: Enable Logger?"),
                                       QStringLiteral("Communication Error: Error (0107) while processing request.\n\n") +
                                           shown}));
}

// The question is asked even though the logger runs already; the state reply decides. A set
// enabled bit ends the sequence in kEnableFailed, without a run request, yet the view still
// records the logger as enabled.
TEST_F(CommsWindowTest, EnablingARunningLoggerEndsWithoutARunRequest)
{
    connect([](loggersim::LoggerModel& m) { m.state.status = loggersim::LoggerStateRecord::kEnabledBit; });
    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(ID_ENABLE_LOGGING));
    ASSERT_TRUE(waitUntil([&] { return view().GetEnableStep() == CLaunchView::kEnableFailed; }));
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Enable Logger: Logger is already enabled")));
    EXPECT_TRUE(model().runRequests.empty());
    EXPECT_EQ(view().GetRunState(), CLaunchView::kRunStateEnabled);

    // Starting again starts from the state check, not from the failed step:
    // the state is asked again and the sequence ends the same way.
    m_boxes.clear();
    // Without this, the wait for a state request below would be met by the one from the first
    // attempt.
    peer.ClearRequests();
    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(ID_ENABLE_LOGGING));
    EXPECT_TRUE(peer.WaitForRequestWithCode(loggersim::TSM_STATEGET));
    // The step cannot be waited for here, as it may still be kEnableFailed from the first attempt.
    // The number of boxes, question and refusal, marks the end of the second one.
    ASSERT_TRUE(waitUntil([&] { return boxTexts().size() == 2; }));
    EXPECT_EQ(boxTexts().back(), QStringLiteral("Enable Logger: Logger is already enabled"));
    EXPECT_EQ(view().GetEnableStep(), CLaunchView::kEnableFailed);
}

// Two busy answers make three run requests in all: the first and second are put off and the third
// is accepted, hence 1, 1, 1.
TEST_F(CommsWindowTest, ARunRequestTheLoggerAsksForAgainIsRepeatedASecondLater)
{
    connect([](loggersim::LoggerModel& m) {
        m.runBusyReplies = 2;
        m.runAnswersWord = true;
    });
    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(ID_ENABLE_LOGGING));
    ASSERT_TRUE(waitUntil([&] { return model().runRequests.size() == 1; }));
    // The request has reached the logger, but the view still has to handle the answer that starts
    // its repeat timer.
    pumpEvents();
    // One millisecond short of the delay, so the count must still be 1; the loop below lets the
    // rest of the time pass.
    advance(CLaunchView::kRunRepeatMs - 1);
    EXPECT_EQ(model().runRequests.size(), 1u) << "not before the second is up";
    ASSERT_TRUE(runUntil([&] { return view().GetEnableStep() == CLaunchView::kEnableDone; }, 50));
    EXPECT_EQ(model().runRequests, (std::vector<std::uint16_t>{1, 1, 1}));
    EXPECT_TRUE(enabledOnLogger());
}

// The same repeat with the opposite word: one busy answer makes two requests, both 0. A repeat
// that fell back to 1 would start the logger the user has just asked to stop.
TEST_F(CommsWindowTest, AStopTheLoggerAsksForAgainIsRepeatedAsAStop)
{
    connect([](loggersim::LoggerModel& m) {
        m.state.status = loggersim::LoggerStateRecord::kEnabledBit;
        m.runBusyReplies = 1;
        m.runAnswersWord = true;
    });
    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(ID_STOP_LOGGING));
    // Waits on the program's session, which changes only after the repeated stop has been
    // answered; the logger's own bit is checked separately afterwards.
    ASSERT_TRUE(runUntil([&] { return !session().IsLoggerEnabled(); }, 50));
    EXPECT_EQ(model().runRequests, (std::vector<std::uint16_t>{0, 0})) << "never a run request while stopping";
    EXPECT_FALSE(enabledOnLogger());
    EXPECT_EQ(view().GetRunState(), CLaunchView::kRunStateStopped);
    EXPECT_EQ(statusPane(), QStringLiteral("Logger Stopped"));
    EXPECT_EQ(element(kPictureStop)->GetShownBitmap(), 464);
    EXPECT_NE(element(kPictureLogger)->GetShownBitmap(), runningLogger()) << "the run light goes out";
}

// Here the state check passes and the run request itself is refused. Neither the logger nor the
// session may end up enabled.
TEST_F(CommsWindowTest, ARunRefusedForAFullMemoryIsReported)
{
    connect([](loggersim::LoggerModel& m) { m.logMemoryFull = true; });
    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(ID_ENABLE_LOGGING));
    ASSERT_TRUE(waitUntil([&] { return boxTexts().size() == 2; }));
    // boxTexts joins title and text with a colon, and this title ends in its own full stop, which
    // gives the ".:" in the middle.
    EXPECT_EQ(boxTexts().back(),
              QStringLiteral("Error while processing run request.: Log Memory Full, Unable to Start Logging Session"));
    EXPECT_FALSE(enabledOnLogger());
    EXPECT_FALSE(session().IsLoggerEnabled());
}

// Both answers are tried on one connection, No first. The quiet link after No shows that nothing
// was sent, so the sessions that vanish later can only be the work of the Yes.
TEST_F(CommsWindowTest, ClearMemoryErasesTheLoggedDataOnlyWhenConfirmed)
{
    connect([](loggersim::LoggerModel& m) { m.sessions.resize(3); });
    m_boxes.scriptAnswer(Answer::No);
    ASSERT_TRUE(command(ID_CLEAR_MEMORY));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Clear Memory: Clear all logged data?")});
    EXPECT_FALSE(sentBeforeQuiet(loggersim::TSM_ERASEALL));

    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(ID_CLEAR_MEMORY));
    ASSERT_TRUE(waitUntil([&] { return model().sessions.empty(); }));
    EXPECT_EQ(statusPane(), QStringLiteral("Memory Cleared"));
}

// The logger's clock is bracketed rather than compared with one value: the wall time is read
// before the drag and again after the set, both are converted as the program does it, and the
// clock must lie between them, ends included.
TEST_F(CommsWindowTest, DroppingThePcClockOnTheLoggerSetsItsClockToThePcsWallTime)
{
    connect();
    m_boxes.scriptAnswer(Answer::Yes);
    // The PC's time is the program clock's wall time.
    const auto wallNow = [&] { return std::chrono::system_clock::to_time_t(m_clock.wallNow()); };
    const std::int64_t before = wallNow();
    drag(kPicturePcClock, centre(kPictureLogger));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Set Logger Time: Set Logger Real-Time Clock to your PC's time?")});
    ASSERT_TRUE(peer.WaitForRequestWithCode(loggersim::TSM_TIMESET));
    // The model's clock starts at 0, so any other value means the set request has been carried
    // out.
    ASSERT_TRUE(waitUntil([&] { return model().state.clock != 0; }));
    const std::uint32_t low = *LocalTimeToLoggerClock(before);
    const std::uint32_t high = *LocalTimeToLoggerClock(wallNow());
    EXPECT_GE(model().state.clock, low);
    EXPECT_LE(model().state.clock, high);
    ASSERT_TRUE(waitUntil([&] { return statusPane() == QStringLiteral("Clock Set"); }));
    EXPECT_EQ(element(kPicturePcClock)->GetPosition(), element(kPicturePcClock)->GetHomeRect())
        << "a dropped element goes home";
}

// The logger counts its wall time in seconds and the dialog shows it without a time zone shift.
// The value ends with 45296 seconds past midnight, which is 12 h 34 min 56 s.
TEST_F(CommsWindowTest, TheLoggerClockElementOpensTheClockDialogWithTheLoggersTime)
{
    // 2024-07-15 12:34:56 on the logger's wall clock.
    connect([](loggersim::LoggerModel& m) { m.state.clock = 1721046896; });
    doubleClick(kPictureLoggerClock);
    auto* dialog = view().findChild<CSetLoggerTimeDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The dialog opens before the logger's answer is in, and its picker is enabled only then.
    // Reading the fields earlier would not show the logger's time.
    ASSERT_TRUE(waitUntil([&] {
        return plat::ui::findControl(dialog, CSetLoggerTimeDialog::IDC_TIME_PICKER)->isEnabled();
    }));
    auto* time = qobject_cast<QTimeEdit*>(plat::ui::findControl(dialog, CSetLoggerTimeDialog::IDC_TIME_PICKER));
    auto* date = qobject_cast<QDateEdit*>(plat::ui::findControl(dialog, CSetLoggerTimeDialog::IDC_DATE_PICKER));
    EXPECT_EQ(time->time(), QTime(12, 34, 56));
    EXPECT_EQ(date->date(), QDate(2024, 7, 15));
    dialog->reject();
}

// Calls the view directly instead of dragging the clock. The question still comes first, so the
// refusal is the second box, and a clock still at 0 shows that the logger kept its time.
TEST_F(CommsWindowTest, TheClockOfARunningLoggerIsRefusedWithTheReason)
{
    connect([](loggersim::LoggerModel& m) { m.state.status = loggersim::LoggerStateRecord::kEnabledBit; });
    m_boxes.scriptAnswer(Answer::Yes);
    view().SetLoggerTimeToPc();
    ASSERT_TRUE(waitUntil([&] { return boxTexts().size() == 2; }));
    EXPECT_EQ(boxTexts().back(), QStringLiteral("Unable to set logger clock: Unable to set logger clock while it is "
                                                "running.\n\nStop the logger before setting its clock."));
    EXPECT_EQ(model().state.clock, 0u);
}

// A time-out is reported but does not reset the sequence: the step stays at kEnableCheckState, the
// run state is unknown and no run request has gone out.
TEST_F(CommsWindowTest, ATimeOutOfTheStateRequestLeavesTheSequenceWaitingForIt)
{
    connect();
    peer.SetReply(loggersim::TSM_STATEGET, loggersim::Reply::Silent());
    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(ID_ENABLE_LOGGING));
    ASSERT_TRUE(runUntil([&] { return boxTexts().size() == 2; }, 400));
    EXPECT_EQ(boxTexts().back(), QStringLiteral("Communication Timeout: *** Timeout ***\n\nMessageType : 0"));
    EXPECT_EQ(view().GetEnableStep(), CLaunchView::kEnableCheckState);
    EXPECT_EQ(view().GetRunState(), CLaunchView::kRunStateUnknown);
    EXPECT_TRUE(model().runRequests.empty());

    // The next state reply carries the sequence on.
    peer.ResetReply(loggersim::TSM_STATEGET);
    // The test asks for the state itself, under the view's handle, so the reply lands in the
    // waiting sequence. No second command or question is needed for the run request to follow.
    ASSERT_EQ(CxStateGet(view().handle()), TS_COMM_OK);
    ASSERT_TRUE(waitUntil([&] { return view().GetEnableStep() == CLaunchView::kEnableDone; }));
    EXPECT_TRUE(enabledOnLogger());
}

// One logged session is put on the logger so that a wrongly allowed Clear Memory would show as a
// missing one at the end.
TEST_F(CommsWindowTest, CommandsRefusedWithoutTheRightSendNothing)
{
    connect([](loggersim::LoggerModel& m) { m.sessions.resize(1); });
    LogInWithoutRights();
    struct Case {
        int command;
        const char* title;
    };
    const Case cases[] = {
        {ID_ENABLE_LOGGING, "Enable Logger"},     {ID_STOP_LOGGING, "Stop Logger"},
        {ID_CLEAR_MEMORY, "Clear Memory"},        {ID_DOWNLOAD_DATA, "Download Data"},
        {ID_VIEW_PROBE_VALUES, "View Probe Point Values"}, {ID_VIEW_LOGGER_STATUS, "View Logger Status"},
        {ID_LOGGER_CONFIGURATION, "Logger Configuration"}, {ID_DOWNLOAD_NET, "Download Net"},
        {ID_UPLOAD_NET, "Upload Net"},           {ID_REFLASH_FIRMWARE, "Reflash Firmware"},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        // The command still counts as handled, since the refusal is the view's own box. Exactly
        // one box also means that the right is checked before any question; no answer has been
        // scripted for one.
        ASSERT_TRUE(command(c.command)) << c.title;
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << c.title;
        EXPECT_EQ(m_boxes.boxes()[0].title, QString::fromLatin1(c.title));
        EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith(QStringLiteral("You do not have the necessary password")));
        EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    }
    // Setting the clock has no menu command in the table, so the view is called directly. Its
    // refusal is titled "Set Time", unlike the question "Set Logger Time" that a user with the
    // right sees.
    view().SetLoggerTimeToPc();
    EXPECT_EQ(m_boxes.boxes().back().title, QStringLiteral("Set Time"));
    // The wait for a quiet link also gives weight to the two model checks that follow: a late
    // erase or run request would have arrived by now.
    EXPECT_FALSE(sentBeforeQuiet(loggersim::TSM_TIMESET));
    EXPECT_EQ(model().sessions.size(), 1u);
    EXPECT_TRUE(model().runRequests.empty());
}

// Each command returns while its dialog is still open, so the dialogs can be looked up among the
// view's children by type and closed here before the next command.
TEST_F(CommsWindowTest, StatusResetAndProbeValuesCommandsOpenTheirDialogs)
{
    connect();
    ASSERT_TRUE(command(ID_VIEW_LOGGER_STATUS));
    auto* status = view().findChild<CLoggerStatusDialog*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    status->reject();
    ASSERT_TRUE(command(ID_RESET_LOGGER));
    auto* reset = view().findChild<CResetLoggerDialog*>();
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->isVisible());
    reset->accept();
    ASSERT_TRUE(command(ID_VIEW_PROBE_VALUES));
    auto* probes = view().findChild<CProbeValuesDialog*>();
    ASSERT_NE(probes, nullptr);
    EXPECT_TRUE(probes->isVisible());
    probes->reject();
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(CommsWindowTest, ReflashFirmwareOpensItsDialogWithALongerRetryTimeUntilItCloses)
{
    connect();
    std::uint16_t before = 0;
    ASSERT_EQ(CxGetRetryTime(&before), TS_COMM_OK);
    // The usual retry time must differ from 2400, or finding 2400 while the dialog is open would
    // prove nothing.
    ASSERT_NE(before, 2400);
    ASSERT_TRUE(command(ID_REFLASH_FIRMWARE));
    auto* reflash = view().findChild<CReflashLoggerDialog*>();
    ASSERT_NE(reflash, nullptr);
    EXPECT_TRUE(reflash->isVisible());
    EXPECT_EQ(reflash->GetState(), CReflashLoggerDialog::kIdle);
    std::uint16_t during = 0;
    ASSERT_EQ(CxGetRetryTime(&during), TS_COMM_OK);
    EXPECT_EQ(during, 2400);
    reflash->reject();
    std::uint16_t after = 0;
    ASSERT_EQ(CxGetRetryTime(&after), TS_COMM_OK);
    // The retry time is read without a handle, so it is not the dialog's own: a raised value left
    // behind would also slow the time-outs of later requests.
    EXPECT_EQ(after, before);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// The sheet is modal: its command returns only after the sheet has closed. What has to happen
// inside it is therefore queued beforehand and runs in the sheet's own event loop.
TEST_F(CommsWindowTest, ProductionUtilitiesRunsTheSheetThenTakesTheConnectionAgain)
{
    m_ownCommsThread = true;
    connect();
    const int connectedCable = element(kPictureConnection)->GetBitmapId();
    // Inside the sheet: a page window subscribed through the sheet's hook
    // gets the logger's trace text from the program's comms thread; the
    // link goes while the sheet is open.
    bool sheetShown = false;
    std::vector<std::string> lines;
    QTimer::singleShot(0, [&] {
        // If another window or none is modal, the lambda leaves early and sheetShown stays false,
        // which the check after the command reports.
        auto* sheet = dynamic_cast<CProductionPropertySheet*>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        sheetShown = sheet->parentWidget() == &view() && sheet->windowTitle() == "Wizard";
        CFactoryPageWindow window({{}, {}, [&](const std::string& line) { lines.push_back(line); }});
        TraceSubscription trace(sheet->Services().setTraceWindow);
        // The order matters: subscribe, wait until the debug mask has reached the logger, and only
        // then let the logger send its text. A step that fails skips the rest and leaves lines
        // empty, which is noticed after the command.
        if (trace.Start(window.Handle()) && waitUntil([&] { return model().debugMask.has_value(); }) &&
            peer.SendTraceText("Supply [24.1]"))
            waitUntil([&] { return !lines.empty(); });
        trace.End();
        // The session loses the connection while the sheet still covers the view. Closing the
        // sheet then ends the command, after which the view must show itself disconnected with a
        // different cable picture.
        session().SetConnected(false);
        sheet->reject();
    });
    ASSERT_TRUE(command(CLaunchView::ID_PRODUCTION_UTILITIES));
    EXPECT_TRUE(sheetShown);
    EXPECT_EQ(lines, std::vector<std::string>{"Supply [24.1]"});
    EXPECT_FALSE(view().GetConnected());
    EXPECT_NE(element(kPictureConnection)->GetBitmapId(), connectedCable);
    // The sheet's first page needs no bench meter: nothing is said of one.
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
}

// Web files share the refusal that a running data-listing dialog gives, and the logger is not even
// asked for its session list.
TEST_F(CommsWindowTest, ADownloadWhileWebFilesAreStillComingIsRefused)
{
    connect();
    view().SetWebTransferBusy(true);
    ASSERT_TRUE(command(ID_DOWNLOAD_DATA));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Download Data: Prior transfer not finished")});
    EXPECT_FALSE(sentBeforeQuiet(loggersim::TSM_LISTSESSIONS));
}

// Switching passwords on writes to the logger, then drops the user's login and the connection, so
// that the next connection has to log in under the new rule.
TEST_F(CommsWindowTest, PasswordManagementFollowsTheLoggerAndTheUser)
{
    connect();
    // Passwords off: the user may switch them on, and must log in again.
    session().SetOpenAccess(false);
    session().SetPasswordsEnabled(false);
    m_boxes.scriptAnswer(Answer::Yes);
    ASSERT_TRUE(command(CLaunchView::ID_PASSWORD_MANAGEMENT));
    const auto request = peer.WaitForRequestWithCode(loggersim::TSM_CFSET);
    ASSERT_TRUE(request);
    ASSERT_TRUE(waitUntil([&] { return !view().GetConnected(); }));
    EXPECT_TRUE(session().ArePasswordsEnabled());
    EXPECT_FALSE(session().IsLoggedIn());
    ASSERT_TRUE(peer.WaitForRequestWithCode(loggersim::TSM_DISCO));
}

// The same command leads to different places. A user without rights over others gets the dialog
// for the own password, with no refusal box; a logger without password capability is refused
// before any dialog.
TEST_F(CommsWindowTest, PasswordManagementWithoutUserRightsChangesThePassword)
{
    connect();
    LogInWithoutRights();
    ASSERT_TRUE(command(CLaunchView::ID_PASSWORD_MANAGEMENT));
    EXPECT_TRUE(m_boxes.boxes().empty());
    CChangePasswordDialog* dialog = view().findChild<CChangePasswordDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();

    session().SetNoPasswordCapability(true);
    ASSERT_TRUE(command(CLaunchView::ID_PASSWORD_MANAGEMENT));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "Function Not Available: The connected logger does not have password capabilities")});
}

// With every bit set in both masks the password command opens the list of users instead of the
// change dialog, and the configuration command is no longer refused.
TEST_F(CommsWindowTest, PasswordsAndConfigurationOpenTheirDialogsForAUserWithTheRights)
{
    connect();
    session().SetOpenAccess(false);
    session().SetPasswordsEnabled(true);
    session().SetLoggedIn(true);
    session().SetPermissionMaskA(0xFFFFFFFFu);
    session().SetPermissionMaskB(0xFFFFFFFFu);
    ASSERT_TRUE(command(CLaunchView::ID_PASSWORD_MANAGEMENT));
    auto* users = view().findChild<CUsersDialog*>();
    ASSERT_NE(users, nullptr);
    EXPECT_TRUE(users->isVisible());
    users->reject();

    ASSERT_TRUE(command(ID_LOGGER_CONFIGURATION));
    auto* configuration = view().findChild<CLoggerConfigDialog*>();
    ASSERT_NE(configuration, nullptr);
    EXPECT_TRUE(configuration->isVisible());
    configuration->reject();
    EXPECT_TRUE(m_boxes.boxes().empty());
}

// The initial update is run twice more on a view that is already set up; adding the commands
// without looking for them first would give counts above 1.
TEST_F(CommsWindowTest, TheLoggerMenuGetsItsTwoCommandsOnce)
{
    connect();
    view().onInitialUpdate();
    view().onInitialUpdate();
    // The Logger menu is found by its place, second on the bar, so a menu inserted before it would
    // break this lookup.
    QMenu* logger = m_app->GetMainFrame()->menuBar()->actions()[1]->menu();
    int password = 0;
    int production = 0;
    for (QAction* a : logger->actions()) {
        // Each match adds 1, since a true comparison counts as 1. The text includes the ampersand
        // that marks the shortcut letter.
        password += a->text() == QStringLiteral("&Password Management");
        production += a->text() == QStringLiteral("&Production Utilities");
    }
    EXPECT_EQ(password, 1);
    EXPECT_EQ(production, 1);
}

// The picture's button asks the same question as the menu command, which shows that both take the
// same way.
TEST_F(CommsWindowTest, DoubleClickOnTheRunButtonAndADropOnACableActAsCommands)
{
    connect();
    m_boxes.scriptAnswer(Answer::Yes);
    doubleClick(kPictureEnable);
    ASSERT_TRUE(waitUntil([&] { return enabledOnLogger(); }));
    EXPECT_EQ(boxTexts().front(), QStringLiteral("Enable Logger: Enable Logger?"));

    // A logger button dropped on a cable acts as its double click.
    m_boxes.clear();
    const CDravexCtrl* cable = nullptr;
    // Looking up kPictureCable alone is not enough here: the style and the bitmap 418 pick out the
    // wanted cable among the objects.
    for (const auto& object : doc().GetObjects())
        if (const auto* e = dynamic_cast<const CDravexCtrl*>(object.get()); e && e->GetCommandId() == kPictureCable &&
                                                                          e->GetStyle() != 0 && e->GetBitmapId() == 418)
            cable = e;
    ASSERT_NE(cable, nullptr);
    const CRect& r = cable->GetPosition();
    // The target is counted from the cable's top left corner, so it moves along if the cable is
    // placed elsewhere.
    drag(kPictureLoggerStatus, {r.left + 400, r.top + 60});
    EXPECT_TRUE(boxTexts().isEmpty());
    auto* status = view().findChild<CLoggerStatusDialog*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    status->reject();
}

TEST_F(CommsWindowTest, ADoubleClickOnTheCardReaderScansOnceAndNamesWhereTheCardWasLookedFor)
{
    // No card anywhere: an empty media folder and no drive map.
    const std::string media = m_root + "/media/user";
    // The media folder exists but is empty, and the drive map is named without being created, so
    // neither way leads to a card.
    std::filesystem::create_directories(media);
    setenv("BRACKWEN_MEDIA_ROOTS", media.c_str(), 1);
    setenv("BRACKWEN_CARD_DRIVE_MAP", (m_root + "/card-drives.conf").c_str(), 1);
    connect();
    // As a real display delivers it: the cursor comes to rest on the reader, then the double click.
    mouse(QEvent::MouseMove, centre(kPictureCardReader) + QPoint(-20, 0), Qt::NoButton);
    mouse(QEvent::MouseMove, centre(kPictureCardReader), Qt::NoButton);
    doubleClick(kPictureCardReader);
    // Taken back as soon as the scan is over, so that later tests in the same program do not look
    // for cards here.
    unsetenv("BRACKWEN_MEDIA_ROOTS");
    unsetenv("BRACKWEN_CARD_DRIVE_MAP");
    const QString looked = QString::fromStdString(media);
    // The whole list is compared, so a second scan, with its second box, would fail. The
    // two-argument arg fills every place in one pass: the media folder goes in twice, and a
    // percent sign in a path is not taken for a place mark.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Compact Flash Card Error: Directory Log on a card under %1 was not "
                                                     "Found\n\nA card folder is set for F: in %2, as F:=%1/CARD")
                                          .arg(looked, QString::fromStdString(m_root + "/card-drives.conf"))});
}

TEST_F(CommsWindowTest, TheBalloonNamesTheElementUnderTheRestingCursorOnce)
{
    connect();
    const QPoint at = centre(kPictureLoggerStatus);
    // A made-up event does not move the real cursor, so both are put on the element.
    QCursor::setPos(view().mapToGlobal(at));
    mouse(QEvent::MouseMove, at, Qt::NoButton);
    advance(CLaunchView::kTipDelayMs);
    auto* balloon = view().findChild<CBalloonTip*>();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->GetBalloonText().startsWith(QStringLiteral("Logger Status")));
    // Resting on: no second check until the mouse moves again.
    balloon->Hide();
    // Four times the delay without a mouse move: a check that started itself again would bring the
    // hidden balloon back.
    advance(CLaunchView::kTipDelayMs * 4);
    EXPECT_FALSE(balloon->isVisible());
}

// Goes through the drag by hand instead of calling drag, because the balloon has to be looked at
// between the press and the first move, and the real cursor has to travel along.
TEST_F(CommsWindowTest, TheBalloonGoesWhenAnElementIsDraggedAndNoneFollowsTheDrop)
{
    connect();
    auto* balloon = view().findChild<CBalloonTip*>();
    ASSERT_NE(balloon, nullptr);
    const QPoint from = centre(kPicturePcClock);
    const QPoint to = centre(kPictureLogger);
    QCursor::setPos(view().mapToGlobal(from));
    mouse(QEvent::MouseMove, from, Qt::NoButton);
    // Two delays follow each other: the first ends with the element being recognised, the second
    // with the balloon being shown. They are advanced separately so that the second starts
    // counting only after the first has been handled.
    advance(CLaunchView::kTipDelayMs);
    advance(CBalloonTip::kShowDelayMs);
    ASSERT_TRUE(balloon->isVisible());
    EXPECT_TRUE(balloon->GetBalloonText().startsWith(QStringLiteral("PC Time/Date")));

    // The answer No keeps the logger's clock out of it; the question alone shows that the drop was
    // taken as one.
    m_boxes.scriptAnswer(Answer::No);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    EXPECT_FALSE(balloon->isVisible()) << "the press ends the balloon";
    mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    QCursor::setPos(view().mapToGlobal(to));
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Set Logger Time: Set Logger Real-Time Clock to your PC's time?")});
    // The cursor rests where the drop left it: no balloon comes back.
    for (int i = 0; i < 4; ++i)
        advance(CLaunchView::kTipDelayMs + CBalloonTip::kShowDelayMs);
    EXPECT_FALSE(balloon->isVisible());
}

TEST_F(CommsWindowTest, TheConnectedPictureShowsTheLoggerWithTwoModules)
{
    // The modules have to be in the model before the connection, because the picture is built from
    // the poll made while connecting.
    connect([](loggersim::LoggerModel& m) {
        m.AddModule(3, 0, {1, 4, 0}, 5001, "Inputs");
        m.AddModule(7, 1, {2, 0, 1}, 5002, "Pumps");
    });
    // The poll ran during the connect; the picture has the nodes in slot order.
    std::vector<const CTbusNode*> nodes;
    for (const auto& object : doc().GetObjects())
        if (const auto* node = dynamic_cast<const CTbusNode*>(object.get()))
            nodes.push_back(node);
    // The modules stack upwards: address 3 has its top at 250, and address 7 ends at 257, so their
    // pictures overlap by 7 pixels.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->GetModule().Address(), 3);
    EXPECT_EQ(nodes[0]->GetBitmapId(), 434);
    EXPECT_EQ(nodes[0]->GetPosition(), (CRect{20, 250, 85, 483}));
    EXPECT_EQ(nodes[1]->GetModule().Address(), 7);
    EXPECT_EQ(nodes[1]->GetBitmapId(), 438);
    EXPECT_EQ(nodes[1]->GetPosition(), (CRect{20, 195, 96, 257}));

    struct Expected {
        int id;
        int bitmap;
        CRect position;
    };
    const Expected expected[] = {
        {kPictureLogger, 186, {89, 80, 348, 424}},       {kPicturePc, 390, {477, 123, 735, 369}},
        {kPictureConnection, 393, {293, 84, 492, 377}},  {kPictureLoggerNet, 368, {180, 310, 212, 342}},
        {kPictureEnable, 375, {120, 179, 213, 198}},     {kPictureErase, 371, {120, 216, 213, 240}},
        {kPictureLastDownload, 10002, {650, 160, 682, 192}}, {kPictureCardReader, 470, {676, 294, 794, 401}},
        {kPicturePassword, 481, {113, 92, 150, 129}},
    };
    // Positions are exact pixels of the picture, so a moved or exchanged bitmap fails here with
    // its element's number in the message.
    for (const Expected& e : expected) {
        const CDravexCtrl* found = element(e.id);
        ASSERT_NE(found, nullptr) << e.id;
        EXPECT_EQ(found->GetBitmapId(), e.bitmap) << e.id;
        EXPECT_EQ(found->GetPosition(), e.position) << e.id;
    }
    EXPECT_EQ(element(kPicturePcNet), nullptr) << "no program net is open";
    // The window grows only after the positions have been checked; the new size is for the
    // screenshot.
    m_app->GetMainFrame()->resize(1000, 760);
    pumpEvents();
    SaveScreenshot(view(), QStringLiteral("comms-window-connected"));
}

TEST_F(CommsWindowTest, BeforeAnyConnectionThePictureFollowsTheLastSettings)
{
    // Written before the start, so that the settings are there when the application reads them.
    // Both values lie outside what the view uses, and they end differently: connection kind 7
    // becomes 0, logger type 5 becomes 1.
    writeIni("[Dravex2]\nLastCommType=7\nLastLoggerType=5\n");
    start();
    m_app->GetMainFrame()->ShowWorkspace(0);
    pumpEvents();
    EXPECT_EQ(view().GetConnectionType(), 0) << "a kind outside 0 to 3 is RS-232";
    EXPECT_EQ(view().GetLoggerType(), 1);
    // The session has to agree with the view, as other code, runningLogger among it, chooses the
    // logger's picture by the session's type.
    EXPECT_EQ(session().GetLoggerType(), 1);
    ASSERT_NE(element(kPictureLogger), nullptr);
    EXPECT_EQ(element(kPictureLogger)->GetBitmapId(), 580);
    EXPECT_EQ(element(kPictureLogger)->GetPosition(), (CRect{0, 50, 417, 456}));
    EXPECT_EQ(element(kPictureConnection)->GetBitmapId(), 399);
    EXPECT_EQ(element(kPictureEnable), nullptr) << "no buttons without a logger";
    SaveScreenshot(view(), QStringLiteral("comms-window-disconnected"));
}

// Slot 0 has its own place, at 64, 392, apart from the stack in which the two-module test finds
// address 3 at 20, 250.
TEST_F(CommsWindowTest, AModuleOnlyInSlotZeroTakesItsOwnPlace)
{
    connect([](loggersim::LoggerModel& m) { m.AddModule(0, 2, {1, 0, 0}, 7, "Radio"); });
    std::vector<const CTbusNode*> nodes;
    for (const auto& object : doc().GetObjects())
        if (const auto* node = dynamic_cast<const CTbusNode*>(object.get()))
            nodes.push_back(node);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->GetPosition(), (CRect{64, 392, 128, 448}));
    EXPECT_EQ(nodes[0]->GetBitmapId(), 435);
    // Collected over all objects, since the short cable, bitmap 454, is looked for by its picture
    // and not by a command number.
    bool shortCable = false;
    for (const auto& object : doc().GetObjects())
        if (const auto* e = dynamic_cast<const CDravexCtrl*>(object.get()))
            shortCable |= e->GetBitmapId() == 454;
    EXPECT_TRUE(shortCable) << "one module is not a bus of modules";
}

}  // namespace
