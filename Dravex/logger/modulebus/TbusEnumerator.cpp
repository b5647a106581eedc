/*
 * Runs the module-bus poll as a small state machine fed by messages to a hidden window. Start asks
 * for the base configuration, its reply leads to the module list, and the list leads to one status
 * request at a time. m_nStage names the request being waited for, and IsAwaited uses it to discard
 * other answers, so the stage must be set before a request is sent. Results gather in m_Result,
 * and a poll that has begun finishes in End, which lowers the cursor and calls the view, unless
 * Create or destruction drops it first.
 */
#include "TbusEnumerator.h"

#include "CommsDialog.h"
#include "LoggerReply.h"
#include "LoggerSession.h"
#include "MainWindowHandle.h"
#include "ReplyErrors.h"
#include "ShellMessages.h"
#include "StatusBar.h"
#include "TbusReplies.h"

#include "Comweave.h"

#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace {

// Hardware option words (configuration item 2) of the loggers with a module bus.
constexpr std::uint16_t kFirstBusOption = 257;
// Both limits are included: option words 257, 258 and 259 go on to the module list, while 256 or
// 260 ends the poll after the base configuration.
constexpr std::uint16_t kLastBusOption = 259;

constexpr std::uint8_t kNoModule = 0xFF;

// Over a big-endian link Comweave turns the module list's serial words.
bool IsLinkBigEndian()
{
    // When the query fails the link is taken as not big-endian, since the result is tested before
    // the value.
    int endian = 0;
    return CxGetEndian(&endian) == TS_COMM_OK && endian == 1;
}

}  // namespace

CTbusEnumerator::CTbusEnumerator(CLoggerSession& session) : m_Session(session)
{
    ClearSlots();
}

CTbusEnumerator::~CTbusEnumerator()
{
    // No reply may reach a handler of an object being destroyed.
    m_Window.reset();
    LowerWaitCursor();
}

bool CTbusEnumerator::Create()
{
    ClearSlots();
    m_Window.reset();
    m_hWndSelf = 0;
    // Running stages are 0 and above and ended ones are negative, so this holds only for a poll
    // cut short. Its view is not called.
    if (m_nStage >= kStageBaseConfig) {
        LowerWaitCursor();
        m_nStage = kStageIdle;
    }
    m_Window = std::make_unique<plat::ui::QtWindow>([this](plat::Message& m) { WindowProc(m); });
    m_Window->setObjectName(QStringLiteral("Polling"));
    plat::ui::setControlId(m_Window.get(), kWindowId);
    m_hWndSelf = m_Window->handle();
    return m_hWndSelf != 0;
}

void CTbusEnumerator::ClearSlots()
{
    m_Result.Clear();
    m_nCurrentSlot = -1;
}

int CTbusEnumerator::Start(IModulePollView* view)
{
    if (!m_hWndSelf)
        return TS_COMM_ERROR;  // no window to deliver the replies to
    m_bTimedOut = false;
    m_pView = view;
    RaiseWaitCursor();
    m_nErrorFlags = 0;
    m_nCurrentSlot = -1;
    // Set before the request so that its answer is recognised. Restarting during a later stage
    // also makes answers to the module list or slot status count as unawaited.
    m_nStage = kStageBaseConfig;
    const int result = CxBaseCfg(m_hWndSelf);
    if (result != TS_COMM_OK) {
        // Nothing will answer: the poll never began.
        LowerWaitCursor();
        // End is not used here because it would call the view back, while the caller already
        // learns of the failure from the returned result.
        m_nStage = kStageIdle;
    }
    return result;
}

void CTbusEnumerator::WindowProc(plat::Message& m)
{
    DispatchCommsMessage(
        m, [this](const CReplyMessage& reply) { OnCommsReply(reply); },
        [this](std::uint16_t, std::uint16_t code) { OnCommsTimeout(code); });
}

