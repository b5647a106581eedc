// The modem's answers and the dialling sequence, driven step by step through
// a host that records what the dialog would show and send.

#include "ModemResponse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Stands in for the dialog. Actions are logged in calls in the order they happen, while most
// display texts only overwrite a field, so tests can check sequences and the latest display
// separately.
class RecordingHost final : public ModemDialerHost {
public:
    // Countdown, phone number, call status and modem response are not logged here. An empty list
    // therefore means that no action was taken, even though the display may have changed.
    std::vector<std::string> calls;
    std::string countdown, phoneNumber, callStatus, response, statusText;
    bool timerRunning = false;
    // Zero means success for these three results; tests set 1 or 2 to make the dialer report a
    // failure.
    int setModemModeResult = 0;
    int sendResult = 0;
    int startupResult = 0;
    int endedOk = 0;
    std::vector<std::string> sent;
    // Runs while a message box would be open (its nested event loop).
    std::function<void()> duringFailure;

    void ShowCountdown(const std::string& text) override { countdown = text; }
    void ShowPhoneNumber(const std::string& text) override { phoneNumber = text; }
    void ShowCallStatus(const std::string& text) override { callStatus = text; }
    void ShowModemResponse(const std::string& text) override { response = text; }
    void ShowFailure(const std::string& text, FailureBox box) override
    {
        calls.push_back("box " + text + (box == FailureBox::Application ? " [app]" : " [Modem Error]"));
        // The callback is taken out before it runs, so it fires once, for the first box only, and
        // a box opened from inside it cannot start it again.
        if (duringFailure)
            std::exchange(duringFailure, nullptr)();
    }
    void SetStatusText(const std::string& text) override
    {
        statusText = text;
        calls.push_back("status " + text);
    }
    void StopStatusProgress() override { calls.push_back("progress off"); }
    void StartTimer(std::uintptr_t id, std::uint32_t periodMs) override
    {
        // Only notes that a timer was asked for; nothing ticks by itself. Tests call OnTimer, so
        // time passes exactly as fast as they decide.
        timerRunning = true;
        calls.push_back("timer " + std::to_string(id) + " " + std::to_string(periodMs));
    }
    void KillTimer(std::uintptr_t id) override
    {
        timerRunning = false;
        calls.push_back("kill " + std::to_string(id));
    }
    int SetModemMode() override
    {
        calls.push_back("modem mode");
        return setModemModeResult;
    }
    int SendModemString(const std::string& text) override
    {
        calls.push_back("send " + text);
        // The text is recorded before the result is returned, so a send that fails still appears
        // in sent.
        sent.push_back(text);
        return sendResult;
    }
    int StartupComms() override
    {
        calls.push_back("startup");
        return startupResult;
    }
    void EndDialogOk() override
    {
        ++endedOk;
        calls.push_back("end OK");
    }
};

class ModemDialerTest : public ::testing::Test {
protected:
    // The host must be declared before the dialer: members are built in this order, and the dialer
    // is constructed from the host.
    RecordingHost host;
    ModemDialer dialer{host, "ATZ", "5551234"};

    // A tick only when the timer runs, as the dialog's window would.
    void Tick()
    {
        // Without this check a test could go on ticking after KillTimer and see steps that a
        // stopped timer would not cause.
        if (host.timerRunning)
            dialer.OnTimer();
    }
    // Opened, the modem's OK taken and the number dialled.
    void DriveToWaitingForCall()
    {
        // Uses up one tick, so the countdown stands at 118 afterwards. The log is cleared to leave
        // only what the test itself causes.
        dialer.Start();
        dialer.OnModemLine("OK\r");
        Tick();
        ASSERT_EQ(dialer.GetState(), ModemDialer::kWaitingForCall);
        host.calls.clear();
    }
};

// ---- one line -------------------------------------------------------------

struct ClassifyCase {
    const char* line;
    ModemLineKind kind;
    const char* shown;  // ModemLineText
};

