#pragma once
// The receive side of the link: turns received bytes into frames (or, in
// modem line mode, into text lines) and reports each outcome to its events.
// It only parses; logging, counting and routing belong to the control
// thread that owns it. Every report of an error stands for one receive error.

#include <cstddef>
#include <cstdint>
#include <span>

namespace comweave {

enum class RxError {
    BufferOverrun,    // 2047 bytes held and another arrived; that byte is dropped
    BadStartingDle,   // the first byte of a frame was not 0x10 (the first six in a row only)
    BadStartOfPacket, // 0x10 not followed by 0x02
    InvalidCrc,       // a 0x13 frame whose CRC does not match
    ShortFrame,       // a trailer before the header was complete; nothing is delivered
    ModemOverrun,     // a modem line reached 2046 bytes without its end-of-line character
    CutFrame,         // 0x10 0x02 inside a frame: the frame held is cut short, and a new one begins
    BadDlePair,       // 0x10 followed by a byte that is no stuffing, trailer or start
    MissingCrc,       // a 0x03 frame from a peer that sends CRCs, while this side sends them too
};

// All pointers are valid for the call only; they point into the receive
// buffer. The handlers must not feed the receiver again.
class CFrameReceiverEvents {
public:
    // A frame ended with 0x10 0x03 or 0x10 0x13: the bytes as held (stuffing
    // already removed), reported before it is checked.
    virtual void OnFrameComplete(const std::uint8_t* frame, std::size_t length) = 0;
    // A good frame: word and sequence number in host order; data from frame
    // offset 6, pad byte included.
    virtual void OnFrame(std::uint16_t word, std::uint16_t sequence, const std::uint8_t* data,
                         std::uint32_t size) = 0;
    // `held`: the bytes held when the error was found (for InvalidCrc,
    // ShortFrame and MissingCrc the frame already given to OnFrameComplete;
    // for CutFrame the frame cut short, without the 0x10 0x02 that cut it).
    virtual void OnReceiveError(RxError error, const std::uint8_t* held, std::size_t length) = 0;
    // A modem line, ending with the end-of-line character (no terminating zero).
    virtual void OnModemLine(const std::uint8_t* line, std::size_t length) = 0;

protected:
    ~CFrameReceiverEvents() = default;
};

class CFrameReceiver {
public:
    static constexpr std::size_t kBufferSize = 2048;
    static constexpr std::size_t kOverrunLength = 2047;      // frame mode: a byte arriving now is dropped
    static constexpr std::size_t kModemOverrunLength = 2046; // modem mode: a line this long is dropped
    static constexpr int kReportedBadStarts = 6;

    explicit CFrameReceiver(CFrameReceiverEvents& events) : m_Events(events) {}
    CFrameReceiver(const CFrameReceiver&) = delete;
    CFrameReceiver& operator=(const CFrameReceiver&) = delete;

    // One received byte (serial line).
    void OnRxChar(std::uint8_t byte);
    // A block of received bytes (TCP); the same as OnRxChar for each byte in
    // order, only faster.
    void Feed(const std::uint8_t* data, std::size_t length);

    // 1 big-endian, 0 little-endian; any other value counts as 1.
    void SetEndian(int flag) { m_Endian = flag != 0 ? 1 : 0; }
    int GetEndian() const { return m_Endian; }
    // Switching either way drops whatever is held.
    void SetModemMode(bool on)
    {
        m_ModemMode = on;
        m_RxLength = 0;
    }
    bool GetModemMode() const { return m_ModemMode; }
    // This side sends CRCs. Once a frame with a good CRC has come, the peer
    // is taken to send them too, and a frame without one is refused: a
    // corrupted or cut frame cannot pass as one that never had a CRC. A
    // peer that never sends one is unaffected.
    void SetOwnCrc(bool on) { m_OwnCrc = on; }
    bool GetOwnCrc() const { return m_OwnCrc; }
    bool HasPeerSentCrc() const { return m_PeerSentCrc; }
    // A new link (a connection made, a port opened): its peer may be
    // another, which is judged afresh.
    void ForgetPeer() { m_PeerSentCrc = false; }
    void SetModemEol(std::uint8_t character) { m_ModemEol = character; }
    std::uint8_t GetModemEol() const { return m_ModemEol; }

    std::span<const std::uint8_t> GetHeldBytes() const { return {m_RxBuffer, m_RxLength}; }
    std::uint8_t GetPreviousByte() const { return m_PrevByte; }
    int GetBadStartCount() const { return m_BadStartCount; }
    bool IsBadStartSilenced() const { return m_BadStartSilenced; }

private:
    void OnModemChar(std::uint8_t byte);
    void OnFrameEnd(std::uint8_t trailer);
    // The byte after a 0x10 inside a frame that neither stuffs nor ends it.
    void OnDlePair(std::uint8_t byte);
    bool CheckCrc() const;
    std::uint16_t ReadOrder16(std::size_t offset) const;
    void Clear()
    {
        m_PrevByte = 0;
        m_RxLength = 0;
    }

    CFrameReceiverEvents& m_Events;
    int m_BadStartCount = 0;
    bool m_BadStartSilenced = false;
    int m_Endian = 1;
    std::uint8_t m_PrevByte = 0;
    std::size_t m_RxLength = 0;
    std::uint8_t m_RxBuffer[kBufferSize] = {};
    bool m_ModemMode = false;
    std::uint8_t m_ModemEol = 13;
    bool m_OwnCrc = false;
    bool m_PeerSentCrc = false;
};

}  // namespace comweave