// Each stage waits for the answer to one request; anything else comes from a
// poll that has ended or been replaced, and must not drive this one.
bool CTbusEnumerator::IsAwaited(std::uint16_t code) const
{
    switch (m_nStage) {
    case kStageBaseConfig:
        return code == TSM_BASECFG;
    case kStageModuleList:
        return code == TSM_TBENUM;
    case kStageSlotStatus:
        return code == TSM_TBTRAN;
    // Covers the ended stages and the short stage between receiving the list and asking for a
    // status, when no answer is due.
    default:
        return false;
    }
}

void CTbusEnumerator::OnCommsReply(const CReplyMessage& reply)
{
    if (!IsAwaited(reply.m_MessageCode))
        return;
    m_bTimedOut = false;
    if (reply.IsErrorReply()) {
        OnErrorReply(reply);
        return;
    }
    switch (reply.m_MessageCode) {
    case TSM_BASECFG:
        OnBaseConfig(reply);
        break;
    case TSM_TBENUM:
        OnModuleList(reply);
        break;
    case TSM_TBTRAN:
        OnSlotStatus(reply);
        break;
    default:
        break;
    }
}

void CTbusEnumerator::OnErrorReply(const CReplyMessage& reply)
{
    // The code comes in host order; the box shows it as the logger sent it.
    ShowReplyError(nullptr, reply);
    // Only a failed base configuration clears the model word; an error in a later stage keeps the
    // one already read.
    if (reply.m_MessageCode == TSM_BASECFG)
        m_Result.modelWord = 0;
    m_nErrorFlags |= kErrorReplyFlag;
    End(kStageIdle);
}

void CTbusEnumerator::OnBaseConfig(const CReplyMessage& reply)
{
    const std::optional<std::uint16_t> model = ReadBaseConfigReply(ReplyPayload(reply));
    if (!model) {
        OnBadReply();
        return;
    }
    m_Result.modelWord = *model;
    // Cleared before the option is checked, so a logger without a module bus does not keep showing
    // modules found by an earlier poll.
    m_Result.presentMask = 0;
    m_nCurrentSlot = -1;
    const std::uint16_t option = m_Session.GetHardwareOption();
    if (option < kFirstBusOption || option > kLastBusOption) {
        End(kStageIdle);  // no module bus
        return;
    }
    // The stage comes first because Sent handles a failed request as a time-out, and
    // OnCommsTimeout ignores codes that are not awaited. With the old stage the poll would never
    // end.
    m_nStage = kStageModuleList;
    Sent(CxTBEnum(m_hWndSelf), TSM_TBENUM);
}

void CTbusEnumerator::OnModuleList(const CReplyMessage& reply)
{
    const std::vector<TbusModuleRecord> records = ReadModuleListReply(ReplyPayload(reply), IsLinkBigEndian());
    m_nStage = kStageListReceived;
    // Old records lose their address before the new list is stored, so a module that has gone does
    // not keep its slot number. The other bytes remain until a record replaces them.
    for (TbusModuleRecord& record : m_Result.records)
        record.bytes[TbusModuleRecord::kAddressOffset] = kNoModule;
    m_nCurrentSlot = -1;
    m_Result.presentMask = 0;
    for (const TbusModuleRecord& record : records) {
        const std::uint8_t slot = record.Address();
        if (!ModulePollResult::IsSlot(slot))
            continue;
        // A later record for the same slot replaces an earlier one.
        m_Result.presentMask = static_cast<std::uint16_t>(m_Result.presentMask | (1u << slot));
        // Addresses 4 and then 1, both in range, give the mask 0x0012 and leave 4 as the current
        // slot, since the first usable record sets it.
        m_Result.records[slot] = record;
        if (m_nCurrentSlot < 0)
            m_nCurrentSlot = slot;
    }
    if (m_Result.presentMask == 0) {
        End(kStageIdle);
        return;
    }
    AskNextStatus(0);
}