TEST(ModemLineClassification, FirstTextFoundDecidesAfterLeadingBlanks)
{
    // Rows with two keywords fix the order of the search: "CONNECT OK" counts as Ok although
    // CONNECT stands first in the line. The shown text loses leading blanks and line ends but
    // keeps all the rest, such as the speed in "CONNECT 38400".
    const ClassifyCase cases[] = {
        {"OK\r", ModemLineKind::Ok, "OK"},
        {"  OK", ModemLineKind::Ok, "OK"},
        {"\nOK\r", ModemLineKind::Ok, "OK"},  // the LF left over from the line before
        {"CONNECT 38400\r", ModemLineKind::Connect, "CONNECT 38400"},
        {"\nCONNECT\r", ModemLineKind::Connect, "CONNECT"},
        {"ATDT123", ModemLineKind::CommandEcho, "ATDT123"},
        {"BUSY\r", ModemLineKind::Busy, "BUSY"},
        {"NO CARRIER\r", ModemLineKind::NoCarrier, "NO CARRIER"},
        {"NO ANSWER\r", ModemLineKind::NoAnswer, "NO ANSWER"},
        {"ERROR\r", ModemLineKind::Error, "ERROR"},
        {"RING\r", ModemLineKind::Unknown, "RING"},
        {"ok\r", ModemLineKind::Unknown, "ok"},  // case matters
        {"   \r", ModemLineKind::Empty, ""},
        {"\r", ModemLineKind::Empty, ""},
        {"", ModemLineKind::Empty, ""},
        // Substrings, in order: "OK" before everything, "AT" before the failures.
        {"CONNECT OK", ModemLineKind::Ok, "CONNECT OK"},
        {"AT BUSY", ModemLineKind::CommandEcho, "AT BUSY"},
        {"LINE BUSY", ModemLineKind::Busy, "LINE BUSY"},
        {"DIAL ERROR", ModemLineKind::Error, "DIAL ERROR"},
    };
    for (const ClassifyCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ClassifyModemLine(c.line), c.kind);
        EXPECT_EQ(ModemLineText(c.line), c.shown);
    }
}

// What a line does in the state it meets: the shown response (unchanged
// when null), the state after, and whether it releases a busy step.
struct LineCase {
    // The state is reached through real calls, not set directly, so only states that Start, an OK
    // and one tick lead to can be used here.
    ModemDialer::State before;
    const char* line;
    const char* shown;
    ModemDialer::State after;
    bool clearsBusy;
};

TEST(ModemLineEffects, EachLineInTheStateItMeets)
{
    using D = ModemDialer;
    // CONNECT moves on only from kWaitingForCall; in the other states it is shown and the state
    // stays. A failure answer leads to kCallFailed even while the first OK is awaited. An unknown
    // line shows a fixed message instead of its own text, and a blank one shows nothing.
    const LineCase cases[] = {
        {D::kWaitingForOk, "OK\r", "OK", D::kModemReady, false},
        {D::kWaitingForCall, "OK\r", "OK", D::kModemReady, false},
        {D::kWaitingForCall, "CONNECT 38400\r", "CONNECT 38400", D::kConnected, true},
        {D::kWaitingForOk, "CONNECT 38400\r", "CONNECT 38400", D::kWaitingForOk, true},
        {D::kModemReady, "CONNECT 38400\r", "CONNECT 38400", D::kModemReady, true},
        {D::kWaitingForCall, "ATDT123\r", "ATDT123", D::kWaitingForCall, false},
        {D::kWaitingForOk, "BUSY\r", "BUSY", D::kCallFailed, true},
        {D::kWaitingForCall, "NO CARRIER\r", "NO CARRIER", D::kCallFailed, true},
        {D::kWaitingForCall, "NO ANSWER\r", "NO ANSWER", D::kCallFailed, true},
        {D::kWaitingForOk, "ERROR\r", "ERROR", D::kCallFailed, true},
        {D::kWaitingForCall, "RING\r", "Unknown Response Received from Modem", D::kWaitingForCall, true},
        {D::kWaitingForCall, "     \r", nullptr, D::kWaitingForCall, true},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " in state " + std::to_string(c.before));
        RecordingHost host;
        ModemDialer dialer(host, "ATZ", "5551234");
        dialer.Start();
        // Start leaves kWaitingForOk, an OK makes that kModemReady, and one tick dials and gives
        // kWaitingForCall.
        if (c.before == D::kModemReady || c.before == D::kWaitingForCall)
            dialer.OnModemLine("OK\r");
        if (c.before == D::kWaitingForCall)
            dialer.OnTimer();
        ASSERT_EQ(dialer.GetState(), c.before);
        // A marker that no line produces, so an unchanged response can be told from one that was
        // overwritten.
        host.response = "before";
        dialer.OnModemLine(c.line);
        EXPECT_EQ(host.response, c.shown ? c.shown : "before");
        EXPECT_EQ(dialer.GetState(), c.after);
        // Only the tick that dials takes 2 off 120; a line never touches the countdown.
        EXPECT_EQ(dialer.GetCountdown(), c.before == D::kWaitingForCall ? 118 : 120);

        // The same line while a step is held in a message box.
        RecordingHost boxHost;
        ModemDialer held(boxHost, "ATZ", "5551234");
        // Makes the very first send in Start fail, which opens a box while the step is still busy;
        // that is the moment the callback below delivers the line.
        boxHost.sendResult = 1;
        bool busyAfter = false;
        boxHost.duringFailure = [&] {
            ASSERT_TRUE(held.IsBusy());
            held.OnModemLine(c.line);
            busyAfter = held.IsBusy();
        };
        held.Start();
        // OK and the command echo leave the step busy; each other kind of line in the table, blank
        // ones included, releases it.
        EXPECT_EQ(busyAfter, !c.clearsBusy);
        EXPECT_FALSE(held.IsBusy());  // the step clears it on its way out
    }
}

