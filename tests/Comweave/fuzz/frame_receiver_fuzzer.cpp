// Arbitrary received bytes through the frame receiver, one at a time and in
// blocks: both entries must report the same events and end in the same
// state, and nothing reported may be longer than what was received.
//
// A frame without a CRC is never delivered once the peer has sent one with
// a good CRC while this side sends CRCs too.
//
// Input: a flags byte (bit 0 modem line mode, bit 1 big-endian, bit 2 this
// side sends CRCs), the modem end-of-line character, a seed for the block
// sizes, then the bytes.
#include "protocol/FrameReceiver.h"
#include "protocol/PacketFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using comweave::CFrameReceiver;
using comweave::RxError;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

class Recorder : public comweave::CFrameReceiverEvents {
public:
    std::vector<std::uint8_t> log;
    std::size_t received = 0;         // bytes handed to the receiver so far
    const CFrameReceiver* receiver = nullptr;

    void OnFrameComplete(const std::uint8_t* frame, std::size_t length) override
    {
        checkHeld(frame, length);
        check(length >= 4);
        m_Frame = frame;
        m_FrameLength = length;
        add(1, frame, length);
    }
    void OnFrame(std::uint16_t word, std::uint16_t sequence, const std::uint8_t* data, std::uint32_t size) override
    {
        // Inside the frame just completed, after its header, before its trailer.
        check(m_Frame && data == m_Frame + comweave::kDataOffset);
        check(size + comweave::kFrameOverhead <= m_FrameLength);
        check(size <= 2048);
        check(m_Frame[m_FrameLength - 1] != comweave::kEtx || !receiver->GetOwnCrc() || !receiver->HasPeerSentCrc());
        log.push_back(2);
        log.push_back(static_cast<std::uint8_t>(word));
        log.push_back(static_cast<std::uint8_t>(word >> 8));
        log.push_back(static_cast<std::uint8_t>(sequence));
        log.push_back(static_cast<std::uint8_t>(sequence >> 8));
        add(2, data, size);
        m_Frame = nullptr;
    }
    void OnReceiveError(RxError error, const std::uint8_t* held, std::size_t length) override
    {
        checkHeld(held, length);
        log.push_back(static_cast<std::uint8_t>(0x10 + static_cast<int>(error)));
        add(3, held, length);
        m_Frame = nullptr;
    }
    void OnModemLine(const std::uint8_t* line, std::size_t length) override
    {
        checkHeld(line, length);
        check(length >= 1);
        add(4, line, length);
    }

private:
    void checkHeld(const std::uint8_t* p, std::size_t length) const
    {
        const auto held = receiver->GetHeldBytes();
        check(p == held.data());
        check(length <= received && length <= CFrameReceiver::kOverrunLength);
    }
    void add(std::uint8_t kind, const std::uint8_t* p, std::size_t length)
    {
        log.push_back(kind);
        for (int shift = 0; shift < 32; shift += 8)
            log.push_back(static_cast<std::uint8_t>(length >> shift));
        log.insert(log.end(), p, p + length);
    }

    const std::uint8_t* m_Frame = nullptr;
    std::size_t m_FrameLength = 0;
};

struct Run {
    Recorder events;
    CFrameReceiver receiver{events};

    Run(bool modem, bool bigEndian, bool ownCrc, std::uint8_t eol)
    {
        events.receiver = &receiver;
        receiver.SetModemMode(modem);
        receiver.SetEndian(bigEndian);
        receiver.SetOwnCrc(ownCrc);
        receiver.SetModemEol(eol);
    }
    bool sameAs(const Run& o) const
    {
        const auto a = receiver.GetHeldBytes();
        const auto b = o.receiver.GetHeldBytes();
        return events.log == o.events.log && std::vector<std::uint8_t>(a.begin(), a.end()) ==
                                                 std::vector<std::uint8_t>(b.begin(), b.end()) &&
               receiver.GetPreviousByte() == o.receiver.GetPreviousByte() &&
               receiver.GetBadStartCount() == o.receiver.GetBadStartCount() &&
               receiver.IsBadStartSilenced() == o.receiver.IsBadStartSilenced() &&
               receiver.HasPeerSentCrc() == o.receiver.HasPeerSentCrc();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const bool modem = data[0] & 1;
    const bool bigEndian = data[0] & 2;
    const bool ownCrc = data[0] & 4;
    const std::uint8_t eol = data[1];
    std::uint32_t seed = data[2] | 1u;
    data += 3;
    size -= 3;

    Run byByte(modem, bigEndian, ownCrc, eol);
    for (std::size_t i = 0; i < size; ++i) {
        byByte.events.received = i + 1;
        byByte.receiver.OnRxChar(data[i]);
    }

    Run whole(modem, bigEndian, ownCrc, eol);
    whole.events.received = size;
    whole.receiver.Feed(data, size);
    check(whole.sameAs(byByte));

    Run blocks(modem, bigEndian, ownCrc, eol);
    for (std::size_t i = 0; i < size;) {
        seed = seed * 1103515245u + 12345u;
        std::size_t n = (seed >> 16) % 70;
        if (n > size - i)
            n = size - i;
        blocks.events.received = i + n;
        blocks.receiver.Feed(data + i, n);
        i += n;
    }
    check(blocks.sameAs(byByte));
    return 0;
}
