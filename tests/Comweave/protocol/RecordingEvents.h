#pragma once
// Receiver events written down in order, so that two ways of feeding the
// same bytes can be compared event for event.

#include "protocol/FrameReceiver.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace comweave::test {

struct RxEvent {
    enum Kind { FrameComplete, Frame, Error, ModemLine } kind;
    RxError error = RxError::BufferOverrun;
    std::uint16_t word = 0;
    std::uint16_t sequence = 0;
    std::vector<std::uint8_t> bytes;

    bool operator==(const RxEvent&) const = default;
};

inline const char* rxErrorName(RxError e)
{
    switch (e) {
    case RxError::BufferOverrun: return "BufferOverrun";
    case RxError::BadStartingDle: return "BadStartingDle";
    case RxError::BadStartOfPacket: return "BadStartOfPacket";
    case RxError::InvalidCrc: return "InvalidCrc";
    case RxError::ShortFrame: return "ShortFrame";
    case RxError::ModemOverrun: return "ModemOverrun";
    case RxError::CutFrame: return "CutFrame";
    case RxError::BadDlePair: return "BadDlePair";
    case RxError::MissingCrc: return "MissingCrc";
    }
    return "?";
}

inline void PrintTo(const RxEvent& e, std::ostream* os)
{
    static const char* const kinds[] = {"FrameComplete", "Frame", "Error", "ModemLine"};
    *os << kinds[e.kind];
    if (e.kind == RxEvent::Error)
        *os << ' ' << rxErrorName(e.error);
    if (e.kind == RxEvent::Frame)
        *os << " word=" << e.word << " seq=" << e.sequence;
    *os << " [" << e.bytes.size() << " bytes]";
}

class RecordingEvents : public CFrameReceiverEvents {
public:
    std::vector<RxEvent> events;

    void OnFrameComplete(const std::uint8_t* frame, std::size_t length) override
    {
        events.push_back({RxEvent::FrameComplete, {}, 0, 0, {frame, frame + length}});
    }
    void OnFrame(std::uint16_t word, std::uint16_t sequence, const std::uint8_t* data, std::uint32_t size) override
    {
        events.push_back({RxEvent::Frame, {}, word, sequence, {data, data + size}});
    }
    void OnReceiveError(RxError error, const std::uint8_t* held, std::size_t length) override
    {
        events.push_back({RxEvent::Error, error, 0, 0, {held, held + length}});
    }
    void OnModemLine(const std::uint8_t* line, std::size_t length) override
    {
        events.push_back({RxEvent::ModemLine, {}, 0, 0, {line, line + length}});
    }

    std::vector<RxEvent> take()
    {
        std::vector<RxEvent> out;
        out.swap(events);
        return out;
    }
    int errorCount() const
    {
        int n = 0;
        for (const RxEvent& e : events)
            n += e.kind == RxEvent::Error;
        return n;
    }
};

}  // namespace comweave::test
