/*
 * Sends a program net to the logger as a chain of steps: ask the user, check and compile, stop the
 * logger, erase its data, send the net image, send the web data, initialise the net. WM_NEXT_STEP
 * runs the step that m_step stands at; a step sends a request, and the handler of its reply posts
 * the message that continues the chain. The two data steps loop between sending a block and
 * receiving its reply. Failures lead to EndWithError, which parks m_step at kStepError, and done()
 * releases the timer, the file and the raised retry time.
 */
#include "NetUploadDialog.h"

#include "NetDoc.h"
#include "WebUploader.h"

#include "AppFolders.h"
#include "DialogHelpers.h"
#include "LinkRetryTime.h"
#include "LoggerReply.h"
#include "LoggerSession.h"
#include "ReplyErrors.h"
#include "RunReply.h"
#include "StatusBar.h"
#include "TransferBlock.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <vector>

namespace {

using plat::ui::Buttons;
using plat::ui::Icon;

const QString kNetUploadDialogTitle = QStringLiteral("Net Upload");
// The dialog has this one timer, so only one delayed action can be pending at a time.
constexpr std::uintptr_t kWaitTimer = 1;
constexpr int kOneSecond = 1000;

// Reply codes of the requests the upload sends.
constexpr std::uint16_t kRunReply = 8;
constexpr std::uint16_t kEraseReply = 102;
constexpr std::uint16_t kNetUploadDialogNetBlockReply = 33;
constexpr std::uint16_t kNetInitReply = 35;
constexpr std::uint16_t kVfsOpenReply = 4075;
constexpr std::uint16_t kVfsBlockReply = 4076;
constexpr std::uint16_t kVfsVerifyReply = 4077;

// The run and net-initialise replies' answer, in the link's byte order.
RunAnswer ReadAnswer(const CReplyMessage& reply)
{
    // The byte order is asked of the link for each reply; the value 1 means big-endian.
    int bigEndian = 0;
    CxGetEndian(&bigEndian);
    return ReadRunReply(ReplyPayload(reply), bigEndian == 1);
}

}  // namespace

CNetUploadDialog::CNetUploadDialog(CNetDoc* net, CLoggerSession& session, QWidget* parent)
    : CNetTransferDialog(kNetUploadDialogTitle, kDialogHelpContextBase + IDD, parent), m_pNet(net), m_Session(session)
{
    // Once the dialog runs: its question stands in front of it.
    InitWhenRunning();
    m_DetailsEdit = plat::ui::withControlId(new QPlainTextEdit(this), IDC_DETAILS);
    m_DetailsEdit->setReadOnly(true);
    m_DetailsEdit->setMinimumHeight(140);
    // Shown only with the messages of a failed check.
    m_DetailsEdit->hide();
    AddBelowProgress(m_DetailsEdit);
}

// Covers a dialog destroyed without passing through done(). After done() the call does nothing,
// because the raised flag is already cleared.
CNetUploadDialog::~CNetUploadDialog()
{
    RestoreRetryTime();
}

// Every way of closing comes through here, at whatever step the upload stands. The cleanup
// therefore has to work with the file never opened, the retry time never raised and no uploader
// made.
void CNetUploadDialog::done(int result)
{
    // Replies and steps that come after this are dropped.
    CommsWindow().killTimer(kWaitTimer);
    RestoreRetryTime();
    m_webUploader.reset();
    CloseNetFile();
    StopAnimation();
    CCommsDialog::done(result);
}

// Nothing is sent to the logger before both questions are answered. The first appears only if the
// net has web icons whose pages are missing, and its default answer is Cancel. Refusing either one
// closes the dialog without posting the first step.
void CNetUploadDialog::OnInitDialog()
{
    StartBusy(kAnimationResource, QStringLiteral("Initializing Upload Sequence - Please Wait..."));
    // The logger keeps the pages it is sent and no others: a page that
    // cannot go is one the logger holds no more.
    if (const std::string kept = m_pNet ? m_pNet->PagesKeptNamedOnly() : std::string();
        !kept.empty() &&
        plat::ui::messageBox(QStringLiteral("The pages of these web icons were not found when the net was opened, "
                                            "and the logger will keep no page for them:") +
                                 QString::fromStdString(kept) +
                                 QStringLiteral("\n\nDo you want to upload the net without them?"),
                             QStringLiteral("Upload Program Net"), Buttons::OkCancel, Icon::Warning, this,
                             plat::ui::Answer::Cancel) != plat::ui::Answer::Ok) {
        reject();
        return;
    }
    if (plat::ui::messageBox(QStringLiteral("Uploading a new Program Net will delete any\ndata currently stored in "
                                            "logger memory.\n\nDo you want to continue uploading file?"),
                             QStringLiteral("Upload Program Net"), Buttons::YesNo, Icon::Question,
                             this) != plat::ui::Answer::Yes) {
        reject();
        return;
    }
    Post(WM_NEXT_STEP);
}

