#include "link/LinkManager.h"

#include "transport/LinkMessages.h"
#include "link/LogMasking.h"
#include "log/CommLog.h"
#include "messages/WireOrder.h"
#include "protocol/FrameBuilder.h"
#include "transport/tcp/TalkerThread.h"

#include "plat/serial/ComPortMap.h"

#include <cstring>
#include <span>

namespace comweave {
namespace {

constexpr std::int64_t kTalkerStopWaitMs = 2000;
constexpr std::int64_t kControlStopWaitMs = 500;

std::uint8_t* heapCopy(const std::uint8_t* bytes, std::size_t length)
{
    auto* copy = new std::uint8_t[length + 1];
    if (length)
        std::memcpy(copy, bytes, length);
    copy[length] = 0;
    return copy;
}

}  // namespace

CLinkManager::CLinkManager(CCommLog& log)
    : m_Log(log),
      m_Port([&log](const char* text, int direction, int category) {
          log.AddEvent(text, direction, static_cast<std::uint16_t>(category));
      })
{
    EnumerateComPorts();
}

CLinkManager::~CLinkManager()
{
    StopLink();
}

int CLinkManager::StartLink(bool open)
{
    if (!m_ControlThread) {
        m_ControlThread = std::make_unique<CCommControlThread>(*this, m_Log, m_RetryTime.load());
        if (m_EndianSet)
            m_ControlThread->postThreadMessage(WM_LINK_SETENDIAN, 0, m_Endian.load());
        if (m_ModemMode) {
            m_ControlThread->postThreadMessage(WM_LINK_SETMODEMMODE, m_ModemTarget, 1);
        }
        m_ControlThread->postThreadMessage(WM_LINK_SETMODEMEOL, 0, m_ModemEol);
    }
    // The talker exists before the control thread runs: its retry tick asks
    // for the talker and resends through it.
    const bool newTalker = !m_TalkerThread;
    if (newTalker) {
        m_TalkerThread = std::make_unique<CTalkerThread>(
            m_ControlThread->threadId(), m_ConnectTimeout.load(),
            [this](const char* text) { m_Log.AddEvent(text, LOG_DIRECTION_EVENT, LOG_CATEGORY_COMMS); });
        m_TalkerThread->start();
    }
    if (!m_ControlThread->isRunning())
        m_ControlThread->start();
    // Another port or server may hold another logger.
    m_ControlThread->postThreadMessage(WM_LINK_NEWLINK);

    m_Port.ClosePort();
    m_Port.SetOwnerThread(m_ControlThread->threadId());

    int result = 0;
    if (m_CommType == 0 && open) {
        if (OpenSerialPort()) {
            m_Port.SetDtr(true);
            SetStatus(LINK_STATUS_SERIAL_OPEN);
        } else {
            SetStatus(LINK_STATUS_NOT_STARTED);
            result = 2;
        }
    }

    if (!newTalker)
        m_TalkerThread->postThreadMessage(WM_TALKER_DISCONNECT);

    if (m_CommType == 1 && open) {
        std::string name;
        std::uint32_t port;
        {
            std::lock_guard g(m_Lock);
            name = m_ServerName;
            port = m_TcpPort;
        }
        // The talker gets a copy of its own; later settings cannot change it.
        auto* copy = new char[name.size() + 1];
        std::memcpy(copy, name.c_str(), name.size() + 1);
        m_TalkerThread->postThreadMessage(WM_TALKER_CONNECT, port, reinterpret_cast<plat::LPARAM>(copy),
                                          &plat::deleteArray<char>);
    }
    return result;
}

bool CLinkManager::OpenSerialPort()
{
    if (!m_Port.InitPort(0, static_cast<unsigned>(m_ComPortNumber), m_BaudRate, m_Parity, m_DataBits, m_StopBits,
                         m_EventMask, m_SerialBufferSize)) {
        m_Log.AddEvent("Error Initializing Port", LOG_DIRECTION_EVENT, LOG_CATEGORY_ERRORS);
        return false;
    }
    if (!m_Port.StartMonitoring()) {
        m_Log.AddEvent("Error Starting Communications", LOG_DIRECTION_EVENT, LOG_CATEGORY_ERRORS);
        m_Port.ClosePort();
        return false;
    }
    m_Log.AddEvent("Communications subsystem initialized", LOG_DIRECTION_EVENT, LOG_CATEGORY_DEBUG);
    return true;
}

void CLinkManager::StopLink()
{
    m_Port.ClosePort();
    // The control thread goes first: its tick uses the talker. A thread that
    // does not end in time is still joined by its destructor; a thread
    // cannot be killed safely here.
    if (m_ControlThread) {
        m_ControlThread->stop(kControlStopWaitMs);
        m_ControlThread.reset();
    }
    if (m_TalkerThread) {
        m_TalkerThread->stop(kTalkerStopWaitMs);
        m_TalkerThread.reset();
    }
}

int CLinkManager::SendRequest(std::uint16_t code, const std::uint8_t* payload, std::uint32_t length,
                              plat::WindowHandle window, bool resend, std::uint16_t sequence)
{
    if (length > kMaxPayload || (length && !payload))
        return 3;
    std::lock_guard g(m_Lock);
    const std::uint16_t seq = resend ? sequence : m_SequenceCounter;
    const bool bigEndian = m_Endian == 1;
    const auto built = buildFrame(std::span<std::uint8_t, kSendBufferSize>(m_SendBuffer), code, seq, payload,
                                  length, bigEndian, m_CrcMode != 0);
    if (!built)
        return 3;
    if (!resend)
        ++m_SequenceCounter;

    const std::vector<std::uint8_t> shown = FrameForLog(m_SendBuffer.data(), built->frameLength, bigEndian, true);
    m_Log.AddHexDump(shown.data(), shown.size(), LOG_DIRECTION_TX, LOG_CATEGORY_COMMS);

    if (!resend) {
        // Registered before the frame goes out, so that no reply can beat it.
        auto* req = new CPendingRequest(static_cast<std::uint16_t>(code & 0xEFFF), payload, length,
                                        built->paddedLength, window, seq, m_MaxRetries.load());
        if (m_ControlThread)
            m_ControlThread->postThreadMessage(WM_LINK_ADDREQUEST, 0, reinterpret_cast<plat::LPARAM>(req),
                                               &plat::deleteObject<CPendingRequest>);
        else
            delete req;
    } else {
        ++m_Retransmissions;
    }

    WriteToLink(m_SendBuffer.data(), built->frameLength);
    m_BytesSent += static_cast<std::uint32_t>(built->frameLength);
    return 0;
}

void CLinkManager::WriteToLink(const std::uint8_t* bytes, std::size_t length)
{
    if (m_CommType == 0) {
        m_Port.Write(bytes, length);
    } else if (m_TalkerThread) {
        m_TalkerThread->postThreadMessage(WM_TALKER_SEND, length, reinterpret_cast<plat::LPARAM>(heapCopy(bytes, length)),
                                          &plat::deleteArray<std::uint8_t>);
    }
}

int CLinkManager::WriteRaw(const std::uint8_t* bytes, std::size_t length)
{
    if (length && !bytes)
        return 0;
    WriteToLink(bytes, length);
    m_BytesSent += static_cast<std::uint32_t>(length);
    return 0;
}

int CLinkManager::WriteText(const char* text)
{
    if (!text)
        return 0;
    return WriteRaw(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text));
}

