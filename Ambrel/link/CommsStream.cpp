// The comms window's value stream: the login, the logger's state and probe
// list, the current values and the streamed blocks.

#include "CommsWindow.h"

#include "LoginAnswer.h"

#include "ControlLibrary.h"
#include "DialledHost.h"
#include "LoggerClock.h"
#include "LoggerState.h"
#include "ProbeDataStore.h"
#include "ProbeStream.h"
#include "ProbeValueBlock.h"
#include "ProbeValueParts.h"
#include "ProbeValues.h"

#include "Comweave.h"

#include "plat/Clock.h"
#include "plat/ui/ClockTimer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

namespace {

constexpr std::size_t kStateLength = 120;

std::span<const std::uint8_t> PayloadOf(const CReplyMessage& reply)
{
    if (!reply.m_pData)
        return {};
    return {reply.m_pData, reply.m_DataSize};
}

bool IsError(const CReplyMessage& reply)
{
    return (reply.m_MessageWord & TSM_ERRORFLAG) != 0;
}

}  // namespace

void CCommsWindow::Debug(std::string_view line) const
{
    if (m_Context.debugLog)
        m_Context.debugLog(line);
}

void CCommsWindow::DebugF(const char* format, long long value) const
{
    if (!m_Context.debugLog)
        return;
    char line[96];
    std::snprintf(line, sizeof line, format, static_cast<int>(value));
    m_Context.debugLog(line);
}

void CCommsWindow::HoldOff(std::uint32_t ms)
{
    m_Busy = true;
    m_HoldTimer->start(ms);
}

void CCommsWindow::GoIdle()
{
    m_StreamState = STREAM_REQUEST_IDLE;
    m_TickCounter = 0;
    m_LoginPhase = m_TickSent = m_Challenge = m_ExpectedAnswer = 0;
}

void CCommsWindow::BeginSwitch()
{
    // The link is replaced: the next login is the new logger's, and blocks
    // of the last one are dropped meanwhile. Its values are not the new
    // one's, which may list the same probe ids.
    GoIdle();
    if (m_Context.store)
        m_Context.store->ClearLatestValues();
    m_NoticeHost = DialledHost(m_NewHost);
    m_LinkUp = m_LinkWasUp = m_LinkLost = m_LoginRefused = m_Silent = false;
}

bool CCommsWindow::SawUnseenReconnection(bool linkUp)
{
    std::uint32_t connects = 0;
    if (CxGetConnectCount(&connects) != TS_COMM_OK)
        return false;
    // A loss a tick saw heals with one connection; any more is a loss and
    // its healing that fell between two ticks.
    const std::uint32_t healing = m_DownSeen ? 1 : 0;
    const bool unseen = m_ConnectsKnown && connects - m_Connects > healing;
    m_Connects = connects;
    m_ConnectsKnown = true;
    m_DownSeen = !linkUp;
    return unseen;
}

