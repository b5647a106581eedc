// The communications view's replies and time-outs: its own requests (state,
// run and stop, erase, clock, switching passwords on) and those of the
// data-listing transfer, each of which the view hands on once to the open
// dialog: a reply after the view's own part, a time-out before it.

#include "LaunchView.h"

#include "LoggerSession.h"
#include "LoggerReply.h"
#include "LoggerState.h"
#include "ReplyErrors.h"
#include "RunReply.h"

#include "StatusBar.h"

#include "Comweave.h"
#include "plat/Window.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/MessageBox.h"

using plat::ui::Buttons;
using plat::ui::Icon;

namespace {

constexpr std::uint16_t kErrorClockWhileRunning = 0x020A;

void Warn(QWidget* view, const QString& text, const QString& title, Icon icon = Icon::Warning)
{
    plat::ui::messageBox(text, title, Buttons::Ok, icon, view);
}

}  // namespace

// Gives each reply to the view's own handling first and then to the open transfer dialog. A reply
// without data is dropped before either sees it.
void CLaunchView::OnLoggerReply(const CReplyMessage& reply)
{
    if (!reply.m_pData)
        return;
    const bool error = reply.IsErrorReply();
    // Read once for all the cases below. For a reply that is not an error it stays
    // default-constructed, so its code and text mean something only when error is true.
    const ReplyError failure = error ? ReadReplyError(reply, true) : ReplyError{};

    // Only the low 12 bits name the request: a code of 0x8123 would be handled as 0x123.
    switch (reply.m_MessageCode & 0x0FFF) {
    case TSM_STATEGET:
        if (error)
            ShowRequestError(this, failure.code, failure.text);
        else
            OnStateReply(reply);
        break;
    case TSM_TIMESET:
        if (!error)
            SetStatusText(QStringLiteral("Clock Set"));
        else if (failure.code == kErrorClockWhileRunning)
            Warn(this,
                 QStringLiteral("Unable to set logger clock while it is running.\n\n"
                                "Stop the logger before setting its clock."),
                 QStringLiteral("Unable to set logger clock"));
        else
            Warn(this, QStringLiteral("Unknown error while attempting to set logger clock."),
                 QStringLiteral("Unable to set logger clock"));
        break;
    case TSM_RUN:
        if (error) {
            Warn(this, QStringLiteral("Log Memory Full, Unable to Start Logging Session"),
                 QStringLiteral("Error while processing run request."));
            SetStatus(QStringLiteral("Logger not enabled"), 0);
        } else {
            OnRunReply(reply);
        }
        break;
    case TSM_CFSET:
        if (error) {
            // Cleared before the warning is shown, so that OfferPasswordEnable can make the offer
            // again.
            m_PasswordEnablePending = false;
            Warn(this,
                 QStringLiteral("A problem (Error code %1) was encountered while enabling passwords\n\nError Text: '%2'")
                     .arg(failure.code)
                     .arg(failure.text),
                 QStringLiteral("Enable Passwords"));
        } else if (m_PasswordEnablePending) {
            // A success counts only while this view's own request is pending; any other TSM_CFSET
            // success changes nothing here. Clearing the flag first keeps a repeated reply from
            // causing a second disconnect.
            m_PasswordEnablePending = false;
            CLoggerSession* session = Session();
            session->SetPasswordsEnabled(true);
            session->SetLoggedIn(false);
            // The user must connect and log in again.
            plat::postMessage(handle(), WM_LOGGER_DISCONNECT, 0, 0);
        }
        break;
    case TSM_LISTSESSIONS:
    case TSM_LISTSEQUENTIAL:
    case TSM_LISTSPECIALICON:
    case TSM_FILEGET:
        // An open dialog receives the reply below and deals with it itself; the view steps in only
        // when the dialog is gone.
        if (!m_pTransferDialog)
            OnClosedTransferReply(reply, failure);
        break;
    case TSM_ERASEALL:
    case TSM_ERASESESSION:
    case TSM_ERASEFILE:
        if (error)
            Warn(this, QStringLiteral("Error while attempting to clear memory."),
                 QStringLiteral("Unable to clear memory"));
        break;
    default: break;
    }
    // A copy: the reply may end the dialog, which detaches it.
    if (m_pTransferDialog && m_Transfer.reply)
        std::function<void(const CReplyMessage&)>(m_Transfer.reply)(reply);
}

