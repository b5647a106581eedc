// Throughput of the packet layer with full-size frames (1024-byte payload,
// CRC on, big-endian), in payload bytes per second.
#include "Crc16.h"
#include "protocol/FrameBuilder.h"
#include "protocol/FrameReceiver.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace comweave;

// The seed is fixed, so calls for the same length get the same bytes and runs can be compared.
std::vector<std::uint8_t> randomBytes(std::size_t n)
{
    std::mt19937 rng(1);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<std::uint8_t>(rng());
    return v;
}

// Counts what the receiver reports and copies nothing, so the counting adds little to the time
// measured. The counts let a benchmark check for lost frames and rate itself by bytes delivered
// rather than bytes sent.
class CountingEvents : public CFrameReceiverEvents {
public:
    std::size_t frames = 0;
    std::size_t dataBytes = 0;
    std::size_t errors = 0;

    void OnFrameComplete(const std::uint8_t*, std::size_t) override {}
    void OnFrame(std::uint16_t, std::uint16_t, const std::uint8_t*, std::uint32_t size) override
    {
        ++frames;
        dataBytes += size;
    }
    void OnReceiveError(RxError, const std::uint8_t*, std::size_t) override { ++errors; }
    void OnModemLine(const std::uint8_t*, std::size_t) override {}
};

void BM_Crc16Block(benchmark::State& state)
{
    const auto data = randomBytes(1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeCrc16(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc16Block);

void BM_Crc16Bytewise(benchmark::State& state)
{
    const auto data = randomBytes(1024);
    for (auto _ : state) {
        std::uint16_t crc = kCrc16Initial;
        // The running value goes into the next call, over the same 1024 bytes as the block
        // version, so the two rates compare directly.
        for (std::uint8_t b : data)
            crc = UpdateCrc16Byte(crc, b);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc16Bytewise);

void BM_BuildFrame(benchmark::State& state)
{
    const auto payload = randomBytes(kMaxPayload);
    std::array<std::uint8_t, kSendBufferSize> buf;
    std::uint16_t sequence = 0;
    for (auto _ : state) {
        // The sequence number grows with each pass, so two frames in a row differ; after 65535 it
        // wraps to 0.
        auto built = buildFrame(buf, 0x0041, sequence++, payload.data(), payload.size(), true, true);
        benchmark::DoNotOptimize(built);
        // Makes the compiler treat the buffer as read, so that the writes into it stay.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_BuildFrame);

// A stream of frames handed over in blocks of `state.range(0)` bytes, as
// the TCP talker delivers them; frames straddle the blocks.
void BM_ParseFrames(benchmark::State& state)
{
    const auto payload = randomBytes(kMaxPayload);
    std::vector<std::uint8_t> stream;
    constexpr int kFrames = 64;
    for (int i = 0; i < kFrames; ++i) {
        std::array<std::uint8_t, kSendBufferSize> buf;
        const auto built = buildFrame(buf, 0x0041, static_cast<std::uint16_t>(i), payload.data(), payload.size(),
                                      true, true);
        // Only the built length is added, so the frames follow one another without gaps.
        stream.insert(stream.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(built->frameLength));
    }
    const auto block = static_cast<std::size_t>(state.range(0));
    CountingEvents events;
    // One receiver serves the whole run: the stream ends on a frame boundary, so the next pass
    // starts with a new frame.
    CFrameReceiver receiver(events);
    for (auto _ : state) {
        // The last block is cut to what is left: 2500 bytes in blocks of 1024 go as 1024, 1024 and
        // 452. A block larger than the stream sends it in one call.
        for (std::size_t i = 0; i < stream.size(); i += block)
            receiver.Feed(stream.data() + i, std::min(block, stream.size() - i));
    }
    // Ten passes must give 640 frames and no error; otherwise the rate would be that of a receiver
    // that skipped work.
    if (events.errors != 0 || static_cast<std::int64_t>(events.frames) != state.iterations() * kFrames)
        state.SkipWithError("frames lost");
    state.SetBytesProcessed(static_cast<std::int64_t>(events.dataBytes));
}
BENCHMARK(BM_ParseFrames)->Arg(1024)->Arg(1 << 20);

// The serial path: one byte per call.
void BM_ParseFramesByteWise(benchmark::State& state)
{
    const auto payload = randomBytes(kMaxPayload);
    std::array<std::uint8_t, kSendBufferSize> buf;
    const auto built = buildFrame(buf, 0x0041, 1, payload.data(), payload.size(), true, true);
    CountingEvents events;
    CFrameReceiver receiver(events);
    for (auto _ : state) {
        for (std::size_t i = 0; i < built->frameLength; ++i)
            receiver.OnRxChar(buf[i]);
    }
    // Payload bytes delivered, not the framing bytes fed in with them.
    state.SetBytesProcessed(static_cast<std::int64_t>(events.dataBytes));
}
BENCHMARK(BM_ParseFramesByteWise);

}  // namespace
