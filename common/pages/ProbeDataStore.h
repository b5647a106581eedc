#pragma once
// The store of the probe values a logger streams, and their road into the
// display controls. Blocks arrive as the logger sends them (ProbeValues.h);
// the entries of one block time and number make one scan, which is pushed
// to TSControls as soon as the next scan starts (the first scan of a stream
// waits for PushFirstBlock). Used on the user-interface thread only.
//
// Idle: values are refused (Start, Reset). Held: nothing is pushed on its
// own (Hold, Release). A new store is idle and held.

#include "LoggerClock.h"
#include "ProbeDataBlock.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CControlLibrary;

class CProbeDataStore {
public:
    static constexpr int kDefaultBlockCapacity = 10;
    // Answers.
    static constexpr int kStored = 0;
    static constexpr int kNotStored = 2;  // push: no such block, or a scan is still open
    static constexpr int kNoLibrary = 3;
    static constexpr int kIdle = 4;

    CProbeDataStore() = default;
    // Forgets the library first: nothing is flushed on the way out.
    virtual ~CProbeDataStore();
    CProbeDataStore(const CProbeDataStore&) = delete;
    CProbeDataStore& operator=(const CProbeDataStore&) = delete;

    // block: length bytes, a stream block's 10-byte header and count entries.
    // The store copies what it needs; entries past length are not read.
    // 4 while idle, 2 when the block is shorter than its header or than
    // count entries (the entries it holds are stored), else 0.
    int AddValues(const void* block, std::size_t length, int count);
    // A block as WM_PROBE_VALUES carries it (kProbeBlockSize bytes).
    int AddValues(const void* block, int count) { return AddValues(block, kProbeBlockSize, count); }

    // index: 0 the stream's first block, GetBlockCount() - 1 the newest.
    int PushValuesToControls(int index);
    int PushFirstBlock() { return PushValuesToControls(0); }

    // Clear, then idle.
    void Reset();
    // Drops every block and flushes TSControls' scans.
    void Clear();
    // Clear, and every probe's latest value the store gave TSControls set
    // back to none (0, digital): controls show their empty state until
    // values come again, not what another logger or a page before sent.
    void ClearLatestValues();
    void Start() { m_Idle = false; }
    void Hold() { m_Held = true; }
    void Release() { m_Held = false; }
    bool IsIdle() const { return m_Idle; }
    bool IsHeld() const { return m_Held; }
    // The first library given stays.
    void SetLibrary(CControlLibrary* library);
    // Called before the library is deleted: the store never calls it again.
    void ForgetLibrary(const CControlLibrary* library);
    // Entries each new block has room for (it grows past that when needed).
    void SetBlockCapacity(int capacity);
    int GetBlockCapacity() const { return m_BlockCapacity; }

    // The store keeps the stream's first block and its newest, the only two
    // it pushes: a running stream does not grow it.
    int GetBlockCount() const { return static_cast<int>(m_Blocks.size()); }
    const CProbeDataBlock* GetBlock(int index) const;
    // UTC seconds of the first block of the stream.
    std::int64_t GetStreamStartTime() const { return m_StreamStartTime; }

private:
    CProbeDataBlock& StartBlock(std::int64_t time, std::uint32_t number);

    CControlLibrary* m_pLibrary = nullptr;
    bool m_Held = true;
    bool m_Idle = true;
    int m_BlockCapacity = kDefaultBlockCapacity;
    std::uint32_t m_StreamId = 0;
    std::vector<std::unique_ptr<CProbeDataBlock>> m_Blocks;
    // The header of the last block received, as the logger sent it.
    std::uint32_t m_LastBlockTime = 0;
    std::uint16_t m_LastBlockNumber = 0;
    std::int64_t m_StreamStartTime = 0;
    LoggerClockConverter m_Clock;
    // The probes whose latest value the store has given since it was last
    // cleared of them.
    std::bitset<65536> m_Given;
    std::vector<std::uint16_t> m_GivenIds;
};
