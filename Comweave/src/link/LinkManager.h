#pragma once
// The one object that holds the state of the logger link: every link setting
// (in memory only; each load starts from the defaults), the serial port, the
// control and talker threads, the send path with its sequence counter, the
// statistics, the link status word and the list of present COM ports.

#include "link/CommControlThread.h"
#include "link/LinkHost.h"
#include "protocol/PacketFormat.h"
#include "transport/serial/OverlappedPort.h"

#include "plat/Message.h"
#include "plat/serial/SerialDcb.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace comweave {

class CCommLog;
class CTalkerThread;

// Link status word.
constexpr std::uint32_t LINK_STATUS_NOT_STARTED = 1;
constexpr std::uint32_t LINK_STATUS_SERIAL_OPEN = 2;
constexpr std::uint32_t LINK_STATUS_NET_CONNECTED = 4;
constexpr std::uint32_t LINK_STATUS_NET_NOT_CONNECTED = 8;
constexpr std::uint32_t LINK_STATUS_MODEM_MODE = 0x40;

class CLinkManager final : public CLinkHost {
public:
    explicit CLinkManager(CCommLog& log);
    ~CLinkManager();
    CLinkManager(const CLinkManager&) = delete;
    CLinkManager& operator=(const CLinkManager&) = delete;

    // 0, or 2 when the serial port could not be opened.
    int StartLink(bool open);
    void StopLink();

    // 0 when the frame was handed to the transport, 3 when the payload is
    // longer than 1024 bytes (nothing sent, no sequence number used).
    int SendRequest(std::uint16_t code, const std::uint8_t* payload, std::uint32_t length,
                    plat::WindowHandle window, bool resend, std::uint16_t sequence) override;
    int WriteRaw(const std::uint8_t* bytes, std::size_t length);
    int WriteText(const char* text);
    int SendDummyRx(const std::uint8_t* bytes, std::size_t length);
    int SendDummyTx(const std::uint8_t* bytes, std::size_t length);

    int SetEndian(int flag);
    int GetEndian() const;
    std::uint16_t SetCrcFlag(std::uint16_t flag);  // answers the previous value
    std::uint16_t GetCrcFlag() const override;
    int SetRetryTime(std::uint16_t ms);
    std::uint16_t GetRetryTime() const;
    int SetMaxRetries(std::uint16_t n);
    std::uint16_t GetMaxRetries() const;
    int SetModemMode(plat::WindowHandle target, bool on);
    int SetModemEol(std::uint8_t character);
    int SetConnectTimeout(std::uint16_t ms);
    std::uint32_t GetConnectTimeout() const;
    int SetNetworkServer(const std::string& host, std::uint32_t port);
    std::string GetNetworkServer() const;
    std::uint32_t GetNetworkPort() const;
    void SetCommType(std::uint32_t type);
    std::uint32_t GetCommType() const;

    void SetComPort(int port);
    int GetComPort() const;
    void SetBaudRate(std::uint32_t baud);
    std::uint32_t GetBaudRate() const;
    void SetParity(char parity);
    char GetParity() const;
    void SetDataBits(std::uint32_t bits);
    std::uint32_t GetDataBits() const;
    void SetStopBits(std::uint32_t bits);
    std::uint32_t GetStopBits() const;
    int SetSerialDcb(const plat::SerialDcb& dcb);
    plat::SerialDcb GetSerialDcb();
    COverlappedPort& GetPort() { return m_Port; }
    void ClearDtr();

    std::uint32_t GetStatus() const;
    void SetStatus(std::uint32_t status) override;
    int GetStatistics(std::uint32_t& bytesReceived, std::uint32_t& bytesSent, std::uint32_t& timeouts,
                      std::uint32_t& receiveErrors, std::uint32_t& retransmissions) const;
    int ResetStatistics();
    void AddBytesReceived(std::uint32_t count) override;
    void AddReceiveErrors(std::uint32_t count) override;
    void AddTimeouts(std::uint32_t count) override;
    void AddConnection() override { ++m_Connections; }
    // Connections the talker has made since the library was loaded.
    std::uint32_t GetConnectCount() const { return m_Connections; }

    void EnumerateComPorts();
    void RefreshComPorts() { EnumerateComPorts(); }
    std::size_t GetComPortCount() const;
    unsigned GetComPort(std::size_t index) const;  // 0 when out of range

    void SetCommsThreadId(plat::ThreadId id) { m_CommsThreadId = id; }
    plat::ThreadId GetCommsThreadId() const override { return m_CommsThreadId; }
    bool IsNetworkSelected() const override { return m_CommType == 1; }
    plat::ThreadId GetTalkerThreadId() const override;
    std::uint32_t GetConnectedLoggerVersion() const override { return m_ConnectedLoggerVersion; }
    void SetConnectedLoggerVersion(std::uint32_t v) override { m_ConnectedLoggerVersion = v; }

    // Host to wire order of the request payloads: big-endian with flag 1.
    std::uint16_t ConvertOrder16(std::uint16_t v) const;
    std::uint32_t ConvertOrder32(std::uint32_t v) const;

    // The control thread's id (0 before the first start), for tests.
    plat::ThreadId GetControlThreadId() const;

private:
    bool OpenSerialPort();
    void WriteToLink(const std::uint8_t* bytes, std::size_t length);

    CCommLog& m_Log;
    COverlappedPort m_Port;
    std::unique_ptr<CCommControlThread> m_ControlThread;
    std::unique_ptr<CTalkerThread> m_TalkerThread;

    mutable std::mutex m_Lock;  // the send path, CRC mode, endian flag, statistics and status
    std::array<std::uint8_t, kSendBufferSize> m_SendBuffer{};
    std::uint16_t m_SequenceCounter = 0;

    std::atomic<plat::ThreadId> m_CommsThreadId{0};
    std::string m_ServerName = "loopback";
    std::uint32_t m_TcpPort = 4660;
    std::atomic<int> m_Endian{0};
    bool m_EndianSet = false;
    std::atomic<std::uint16_t> m_CrcMode{0};
    std::atomic<std::uint32_t> m_BytesReceived{0}, m_BytesSent{0}, m_Timeouts{0}, m_ReceiveErrors{0},
        m_Retransmissions{0};
    std::atomic<std::uint32_t> m_Connections{0};
    std::atomic<std::uint32_t> m_Status{LINK_STATUS_NOT_STARTED};
    std::atomic<std::uint32_t> m_CommType{0};
    // The transmit buffer always holds the largest frame (the Windows
    // default of 1512 bytes could cut one).
    std::uint32_t m_SerialBufferSize = COverlappedPort::kLargestFrame;
    std::uint32_t m_EventMask = COverlappedPort::kEvRxChar | COverlappedPort::kEvCts;
    std::uint32_t m_StopBits = 1;
    std::uint32_t m_DataBits = 8;
    char m_Parity = 'N';
    std::uint32_t m_BaudRate = 38400;
    int m_ComPortNumber = 1;
    std::vector<unsigned> m_ComPorts;
    plat::WindowHandle m_ModemTarget = 0;
    std::uint8_t m_ModemEol = 13;
    bool m_ModemMode = false;
    std::atomic<std::int32_t> m_MaxRetries{5};  // stored as retries + 1
    std::atomic<std::uint16_t> m_RetryTime{1200};
    std::atomic<std::uint32_t> m_ConnectTimeout{2000};
    std::atomic<std::uint32_t> m_ConnectedLoggerVersion{0};
};

}  // namespace comweave
