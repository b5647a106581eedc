// The communications view's replies and time-outs: its own requests (state,
// run and stop, erase, clock, switching passwords on) and those of the
// data-listing transfer, which the view hands on to the open dialog.

#include "LaunchView.h"

#include "DataListingTransfer.h"
#include "LoggerSession.h"
#include "LoggerReply.h"
#include "LoggerState.h"
#include "ReplyErrors.h"
#include "RunReply.h"
#include "SessionList.h"

#include "AppFolders.h"
#include "FileFunctions.h"
#include "StatusBar.h"

#include "Comweave.h"
#include "plat/Window.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/MessageBox.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <strings.h>

using plat::ui::Buttons;
using plat::ui::Icon;

namespace {

// Compared with the code ReadReplyError has taken from the payload, which is in host order.
constexpr std::uint16_t kErrorClockWhileRunning = 0x020A;
// An 8.3 name at its longest: 8 + 1 + 3 = 12 characters, without the terminating zero.
constexpr std::size_t kLoggerFileNameLength = 12;

// The view serves as parent of the box. Callers set the state that later replies depend on before
// they call this wherever the order matters.
void Warn(QWidget* view, const QString& text, const QString& title, Icon icon = Icon::Warning)
{
    plat::ui::messageBox(text, title, Buttons::Ok, icon, view);
}

}  // namespace

// Sends each reply to the step waiting for it. A reply without data is dropped before anything is
// read from it. The dialog pointer is null when no data-listing dialog is open, so the cases test
// it before use.
void CLaunchView::OnLoggerReply(const CReplyMessage& reply)
{
    if (!reply.m_pData)
        return;
    const bool error = reply.IsErrorReply();
    // Read once for all the cases. For a reply that is no error, the code stays 0 and the text
    // empty, so the cases look at it only under error.
    const ReplyError failure = error ? ReadReplyError(reply, true) : ReplyError{};
    IDataListingTransfer* dialog = m_pDataListingDialog;

    // Only the low 12 bits select the case: codes 0x1021 and 0x0021 would both be handled as
    // 0x021.
    switch (reply.m_MessageCode & 0x0FFF) {
    case TSM_STATEGET:
        if (error) {
            ShowRequestError(this, failure.code, failure.text);
            // A current-data download waits for this state before it goes on, so an error must end
            // that wait. Without such a download the call does nothing.
            EndCurrentDataStep();
        } else {
            OnStateReply(reply);
        }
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
            // Cleared on error, on success and on a time-out, so that a later TSM_CFSET reply is
            // not taken for the answer to this request.
            m_PasswordEnablePending = false;
            Warn(this,
                 QStringLiteral("A problem (Error code %1) was encountered while enabling passwords\n\nError Text: '%2'")
                     .arg(failure.code)
                     .arg(failure.text),
                 QStringLiteral("Enable Passwords"));
        } else if (m_PasswordEnablePending) {
            // A successful reply with no password request pending changes nothing. For a pending
            // one, the session is updated first; the disconnect is posted, not called, so it runs
            // after this handler has returned.
            m_PasswordEnablePending = false;
            CLoggerSession* session = Session();
            session->SetPasswordsEnabled(true);
            session->SetLoggedIn(false);
            // The user must connect and log in again.
            plat::postMessage(handle(), WM_LOGGER_DISCONNECT, 0, 0);
        }
        break;
    case TSM_LISTSESSIONS:
        if (error) {
            ShowRequestError(this, failure.code, failure.text);
            EndTransfer();
        } else {
            OnSessionListReply(reply);
        }
        break;
    case TSM_LISTSEQUENTIAL:
        if (error) {
            ShowRequestError(this, failure.code, failure.text);
            // The rows listed so far stay, and the dialog gets its controls back.
            if (dialog && dialog->IsCurrentDataDownload())
                EndCurrentDataStep();
            else if (dialog)
                EndFileListing();
        } else if (dialog) {
            // Two listings share this message: the files of the current-data download and those of
            // the sessions. The dialog's flag tells which one is running. A return of 0 means the
            // listing is complete; any other value leaves the transfer open for the next reply.
            if (dialog->IsCurrentDataDownload()) {
                if (dialog->OnCurrentFilesReply(reply) == 0) {
                    EndTransfer();
                    dialog->SetCurrentDataDownload(false);
                }
            } else if (dialog->OnListFilesReply(reply, false) == 0) {
                EndFileListing();
            }
        }
        break;
    case TSM_LISTSPECIALICON:
        if (error) {
            ShowRequestError(this, failure.code, failure.text);
            if (dialog)
                EndFileListing();
        } else if (dialog && dialog->OnListFilesReply(reply, true) == 0) {
            // The true marks the reply as one to TSM_LISTSPECIALICON; the sequential listing
            // passes false to the same method.
            EndFileListing();
        }
        break;
    case TSM_LOGCURRENTDATA:
        // A reply counts only while a current-data download is running; a return of 0 ends it.
        if (dialog && dialog->IsCurrentDataDownload() && dialog->OnLogCurrentDataReply(reply) == 0) {
            dialog->SetCurrentDataDownload(false);
            EndTransfer();
        }
        break;
    case TSM_FILEGET:
        if (error)
            OnFileErrorReply(failure.code, failure.text);
        else
            OnFileReply(reply);
        break;
    case TSM_ERASEALL:
    case TSM_ERASESESSION:
    case TSM_ERASEFILE:
        if (error)
            Warn(this, QStringLiteral("Error while attempting to clear memory."),
                 QStringLiteral("Unable to clear memory"));
        if (dialog) {
            // The erase is over whether it worked or not, so the pending mark goes in both cases;
            // only an error also ends the dialog's download.
            dialog->SetErasePending(false);
            if (error)
                dialog->EndDownload(true);
        }
        break;
    default: break;
    }
}

