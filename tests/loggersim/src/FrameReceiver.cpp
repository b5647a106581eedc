/*
 * Turns a byte stream back into frames, one byte per call to Receive, whose outcome is nothing, an
 * error or a finished frame. Idle waits for 0x10, Started for the 0x02 after it, Body collects
 * unstuffed bytes, and Skip drops the rest of a broken frame. m_AfterDle remembers a 0x10 whose
 * meaning depends on the next byte. Finish checks the collected body once the trailer arrives and
 * leaves the receiver idle, ready for the next frame.
 */
#include "loggersim/FrameReceiver.h"

#include "loggersim/Crc16.h"

namespace loggersim {
namespace {

constexpr std::size_t kHeader = 4;  // word and sequence number
constexpr std::size_t kCrcLength = 2;

bool IsTrailer(std::uint8_t byte)
{
    return byte == kFrameEtx || byte == kFrameEtxCrc;
}

}  // namespace

const char* FrameErrorName(FrameError error)
{
    switch (error) {
    case FrameError::StrayBytes: return "stray bytes between frames";
    case FrameError::BadStart: return "0x10 not followed by 0x02";
    case FrameError::UnstuffedDle: return "0x10 inside a frame not stuffed";
    case FrameError::TooLong: return "frame too long";
    case FrameError::Short: return "frame ended inside its header";
    case FrameError::OddLength: return "data of odd length";
    case FrameError::BadCrc: return "wrong CRC";
    }
    return "?";
}

void FrameReceiver::Reset()
{
    m_State = State::Idle;
    m_AfterDle = false;
    m_InStrayRun = false;
    m_Body.clear();
    m_Wire.clear();
}

void FrameReceiver::Begin()
{
    m_State = State::Body;
    m_AfterDle = false;
    m_Body.clear();
    m_Wire = {kFrameDle, kFrameStx};
}

FrameReceiver::Outcome FrameReceiver::Receive(std::uint8_t byte)
{
    switch (m_State) {
    case State::Idle:
        if (byte == kFrameDle) {
            m_State = State::Started;
            m_InStrayRun = false;
            return {};
        }
        // A run of stray bytes is reported once, at its first byte; the next 0x10 ends the run.
        if (m_InStrayRun)
            return {};
        m_InStrayRun = true;
        return FrameError::StrayBytes;
    case State::Started:
        if (byte == kFrameStx) {
            Begin();
            return {};
        }
        // A second 0x10 may be the start of the next frame.
        m_State = byte == kFrameDle ? State::Started : State::Idle;
        return FrameError::BadStart;
    case State::Body:
        // m_Wire keeps the bytes as received, stuffing and trailer included, while m_Body holds
        // them unstuffed.
        m_Wire.push_back(byte);
        return ReceiveBody(byte);
    case State::Skip:
        return ReceiveSkipped(byte);
    }
    return {};
}

FrameReceiver::Outcome FrameReceiver::ReceiveBody(std::uint8_t byte)
{
    if (m_AfterDle) {
        m_AfterDle = false;
        if (IsTrailer(byte))
            return Finish(byte);
        if (byte == kFrameStx) {
            // The frame was cut off and another begins.
            Begin();
            return FrameError::UnstuffedDle;
        }
        if (byte != kFrameStuffing) {
            m_State = State::Skip;
            // The bad byte may itself be a 0x10 that opens a trailer or a new frame, so it counts
            // as the first half of a pair.
            m_AfterDle = byte == kFrameDle;
            return FrameError::UnstuffedDle;
        }
        byte = kFrameDle;  // the stuffing byte stands for the 0x10 before it
    } else if (byte == kFrameDle) {
        m_AfterDle = true;
        return {};
    }
    m_Body.push_back(byte);
    // Past the longest frame with a CRC; without one the trailer tells.
    if (m_Body.size() > kHeader + m_MaxData + kCrcLength) {
        m_State = State::Skip;
        return FrameError::TooLong;
    }
    return {};
}

FrameReceiver::Outcome FrameReceiver::ReceiveSkipped(std::uint8_t byte)
{
    // The rest of a broken frame, up to its trailer or the next frame's start.
    if (m_AfterDle) {
        m_AfterDle = byte == kFrameDle;
        if (IsTrailer(byte))
            Reset();
        else if (byte == kFrameStx)
            Begin();
        return {};
    }
    m_AfterDle = byte == kFrameDle;
    return {};
}

FrameReceiver::Outcome FrameReceiver::Finish(std::uint8_t trailer)
{
    const bool withCrc = trailer == kFrameEtxCrc;
    // Body and wire bytes are moved out first, because Reset clears both; resetting here leaves
    // every return below with an idle receiver.
    const Bytes body = std::move(m_Body);
    Frame frame;
    frame.wire = std::move(m_Wire);
    frame.crcTrailer = withCrc;
    Reset();

    if (body.size() < kHeader + (withCrc ? kCrcLength : 0))
        return FrameError::Short;
    const WireReader in(body, m_BigEndian);
    const std::size_t dataEnd = body.size() - (withCrc ? kCrcLength : 0);
    if (withCrc && Crc16(std::span(body).first(dataEnd)) != in.U16(dataEnd))
        return FrameError::BadCrc;
    // A frame without a CRC can get here with up to two bytes too many: with m_MaxData at 100, 106
    // collected bytes are 102 of data.
    if (dataEnd - kHeader > m_MaxData)
        return FrameError::TooLong;
    if ((dataEnd - kHeader) % 2 != 0)
        return FrameError::OddLength;
    frame.word = in.U16(0);
    frame.sequence = in.U16(2);
    frame.data.assign(body.begin() + kHeader, body.begin() + static_cast<std::ptrdiff_t>(dataEnd));
    return frame;
}

}  // namespace loggersim