int CLinkManager::SendDummyRx(const std::uint8_t* bytes, std::size_t length)
{
    if (length && !bytes)
        return 0;
    m_Port.PostDummyRx(bytes, length);  // the port's owner is the control thread
    return 0;
}

int CLinkManager::SendDummyTx(const std::uint8_t* bytes, std::size_t length)
{
    if (length && !bytes)
        return 0;
    m_Port.PostDummyTx(bytes, length);
    return 0;
}

int CLinkManager::SetEndian(int flag)
{
    std::lock_guard g(m_Lock);
    m_Endian = flag == 1 ? 1 : 0;
    m_EndianSet = true;
    if (m_ControlThread)
        m_ControlThread->postThreadMessage(WM_LINK_SETENDIAN, 0, m_Endian.load());
    return 0;
}

int CLinkManager::GetEndian() const
{
    return m_Endian;
}

std::uint16_t CLinkManager::SetCrcFlag(std::uint16_t flag)
{
    std::lock_guard g(m_Lock);
    return m_CrcMode.exchange(flag);
}

std::uint16_t CLinkManager::GetCrcFlag() const
{
    return m_CrcMode;
}

int CLinkManager::SetRetryTime(std::uint16_t ms)
{
    if (ms == m_RetryTime)
        return 0;
    m_RetryTime = ms;
    if (m_ControlThread)
        m_ControlThread->postThreadMessage(WM_LINK_SETRETRYTIME, 0, ms);
    return 0;
}