void CCommsWindow::StreamStep()
{
    const bool up = IsHostLinkUp();
    const bool reconnected = SawUnseenReconnection(up);
    if (up && !m_LinkUp && m_LinkWasUp)
        m_LinkLost = true;
    m_LinkUp = up;
    // A connection replaced between two ticks has lost the login and the
    // stream with it: a drop, as one a tick sees.
    if (!up || (reconnected && m_StreamState != STREAM_REQUEST_IDLE)) {
        if (reconnected && up)
            Debug("Link reconnected: the stream went with the connection");
        if (m_LinkWasUp && m_StreamState != STREAM_REQUEST_IDLE)
            m_LinkLost = true;
        m_TickCounter = 0;
        if (m_StreamState == STREAM_REQUEST_STREAMING)
            m_StreamState = STREAM_REQUEST_VERIFY;
        else
            GoIdle();
        return;
    }
    m_LinkWasUp = true;
    const auto count = [this](int limit) {
        if (++m_TickCounter >= limit)
            GoIdle();
    };
    switch (m_StreamState) {
    case STREAM_REQUEST_IDLE:
        Debug("Timer: STREAM_REQUEST_IDLE");
        StartLogin();
        break;
    case STREAM_REQUEST_LOGGING_IN:
        Debug("Timer: STREAM_REQUEST_LOGGING_IN");
        // A login request that gets no reply would hold the stream for ever.
        count(kWaitTicks);
        break;
    case STREAM_REQUEST_STATE_INFO:
        Debug("Timer: STREAM_REQUEST_STATE_INFO");
        if (CxStateGet(GetSafeHwnd()) == TS_COMM_OK) {
            m_StreamState = STREAM_REQUEST_WAITING_STATE;
            m_TickCounter = 0;
        } else {
            HoldOff(kStateRefusedMs);
        }
        break;
    case STREAM_REQUEST_WAITING_STATE:
        Debug("Timer: STREAM_REQUEST_WAITING_STATE");
        count(kWaitTicks);
        break;
    case STREAM_REQUEST_WAITING_RTTID:
        Debug("Timer: STREAM_REQUEST_WAITING_RTTID");
        count(kWaitTicks);
        break;
    case STREAM_REQUEST_GETTING_PROBES:
        Debug("Timer: STREAM_REQUEST_GETTING_PROBES");
        if (CxRtGet(GetSafeHwnd(), 0) != TS_COMM_OK)
            GoIdle();
        break;
    case STREAM_REQUEST_WAITING_STREAM_ACK:
        Debug("Timer: STREAM_REQUEST_WAITING_STREAM_ACK");
        count(kWaitTicks);
        break;
    case STREAM_REQUEST_STREAMING:
        // A stream that stopped without a word is asked for again, as the
        // values reply asks for it.
        if (plat::clock().nowMs() - m_LastValuesMs >= GetSilenceLimitMs()) {
            Debug("No stream block: TSM_RTSTREAMREQ again");
            m_Silent = true;
            CxRtStreamReq(GetSafeHwnd(), 1);
            m_TickCounter = 0;
            m_StreamState = STREAM_REQUEST_WAITING_STREAM_ACK;
        }
        break;
    case STREAM_REQUEST_VERIFY:
        Debug("Timer: STREAM_REQUEST_VERIFY");
        count(kVerifyTicks);
        break;
    case STREAM_REQUEST_NO_PROBES: break;
    default:
        Debug("Timer: default");
        GoIdle();
        break;
    }
}

void CCommsWindow::StartLogin()
{
    if (m_Context.binding)
        m_Context.binding->RemoveAllProbePoints();
    m_ProbeRecords.clear();
    m_Listed.reset();
    // A new stream: its scan interval is learnt afresh.
    m_LastBlockTime = 0;
    m_ScanIntervalMs = 0;
    GoIdle();
    m_TickSent = plat::clock().tickCount();
    if (CxHttPass(GetSafeHwnd(), 0, m_TickSent) == TS_COMM_OK) {
        m_StreamState = STREAM_REQUEST_LOGGING_IN;
        m_TickCounter = 0;
    } else {
        HoldOff(kIdleRefusedMs);
    }
}

bool CCommsWindow::IsReplyOfLink(std::uint16_t code) const
{
    // The stream sends one kind of request at a time and waits in a state of
    // its own for its answer; a switch sends it back to idle, awaiting
    // nothing, so that whatever the link left answers comes while nothing of
    // its kind is awaited. Its login's refusal, its probe list, its values
    // or its blocks are not the new logger's, which may list the same probe
    // ids.
    switch (code) {
    case TSM_HTTPASS: return m_StreamState == STREAM_REQUEST_LOGGING_IN;
    case TSM_STATEGET: return m_StreamState == STREAM_REQUEST_WAITING_STATE;
    case TSM_RTTID: return m_StreamState == STREAM_REQUEST_WAITING_RTTID;
    case TSM_RTGET: return m_StreamState == STREAM_REQUEST_GETTING_PROBES;
    case TSM_RTSTREAMREQ: return m_StreamState == STREAM_REQUEST_WAITING_STREAM_ACK;
    case TSM_RTSTREAMDATA: return m_StreamState == STREAM_REQUEST_STREAMING;
    default: return false;
    }
}