void CNetUploadDialog::OnWindowMessage(plat::Message& m)
{
    if (IsEnded())
        return;
    switch (m.message) {
    case WM_NEXT_STEP: OnNextStep(); break;
    case WM_SEND_NET_BLOCK: OnSendNetBlock(); break;
    case WM_SEND_WEB_BLOCK: OnSendWebBlock(); break;
    case plat::WM_TIMER:
        if (m.wParam == kWaitTimer) {
            // Killing the timer first makes it fire once only.
            CommsWindow().killTimer(kWaitTimer);
            // The action is moved out and the member emptied before it runs, so the action may
            // itself call After without its new entry being lost.
            if (auto then = std::exchange(m_AfterWait, {}))
                then();
        }
        break;
    default: break;
    }
}

// Where a step can fail at once, m_step moves on either before the work or only on success.
// EndWithError sets kStepError, and advancing afterwards would overwrite it and revive the chain.
void CNetUploadDialog::OnNextStep()
{
    switch (m_step) {
    case 0:
        m_step = 1;
        // Must exist before CheckNet, which hands it to the compile; the web step later sends from
        // the same object. It is given the retry time as it stands before RaiseRetryTime.
        m_webUploader = std::make_unique<CWebUploader>(m_Session.GetRetryTime());
        CheckNet();
        break;
    case 1:
        ShowStatus(QStringLiteral("Stopping Logger"));
        if (CxRun(GetCommsWindow(), 0) != TS_COMM_OK) {
            ShowStatus(QStringLiteral("Problem sending request to stop logger\n\nUnable to continue"));
            EndWithError();
        } else {
            // Nothing is posted here: the chain waits for the run reply, which posts the next step
            // once the logger reports that it has stopped.
            m_step = 2;
        }
        break;
    case 2:
        ShowStatus(QStringLiteral("Erasing Previous Session Data"));
        if (CxEraseAll(GetCommsWindow()) != TS_COMM_OK) {
            ShowStatus(QStringLiteral("Problem sending request to erase logger data\n\nUnable to continue"));
            EndWithError();
        } else {
            m_step = 3;
        }
        break;
    case 3:
        m_step = 4;
        // This step sends no request and so gets no reply; RaiseRetryTime posts the next step
        // itself.
        RaiseRetryTime();
        break;
    case 4:
        ShowStatus(QStringLiteral("Sending Program Net Data"));
        m_step = 5;
        Post(WM_SEND_NET_BLOCK);
        break;
    case 5:
        ShowStatus(QStringLiteral("Sending Custom Web Data"));
        // Set before the choice below, because both routes come back with WM_NEXT_STEP at step 6:
        // directly when the web data is skipped, otherwise from the verify reply.
        m_step = 6;
        // A VU-Vaze takes no web pages.
        Post(m_Session.GetLoggerType() != 0 ? WM_NEXT_STEP : WM_SEND_WEB_BLOCK);
        break;
    case 6:
        ShowStatus(QStringLiteral("Verifying and Initializing Program Net"));
        m_step = 7;
        if (CxNetInit(GetCommsWindow()) != TS_COMM_OK) {
            ShowStatus(QStringLiteral("Communication Error while Initializing Net\n\nUnable to continue"));
            EndWithError();
        }
        break;
    case 7:
        After(kOneSecond, [this] {
            if (CxNetInit(GetCommsWindow()) != TS_COMM_OK) {
                ShowStatus(QStringLiteral("Communication Error while Initializing Net\n\nUnable to continue"));
                EndWithError();
            }
        });
        break;
    default: break;
    }
}

