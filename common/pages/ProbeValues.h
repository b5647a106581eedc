#pragma once
// The block of streamed probe values that the comms thread posts to the main
// window as WM_PROBE_VALUES: wParam the entry count n, lParam a heap block of
// kProbeBlockSize bytes that the receiver frees (the message's deleter does
// it when the receiver does not take it). Layout, in host order:
//   0  u32  stream id        (the stream message's 10-byte header)
//   4  u32  block time
//   8  u16  block number
//   10 n entries of 6 bytes: u16 probe id, u32 raw value

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr std::uint32_t WM_PROBE_VALUES = 0x8196;

constexpr std::size_t kProbeBlockSize = 1024;
constexpr std::size_t kProbeHeaderSize = 10;
constexpr std::size_t kProbeEntrySize = 6;
constexpr std::size_t kMaxProbeEntries = (kProbeBlockSize - kProbeHeaderSize) / kProbeEntrySize;  // 169
static_assert(kMaxProbeEntries == 169);

// The deleter WM_PROBE_VALUES is posted with.
inline void FreeProbeBlock(void* block)
{
    delete[] static_cast<std::uint8_t*>(block);
}

struct ProbeStreamHeader {
    std::uint32_t streamId;
    std::uint32_t blockTime;
    std::uint16_t blockNumber;
};

struct ProbeEntry {
    std::uint16_t probe;
    std::uint32_t value;
};

inline ProbeStreamHeader ReadProbeHeader(const std::uint8_t* block)
{
    ProbeStreamHeader h;
    std::memcpy(&h.streamId, block, 4);
    std::memcpy(&h.blockTime, block + 4, 4);
    std::memcpy(&h.blockNumber, block + 8, 2);
    return h;
}

// Entry i of packed 6-byte entries.
inline ProbeEntry ReadPackedProbeEntry(const std::uint8_t* entries, std::size_t i)
{
    const std::uint8_t* at = entries + i * kProbeEntrySize;
    ProbeEntry e;
    std::memcpy(&e.probe, at, 2);
    std::memcpy(&e.value, at + 2, 4);
    return e;
}

// Entry i (below the count the block was posted with).
inline ProbeEntry ReadProbeEntry(const std::uint8_t* block, std::size_t i)
{
    return ReadPackedProbeEntry(block + kProbeHeaderSize, i);
}
