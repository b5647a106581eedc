#pragma once
// The peer's reading of frames, byte by byte. It is stricter than a logger
// needs to be: anything a correct sender never puts on the wire (a 0x10 left
// unstuffed, data of odd length, more data than a request carries) breaks
// the frame, so that a sender's framing fault shows up as a receive error
// instead of a request.

#include "loggersim/FrameFormat.h"
#include "loggersim/WireBytes.h"

#include <cstddef>
#include <cstdint>
#include <variant>

namespace loggersim {

enum class FrameError {
    StrayBytes,   // bytes between frames that do not begin one (reported once per run)
    BadStart,     // 0x10 not followed by 0x02
    UnstuffedDle, // a 0x10 inside a frame followed by neither 0x14 nor a trailer
    TooLong,      // more data than the limit; the rest of the frame is skipped
    Short,        // a trailer before word, sequence number (and CRC) were complete
    OddLength,    // data of odd length: the pad byte is missing
    BadCrc,       // trailer 0x13 and the CRC does not match
};

const char* FrameErrorName(FrameError error);

class FrameReceiver {
public:
    struct Frame {
        std::uint16_t word = 0;      // as sent, bit 0x1000 kept
        std::uint16_t sequence = 0;
        Bytes data;                  // after the header, pad included
        Bytes wire;                  // DLE STX to the trailer as received, stuffing included
        bool crcTrailer = false;     // ended with 0x13 (and its CRC matched)
    };
    // What one byte did: nothing yet, a whole frame, or an error.
    using Outcome = std::variant<std::monostate, Frame, FrameError>;

    explicit FrameReceiver(bool bigEndian = true, std::size_t maxData = kMaxRequestData)
        : m_BigEndian(bigEndian), m_MaxData(maxData)
    {
    }

    void SetBigEndian(bool bigEndian) { m_BigEndian = bigEndian; }
    Outcome Receive(std::uint8_t byte);
    // True from a frame's first 0x10 to its trailer (or to the end of a frame
    // being skipped).
    bool InFrame() const { return m_State != State::Idle; }
    // Drops whatever is held.
    void Reset();

private:
    enum class State { Idle, Started, Body, Skip };

    Outcome ReceiveBody(std::uint8_t byte);
    Outcome ReceiveSkipped(std::uint8_t byte);
    Outcome Finish(std::uint8_t trailer);
    void Begin();

    bool m_BigEndian;
    std::size_t m_MaxData;
    State m_State = State::Idle;
    bool m_AfterDle = false;   // the last byte was a 0x10 whose meaning the next byte gives
    bool m_InStrayRun = false;
    Bytes m_Body;              // word, sequence, data and CRC, unstuffed
    Bytes m_Wire;
};

}  // namespace loggersim
