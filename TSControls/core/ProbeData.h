#pragma once
// The probe data the host feeds: registered probe points, the buffer of the
// newest data scans and the latest value reported per probe number.

#include <cstdint>
#include <string>
#include <vector>

namespace tsc {

// Data types of a probe: 0 digital, 2 the bits of a 32-bit float, any other
// value a signed 32-bit integer.
inline constexpr int kDigital = 0;
inline constexpr int kFloat = 2;

class CProbePoint {
public:
    CProbePoint() = default;
    CProbePoint(int id, std::string name, std::string units, unsigned dataType)
        : m_nId(id), m_strName(std::move(name)), m_strUnits(std::move(units)), m_nDataType(dataType)
    {
    }
    virtual ~CProbePoint() = default;

    int m_nId = 0;
    std::string m_strName;
    std::string m_strUnits;
    unsigned m_nDataType = 0;
    double m_dValue = 0.0;
    int m_nState = 1;
};

struct ProbePair {
    int probe = 0;
    std::int32_t value = 0;
};

struct ProbeScan {
    std::int64_t time = 0;
    int count = 0;                 // pairs announced: the scan's capacity
    std::vector<ProbePair> pairs;  // its block, kept for reuse when emptied
    std::uint64_t serial = 0;      // counts every scan ever completed
};

struct LatestValue {
    int value = 0;
    int dataType = 0;
};

// Probe numbers 0 to 1023. Numbers outside read as {0, 0} and are not
// stored: a large net's icon numbers go beyond the table, and dialogs store
// -1 for "none".
class LatestValueTable {
public:
    static constexpr int kSize = 1024;
    void Set(int probe, int value, int dataType);
    LatestValue Get(int probe) const;

private:
    LatestValue m_entries[kSize] = {};
};

// At most kEntries - 1 complete scans, oldest first, plus the one being
// filled. A ring: dropping the oldest scan moves nothing, and every index
// still counts from the oldest complete scan.
class ProbeScanBuffer {
public:
    static constexpr int kEntries = 10000;

    ProbeScanBuffer();

    // Prepares the scan being filled for count pairs.
    void Open(std::int64_t scanTime, int count);
    // 4 when the scan being filled has no room.
    int Add(int probe, std::int32_t value);
    // Completes the scan being filled, dropping the oldest when full.
    void Close();
    void Flush();

    int ScanCount() const { return m_count; }
    // Index of the matching pair (the last one) or -1.
    int FindValue(int scanIndex, int probe, std::int32_t* raw) const;
    int FindByTime(std::int64_t time, bool fromNewest) const;
    // -1 for an index outside the complete scans.
    std::int64_t ScanTime(int scanIndex) const;
    // The scan's serial, or -1.
    std::int64_t ScanSerial(int scanIndex) const;
    const ProbeScan* Scan(int scanIndex) const;

private:
    ProbeScan& slot(int index) { return m_entries[static_cast<std::size_t>((m_head + index) % kEntries)]; }
    const ProbeScan& slot(int index) const
    {
        return m_entries[static_cast<std::size_t>((m_head + index) % kEntries)];
    }

    std::vector<ProbeScan> m_entries;
    int m_head = 0;
    int m_count = 0;
    int m_added = 0;
    std::uint64_t m_nextSerial = 0;
};

}  // namespace tsc
