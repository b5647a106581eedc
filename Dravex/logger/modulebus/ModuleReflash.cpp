/*
 * Drives the replacement of an input module's firmware as a chain of requests, with at most one in
 * flight. OnReflash checks the chosen file and takes the first step; after that each good reply
 * calls ReflashStep, which uses m_nReflashState to pick the next request, the next block or a
 * timer wait. All requests leave through Send, which records the awaited operation so that
 * OnCommsReply and OnCommsTimeout can tell a live answer from a late one. Once the last block is
 * acknowledged the module is told to program itself, and status queries repeat until it reports an
 * outcome. Success, error, failed send and time-out all pass through End, which returns the state
 * to idle and the controls to rest.
 */
#include "ModuleReflash.h"

#include "FirmwareImage.h"
#include "FolderSettings.h"
#include "LoggerReply.h"
#include "ModuleFirmware.h"
#include "ReplyErrors.h"
#include "StatusBar.h"

#include "plat/Clock.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QFileInfo>

namespace {

using plat::ui::Buttons;
using plat::ui::Icon;

const QString kUnableToReflash = QStringLiteral("\n\nUnable to continue with the reflash operation.");

// Used for the refusal text. Values other than 0 and 1 share the last name, so 2 and 7 both read
// TSIM-3.
QString ModuleTypeName(std::uint8_t type)
{
    switch (type) {
    case 0: return QStringLiteral("TSIM-7");
    case 1: return QStringLiteral("TSIM-2");
    default: return QStringLiteral("TSIM-3");
    }
}

}  // namespace

CModuleReflash::CModuleReflash(IModuleReflashHost& host, CFolderSettings* folders, QObject* parent)
    : QObject(parent), m_Host(host), m_Folders(folders)
{
    // Each start gives one tick, so a wait that must repeat, such as the status poll, has to be
    // started again by ReflashStep.
    m_Timer.setSingleShot(true);
    connect(&m_Timer, &plat::ui::ClockTimer::timeout, this, [this] { OnTimer(); });
}

void CModuleReflash::OnReflash()
{
    // The state is tested first, so a press during a run does not even open the file dialog.
    if (m_nReflashState != kIdle || !ChooseFile())
        return;
    // The controls change before the first step because a failed send restores them through End;
    // in the other order the progress display would stay up after the failure.
    m_Host.ShowReflashProgress(true);
    m_Host.ShowFirmwareField(false);
    m_Host.ShowReflashButton(false);
    ReflashStep();
}

// The file is read whole and checked before anything goes to the module:
// a file that cannot be sent to its end never starts a run.
bool CModuleReflash::ChooseFile()
{
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Open;
    // Only the folder part of this path is used; the name filter is given to the dialog
    // separately.
    const std::string pattern = FirmwareFilePath(m_Folders, "*.bin");
    request.folder = QFileInfo(QString::fromStdString(pattern)).path();
    request.selected = QStringLiteral("*.bin");
    request.filter = QStringLiteral("Firmware Files (*.bin)");
    request.defaultSuffix = QStringLiteral("bin");
    const QStringList chosen = plat::ui::fileDialog(request, m_Host.ReflashWindow());
    if (chosen.isEmpty())
        return false;
    m_strFirmwarePath = chosen.front();
    // This happens before the file is checked, so the folder is remembered even when the file is
    // then refused.
    if (m_Folders)
        m_Folders->SetReflashFolder(m_strFirmwarePath.toStdString());

    // The file is read into a local buffer, and the members change only after every check has
    // passed. A refused file therefore leaves the figures of the previous run as they were.
    std::vector<std::uint8_t> file;
    if (ReadFirmwareFile(m_strFirmwarePath.toStdString(), file) != kFirmwareFileOk) {
        plat::ui::messageBox(QStringLiteral("Problem opening firmware file\n\nUnable to continue."),
                             QStringLiteral("File Error"), Buttons::Ok, Icon::Error, m_Host.ReflashWindow());
        return false;
    }
    const std::uint8_t type = m_Host.ReflashModuleType();
    switch (CheckModuleFirmware(file, type)) {
    case kModuleFirmwareOk: break;
    case kModuleFirmwareTooShort:
        Refuse(QStringLiteral("A problem was encountered reading the\nreflash file."));
        return false;
    case kModuleFirmwareNotModule:
        Refuse(QStringLiteral("The selected file is not a valid TBus Module\nreflash file."));
        return false;
    default:
        Refuse(QStringLiteral("The selected file is not a valid %1 Module reflash file.").arg(ModuleTypeName(type)));
        return false;
    }
    m_firmwareFile = std::move(file);
    m_nPayloadLength = static_cast<int>(ModuleFirmwarePayloadLength(m_firmwareFile.size()));
    m_nBlockCount = static_cast<int>(ModuleFirmwareBlockCount(m_firmwareFile.size()));
    m_nBytesSent = 0;
    m_nBlocksAcknowledged = 0;
    return true;
}