std::uint16_t CLinkManager::GetRetryTime() const
{
    return m_RetryTime;
}

int CLinkManager::SetMaxRetries(std::uint16_t n)
{
    m_MaxRetries = static_cast<std::int32_t>(n) + 1;
    return 0;
}

std::uint16_t CLinkManager::GetMaxRetries() const
{
    return static_cast<std::uint16_t>(m_MaxRetries - 1);
}

int CLinkManager::SetModemMode(plat::WindowHandle target, bool on)
{
    m_ModemTarget = target;
    m_ModemMode = on;
    if (m_ControlThread)
        m_ControlThread->postThreadMessage(WM_LINK_SETMODEMMODE, target, on ? 1 : 0);
    std::lock_guard g(m_Lock);
    if (on)
        m_Status |= LINK_STATUS_MODEM_MODE;
    else
        m_Status &= ~LINK_STATUS_MODEM_MODE;
    return 0;
}

int CLinkManager::SetModemEol(std::uint8_t character)
{
    m_ModemEol = character;
    if (m_ControlThread)
        m_ControlThread->postThreadMessage(WM_LINK_SETMODEMEOL, 0, character);
    return 0;
}

int CLinkManager::SetConnectTimeout(std::uint16_t ms)
{
    if (ms == m_ConnectTimeout)
        return 0;
    m_ConnectTimeout = ms;
    if (m_TalkerThread)
        m_TalkerThread->postThreadMessage(WM_TALKER_SETTIMEOUT, 0, ms);
    return 0;
}

std::uint32_t CLinkManager::GetConnectTimeout() const
{
    return m_ConnectTimeout;
}

int CLinkManager::SetNetworkServer(const std::string& host, std::uint32_t port)
{
    std::lock_guard g(m_Lock);
    m_ServerName = host;
    m_TcpPort = port & 0xFFFF;
    return 0;
}

std::string CLinkManager::GetNetworkServer() const
{
    std::lock_guard g(m_Lock);
    return m_ServerName;
}

std::uint32_t CLinkManager::GetNetworkPort() const
{
    std::lock_guard g(m_Lock);
    return m_TcpPort;
}

void CLinkManager::SetCommType(std::uint32_t type)
{
    m_CommType = type == 0 ? 0 : 1;
}

std::uint32_t CLinkManager::GetCommType() const
{
    return m_CommType;
}

