#include "PeerLink.h"

#include "protocol/PacketFormat.h"

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace loggersim {

PeerLink::PeerLink(int fd, int heldFd, Channel channel, int number, std::uint64_t serial, bool bigEndian,
                   PeerLinkEvents& events)
    : m_Fd(fd), m_HeldFd(heldFd), m_Channel(channel), m_Number(number), m_Serial(serial), m_Events(events)
{
    SetBigEndian(bigEndian);
}

PeerLink::~PeerLink()
{
    ::close(m_Fd);
    if (m_HeldFd >= 0)
        ::close(m_HeldFd);
}

void PeerLink::SetModemState(ModemState state)
{
    m_ModemState = state;
    m_Line.clear();
    m_PlusCount = 0;
    m_Wire.clear();
    // Switching drops whatever the frame parser holds.
    m_Receiver.SetModemMode(true);
    m_Receiver.SetModemMode(false);
}

void PeerLink::Receive(std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t byte : bytes) {
        if (m_ModemState == ModemState::Command)
            ReceiveCommandByte(byte);
        else
            ReceiveFrameByte(byte);
    }
}

void PeerLink::ReceiveCommandByte(std::uint8_t byte)
{
    if (byte == '\r' || byte == '\n') {
        if (!m_Line.empty()) {
            const std::string line = std::move(m_Line);
            m_Line.clear();
            m_Events.OnLinkModemLine(*this, line);
        }
        return;
    }
    if (m_Line.size() < kMaxModemLine)
        m_Line.push_back(static_cast<char>(byte));
}

void PeerLink::ReceiveFrameByte(std::uint8_t byte)
{
    const bool idle = m_Receiver.GetHeldBytes().empty();
    if (m_ModemState == ModemState::Data && idle) {
        // The modem's escape: three '+' between frames.
        if (byte == '+') {
            if (++m_PlusCount == 3) {
                m_PlusCount = 0;
                m_Events.OnLinkModemEscape(*this);
            }
            return;
        }
        m_PlusCount = 0;
    }
    if (idle)
        m_Wire.clear();
    m_Wire.push_back(byte);
    m_Receiver.OnRxChar(byte);
    if (m_Receiver.GetHeldBytes().empty())
        m_Wire.clear();
}

void PeerLink::OnFrameComplete(const std::uint8_t*, std::size_t) {}

void PeerLink::OnFrame(std::uint16_t word, std::uint16_t sequence, const std::uint8_t* data, std::uint32_t size)
{
    ReceivedRequest request;
    request.word = word;
    request.code = static_cast<std::uint16_t>(word & comweave::kMessageCodeMask);
    request.sequence = sequence;
    request.payload.assign(data, data + size);
    request.frame = m_Wire;
    request.crcTrailer = !m_Wire.empty() && m_Wire.back() == comweave::kEtxCrc;
    request.channel = m_Channel;
    request.link = m_Number;
    m_Events.OnLinkRequest(*this, std::move(request));
}

void PeerLink::OnReceiveError(comweave::RxError, const std::uint8_t*, std::size_t)
{
    m_Events.OnLinkReceiveError();
}

void PeerLink::OnModemLine(const std::uint8_t*, std::size_t)
{
    // The parser's own line mode stays off: command lines are gathered above.
}

void PeerLink::Queue(std::span<const std::uint8_t> bytes)
{
    if (m_OutSent == m_Out.size()) {
        m_Out.clear();
        m_OutSent = 0;
    }
    m_Out.insert(m_Out.end(), bytes.begin(), bytes.end());
}

bool PeerLink::Flush()
{
    while (HasOutput()) {
        const std::uint8_t* at = m_Out.data() + m_OutSent;
        const std::size_t left = m_Out.size() - m_OutSent;
        const ssize_t n = m_Channel == Channel::Tcp ? ::send(m_Fd, at, left, MSG_NOSIGNAL) : ::write(m_Fd, at, left);
        if (n > 0) {
            m_OutSent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

}  // namespace loggersim