int CCommsWindow::OnLoggerReply(std::unique_ptr<CReplyMessage> reply)
{
    if (!reply)
        return 0;
    const std::uint16_t code = reply->m_MessageCode & 0xFFF;
    if (!IsReplyOfLink(code)) {
        DebugF("Reply 0x%x dropped: not awaited of the link", code);
        return 0;
    }
    switch (code) {
    case TSM_STATEGET: {
        Debug("ORR: StateGet");
        if (reply->m_DataSize != kStateLength || IsError(*reply))
            break;
        const auto state = LoggerState::FromPayload(PayloadOf(*reply));
        if (!state)
            break;
        m_LoggerTime = state->Clock();
        if (m_Context.setLoggerTime)
            m_Context.setLoggerTime(m_LoggerTime);
        CxRttId(GetSafeHwnd(), 0);
        m_StreamState = STREAM_REQUEST_WAITING_RTTID;
        m_TickCounter = 0;
        break;
    }
    case TSM_HTTPASS:
        Debug("ORR: HTTPass");
        OnLoginReply(*reply);
        break;
    case TSM_RTTID: OnProbeListReply(*reply); break;
    case TSM_RTGET: OnValuesReply(*reply); break;
    case TSM_RTSTREAMREQ:
        Debug("ORR: TSM_RTSTREAMREQ");
        if (!IsError(*reply)) {
            m_TickCounter = 0;
            m_StreamState = STREAM_REQUEST_STREAMING;
            // The silence is counted from here.
            m_LastValuesMs = plat::clock().nowMs();
        }
        break;
    default: break;
    }
    return 0;
}

void CCommsWindow::OnLoginReply(const CReplyMessage& reply)
{
    if (IsError(reply)) {
        m_LoginRefused = true;
        GoIdle();
        HoldOff(kLoginErrorMs);
        return;
    }
    const auto payload = PayloadOf(reply);
    if (payload.size() < 6) {
        m_LoginRefused = true;
        GoIdle();
        HoldOff(kLoginRejectedMs);
        return;
    }
    std::uint16_t result = 0;
    std::uint32_t value = 0;
    std::memcpy(&result, payload.data(), 2);
    std::memcpy(&value, payload.data() + 2, 4);
    if (m_LoginPhase == 0) {
        if (result != 0) {
            m_LoginRefused = true;
            GoIdle();
            HoldOff(kLoginUnexpectedMs);
            return;
        }
        m_Challenge = value;
        m_ExpectedAnswer = ComputeLoginAnswer(m_TickSent, m_Challenge);
        m_LoginPhase = 1;
        if (CxHttPass(GetSafeHwnd(), static_cast<std::uint16_t>(m_LoginPhase), m_ExpectedAnswer) != TS_COMM_OK) {
            GoIdle();
            HoldOff(kLoginRejectedMs);
        }
    } else if (m_LoginPhase == 1) {
        if (result == 1 && value == m_ExpectedAnswer) {
            m_LoginRefused = false;
            m_StreamState = STREAM_REQUEST_STATE_INFO;
        } else {
            m_LoginRefused = true;
            GoIdle();
            HoldOff(result == 1 ? kLoginRejectedMs : kLoginUnexpectedMs);
        }
    }
}