// ---- the sequence -----------------------------------------------------------

TEST_F(ModemDialerTest, OpeningInitialisesTheModemAndWaitsForOk)
{
    dialer.Start();
    // The timer starts first, then the modem is set up. Each tick stands for the 2000 ms given
    // here and takes 2 from the countdown of 120 seconds.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"timer 1 2000", "modem mode", "send ATZ\r\n"}));
    EXPECT_EQ(host.countdown, "120");
    EXPECT_EQ(host.phoneNumber, "");
    EXPECT_EQ(host.callStatus, "");
    EXPECT_EQ(host.response, "");
    EXPECT_EQ(dialer.GetState(), ModemDialer::kWaitingForOk);
    EXPECT_FALSE(dialer.IsBusy());

    // Ticks without an answer only count down.
    host.calls.clear();
    Tick();
    Tick();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.countdown, "116");
    EXPECT_EQ(dialer.GetState(), ModemDialer::kWaitingForOk);
}

TEST_F(ModemDialerTest, OkDialsAtTheNextTickAndConnectEndsAtTheTickAfter)
{
    dialer.Start();
    host.calls.clear();
    dialer.OnModemLine("OK\r");
    EXPECT_EQ(host.response, "OK");
    EXPECT_TRUE(host.calls.empty());  // nothing goes out before the tick

    Tick();
    // The modem line only changes the state; the tick acts on it. The dialog also shows the
    // command as sent, with ATDT and CR LF, where one might expect the bare number.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"startup", "modem mode", "send ATDT5551234\r\n"}));
    EXPECT_EQ(host.sent.back(), dialer.DialCommand());
    EXPECT_EQ(host.callStatus, "Dialing...");
    EXPECT_EQ(host.phoneNumber, "ATDT5551234\r\n");
    EXPECT_EQ(host.countdown, "118");
    EXPECT_EQ(dialer.GetState(), ModemDialer::kWaitingForCall);

    host.calls.clear();
    dialer.OnModemLine("\nCONNECT 9600\r");
    EXPECT_EQ(host.response, "CONNECT 9600");
    EXPECT_EQ(host.endedOk, 0);
    Tick();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"end OK"}));
    EXPECT_EQ(host.endedOk, 1);
}

TEST_F(ModemDialerTest, FailureAnswersStopTheTimerWithConnectionError)
{
    // A new host and dialer for each answer, since the first failure stops the timer for good.
    for (const char* answer : {"BUSY\r", "NO CARRIER\r", "NO ANSWER\r", "ERROR\r"}) {
        SCOPED_TRACE(answer);
        RecordingHost h;
        ModemDialer d(h, "ATZ", "5551234");
        d.Start();
        d.OnModemLine("OK\r");
        d.OnTimer();
        h.calls.clear();

        d.OnModemLine(answer);
        EXPECT_EQ(h.response, ModemLineText(answer));
        EXPECT_TRUE(h.calls.empty());  // the verdict waits for the tick
        d.OnTimer();
        EXPECT_EQ(h.calls, (std::vector<std::string>{"status Connection Error", "progress off", "kill 1"}));
        EXPECT_FALSE(h.timerRunning);
        // Two ticks have passed, one to dial and one to report: 120 - 2 - 2 = 116. The reporting
        // tick still counts down.
        EXPECT_EQ(h.countdown, "116");
        EXPECT_EQ(d.GetState(), ModemDialer::kCallFailed);
        EXPECT_EQ(h.response, ModemLineText(answer));  // the line stays shown
        EXPECT_EQ(h.endedOk, 0);
    }
}

TEST_F(ModemDialerTest, CountdownRunsOutAfterSixtyTicks)
{
    dialer.Start();
    // 59 ticks take 118 seconds off, leaving 2, and none of them may change the state.
    for (int tick = 1; tick < 60; ++tick) {
        Tick();
        ASSERT_EQ(dialer.GetState(), ModemDialer::kWaitingForOk) << "tick " << tick;
    }
    EXPECT_EQ(host.countdown, "2");

    // The tick that brings it to 0 (120 s) sets the time-out...
    host.calls.clear();
    Tick();
    EXPECT_EQ(host.countdown, "0");
    EXPECT_EQ(dialer.GetState(), ModemDialer::kTimedOut);
    EXPECT_EQ(host.response, "");
    EXPECT_TRUE(host.timerRunning);

    // ...the next shows it and stops the timer...
    Tick();
    // Showing the time-out is a step of its own, one tick after the state is set, and the
    // countdown stays at 0 instead of going negative.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"kill 1", "progress off"}));
    EXPECT_EQ(host.response, "Call Timed Out");
    EXPECT_EQ(host.countdown, "0");
    EXPECT_FALSE(host.timerRunning);

    // ...and nothing runs after it.
    host.calls.clear();
    Tick();
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ModemDialerTest, CountdownRunsOutWhileTheCallIsPending)
{
    DriveToWaitingForCall();
    // Starts at 2 because reaching this state already used one tick; the remaining 59 bring 118
    // down to 0.
    for (int tick = 2; tick <= 60; ++tick)
        Tick();
    EXPECT_EQ(dialer.GetState(), ModemDialer::kTimedOut);
    Tick();
    EXPECT_EQ(host.response, "Call Timed Out");
    EXPECT_FALSE(host.timerRunning);
}

