/*
 * Sorts the lines a modem sends and runs the dialling sequence as a state machine on top of that.
 * OnModemLine shows a line's text and at most changes m_State and m_Busy; Step, run from Start and
 * from OnTimer, does the work for the current state through the host. m_Busy keeps a tick that
 * arrives inside a running step from starting another. Start has to come first, since its step
 * starts the timer that drives the rest.
 */
#include "ModemResponse.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

struct Answer {
    std::string_view text;
    ModemLineKind kind;
};

// "OK" goes first, so "CONNECT" and the failures are only looked for in a
// line without it.
constexpr Answer kAnswers[] = {
    {"OK", ModemLineKind::Ok},
    {"CONNECT", ModemLineKind::Connect},
    {"AT", ModemLineKind::CommandEcho},
    {"BUSY", ModemLineKind::Busy},
    {"NO CARRIER", ModemLineKind::NoCarrier},
    {"NO ANSWER", ModemLineKind::NoAnswer},
    {"ERROR", ModemLineKind::Error},
};

}  // namespace

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view StripLeadingBlanks(std::string_view line)
{
    const std::size_t start = line.find_first_not_of(kBlanks);
    return start == std::string_view::npos ? std::string_view{} : line.substr(start);
}

ModemLineKind ClassifyModemLine(std::string_view line)
{
    const std::string_view text = StripLeadingBlanks(line);
    if (text.empty())
        return ModemLineKind::Empty;
    // The first table entry found anywhere in the line wins: "ATDT123" is an echo through its
    // "AT", and "CONNECT 9600" is a connect whatever the speed.
    for (const Answer& a : kAnswers)
        if (text.find(a.text) != std::string_view::npos)
            return a.kind;
    return ModemLineKind::Unknown;
}

std::string ModemLineText(std::string_view line)
{
    std::string_view text = StripLeadingBlanks(line);
    // For a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an
    // empty text.
    text = text.substr(0, text.find_last_not_of(kBlanks) + 1);
    return std::string(text);
}

ModemDialer::ModemDialer(ModemDialerHost& host, std::string initString, std::string phoneNumber)
    : m_Host(host), m_InitString(std::move(initString)), m_PhoneNumber(std::move(phoneNumber))
{
}

std::string ModemDialer::DialCommand() const
{
    return "ATDT" + m_PhoneNumber + "\r\n";
}

// State and countdown are not reset, so the sequence begins at kStart only in a newly built
// dialer.
void ModemDialer::Start()
{
    m_Host.ShowCountdown(std::to_string(kCountdownSeconds));
    m_Host.ShowPhoneNumber({});
    m_Host.ShowCallStatus({});
    m_Host.ShowModemResponse({});
    m_Busy = false;
    Step();
}

void ModemDialer::Step()
{
    m_Host.ShowCountdown(std::to_string(m_Countdown));
    if (m_Busy)
        return;
    switch (m_State) {
    case kStart:
        m_Busy = true;
        // Started before the calls that may show a message box, so the countdown goes on while a
        // box is open.
        m_Host.StartTimer(kTimerId, kTimerPeriodMs);
        // A failure is shown but does not end the sequence; if no answer follows, the countdown
        // does.
        if (m_Host.SetModemMode() != 0)
            m_Host.ShowFailure(kSetModemModeFailedText, ModemDialerHost::FailureBox::Application);
        if (m_Host.SendModemString(m_InitString + "\r\n") != 0)
            m_Host.ShowFailure(kSendModemStringFailedText, ModemDialerHost::FailureBox::ModemError);
        m_State = kWaitingForOk;
        m_Busy = false;
        break;
    case kModemReady: {
        m_Busy = true;
        m_Host.ShowCallStatus(kDialingText);
        if (m_Host.StartupComms() != 0)
            m_Host.ShowFailure(kStartupCommsFailedText, ModemDialerHost::FailureBox::ModemError);
        if (m_Host.SetModemMode() != 0)
            m_Host.ShowFailure(kSetModemModeFailedText, ModemDialerHost::FailureBox::ModemError);
        const std::string dial = DialCommand();
        m_Host.ShowPhoneNumber(dial);
        if (m_Host.SendModemString(dial) != 0)
            m_Host.ShowFailure(kSendModemStringFailedText, ModemDialerHost::FailureBox::ModemError);
        m_State = kWaitingForCall;
        m_Busy = false;
        break;
    }
    case kConnected:
        m_Host.EndDialogOk();
        break;
    case kTimedOut:
        m_Host.KillTimer(kTimerId);
        m_Host.ShowModemResponse(kTimedOutText);
        m_Host.StopStatusProgress();
        break;
    case kCallFailed:
        m_Host.SetStatusText(kConnectionErrorText);
        m_Host.StopStatusProgress();
        m_Host.KillTimer(kTimerId);
        break;
    case kWaitingForOk:
    case kWaitingForCall:
        break;
    }
}

void ModemDialer::OnTimer()
{
    // Never below 0: the tick after the one that ran the countdown out shows
    // 0 seconds left, not -2.
    m_Countdown = std::max(m_Countdown - kSecondsPerTick, 0);
    // The step runs before the time-out is set, so the last tick still acts on the state it found.
    // From 120, tick 60 reaches 0 and sets kTimedOut; tick 61 shows the text and stops the timer.
    Step();
    if (m_Countdown < 1) {
        m_Countdown = 0;
        m_State = kTimedOut;
    }
}

void ModemDialer::OnModemLine(std::string_view line)
{
    const ModemLineKind kind = ClassifyModemLine(line);
    switch (kind) {
    case ModemLineKind::Ok:
        m_Host.ShowModemResponse(ModemLineText(line));
        m_State = kModemReady;
        break;
    case ModemLineKind::Connect:
        m_Host.ShowModemResponse(ModemLineText(line));
        // Counts only while a call is awaited, so a "CONNECT" in another state does not end the
        // dialog.
        if (m_State == kWaitingForCall)
            m_State = kConnected;
        m_Busy = false;
        break;
    case ModemLineKind::CommandEcho:
        m_Host.ShowModemResponse(ModemLineText(line));
        break;
    case ModemLineKind::Busy:
    case ModemLineKind::NoCarrier:
    case ModemLineKind::NoAnswer:
    case ModemLineKind::Error:
        m_Host.ShowModemResponse(ModemLineText(line));
        m_State = kCallFailed;
        m_Busy = false;
        break;
    case ModemLineKind::Unknown:
        m_Host.ShowModemResponse(kUnknownResponseText);
        m_Busy = false;
        break;
    case ModemLineKind::Empty:
        m_Busy = false;
        break;
    }
}