void CLaunchView::OnClosedTransferReply(const CReplyMessage& reply, const ReplyError& failure)
{
    // The error is still shown; the end of the session list or of a file
    // clears the status.
    const std::uint16_t code = reply.m_MessageCode & 0x0FFF;
    if (reply.IsErrorReply() && code == TSM_FILEGET)
        Warn(this, QString::asprintf("Error (%04X) while getting file.\n\n", unsigned{failure.code}) + failure.text,
             QStringLiteral("Error transferring file"));
    else if (reply.IsErrorReply())
        ShowRequestError(this, failure.code, failure.text);
    // Applies to error replies too, so the status is cleared after the message has been shown.
    if (code == TSM_LISTSESSIONS || code == TSM_FILEGET)
        SetStatus(QString(), 0);
}

// Takes the run state from the logger's answer and, if the enable sequence is waiting for it,
// decides how that goes on. A payload that cannot be read changes nothing, and the sequence stays
// at its step.
void CLaunchView::OnStateReply(const CReplyMessage& reply)
{
    const std::optional<LoggerState> state = LoggerState::FromPayload(ReplyPayload(reply));
    if (!state)
        return;
    CLoggerSession* session = Session();
    const bool enabled = state->IsEnabled();
    m_RunState = enabled ? kRunStateEnabled : kRunStateStopped;
    session->SetLoggerEnabled(enabled);
    UpdateRunButtons();

    // A state reply at any other step only refreshes the state and the buttons.
    if (m_EnableStep == kEnableCheckState) {
        if (enabled) {
            SetStatus(QStringLiteral("Logger Enabled"), 0);
            Warn(this, QStringLiteral("Logger is already enabled"), QStringLiteral("Enable Logger"));
            m_RunRequest = 0;
            // Ends the sequence without calling RunEnableSequence, whose failed step would
            // overwrite the status with "Logger Not Enabled" although the logger is running.
            m_EnableStep = kEnableFailed;
        } else {
            // The logger is stopped, so the sequence goes on at once: the call below passes
            // through the net step and sends the run request in the same pass.
            m_EnableStep = kEnablePrepareNet;
            RunEnableSequence();
        }
    }
}

void CLaunchView::OnRunReply(const CReplyMessage& reply)
{
    // The payload's byte order depends on this setting. It starts as 0, so the reply is read as
    // big-endian only if CxGetEndian reports 1.
    int bigEndian = 0;
    CxGetEndian(&bigEndian);
    const RunAnswer answer = ReadRunReply(ReplyPayload(reply), bigEndian == 1);
    if (answer == RunAnswer::AskAgain) {
        // The logger wants the same request again: a stop stays a stop.
        m_RunRepeatTimer->start(kRunRepeatMs);
        return;
    }
    if (answer != RunAnswer::Done)
        return;
    // The sequence's own run request is settled first. Its done step writes the status, the
    // session flag and the buttons, so the code below is skipped.
    if (m_EnableStep == kEnableRun) {
        m_RunState = kRunStateEnabled;
        m_EnableStep = kEnableDone;
        RunEnableSequence();
        return;
    }
    // Stays empty unless a stop was pending, in which case SetStatus below clears the pane instead
    // of naming a state.
    QString text;
    if (m_RunRequest == 2) {
        text = QStringLiteral("Logger Stopped");
        m_RunState = kRunStateStopped;
        Session()->SetLoggerEnabled(false);
        UpdateRunButtons();
    }
    m_RunRequest = 0;
    SetStatus(text, 0);
    SetStatusProgressRange(10);
}

// Runs when the repeat timer fires. If neither a stop nor the run step is still current by then,
// nothing is sent.
void CLaunchView::SendRunRequest()
{
    // The logger asked to hear the request again: a stop is repeated as a
    // stop, a run of the enable sequence as that step.
    if (m_RunRequest == 2) {
        if (CxRun(handle(), 0) != TS_COMM_OK)
            Warn(this, QStringLiteral("Unable to stop Logger"), QStringLiteral("Communication Error"));
    } else if (m_EnableStep == kEnableRun) {
        RunEnableSequence();
    }
}