void CModuleReflash::Refuse(const QString& text)
{
    plat::ui::messageBox(text + kUnableToReflash, QStringLiteral("Communication Error"), Buttons::Ok, Icon::Error,
                         m_Host.ReflashWindow());
}

// Sends what follows the current state. The state moves on only when Send succeeds: a failed Send
// has already run End, and assigning a state after it would turn the idle controller back into a
// running one.
void CModuleReflash::ReflashStep()
{
    switch (m_nReflashState) {
    case kIdle:
        if (Send(static_cast<std::uint8_t>(ModuleFlashOperation::Start)))
            m_nReflashState = kStarted;
        return;
    case kStarted:
        if (Send(static_cast<std::uint8_t>(ModuleFlashOperation::Prepare)))
            m_nReflashState = kPrepared;
        return;
    case kPrepared:
        // The bar counts bytes in a full int: payloads past 65535 bytes
        // keep their range.
        m_nBytesSent = 0;
        // With no time recorded, the first block moves the bar at once, whatever the interval.
        m_nProgressShownMs.reset();
        m_Host.SetReflashProgressRange(m_nPayloadLength);
        m_Host.SetReflashProgressValue(0);
        // The state stays kPrepared during this wait, which is how OnTimer knows that the first
        // block is due and not a status query.
        m_Timer.start(kFirstBlockDelayMs);
        return;
    case kSending: SendBlock(); return;
    case kProgramming:
    case kPolling: m_Timer.start(kStatusDelayMs); return;
    default: return;
    }
}

void CModuleReflash::OnTimer()
{
    if (m_nReflashState == kPrepared) {
        SendBlock();
        return;
    }
    if ((m_nReflashState == kProgramming || m_nReflashState == kPolling) &&
        Send(static_cast<std::uint8_t>(ModuleFlashOperation::Status)))
        m_nReflashState = kPolling;
}

void CModuleReflash::SendBlock()
{
    if (m_nBytesSent < m_nPayloadLength) {
        // The block index comes from the bytes already sent, which works because blocks before the
        // last are full: after three full blocks the quotient is 3, the fourth block counted from
        // 0.
        const std::span<const std::uint8_t> block =
            ModuleFirmwareBlockAt(m_firmwareFile, static_cast<std::size_t>(m_nBytesSent) / kModuleFirmwareBlockSize);
        if (!Send(static_cast<std::uint8_t>(ModuleFlashOperation::Block), block.data(),
                  static_cast<std::uint16_t>(block.size())))
            return;
        m_nReflashState = kSending;
        // Bytes count as sent once the request is out, while m_nBlocksAcknowledged waits for the
        // reply. The two differ by one block while an answer is pending.
        m_nBytesSent += static_cast<int>(block.size());
        const std::int64_t now = plat::clock().nowMs();
        // With blocks at 0, 20, 40 and 60 ms and an interval of 50 ms, the bar moves at 0 and 60.
        // The final block is drawn regardless, so the bar reaches its end.
        if (m_nBytesSent == m_nPayloadLength || !m_nProgressShownMs ||
            now - *m_nProgressShownMs >= kProgressIntervalMs) {
            m_nProgressShownMs = now;
            m_Host.SetReflashProgressValue(m_nBytesSent);
        }
        return;
    }
    // All sent: the file is done with, and the module programs itself.
    m_firmwareFile.clear();
    // The run is not over here, but a press on the button has no effect until the state is idle
    // again.
    RestoreControls();
    if (!Send(static_cast<std::uint8_t>(ModuleFlashOperation::Program)))
        return;
    m_nReflashState = kProgramming;
    m_Host.SetReflashProgressValue(0);
    m_Host.SetReflashProgressRange(100);
}

// Returns false only after the run has been ended and the user told, so a caller must return
// without touching the state.
bool CModuleReflash::Send(std::uint8_t operation, const std::uint8_t* data, std::uint16_t length)
{
    if (CxTbFlash(m_Host.ReflashCommsWindow(), m_Host.ReflashModuleAddress(), operation, data, length) !=
        TS_COMM_OK) {
        SendFailed();
        return false;
    }
    m_bAwaiting = true;
    m_nAwaitedOperation = operation;
    return true;
}

void CModuleReflash::SendFailed()
{
    End();
    Refuse(QStringLiteral("A problem was encountered while sending\nthe message to the module."));
}

