// The comms window's value stream: the login, the logger's state and probe
// list, the current values and the streamed blocks.

#include "CommsWindow.h"

#include "LoginAnswer.h"

#include "ControlLibrary.h"
#include "LoggerClock.h"
#include "LoggerState.h"
#include "ProbeDataStore.h"
#include "ProbeValueBlock.h"
#include "ProbeValueParts.h"

#include "Comweave.h"

#include "plat/Clock.h"
#include "plat/ui/ClockTimer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

namespace {

constexpr std::size_t kStateLength = 120;

bool IsStreamLinkUp(int status)
{
    return status == TS_LINK_SERIAL_OPEN || status == TS_LINK_NET_CONNECTED;
}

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

void CCommsWindow::StreamStep()
{
    if (!IsStreamLinkUp(CxGetCommsStatus())) {
        m_TickCounter = 0;
        if (m_StreamState == STREAM_REQUEST_STREAMING)
            m_StreamState = STREAM_REQUEST_VERIFY;
        else
            GoIdle();
        return;
    }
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
        break;
    case STREAM_REQUEST_VERIFY:
        Debug("Timer: STREAM_REQUEST_VERIFY");
        count(kVerifyTicks);
        break;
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
    GoIdle();
    m_TickSent = plat::clock().tickCount();
    if (CxHttPass(GetSafeHwnd(), 0, m_TickSent) == TS_COMM_OK) {
        m_StreamState = STREAM_REQUEST_LOGGING_IN;
        m_TickCounter = 0;
    } else {
        HoldOff(kIdleRefusedMs);
    }
}

int CCommsWindow::OnLoggerReply(std::unique_ptr<CReplyMessage> reply)
{
    if (!reply)
        return 0;
    switch (reply->m_MessageCode & 0xFFF) {
    case TSM_STATEGET: {
        Debug("ORR: StateGet");
        if (reply->m_DataSize != kStateLength || IsError(*reply) || m_StreamState != STREAM_REQUEST_WAITING_STATE)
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
        if (m_StreamState == STREAM_REQUEST_WAITING_STREAM_ACK && !IsError(*reply)) {
            m_TickCounter = 0;
            m_StreamState = STREAM_REQUEST_STREAMING;
        }
        break;
    default: break;
    }
    return 0;
}

void CCommsWindow::OnLoginReply(const CReplyMessage& reply)
{
    if (IsError(reply)) {
        GoIdle();
        HoldOff(kLoginErrorMs);
        return;
    }
    const auto payload = PayloadOf(reply);
    if (payload.size() < 6) {
        if (m_StreamState == STREAM_REQUEST_LOGGING_IN) {
            GoIdle();
            HoldOff(kLoginRejectedMs);
        }
        return;
    }
    if (m_StreamState != STREAM_REQUEST_LOGGING_IN)
        return;
    std::uint16_t result = 0;
    std::uint32_t value = 0;
    std::memcpy(&result, payload.data(), 2);
    std::memcpy(&value, payload.data() + 2, 4);
    if (m_LoginPhase == 0) {
        if (result != 0) {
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
            m_StreamState = STREAM_REQUEST_STATE_INFO;
        } else {
            GoIdle();
            HoldOff(result == 1 ? kLoginRejectedMs : kLoginUnexpectedMs);
        }
    }
}

void CCommsWindow::OnProbeListReply(const CReplyMessage& reply)
{
    Debug("ORR: TSM_RTTID 1");
    if (m_StreamState != STREAM_REQUEST_WAITING_RTTID) {
        Debug("ORR: TSM_RTTID 18");
        return;
    }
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
    if (m_Context.store) {
        DebugF("RTGET reply  AddNewData: NumProbePoints = %d", n);
        m_Context.store->AddValues(block.data(), block.size(), entries);
        m_Context.store->PushFirstBlock();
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
    if (!block || !m_Context.store)
        return 0;
    const auto payload = PayloadOf(*block);
    const int entries = payload.size() < 10 ? 0 : static_cast<int>((payload.size() - 10) / 6);
    m_Context.store->AddValues(payload.data(), payload.size(), entries);
    return 0;
}

int CCommsWindow::OnStopStream()
{
    if (m_StreamState != STREAM_REQUEST_STREAMING)
        return 1;
    GoIdle();
    return 0;
}
