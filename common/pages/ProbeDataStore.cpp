#include "ProbeDataStore.h"

#include "ControlLibrary.h"

#include <algorithm>
#include <bit>

namespace {

// What TSC_EndOfProbeData is given; the library ignores it.
constexpr int kEndOfScan = 20000;

}  // namespace

CProbeDataStore::~CProbeDataStore()
{
    m_pLibrary = nullptr;
    Clear();
}

int CProbeDataStore::AddValues(const void* block, std::size_t length, int count)
{
    if (m_Idle)
        return kIdle;
    if (!block || length < kProbeHeaderSize || count < 0)
        return kNotStored;
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    const std::size_t room = (length - kProbeHeaderSize) / kProbeEntrySize;
    const int n = static_cast<int>(std::min(static_cast<std::size_t>(count), room));

    const ProbeStreamHeader header = ReadProbeHeader(bytes);
    if (header.streamId != m_StreamId) {
        Clear();
        m_StreamId = header.streamId;
    }
    const bool sameBlock =
        !m_Blocks.empty() && header.blockTime == m_LastBlockTime && header.blockNumber == m_LastBlockNumber;
    m_LastBlockTime = header.blockTime;
    m_LastBlockNumber = header.blockNumber;

    CProbeDataBlock* target = m_Blocks.empty() ? nullptr : m_Blocks.back().get();
    if (!sameBlock) {
        // The logger's wall time, read in the zone in effect at that moment.
        const std::int64_t time = m_Clock.ToLocalTime(header.blockTime);
        if (m_Blocks.empty())
            m_StreamStartTime = time;
        target = &StartBlock(time, header.blockNumber);
    }
    const int result = target->AddNewDataElements(bytes + kProbeHeaderSize, n);
    // A new block goes to the controls at once with the values of this call
    // (the logger sends a scan in one message); the stream's first waits
    // for PushFirstBlock.
    if (!sameBlock && m_Blocks.size() > 1 && !m_Held)
        PushValuesToControls(GetBlockCount() - 1);
    return n < count ? kNotStored : result;
}

CProbeDataBlock& CProbeDataStore::StartBlock(std::int64_t time, std::uint32_t number)
{
    std::unique_ptr<CProbeDataBlock> block;
    if (m_Blocks.size() < 2) {
        block = std::make_unique<CProbeDataBlock>();
    } else {
        // Only the first and the newest are kept; the newest before this
        // one is reused.
        block = std::move(m_Blocks.back());
        m_Blocks.pop_back();
    }
    block->Allocate(m_BlockCapacity);
    block->SetBlockTime(time);
    block->SetBlockNumber(number);
    m_Blocks.push_back(std::move(block));
    return *m_Blocks.back();
}

int CProbeDataStore::PushValuesToControls(int index)
{
    if (index < 0 || index >= GetBlockCount())
        return kNotStored;
    if (!m_pLibrary)
        return kNoLibrary;
    const CProbeDataBlock& block = *m_Blocks[static_cast<std::size_t>(index)];
    const int n = block.GetCount();
    // Every TSC_ call comes from this thread, so a scan still open cannot
    // close while it waits: give up at once and keep the block.
    if (m_pLibrary->StartOfProbeData(m_StreamStartTime, block.GetBlockTime(), n) == 4)
        return kNotStored;
    for (int i = 0; i < n; ++i) {
        const ProbeEntry entry = block.GetEntry(i);
        const int raw = std::bit_cast<int>(entry.value);
        m_pLibrary->AddProbeData(entry.probe, raw);
        int dataType = 0;
        m_pLibrary->GetProbePointInfoByIconNo(entry.probe, nullptr, &dataType);
        // Ids past the library's latest-value table (1023) are passed on;
        // it ignores them.
        m_pLibrary->UpdateLatestValueForProbe(entry.probe, raw, dataType);
        if (!m_Given.test(entry.probe)) {
            m_Given.set(entry.probe);
            m_GivenIds.push_back(entry.probe);
        }
    }
    m_pLibrary->EndOfProbeData(kEndOfScan);
    m_pLibrary->UpdateControlValues(block.GetBlockTime());
    return kStored;
}

void CProbeDataStore::Reset()
{
    Clear();
    m_Idle = true;
}

void CProbeDataStore::Clear()
{
    m_Blocks.clear();
    if (m_pLibrary)
        m_pLibrary->FlushProbeData();
    m_LastBlockTime = 0;
    m_LastBlockNumber = 0;
}

void CProbeDataStore::ClearLatestValues()
{
    Clear();
    if (m_pLibrary)
        for (const std::uint16_t probe : m_GivenIds)
            m_pLibrary->UpdateLatestValueForProbe(probe, 0, 0);
    m_Given.reset();
    m_GivenIds.clear();
}

void CProbeDataStore::SetLibrary(CControlLibrary* library)
{
    if (!m_pLibrary)
        m_pLibrary = library;
}

void CProbeDataStore::ForgetLibrary(const CControlLibrary* library)
{
    if (m_pLibrary == library)
        m_pLibrary = nullptr;
}

void CProbeDataStore::SetBlockCapacity(int capacity)
{
    m_BlockCapacity = std::max(capacity, 0);
}

const CProbeDataBlock* CProbeDataStore::GetBlock(int index) const
{
    if (index < 0 || index >= GetBlockCount())
        return nullptr;
    return m_Blocks[static_cast<std::size_t>(index)].get();
}