void CCommsWindow::OnProbeListReply(const CReplyMessage& reply)
{
    Debug("ORR: TSM_RTTID 1");
    Debug("ORR: TSM_RTTID 2");
    if (IsError(reply)) {
        Debug("ORR: TSM_RTTID 17");
        return;
    }
    Debug("ORR: TSM_RTTID 3");
    if (m_Context.mainWindow == 0)
        return;
    const auto part = ReadProbeListPart(PayloadOf(reply));
    if (!part)
        return;
    for (const ProbeValueEntry& entry : part->entries) {
        CProbePointInfo record;
        record.m_Number = entry.id;
        record.m_Name = entry.name;
        record.m_Units = entry.units;
        record.m_DataType = entry.type;
        m_ProbeRecords.push_back(std::move(record));
        m_Listed.set(entry.id);
        if (m_Context.binding)
            m_Context.binding->AddProbePoint(entry.id, entry.name, entry.units, entry.type, entry.ioType);
    }
    m_TickCounter = 0;
    if (part->nextId != 0) {
        CxRttId(GetSafeHwnd(), part->nextId);
        return;
    }
    if (m_Context.store)
        m_Context.store->SetBlockCapacity(m_Context.binding ? m_Context.binding->GetProbePointCount() : 0);
    Debug("ORR: TSM_RTTID 16");
    if (m_ProbeRecords.empty()) {
        // No probe points, no values: asking for them would never end.
        Debug("No probe points: no values asked for");
        m_StreamState = STREAM_REQUEST_NO_PROBES;
        return;
    }
    CxRtGet(GetSafeHwnd(), 0);
    m_StreamState = STREAM_REQUEST_GETTING_PROBES;
}

void CCommsWindow::OnValuesReply(const CReplyMessage& reply)
{
    Debug("ORR: TSM_RTGET 1");
    const auto payload = PayloadOf(reply);
    if (payload.size() <= 8 || IsError(reply)) {
        Debug("ORR: TSM_RTGET 14");
        return;
    }
    const auto part = ReadProbeValuePart(payload);
    if (!part)
        return;
    const long long n = static_cast<long long>((payload.size() - 8) / 8);
    Debug("ORR: TSM_RTGET 2");
    DebugF("RTGET reply: pReplyMessage->m_DataSize = %d", static_cast<long long>(payload.size()));
    DebugF("Got TSM_RTGET reply - %d Probe Points\n", n);
    Debug("ORR: TSM_RTGET 3");
    const int entries = static_cast<int>(std::min<long long>(n, kMaxValueEntries));
    const std::span<const ProbeValueRecord> records(part->records.data(), static_cast<std::size_t>(entries));
    const std::vector<std::uint8_t> block = BuildProbeValueBlock(part->streamId, m_LoggerTime, m_ProbeRecords, records);
    // The logger's current values, asked for by this link's login: what it
    // sends is live again.
    ValuesArrived();
    if (m_Context.store) {
        DebugF("RTGET reply  AddNewData: NumProbePoints = %d", n);
        m_Context.store->AddValues(block.data(), block.size(), entries);
        // The block these values made: after a login anew the store still
        // holds the first block of the stream before, which is not live.
        m_Context.store->PushValuesToControls(m_Context.store->GetBlockCount() - 1);
        if (m_Context.binding)
            m_Context.binding->UpdateControlValues(LoggerClockToLocalTime(m_LoggerTime));
    }
    CxRtStreamReq(GetSafeHwnd(), 1);
    m_TickCounter = 0;
    m_StreamState = STREAM_REQUEST_WAITING_STREAM_ACK;
}