// Performs the current step once. The state check and the run step send a request and return, and
// the reply handlers call again with the next step. The net step leads straight into the run step,
// while the done and failed steps only update the display and send nothing.
void CLaunchView::RunEnableSequence()
{
    int result = TS_COMM_OK;
    switch (m_EnableStep) {
    case kEnableCheckState:
        SetStatusProgressPos(1);
        SetStatusText(QStringLiteral("Checking Enable Status..."));
        result = CxStateGet(handle());
        break;
    case kEnablePrepareNet:
        SetStatusProgressPos(1);
        SetStatusText(QStringLiteral("Initializing Net..."));
        // The step is advanced before the nested call; otherwise the call would enter this case
        // again without end.
        m_EnableStep = kEnableRun;
        RunEnableSequence();
        return;
    case kEnableRun:
        SetStatusProgressPos(1);
        SetStatusText(QStringLiteral("Enabling Logger..."));
        result = CxRun(handle(), 1);
        break;
    case kEnableDone:
        SetStatus(QStringLiteral("Logger Enabled"), 0);
        SetStatusProgressRange(10);
        Session()->SetLoggerEnabled(true);
        UpdateRunButtons();
        return;
    case kEnableFailed:
        SetStatus(QStringLiteral("Logger Not Enabled"), 0);
        SetStatusProgressRange(10);
        return;
    default: return;
    }
    // The request is on its way, and the sequence waits for OnStateReply, OnRunReply or a
    // time-out.
    if (result == TS_COMM_OK)
        return;
    SetStatus(QStringLiteral("Logger Not Enabled"), 0);
    ShowStatusProgress(0);
    // The step is set to failed before the message opens, so a late reply cannot carry the
    // sequence on.
    m_EnableStep = kEnableFailed;
    Warn(this,
         result == TS_COMM_UNINITIALIZED ? QStringLiteral("Please connect to the logger first")
                                         : QStringLiteral("Unknown Problem Encountered"),
         QStringLiteral("Problem Enabling Logger"));
}

void CLaunchView::OnLoggerTimeout(std::uint16_t code)
{
    // The open transfer dialog says that the transfer timed out, and takes
    // the time-outs of its own requests.
    const auto transferTimeout = m_Transfer.timeout;
    // A dialog that returns true has dealt with the time-out, and the view's own message is
    // skipped. Without a dialog or a handler, or when it returns false, the view reports it.
    if (!m_pTransferDialog || !transferTimeout || !transferTimeout(code)) {
        switch (code) {
        case TSM_RUN: SetStatus(QStringLiteral("Timeout: Logger not enabled"), 0); break;
        case TSM_CFSET:
            // The request is given up, so passwords can be offered again and a late success reply
            // no longer disconnects the logger.
            m_PasswordEnablePending = false;
            Warn(this, QStringLiteral("A timeout was encountered while enabling passwords"),
                 QStringLiteral("Enable Passwords"));
            break;
        // A disconnect that gets no answer is not reported, since the link is being taken down
        // anyway.
        case TSM_DISCO: break;
        case TSM_LISTSESSIONS:
        case TSM_LISTFILES:
        case TSM_LISTSEQUENTIAL:
        case TSM_LISTSPECIALICON:
        case TSM_FILEGET:
            Warn(this, QStringLiteral("Unable to complete data download"), QStringLiteral("Communication error"),
                 Icon::Error);
            break;
        case TSM_ERASEALL:
        case TSM_ERASESESSION:
        case TSM_ERASEFILE:
            Warn(this, QStringLiteral("Unable to complete requested command"), QStringLiteral("Communication error"),
                 Icon::Error);
            break;
        default:
            SetStatus(QStringLiteral("Timeout"), 0);
            Warn(this, QStringLiteral("*** Timeout ***\n\nMessageType : %1").arg(code),
                 QStringLiteral("Communication Timeout"), Icon::Error);
            break;
        }
    }
    // Done after every time-out, including one that the dialog took. The run state becomes unknown
    // because an unanswered run or stop leaves open what the logger did.
    m_WebTransferBusy = 0;
    ShowStatusProgress(0);
    m_RunState = kRunStateUnknown;
}