// One state reply can serve three users: the run-state display, the enable sequence waiting in
// kEnableCheckState, and a current-data download waiting for the logger's time. The display is
// updated first, and the other two act only if they are waiting.
void CLaunchView::OnStateReply(const CReplyMessage& reply)
{
    const std::optional<LoggerState> record =
        LoggerState::FromPayload(ReplyPayload(reply));
    // A payload that gives no state record changes neither the run state nor the buttons; it only
    // ends a waiting current-data step.
    if (!record) {
        EndCurrentDataStep();
        return;
    }
    const LoggerState& state = *record;
    CLoggerSession* session = Session();
    const bool enabled = state.IsEnabled();
    m_RunState = enabled ? kRunStateEnabled : kRunStateStopped;
    session->SetLoggerEnabled(enabled);
    UpdateRunButtons();

    if (m_EnableStep == kEnableCheckState) {
        if (enabled) {
            SetStatus(QStringLiteral("Logger Enabled"), 0);
            Warn(this, QStringLiteral("Logger is already enabled"), QStringLiteral("Enable Logger"));
            m_RunRequest = 0;
            // The step is set without running RunEnableSequence, whose kEnableFailed case would
            // replace the status "Logger Enabled" with "Logger Not Enabled".
            m_EnableStep = kEnableFailed;
        } else {
            // A stopped logger moves the sequence on: RunEnableSequence passes through the net
            // step and sends the run request.
            m_EnableStep = kEnablePrepareNet;
            RunEnableSequence();
        }
    }

    IDataListingTransfer* dialog = m_pDataListingDialog;
    // A time of -1 means none has been taken for this download, so the flush is requested once and
    // later state replies skip this block.
    if (dialog && dialog->GetLoggerTime() == -1 && dialog->IsCurrentDataDownload()) {
        // The logger closes the file it is writing, so that all of it can be read.
        if (CxLogCurrentData(handle()) != TS_COMM_OK) {
            Warn(this, QStringLiteral("Unable to flush buffer"), QStringLiteral("Data Download"));
            EndCurrentDataStep();
        } else {
            // The mask clears the top bit, so the stored time can never equal the -1 marker: a
            // clock of 0xFFFFFFFF is kept as 0x7FFFFFFF.
            dialog->SetLoggerTime(state.Clock() & 0x7FFFFFFFu);
        }
    }
}