TEST_F(ModemDialerTest, ConnectWhileWaitingForOkDoesNotEnd)
{
    dialer.Start();
    dialer.OnModemLine("CONNECT 9600\r");
    EXPECT_EQ(host.response, "CONNECT 9600");
    // Several ticks, because the end would come on a tick and not with the line itself. None of
    // them ends the dialog or dials.
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(host.endedOk, 0);
    EXPECT_EQ(host.sent.size(), 1u);  // no dial either
    EXPECT_EQ(dialer.GetState(), ModemDialer::kWaitingForOk);
}

TEST_F(ModemDialerTest, BlankLineChangesNothing)
{
    DriveToWaitingForCall();
    // A full copy of the host, so that each display text can be compared with its value from
    // before the line.
    const RecordingHost before = host;
    dialer.OnModemLine("        \r");
    EXPECT_EQ(host.calls, before.calls);
    EXPECT_EQ(host.response, before.response);
    EXPECT_EQ(host.phoneNumber, before.phoneNumber);
    EXPECT_EQ(host.callStatus, before.callStatus);
    EXPECT_EQ(dialer.GetState(), ModemDialer::kWaitingForCall);
    EXPECT_EQ(dialer.GetCountdown(), 118);
}

TEST_F(ModemDialerTest, FailedCallsAreReportedAndTheDiallingGoesOn)
{
    // Each failure opens a box, and the next step runs all the same. The expected log also fixes
    // the captions: the failed modem mode is reported as [app] while opening, but as [Modem Error]
    // while dialling.
    host.setModemModeResult = 2;
    host.sendResult = 1;
    dialer.Start();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"timer 1 2000", "modem mode", "box CxSetModemMode Failed [app]",
                                                    "send ATZ\r\n", "box CxSendModemString Failed [Modem Error]"}));
    EXPECT_EQ(dialer.GetState(), ModemDialer::kWaitingForOk);

    host.calls.clear();
    host.startupResult = 2;
    dialer.OnModemLine("OK\r");
    Tick();
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"startup", "box CxStartupComms Failed [Modem Error]", "modem mode",
                                        "box CxSetModemMode Failed [Modem Error]", "send ATDT5551234\r\n",
                                        "box CxSendModemString Failed [Modem Error]"}));
    EXPECT_EQ(dialer.GetState(), ModemDialer::kWaitingForCall);
}

TEST_F(ModemDialerTest, TickDuringAMessageBoxOnlyCountsDown)
{
    host.sendResult = 1;
    // Starts at -1, so the later check also proves that the callback ran; the value 1 is the send
    // that had just failed.
    int sentDuringBox = -1;
    host.duringFailure = [&] {
        // The box's nested loop delivers a tick: no second step starts.
        dialer.OnTimer();
        sentDuringBox = static_cast<int>(host.sent.size());
    };
    dialer.Start();
    EXPECT_EQ(sentDuringBox, 1);
    EXPECT_EQ(host.sent.size(), 1u);
    // The tick inside the box took its 2 seconds, 120 - 2 = 118, so waiting in a box does not
    // lengthen the time-out.
    EXPECT_EQ(host.countdown, "118");
    EXPECT_EQ(dialer.GetState(), ModemDialer::kWaitingForOk);
    EXPECT_FALSE(dialer.IsBusy());
}

TEST(ModemDialerCommand, DialCommandCarriesTheNumberAsGiven)
{
    RecordingHost host;
    // DialCommand works before Start. Commas and spaces are passed on as they are, and an empty
    // number still gives a complete command line.
    EXPECT_EQ(ModemDialer(host, "", "0,,012 345").DialCommand(), "ATDT0,,012 345\r\n");
    EXPECT_EQ(ModemDialer(host, "", "").DialCommand(), "ATDT\r\n");

    // An empty initialisation string still sends its CR LF.
    ModemDialer dialer(host, "", "1");
    dialer.Start();
    EXPECT_EQ(host.sent, std::vector<std::string>{"\r\n"});
}

}  // namespace