// Step 1 is posted only if the net compiles. Otherwise the messages go into the details box, one
// per line, and the logger has not been touched.
void CNetUploadDialog::CheckNet()
{
    ShowStatus(QStringLiteral("Checking Program Net - Please Wait..."));
    if (!m_pNet) {
        ShowStatus(QStringLiteral("Internal Error (2) while Checking Program Net\n\nUnable to continue"));
        EndWithError();
        return;
    }
    std::vector<std::string> errors;
    const bool compiled = m_pNet->CheckAndCompileNet(m_webUploader.get(), errors);
    // The check polls the module bus and handles events meanwhile: the
    // user may have closed the dialog.
    if (IsEnded())
        return;
    if (compiled) {
        // Early progress is in percent: 20 here, 30 once the logger has stopped, 40 once its data
        // is erased. Sending the net then starts again from 0 with a range in bytes.
        SetProgress(20);
        Post(WM_NEXT_STEP);
        return;
    }
    m_details.clear();
    // The check's messages are UTF-8, the names in them converted from the logger's text.
    for (const std::string& line : errors)
        m_details += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())) + QStringLiteral("\r\n");
    m_DetailsEdit->setPlainText(m_details);
    m_DetailsEdit->show();
    ShowStatus(QStringLiteral("Errors detected while Checking Program Net\n\nUnable to continue"));
    EndWithError();
}

void CNetUploadDialog::RaiseRetryTime()
{
    // The old value has to be read before the new one is set, since RestoreRetryTime computes from
    // it.
    m_savedRetryTime = m_Session.GetRetryTime();
    CxSetRetryTime(LinkRetryTime(m_savedRetryTime, 1, kRetryTimeRaise));
    m_retryRaised = 1;
    Post(WM_NEXT_STEP);
}

// Called from the verify reply, from done() and from the destructor. The flag lets only the first
// call after a raise act, so the later ones do not set the link again.
void CNetUploadDialog::RestoreRetryTime()
{
    if (!m_retryRaised)
        return;
    m_retryRaised = 0;
    CxSetRetryTime(LinkRetryTime(m_savedRetryTime));
}

// Entered once by a posted message, which opens the file, and then directly from OnNetBlockReply
// for the following blocks. The file stays open between calls, so its read position carries the
// transfer forward.
void CNetUploadDialog::OnSendNetBlock()
{
    if (!m_firstBlockSent) {
        if (!m_pNet) {
            ShowStatus(QStringLiteral("Internal Error (2) While Opening Net File"));
            EndWithError();
            return;
        }
        // Opened positioned at the end, so that tellg gives the length for the progress range; the
        // seek then returns to the first byte.
        m_netFile.open(GetStartFolder() + "/net.bin", std::ios::binary | std::ios::ate);
        if (!m_netFile) {
            ShowStatus(QStringLiteral("Temporary File Could Not Be Opened"));
            EndWithError();
            return;
        }
        m_totalLength = static_cast<std::uint32_t>(m_netFile.tellg());
        m_netFile.seekg(0);
        m_progress = 0;
        SetProgressRange(static_cast<int>(m_totalLength));
        SetProgress(0);
        m_firstBlockSent = true;
    }
    char block[kNetBlockLength];
    m_netFile.read(block, kNetBlockLength);
    // The last read usually comes up short, and gcount then gives what was really read. With 10
    // bytes left, count is 10 and only those are sent.
    const auto count = static_cast<std::uint16_t>(m_netFile.gcount());
    if (m_netFile.bad()) {
        ShowStatus(QStringLiteral("Error Sending Program Net Data"));
        EndWithError();
        return;
    }
    // A short read sets failbit and eofbit, which is the normal end of the image and no error.
    // Real read errors set badbit and were handled above.
    m_netFile.clear(m_netFile.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
    // Recorded before the request goes out: the reply handler adds it to the progress and takes a
    // length below kNetBlockLength as the end of the file.
    m_lastBlockLength = count;
    if (CxNetSet(GetCommsWindow(), m_nextOffset, block, count) != TS_COMM_OK) {
        ShowStatus(QStringLiteral("Error Sending Program Net Data"));
        EndWithError();
    }
}

// The first call starts the web transfer and sets the progress range; each later one sends the
// next piece. The open reply and each block reply post the message that leads back here.
void CNetUploadDialog::OnSendWebBlock()
{
    if (!m_webUploader) {
        ShowStatus(QStringLiteral("Error Sending VFS Data"));
        EndWithError();
        return;
    }
    if (!m_webStarted) {
        m_webStarted = true;
        // The image length is read after this first step, and the progress range is set even if
        // the step failed, before the failure is shown.
        const int sent = m_webUploader->SendStep(0, GetCommsWindow());
        m_totalLength = m_webUploader->GetImageLength();
        m_progress = 0;
        SetProgressRange(static_cast<int>(m_totalLength));
        SetProgress(0);
        if (!sent) {
            ShowStatus(QStringLiteral("Error Sending VFS Data"));
            EndWithError();
        }
        return;
    }
    if (!m_webUploader->SendStep(1, GetCommsWindow())) {
        ShowStatus(QStringLiteral("Error Sending VFS Data"));
        EndWithError();
        return;
    }
    // SendStep does not report how much it sent, so a full block is assumed; OnWebReply caps the
    // sum.
    m_lastBlockLength = kWebBlockLength;
}

// The reply's message code picks the handler. After a failure, late replies are dropped so that
// they cannot restart the chain or replace the error shown.
void CNetUploadDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded() || m_step == kStepError)
        return;
    switch (reply.m_MessageCode) {
    case kRunReply: OnRunReply(reply); break;
    case kEraseReply: OnEraseReply(reply); break;
    case kNetUploadDialogNetBlockReply: OnNetBlockReply(reply); break;
    case kNetInitReply: OnNetInitReply(reply); break;
    case kVfsOpenReply: OnWebReply(reply, "Error During VFS Initialization\n\nUnable to continue"); break;
    case kVfsBlockReply: OnWebReply(reply, "Error During VFS Data Upload\n\nUnable to continue"); break;
    case kVfsVerifyReply: OnWebReply(reply, "Error During VFS Verify\n\nUnable to continue"); break;
    default: break;
    }
}