int CCommsWindow::OnStreamData(std::unique_ptr<CReplyMessage> block)
{
    Debug("CCommsWindow::OnStreamData");
    // Outside the stream no list of this logger's probe points is registered
    // for the values: a stream still running from before a Reload, or another
    // logger's, would show under whatever probe points the store finds.
    if (!block || !IsReplyOfLink(TSM_RTSTREAMDATA))
        return 0;
    // A block of the logger's listed probe points, header and whole entries,
    // or none of it: a block that is not what the logger sent (two joined
    // where a link lost the bytes between them) is a receive error.
    const ProbeStreamBlock read = ReadProbeStream(PayloadOf(*block), &m_Listed);
    if (read.fault != ProbeStreamFault::None) {
        Debug(ProbeStreamRefusal(read));
        return 0;
    }
    if (read.entries == 0)
        return 0;
    NoteValuesCame(ReadProbeHeader(read.bytes.get()).blockTime);
    if (m_Context.store)
        m_Context.store->AddValues(read.bytes.get(), kProbeBlockSize, static_cast<int>(read.entries));
    return 0;
}

void CCommsWindow::ValuesArrived()
{
    m_Silent = false;
    m_LinkLost = false;
    // The link the read left is a logger's after all: what was wrong is mended.
    m_SettingsFailure.clear();
}

void CCommsWindow::NoteValuesCame(std::uint32_t blockTime)
{
    m_LastValuesMs = plat::clock().nowMs();
    ValuesArrived();
    // The logger's scan interval, from its block times in whole seconds; a
    // clock set back or far forward says nothing of it.
    if (m_LastBlockTime != 0 && blockTime > m_LastBlockTime && blockTime - m_LastBlockTime <= kLongestScanS)
        m_ScanIntervalMs = (blockTime - m_LastBlockTime) * 1000;
    if (blockTime != 0)
        m_LastBlockTime = blockTime;
}

std::uint32_t CCommsWindow::GetSilenceLimitMs() const
{
    return std::max<std::uint32_t>(kSilenceMinMs, kSilentScans * m_ScanIntervalMs);
}

LinkNotice CCommsWindow::GetLinkNotice() const
{
    // A switch's read may take up to the download's silence limit, while its
    // web server answers: no link is tried meanwhile.
    if (m_ReadingSettings)
        return LinkNotice::ReadingSettings;
    if (!m_LinkUp) {
        if (m_LinkWasUp)
            return LinkNotice::LinkLost;
        return plat::clock().nowMs() - m_SwitchedMs >= kUnreachableMs ? LinkNotice::Unreachable
                                                                        : LinkNotice::Connecting;
    }
    if (m_StreamState == STREAM_REQUEST_NO_PROBES)
        return LinkNotice::NoValues;
    if (m_StreamState == STREAM_REQUEST_STREAMING)
        return m_Silent ? LinkNotice::NoValues : LinkNotice::Ready;
    if (m_StreamState == STREAM_REQUEST_VERIFY)
        return LinkNotice::LinkLost;
    if (m_LoginRefused)
        return LinkNotice::LoginRefused;
    if (m_Silent)
        return LinkNotice::NoValues;
    if (m_LinkLost)
        return LinkNotice::LinkLost;
    return LinkNotice::LoggingIn;
}

void CCommsWindow::NoteLinkStatus()
{
    if (!m_Context.linkStatus)
        return;
    std::string text = LinkNoticeText(GetLinkNotice(), m_NoticeHost);
    // The link the failed read left is the default port's, which may be no
    // logger's, whatever takes the connection there: the read's failure is
    // what the user can mend, until the logger's values show there is none.
    // Read again, the read under way is named instead, until it ends.
    if (IsReadingSettingsAgain())
        text = LinkNoticeText(LinkNotice::ReadingSettings, m_NoticeHost) + " " + text;
    else if (m_Settings == Settings::Failed && !m_SettingsFailure.empty() && !m_ReadingSettings)
        text = m_SettingsFailure + " " + text;
    if (text == m_NoticeTold)
        return;
    m_NoticeTold = std::move(text);
    m_Context.linkStatus(m_NoticeTold);
}

int CCommsWindow::OnStopStream()
{
    if (m_StreamState != STREAM_REQUEST_STREAMING && m_StreamState != STREAM_REQUEST_NO_PROBES)
        return 1;
    GoIdle();
    return 0;
}