void CLaunchView::EndCurrentDataStep()
{
    // A failed step of the current-data download ends its wait at once, as
    // the end of its file list does; the dialog sees that the list never came.
    IDataListingTransfer* dialog = m_pDataListingDialog;
    if (!dialog || !dialog->IsCurrentDataDownload())
        return;
    EndTransfer();
    // EndTransfer can open a message box, so the dialog is touched again only if the member still
    // holds the same pointer.
    if (m_pDataListingDialog == dialog)
        dialog->SetCurrentDataDownload(false);
}

// The reply does not say whether a start or a stop was asked for, as this handler reads it:
// m_EnableStep and m_RunRequest decide. Answers other than AskAgain and Done are ignored and leave
// both as they are.
void CLaunchView::OnRunReply(const CReplyMessage& reply)
{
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
    // Checked before the stop request: a run of the enable sequence finishes in its kEnableDone
    // step, which also updates the session and the buttons.
    if (m_EnableStep == kEnableRun) {
        m_RunState = kRunStateEnabled;
        m_EnableStep = kEnableDone;
        RunEnableSequence();
        return;
    }
    // Stays empty unless a stop was requested; the status text is then simply cleared.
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

void CLaunchView::SendRunRequest()
{
    // The logger asked to hear the request again: a stop is repeated as a
    // stop, a run of the enable sequence as that step.
    if (m_RunRequest == 2) {
        // The 0 asks for a stop; the enable sequence passes 1 for a run. With neither request
        // open, nothing is sent.
        if (CxRun(handle(), 0) != TS_COMM_OK)
            Warn(this, QStringLiteral("Unable to stop Logger"), QStringLiteral("Communication Error"));
    } else if (m_EnableStep == kEnableRun) {
        RunEnableSequence();
    }
}

// Performs the step held in m_EnableStep. kEnableCheckState and kEnableRun send a request and
// return; OnStateReply and OnRunReply advance the step and call this again. kEnableDone and
// kEnableFailed only show the result and end the sequence.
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
        m_EnableStep = kEnableRun;
        // This step sends nothing, so no reply would move it on; it goes straight to kEnableRun.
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
    // Once the request is sent, the reply or a time-out decides what follows. Below, the request
    // could not be sent.
    if (result == TS_COMM_OK)
        return;
    SetStatus(QStringLiteral("Logger Not Enabled"), 0);
    ShowStatusProgress(0);
    // Set before the box opens, so a reply handled while it is up finds no step of the sequence
    // waiting.
    m_EnableStep = kEnableFailed;
    Warn(this,
         result == TS_COMM_UNINITIALIZED ? QStringLiteral("Please connect to the logger first")
                                         : QStringLiteral("Unknown Problem Encountered"),
         QStringLiteral("Problem Enabling Logger"));
}

// Collects the list in two stages: first the sessions, then, in mode kDataFileLists, the files of
// each. A nonzero value from the dialog means more replies are due, and the method returns without
// ending the transfer.
void CLaunchView::OnSessionListReply(const CReplyMessage& reply)
{
    IDataListingTransfer* dialog = m_pDataListingDialog;
    if (!dialog) {
        EndTransfer();
        return;
    }
    int more = dialog->OnListSessionsReply(reply);
    if (more != 0)
        return;
    // No session listed: the dialog has said so, and the listing ends here.
    const bool listed = dialog->GetNextSessionIndex() >= 0;
    if (listed && m_DataDialogMode == kDataSessionList) {
        // The mode changes before the first file request, so a later reply to the session list
        // does not start the files again at session 0.
        m_DataDialogMode = kDataFileLists;
        dialog->SetNextSessionIndex(0);
        // Returns 0 when no file reply is to be awaited; the listing then ends below at once.
        more = dialog->RequestSessionFiles(0);
    }
    if (more != 0)
        return;
    if (listed)
        EndFileListing();
    else
        EndTransfer();
}