void CLinkManager::SetComPort(int port)
{
    m_ComPortNumber = port;
}
int CLinkManager::GetComPort() const
{
    return m_ComPortNumber;
}
void CLinkManager::SetBaudRate(std::uint32_t baud)
{
    m_BaudRate = baud;
}
std::uint32_t CLinkManager::GetBaudRate() const
{
    return m_BaudRate;
}
void CLinkManager::SetParity(char parity)
{
    m_Parity = parity;
}
char CLinkManager::GetParity() const
{
    return m_Parity;
}
void CLinkManager::SetDataBits(std::uint32_t bits)
{
    m_DataBits = bits;
}
std::uint32_t CLinkManager::GetDataBits() const
{
    return m_DataBits;
}
void CLinkManager::SetStopBits(std::uint32_t bits)
{
    m_StopBits = bits;
}
std::uint32_t CLinkManager::GetStopBits() const
{
    return m_StopBits;
}

int CLinkManager::SetSerialDcb(const plat::SerialDcb& dcb)
{
    m_Port.SetDcb(dcb);
    m_BaudRate = dcb.BaudRate;
    switch (dcb.Parity) {
    case plat::kOddParity:
        m_Parity = 'O';
        break;
    case plat::kEvenParity:
        m_Parity = 'E';
        break;
    case plat::kMarkParity:
        m_Parity = 'M';
        break;
    case plat::kSpaceParity:
        m_Parity = 'S';
        break;
    default:
        m_Parity = 'N';
        break;
    }
    m_DataBits = dcb.ByteSize;
    m_StopBits = dcb.StopBits == plat::kTwoStopBits ? 2 : 1;
    return 0;
}

plat::SerialDcb CLinkManager::GetSerialDcb()
{
    return m_Port.GetDcb();
}

void CLinkManager::ClearDtr()
{
    m_Port.SetDtr(false);
}

std::uint32_t CLinkManager::GetStatus() const
{
    return m_Status;
}

void CLinkManager::SetStatus(std::uint32_t status)
{
    std::lock_guard g(m_Lock);
    m_Status = (status & ~LINK_STATUS_MODEM_MODE) | (m_Status & LINK_STATUS_MODEM_MODE);
}

int CLinkManager::GetStatistics(std::uint32_t& bytesReceived, std::uint32_t& bytesSent, std::uint32_t& timeouts,
                                std::uint32_t& receiveErrors, std::uint32_t& retransmissions) const
{
    bytesReceived = m_BytesReceived;
    bytesSent = m_BytesSent;
    timeouts = m_Timeouts;
    receiveErrors = m_ReceiveErrors;
    retransmissions = m_Retransmissions;
    return 0;
}

int CLinkManager::ResetStatistics()
{
    std::lock_guard g(m_Lock);
    m_BytesReceived = m_BytesSent = m_Timeouts = m_ReceiveErrors = m_Retransmissions = 0;
    return 0;
}

void CLinkManager::AddBytesReceived(std::uint32_t count)
{
    m_BytesReceived += count;
}
void CLinkManager::AddReceiveErrors(std::uint32_t count)
{
    m_ReceiveErrors += count;
}
void CLinkManager::AddTimeouts(std::uint32_t count)
{
    m_Timeouts += count;
}

void CLinkManager::EnumerateComPorts()
{
    m_ComPorts = plat::ComPortMap::load().presentPorts();
}

std::size_t CLinkManager::GetComPortCount() const
{
    return m_ComPorts.size();
}

unsigned CLinkManager::GetComPort(std::size_t index) const
{
    return index < m_ComPorts.size() ? m_ComPorts[index] : 0;
}

plat::ThreadId CLinkManager::GetTalkerThreadId() const
{
    return m_TalkerThread ? m_TalkerThread->threadId() : 0;
}

plat::ThreadId CLinkManager::GetControlThreadId() const
{
    return m_ControlThread ? m_ControlThread->threadId() : 0;
}

std::uint16_t CLinkManager::ConvertOrder16(std::uint16_t v) const
{
    return WireOrder16(v, m_Endian == 1);
}

std::uint32_t CLinkManager::ConvertOrder32(std::uint32_t v) const
{
    return WireOrder32(v, m_Endian == 1);
}

}  // namespace comweave