void CTbusEnumerator::OnSlotStatus(const CReplyMessage& reply)
{
    const std::optional<std::uint16_t> status = ReadModuleStatusReply(ReplyPayload(reply));
    if (!status) {
        OnBadReply();
        return;
    }
    // A current slot out of range writes to the entry after the last slot, so the array needs
    // kSlotCount + 1 entries.
    m_Result.status[ModulePollResult::IsSlot(m_nCurrentSlot) ? m_nCurrentSlot : kSlotCount] = *status;
    AskNextStatus(m_nCurrentSlot + 1);
}

// A reply too short to use ends the poll as an error reply does.
void CTbusEnumerator::OnBadReply()
{
    plat::ui::messageBox(QStringLiteral("Reply with insufficient data received"),
                         QStringLiteral("Bad Reply From Logger"), plat::ui::Buttons::Ok, plat::ui::Icon::Error);
    m_nErrorFlags |= kErrorReplyFlag;
    End(kStageIdle);
}

// Only isolated input modules with valid firmware are asked; every other
// module keeps status 0.
void CTbusEnumerator::AskNextStatus(int fromSlot)
{
    // Sends at most one request and returns; the reply calls again from the following slot. If
    // slots 2 and 5 qualify, 2 is asked, the search resumes at 3, 5 is asked, and the search from
    // 6 finds none and ends the poll.
    for (int slot = std::max(fromSlot, 0); slot < kSlotCount; ++slot) {
        const TbusModuleRecord& record = m_Result.records[slot];
        if (!IsSlotPresent(slot) || !record.HasValidFirmware() || record.Type() != kTbusIsolatedInput)
            continue;
        m_nCurrentSlot = slot;
        m_nStage = kStageSlotStatus;
        Sent(CxTbTran(m_hWndSelf, static_cast<std::uint8_t>(slot),
                      static_cast<std::uint8_t>(TbusModuleCommand::ReadStatus), nullptr, 0),
             TSM_TBTRAN);
        return;
    }
    End(kStageIdle);
}

void CTbusEnumerator::Sent(int result, std::uint16_t code)
{
    if (result != TS_COMM_OK)
        OnCommsTimeout(code);
}

void CTbusEnumerator::OnCommsTimeout(std::uint16_t code)
{
    if (!IsAwaited(code))
        return;
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, kWorkspaceCommunications);
    m_bTimedOut = true;
    SetStatus(QStringLiteral("Timeout"), 0);
    if (code == TSM_TBENUM)
        plat::ui::messageBox(QStringLiteral("Timed out getting TBEnum information from logger"),
                             QStringLiteral("Timeout occurred"), plat::ui::Buttons::Ok, plat::ui::Icon::Error);
    else
        plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communications Error"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Error);
    // The separate stage value lets a caller tell a time-out from the other endings, which leave
    // kStageIdle.
    End(kStageTimedOut);
}

// The cursor and stage are settled before the call-back and nothing follows it, so the view finds
// a finished poll and may start another from inside the call.
void CTbusEnumerator::End(int code)
{
    LowerWaitCursor();
    m_nStage = code;
    if (m_pView)
        m_pView->OnModulePollDone();
}

// One raise per poll, however often Start runs while it is up.
void CTbusEnumerator::RaiseWaitCursor()
{
    // Without a GUI application there is no cursor to set, and the flag stays false so that
    // nothing is restored later.
    if (m_bWaitCursorUp || !qGuiApp)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_bWaitCursorUp = true;
}

void CTbusEnumerator::LowerWaitCursor()
{
    if (!m_bWaitCursorUp)
        return;
    // Qt stacks override cursors, so each one set needs exactly one restore. The flag keeps a
    // second call from removing a cursor that belongs to other code.
    m_bWaitCursorUp = false;
    if (qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

std::unique_ptr<IModulePoll> MakeTbusEnumerator(CLoggerSession& session)
{
    auto poll = std::make_unique<CTbusEnumerator>(session);
    if (!poll->Create())
        return nullptr;
    return poll;
}