// Hands a block of file data to the receiver chosen by RequestLoggerFile through m_DataDialogMode.
// A reply under 4 bytes, or one with no dialog open, ends the transfer as failed.
void CLaunchView::OnFileReply(const CReplyMessage& reply)
{
    IDataListingTransfer* dialog = m_pDataListingDialog;
    if (reply.m_DataSize < 4 || !dialog) {
        EndTransfer(false);
        return;
    }
    switch (m_DataDialogMode) {
    case kDataFilteredFile:
        if (IFilteredDownload* filtered = dialog->GetFilteredDownload())
            filtered->OnFileGetReply(reply);
        break;
    case kDataSelectedFile:
        if (dialog->OnFileGetReply(reply) == 0) {
            // Ended before EndTransfer, which opens a message box in this mode.
            if (IFilteredDownload* filtered = dialog->GetFilteredDownload())
                filtered->EndWithOk();
            EndTransfer();
        }
        break;
    default: EndTransfer(); break;
    }
}

void CLaunchView::OnFileErrorReply(std::uint16_t code, const QString& text)
{
    IDataListingTransfer* dialog = m_pDataListingDialog;
    if (dialog && dialog->IsRotarySession()) {
        // The logger refuses to read past the end of a rotary session: what
        // came is the whole session.
        dialog->DiscardPartialFile();
        // Runs after the partial file is discarded, so that the translation does not meet it.
        dialog->TranslateSession();
        if (IFilteredDownload* filtered = dialog->GetFilteredDownload())
            filtered->EndWithOk();
        EndTransfer();
        return;
    }
    // The code is shown as four hexadecimal digits: 0x020A appears as "Error (020A)".
    Warn(this, QString::asprintf("Error (%04X) while getting file.\n\n", unsigned{code}) + text,
         QStringLiteral("Error transferring file"));
    EndTransfer(false);
}

// Cleans up after a request that got no answer. Each case undoes what its request left pending;
// the lines after the switch run for every code, including TSM_DISCO, which shows no box.
void CLaunchView::OnLoggerTimeout(std::uint16_t code)
{
    IDataListingTransfer* dialog = m_pDataListingDialog;
    if (dialog)
        dialog->SetStatus(0, "Data DL Timeout");
    switch (code) {
    case TSM_RUN: SetStatus(QStringLiteral("Timeout: Logger not enabled"), 0); break;
    case TSM_CFSET:
        m_PasswordEnablePending = false;
        Warn(this, QStringLiteral("A timeout was encountered while enabling passwords"),
             QStringLiteral("Enable Passwords"));
        break;
    case TSM_DISCO: break;
    case TSM_LISTSESSIONS:
    case TSM_LISTFILES:
    case TSM_LISTSEQUENTIAL:
    case TSM_LISTSPECIALICON:
    case TSM_FILEGET:
        Warn(this, QStringLiteral("Unable to complete data download"), QStringLiteral("Communication error"),
             Icon::Error);
        if (dialog)
            dialog->EndDownload(true);
        break;
    case TSM_ERASEALL:
    case TSM_ERASESESSION:
    case TSM_ERASEFILE:
        Warn(this, QStringLiteral("Unable to complete requested command"), QStringLiteral("Communication error"),
             Icon::Error);
        if (dialog) {
            dialog->SetErasePending(false);
            dialog->EndDownload(true);
        }
        break;
    default:
        SetStatus(QStringLiteral("Timeout"), 0);
        Warn(this, QStringLiteral("*** Timeout ***\n\nMessageType : %1").arg(code), QStringLiteral("Communication Timeout"),
             Icon::Error);
        break;
    }
    m_WebTransferBusy = 0;
    ShowStatusProgress(0);
    // After a time-out the logger may be running or stopped; a later reply, such as one to
    // TSM_STATEGET, sets the state again.
    m_RunState = kRunStateUnknown;
}

