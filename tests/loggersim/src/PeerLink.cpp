/*
 * Turns the bytes read from one descriptor into events and holds the bytes waiting to be written
 * to it. Receive hands each byte to the line gatherer or the frame parser, depending on the modem
 * state, and what completes goes to the PeerLinkEvents given at construction. Output takes two
 * steps: Queue appends, then Flush writes.
 */
#include "PeerLink.h"

#include <cerrno>
#include <utility>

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
    // Switching drops whatever the frame parser holds.
    m_Receiver.Reset();
}

void PeerLink::Receive(std::span<const std::uint8_t> bytes)
{
    // The state is looked up for each byte, since an event may switch it midway: in data mode,
    // "+++AT\r" in one read is an escape and then, if its handler switches to command mode, the
    // line "AT".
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
            // Moved out before the event, whose handler may call SetModemState and so clear
            // m_Line. The '\n' of a "\r\n" finds the line empty and fires nothing.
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
    if (m_ModemState == ModemState::Data && !m_Receiver.InFrame()) {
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
    FrameReceiver::Outcome outcome = m_Receiver.Receive(byte);
    if (const FrameError* error = std::get_if<FrameError>(&outcome)) {
        m_Events.OnLinkReceiveError(*error);
        return;
    }
    FrameReceiver::Frame* frame = std::get_if<FrameReceiver::Frame>(&outcome);
    if (!frame)
        return;
    ReceivedRequest request;
    request.word = frame->word;
    request.code = static_cast<std::uint16_t>(frame->word & kMessageCodeMask);
    request.sequence = frame->sequence;
    request.payload = std::move(frame->data);
    request.frame = std::move(frame->wire);
    request.crcTrailer = frame->crcTrailer;
    request.channel = m_Channel;
    request.link = m_Number;
    m_Events.OnLinkRequest(*this, std::move(request));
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
        // A full descriptor is no failure: with 10 bytes queued and 6 taken, m_OutSent is 6,
        // HasOutput() stays true and a later call sends the other 4.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

}  // namespace loggersim
