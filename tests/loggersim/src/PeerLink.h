#pragma once
// One open link of the peer: an accepted TCP connection or the master side
// of a pseudo-terminal. It parses what arrives with the peer's own frame
// receiver (keeping each frame's bytes as they came over the wire) or, while
// a simulated modem is in command mode, gathers text lines. Owned and driven
// by the peer's service thread; every call happens with the peer locked.

#include "loggersim/FrameReceiver.h"
#include "loggersim/Reply.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace loggersim {

class PeerLink;

class PeerLinkEvents {
public:
    virtual void OnLinkRequest(PeerLink& link, ReceivedRequest request) = 0;
    virtual void OnLinkReceiveError(FrameError error) = 0;
    // A modem command line, without its end-of-line characters.
    virtual void OnLinkModemLine(PeerLink& link, const std::string& line) = 0;
    // "+++" outside a frame while the modem is in data mode.
    virtual void OnLinkModemEscape(PeerLink& link) = 0;

protected:
    ~PeerLinkEvents() = default;
};

class PeerLink final {
public:
    enum class ModemState { None, Command, Data };

    // Takes ownership of `fd` (non-blocking) and of `heldFd` (the pty's slave
    // side, kept open so that the master never sees a hang-up), when given.
    PeerLink(int fd, int heldFd, Channel channel, int number, std::uint64_t serial, bool bigEndian,
             PeerLinkEvents& events);
    ~PeerLink();
    PeerLink(const PeerLink&) = delete;
    PeerLink& operator=(const PeerLink&) = delete;

    int Fd() const { return m_Fd; }
    Channel GetChannel() const { return m_Channel; }
    int Number() const { return m_Number; }
    std::uint64_t Serial() const { return m_Serial; }

    void SetBigEndian(bool bigEndian) { m_Receiver.SetBigEndian(bigEndian); }
    ModemState GetModemState() const { return m_ModemState; }
    void SetModemState(ModemState state);

    // Parses received bytes; events fire as frames or lines complete.
    void Receive(std::span<const std::uint8_t> bytes);

    void Queue(std::span<const std::uint8_t> bytes);
    bool HasOutput() const { return m_OutSent < m_Out.size(); }
    // Writes what the descriptor takes now; false when the link failed.
    bool Flush();

private:
    static constexpr std::size_t kMaxModemLine = 512;

    void ReceiveCommandByte(std::uint8_t byte);
    void ReceiveFrameByte(std::uint8_t byte);

    int m_Fd;
    int m_HeldFd;
    Channel m_Channel;
    int m_Number;
    std::uint64_t m_Serial;
    PeerLinkEvents& m_Events;
    FrameReceiver m_Receiver;
    ModemState m_ModemState = ModemState::None;
    std::string m_Line;
    int m_PlusCount = 0;
    Bytes m_Out;
    std::size_t m_OutSent = 0;
};

}  // namespace loggersim
