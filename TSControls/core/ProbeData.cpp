/*
 * Stores the latest value per probe and a ring of scans that is filled in the order Open, Add,
 * Close. The scan being filled sits at slot(m_count), one past the complete ones, so the lookups
 * cannot see it before Close counts it in. Flush empties the ring but lets the serials run on, so
 * a later scan does not take the serial of a flushed one.
 */
#include "ProbeData.h"

namespace tsc {

void LatestValueTable::Set(int probe, int value, int dataType)
{
    if (probe < 0 || probe >= kSize)
        return;
    m_entries[probe] = {value, dataType};
}

LatestValue LatestValueTable::Get(int probe) const
{
    if (probe < 0 || probe >= kSize)
        return {};
    return m_entries[probe];
}

ProbeScanBuffer::ProbeScanBuffer() : m_entries(kEntries) {}

void ProbeScanBuffer::Open(std::int64_t scanTime, int count)
{
    ProbeScan& e = slot(m_count);
    // assign() reuses the block and resets each pair to probe 0, which FindValue refuses, so
    // announced pairs that never arrive match nothing.
    e.pairs.assign(count > 0 ? static_cast<std::size_t>(count) : 0u, ProbePair{});
    e.count = count > 0 ? count : 0;
    e.time = scanTime;
    m_added = 0;
}

int ProbeScanBuffer::Add(int probe, std::int32_t value)
{
    ProbeScan& e = slot(m_count);
    if (m_added >= e.count)
        return 4;
    e.pairs[static_cast<std::size_t>(m_added++)] = {probe, value};
    return 0;
}

void ProbeScanBuffer::Close()
{
    slot(m_count).serial = m_nextSerial++;
    ++m_count;
    // One entry must stay free for filling. With head 0, the 10000th Close moves the head to 1 and
    // sets the count to 9999, so slot(9999) is entry 0, the oldest scan just dropped.
    if (m_count == kEntries) {
        m_head = (m_head + 1) % kEntries;
        m_count = kEntries - 1;
    }
    // The next scan's entry may hold an old block: it refuses pairs until
    // it is opened.
    ProbeScan& next = slot(m_count);
    next.count = 0;
    next.time = 0;
    m_added = 0;
}

void ProbeScanBuffer::Flush()
{
    for (ProbeScan& e : m_entries) {
        e.count = 0;
        e.time = 0;
    }
    m_head = 0;
    m_count = 0;
    m_added = 0;
}

const ProbeScan* ProbeScanBuffer::Scan(int scanIndex) const
{
    if (scanIndex < 0 || scanIndex >= m_count)
        return nullptr;
    return &slot(scanIndex);
}

int ProbeScanBuffer::FindValue(int scanIndex, int probe, std::int32_t* raw) const
{
    if (probe < 1)
        return -1;
    const ProbeScan* s = Scan(scanIndex);
    if (!s)
        return -1;
    // The loop runs to the end so that a later duplicate wins; raw stays untouched when nothing
    // matches.
    int found = -1;
    for (int i = 0; i < s->count; ++i) {
        const ProbePair& p = s->pairs[static_cast<std::size_t>(i)];
        if (p.probe == probe) {
            if (raw)
                *raw = p.value;
            found = i;
        }
    }
    return found;
}

int ProbeScanBuffer::FindByTime(std::int64_t time, bool fromNewest) const
{
    if (fromNewest) {
        for (int i = m_count - 1; i >= 0; --i)
            if (slot(i).time == time)
                return i;
    } else {
        for (int i = 0; i < m_count; ++i)
            if (slot(i).time == time)
                return i;
    }
    return -1;
}

std::int64_t ProbeScanBuffer::ScanTime(int scanIndex) const
{
    const ProbeScan* s = Scan(scanIndex);
    return s ? s->time : -1;
}

std::int64_t ProbeScanBuffer::ScanSerial(int scanIndex) const
{
    const ProbeScan* s = Scan(scanIndex);
    return s ? static_cast<std::int64_t>(s->serial) : -1;
}

}  // namespace tsc