bool CModuleReflash::OnCommsReply(const CReplyMessage& reply)
{
    if (reply.m_MessageCode != TSM_TBFLASH)
        return false;
    // A late answer is still claimed with true, so the window does not treat it as its own, but it
    // drives nothing.
    if (!m_bAwaiting || m_nReflashState == kIdle)
        return true;
    // Lowered before the next step, because that step may send a request and raise it again;
    // lowering it afterwards would make the next answer look late.
    m_bAwaiting = false;
    if (!reply.IsErrorReply()) {
        if (m_nAwaitedOperation == static_cast<std::uint8_t>(ModuleFlashOperation::Block))
            ++m_nBlocksAcknowledged;
        // In this state the request answered was a status query, and a reply without an error
        // means that programming is done.
        if (m_nReflashState == kPolling)
            Succeed();
        else
            ReflashStep();
        return true;
    }
    const ReplyError error = ReadReplyError(reply);
    // Outside polling an error reply ends the run. During polling it is the normal carrier of the
    // module's status and has to be decoded first.
    if (m_nReflashState != kPolling) {
        End();
        ShowRequestError(m_Host.ReflashWindow(), error.code, error.text);
        return true;
    }
    // The bar wraps like a stepped Windows progress bar.
    const int stepped = m_Host.ReflashProgressValue() + kStatusStep;
    // From 95 the step gives 100, which is shown; from 100 it gives 105, so the bar returns to 0.
    m_Host.SetReflashProgressValue(stepped > 100 ? 0 : stepped);
    const ModuleStatusOutcome outcome = ReadModuleStatus(error.code, error.text);
    switch (outcome.kind) {
    case ModuleStatusOutcome::Success: Succeed(); return true;
    // In the polling state this only starts the short timer, whose tick sends the next query.
    case ModuleStatusOutcome::PollAgain: ReflashStep(); return true;
    case ModuleStatusOutcome::Failed: break;
    }
    End();
    plat::ui::messageBox(outcome.text, QStringLiteral("Reflash Error"), Buttons::Ok, Icon::Error,
                         m_Host.ReflashWindow());
    return true;
}

bool CModuleReflash::OnCommsTimeout(std::uint16_t code)
{
    if (code != TSM_TBFLASH)
        return false;
    if (m_bAwaiting)
        TimedOut();
    return true;
}

// The module may hold part of an image now: the user is told, and the log
// keeps how far the transfer got.
void CModuleReflash::TimedOut()
{
    QString line = QStringLiteral("Module reflash (address %1): no answer to firmware operation %2; ")
                       .arg(m_Host.ReflashModuleAddress())
                       .arg(m_nAwaitedOperation);
    // If 12 of 40 blocks were answered and the next was not, the line reads 12 of 40. A time-out
    // after the transfer shows the full count.
    if (m_nBlocksAcknowledged > 0)
        line += QStringLiteral("last block acknowledged: %1 of %2").arg(m_nBlocksAcknowledged).arg(m_nBlockCount);
    else
        line += QStringLiteral("no block acknowledged (%1 to send)").arg(m_nBlockCount);
    End();
    CxAddEventToLog(line.toUtf8().constData());
    plat::ui::messageBox(QStringLiteral("Reflash failed: the module did not answer; its firmware may be incomplete. "
                                        "Reflash it again."),
                         QStringLiteral("Communication Timeout"), Buttons::Ok, Icon::Error, m_Host.ReflashWindow());
}

void CModuleReflash::Succeed()
{
    End();
    plat::ui::messageBox(QStringLiteral("Reflash operation successful."), QStringLiteral("Reflash Complete"),
                         Buttons::Ok, Icon::Information, m_Host.ReflashWindow());
    // Asked after End and the box, so the run is already idle when the new request goes out.
    m_Host.ReadIdentityAgain();
}

bool CModuleReflash::CanClose()
{
    if (!IsSending())
        return true;
    plat::ui::messageBox(QStringLiteral("The module's firmware is being sent.\n\nClosing now would leave the module "
                                        "without complete firmware. Please wait until the transfer has ended."),
                         QStringLiteral("Reflash in Progress"), Buttons::Ok, Icon::Warning, m_Host.ReflashWindow());
    return false;
}

// Leaves the host's controls alone, which suits a closing window; End is the variant that restores
// them. The byte and block counts stay until the next accepted file.
void CModuleReflash::Stop()
{
    m_Timer.stop();
    m_bAwaiting = false;
    m_nReflashState = kIdle;
    m_firmwareFile.clear();
}

void CModuleReflash::End()
{
    Stop();
    RestoreControls();
}

void CModuleReflash::RestoreControls()
{
    m_Host.ShowReflashProgress(false);
    m_Host.ShowFirmwareField(true);
    m_Host.ShowReflashButton(true);
}