// Opens the local file, then asks the logger for its content. It returns true only if the request
// was sent; the data arrives later through OnFileReply.
bool CLaunchView::RequestLoggerFile(bool singleFile, const char* session, const char* fileName)
{
    IDataListingTransfer* dialog = m_pDataListingDialog;
    if (!dialog)
        return false;
    // Set before the request goes out, because OnFileReply uses it to choose between the dialog
    // and its filtered download.
    m_DataDialogMode = singleFile ? kDataSelectedFile : kDataFilteredFile;

    // Names from the logger become local names only when they keep the
    // logger's own rule (session codes of [0-9A-Za-z], 8.3 file names,
    // "HEADER", "ENDTIME..."), as everywhere else in the download; others
    // are refused. The request carries the logger's own names.
    std::string loggerName = std::string(fileName).substr(0, kLoggerFileNameLength);
    const std::string sessionName = SafeSessionFolderName(std::string(session).substr(0, 8));
    std::string name = SafeSessionFileName(loggerName);
    std::string temp;
    if (sessionName.empty() || name.empty() || !GetTempFolder(temp)) {
        dialog->CloseOutputFile({}, true);
        return false;
    }
    const std::string folder = temp + "BKW/" + sessionName;
    std::error_code ignored;
    // The error is not examined here: whether the file can be written shows in the code
    // OpenOutputFile returns.
    std::filesystem::create_directories(folder, ignored);
    std::string path = folder + "/" + name;
    int failure = dialog->OpenOutputFile(path);
    // Only the first six letters count, in any case, so "header.dat" matches too. Failures other
    // than these four codes end the request.
    if (failure != 0 && strncasecmp(name.c_str(), "HEADER", 6) == 0 &&
        (failure == EBUSY || failure == ETXTBSY || failure == EEXIST || failure == EACCES)) {
        // The HEADER is held by another program: move on to the session's next file.
        dialog->CloseOutputFile(path, false);
        dialog->StepRotaryFile();
        loggerName = dialog->GetCurrentSessionFileName(1).substr(0, kLoggerFileNameLength);
        // The next name also comes from the logger, so it passes the same check. A refused name
        // gives EINVAL, which leads to the failure exit below; there is no second retry.
        name = SafeSessionFileName(loggerName);
        path = folder + "/" + name;
        failure = name.empty() ? EINVAL : dialog->OpenOutputFile(path);
    }
    if (failure != 0) {
        dialog->CloseOutputFile(path, true);
        return false;
    }
    dialog->SetFileRequested(true);
    // Each buffer is one byte longer than what is copied and starts zeroed, so a name of full
    // length stays terminated: "ABCDEFGHIJ" goes out as "ABCDEFGH". loggerName already holds the
    // next file if the HEADER was skipped.
    char wireSession[9] = {};
    char wireName[kLoggerFileNameLength + 1] = {};
    std::strncpy(wireSession, session, 8);
    std::strncpy(wireName, loggerName.c_str(), kLoggerFileNameLength);
    const bool sent = CxFileGet(handle(), 0, wireSession, wireName) == TS_COMM_OK;
    dialog->SetDownloadActive(sent);
    return sent;
}

// Sessions were listed but none kept a row (a session of only its HEADER
// has nothing to download): the user is told rather than left with an empty
// list.
void CLaunchView::EndFileListing()
{
    if (IDataListingTransfer* dialog = m_pDataListingDialog; dialog && dialog->GetSessionListCount() == 0)
        Warn(this, QStringLiteral("There is no data to download"), QStringLiteral("Data Download"),
             Icon::Information);
    EndTransfer();
}

// Closes whichever transfer is running and shows its outcome in the dialog, or clears the view's
// status when no dialog is open. The completed argument matters only in mode kDataSelectedFile.
void CLaunchView::EndTransfer(bool completed)
{
    if (IDataListingTransfer* dialog = m_pDataListingDialog) {
        if (m_DataDialogMode == kDataSelectedFile && !completed) {
            dialog->SetDownloadActive(false);
            dialog->SetStatus(0, "Download Failed");
        } else if (m_DataDialogMode == kDataSelectedFile) {
            dialog->SetStatus(0, "Download Complete");
            plat::ui::messageBox(QStringLiteral("Selected data file download completed successfully"),
                                 QStringLiteral("Data Download"), Buttons::Ok, Icon::None, this);
        } else {
            dialog->SetDownloadActive(false);
            dialog->SetStatus(0, "Session List Retrieved");
        }
    } else {
        SetStatus(QString(), 0);
    }
    // Reset last, since the branches above read the mode. A file reply that comes afterwards
    // matches neither download mode in OnFileReply.
    m_DataDialogMode = kDataIdle;
}