void CNetUploadDialog::OnRunReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        plat::ui::messageBox(QStringLiteral("Error while processing run request."),
                             QStringLiteral("Unable to process run request"), Buttons::Ok, Icon::Warning, this);
        ShowStatus(QStringLiteral("Error encountered while stopping logger\n\nUnable to continue."));
        EndWithError();
        return;
    }
    // Waits a second after the logger has stopped before going on to the erase. The step is only
    // posted, so the progress reaches 30 before it runs.
    const auto stopped = [this] {
        update();
        After(kOneSecond, [this] {
            Post(WM_NEXT_STEP);
            SetProgress(30);
        });
    };
    switch (ReadAnswer(reply)) {
    case RunAnswer::Done: stopped(); break;
    case RunAnswer::AskAgain:
        // The logger was running and must be told again.
        if (CxRun(GetCommsWindow(), 1) != TS_COMM_OK) {
            ShowStatus(QStringLiteral("Problem sending request to stop logger\n\nUnable to continue"));
            EndWithError();
        }
        break;
    case RunAnswer::Other: break;
    case RunAnswer::Malformed:
        ShowStatus(QStringLiteral("Invalid response while stopping logger\n\nUnable to continue."));
        EndWithError();
        break;
    }
}

void CNetUploadDialog::OnEraseReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        plat::ui::messageBox(QStringLiteral("Error while processing erase request."),
                             QStringLiteral("Unable to process erase request"), Buttons::Ok, Icon::Warning, this);
        ShowStatus(QStringLiteral("Error encountered while erasing logger data\n\nUnable to continue."));
        EndWithError();
        return;
    }
    Post(WM_NEXT_STEP);
    SetProgress(40);
}

// Drives the block loop. An image of two full blocks and 10 bytes goes out as full, full, 10 and
// then an empty block, and the reply to the empty one closes the file and posts the next step.
void CNetUploadDialog::OnNetBlockReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        ShowRequestError(this, error.code, error.text);
        ShowStatus(QStringLiteral("Error During Net Upload\n\nUnable to continue"));
        EndWithError();
        return;
    }
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    const std::optional<std::uint32_t> next = ReadBlockSentReply(payload);
    if (!next)
        return;
    // The next offset is taken from the logger's reply, not counted here.
    m_nextOffset = *next;
    m_progress += m_lastBlockLength;
    SetProgress(static_cast<int>(m_progress));
    if (m_lastBlockLength == kNetBlockLength) {
        // Straight on: a posted step per block would cost a turn of the event loop each.
        OnSendNetBlock();
    } else if (m_emptyBlockSent) {
        CloseNetFile();
        Post(WM_NEXT_STEP);
    } else {
        // The empty block tells the logger that the image is complete.
        m_emptyBlockSent = true;
        m_lastBlockLength = 0;
        if (CxNetSet(GetCommsWindow(), m_nextOffset, nullptr, 0) != TS_COMM_OK) {
            ShowStatus(QStringLiteral("Error During Net Upload\n\nUnable to continue"));
            EndWithError();
        }
    }
}

// Decides the end of the upload: done shows success, while a logger still at work is asked again
// after a second, as often as it gives that answer.
void CNetUploadDialog::OnNetInitReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        // The code is shown as four hex digits, so 26 reads 0x001A. The text is appended after
        // formatting, so a percent sign in it is not taken for a format.
        plat::ui::messageBox(QString::asprintf("Error (0x%04X) while Uploading Net.\n\n", error.code) + error.text,
                             QStringLiteral("Net Initialization Failed"), Buttons::Ok, Icon::Warning, this);
        ShowStatus(QStringLiteral("Error While Initializing Net\n\nUnable to continue"));
        EndWithError();
        return;
    }
    switch (ReadAnswer(reply)) {
    case RunAnswer::Done: Succeeded(); break;
    case RunAnswer::AskAgain:
        // Still initialising: asked again a second later.
        ShowStatus(QStringLiteral("Initializing Program Net"));
        After(kOneSecond, [this] {
            if (CxNetInit(GetCommsWindow()) != TS_COMM_OK) {
                ShowStatus(QStringLiteral("Communication Error while Initializing Net\n\nUnable to continue"));
                EndWithError();
            }
        });
        break;
    case RunAnswer::Other: break;
    case RunAnswer::Malformed:
        ShowStatus(QStringLiteral("Unexpected reply size While Initializing Net\n\nUnable to continue"));
        EndWithError();
        break;
    }
}

// Serves the open, block and verify replies, which differ in their failure text and in what
// follows: the first two ask for another web block, the last ends the web step.
void CNetUploadDialog::OnWebReply(const CReplyMessage& reply, const char* failure)
{
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        ShowRequestError(this, error.code, error.text);
        ShowStatus(QString::fromLatin1(failure));
        EndWithError();
        return;
    }
    switch (reply.m_MessageCode) {
    case kVfsOpenReply: Post(WM_SEND_WEB_BLOCK); break;
    case kVfsBlockReply:
        // The last block is usually shorter than the length counted for it. With blocks of 1000
        // and an image of 2500, the sum runs 1000, 2000, 3000 and is held at 2500, the top of the
        // range.
        m_progress = std::min(m_progress + m_lastBlockLength, m_totalLength);
        SetProgress(static_cast<int>(m_progress));
        Post(WM_SEND_WEB_BLOCK);
        break;
    default:
        // Reached by the verify reply, the one remaining code that OnCommsReply sends here. The
        // longer retry time has served the transfers and is put back before the net is
        // initialised.
        RestoreRetryTime();
        Post(WM_NEXT_STEP);
        break;
    }
}

// The dialog stays open until the user presses the button; done() then does the cleanup.
void CNetUploadDialog::Succeeded()
{
    ShowDone(QStringLiteral("Program Net Uploaded Successfully\n\nClick Done to Close Dialog"));
}

void CNetUploadDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded() || m_step == kStepError)
        return;
    if (code != kRunReply && code != kEraseReply)
        SetStatus(QStringLiteral("Timeout"), 0);
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"), Buttons::Ok,
                         Icon::Error, this);
    // No new status is set, so the text still names the step that was waiting for its reply.
    EndWithError();
}

// Callers show their status text first, since this changes only the look. The dialog stays open
// for the user to read it, and a raised retry time is put back when it closes.
void CNetUploadDialog::EndWithError()
{
    m_step = kStepError;
    CommsWindow().killTimer(kWaitTimer);
    // Drops a delayed request or step, so that nothing more is sent to the logger from a wait
    // begun before the failure.
    m_AfterWait = {};
    CloseNetFile();
    ShowFailed();
}

void CNetUploadDialog::CloseNetFile()
{
    if (m_netFile.is_open())
        m_netFile.close();
}

// Runs then once, after ms milliseconds, from the comms window's timer message. A second call
// before that replaces the pending action, and done() and EndWithError cancel it.
void CNetUploadDialog::After(int ms, std::function<void()> then)
{
    m_AfterWait = std::move(then);
    CommsWindow().setTimer(kWaitTimer, static_cast<std::uint32_t>(ms));
}

