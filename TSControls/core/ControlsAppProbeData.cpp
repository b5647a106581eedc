// The probe points, the scan buffer and the latest values of the library
// object. Every operation holds the data lock: the writers too, so that a
// host that feeds scans on one thread and updates on another cannot tear a
// scan.

#include "ControlsApp.h"

#include <cstdio>

namespace tsc {

// Answers 7 for an id already in the list and -1 when the point cannot be stored. The lock spans
// the check and the append, so two threads cannot both add the same id. FindProbePoint() locks
// again on the same thread, so the data lock has to allow nested locking.
int CControlsApp::AddProbePoint(int id, const char* name, const char* units, unsigned char dataType)
{
    std::lock_guard lock(m_dataLock);
    if (FindProbePoint(id) >= 0)
        return 7;
    try {
        m_probePoints.push_back(std::make_unique<CProbePoint>(id, name ? name : "", units ? units : "", dataType));
    } catch (...) {
        return -1;
    }
    return 0;
}

int CControlsApp::RemoveAllProbePoints()
{
    std::lock_guard lock(m_dataLock);
    try {
        // Erasing from the front destroys the points in the order they were added; each step moves
        // the remaining pointers down by one.
        while (!m_probePoints.empty())
            m_probePoints.erase(m_probePoints.begin());
    } catch (...) {
        return -1;
    }
    return 0;
}

// Answers a position in the list, or -1. The position holds only while the list is unchanged, so a
// caller that goes on to index m_probePoints must already hold the data lock, as
// SetProbePointValue() does.
int CControlsApp::FindProbePoint(int id)
{
    if (id <= 0)
        return -1;
    std::lock_guard lock(m_dataLock);
    int found = -1;
    // The search runs to the end and the last match wins; for positive ids there is at most one,
    // since AddProbePoint() refuses a second.
    for (std::size_t i = 0; i < m_probePoints.size(); ++i)
        if (m_probePoints[i]->m_nId == id)
            found = static_cast<int>(i);
    return found;
}

int CControlsApp::SetProbePointValue(int id, double value)
{
    std::lock_guard lock(m_dataLock);
    const int i = FindProbePoint(id);
    if (i < 0)
        return 4;
    m_probePoints[static_cast<std::size_t>(i)]->m_dValue = value;
    return 0;
}

// An unknown id gives 0.0, which a caller cannot tell from a stored 0.0.
double CControlsApp::ProbePointValue(int id)
{
    std::lock_guard lock(m_dataLock);
    const int i = FindProbePoint(id);
    return i < 0 ? 0.0 : m_probePoints[static_cast<std::size_t>(i)]->m_dValue;
}

int CControlsApp::GetProbePointCount()
{
    std::lock_guard lock(m_dataLock);
    return static_cast<int>(m_probePoints.size());
}

namespace {

// Fills what the caller asked for from the probe point p.
void FillProbePointFields(const CProbePoint& p, int* id, std::string* name, int* dataType, std::string* units)
{
    // Each target may be null, which lets getters that want different fields share this one
    // function.
    if (id)
        *id = p.m_nId;
    if (name)
        *name = p.m_strName;
    if (dataType)
        *dataType = static_cast<int>(p.m_nDataType);
    if (units)
        *units = p.m_strUnits;
}

}  // namespace

// Goes by position, counted from 0, not by id. On 4 the caller's fields keep what they held.
int CControlsApp::GetProbePointNameUnits(int position, int* id, std::string* name, std::string* units)
{
    std::lock_guard lock(m_dataLock);
    if (position < 0 || position >= static_cast<int>(m_probePoints.size()))
        return 4;
    FillProbePointFields(*m_probePoints[static_cast<std::size_t>(position)], id, name, nullptr, units);
    return 0;
}

int CControlsApp::GetProbePointNameType(int position, int* id, std::string* name, int* dataType)
{
    std::lock_guard lock(m_dataLock);
    if (position < 0 || position >= static_cast<int>(m_probePoints.size()))
        return 4;
    FillProbePointFields(*m_probePoints[static_cast<std::size_t>(position)], id, name, dataType, nullptr);
    return 0;
}

// Unlike the two above, a position outside the list empties the caller's fields.
int CControlsApp::GetProbePointInfo(int position, int* id, std::string* name, int* dataType, std::string* units)
{
    std::lock_guard lock(m_dataLock);
    if (position < 0 || position >= static_cast<int>(m_probePoints.size())) {
        // A default-constructed point supplies the blank fields, so they match what a new
        // CProbePoint holds.
        FillProbePointFields(CProbePoint{}, id, name, dataType, units);
        return 4;
    }
    FillProbePointFields(*m_probePoints[static_cast<std::size_t>(position)], id, name, dataType, units);
    return 0;
}

// Goes by id, and on 4 leaves the caller's strings as they were.
int CControlsApp::GetProbePointNameAndUnits(int id, std::string* name, std::string* units)
{
    std::lock_guard lock(m_dataLock);
    const int i = FindProbePoint(id);
    if (i < 0)
        return 4;
    const CProbePoint& p = *m_probePoints[static_cast<std::size_t>(i)];
    if (name)
        *name = p.m_strName;
    if (units)
        *units = p.m_strUnits;
    return 0;
}

int CControlsApp::GetProbePointInfoById(int id, std::string* name, unsigned* dataType)
{
    std::lock_guard lock(m_dataLock);
    const int i = FindProbePoint(id);
    if (i < 0)
        return 4;
    const CProbePoint& p = *m_probePoints[static_cast<std::size_t>(i)];
    if (name)
        *name = p.m_strName;
    if (dataType)
        *dataType = p.m_nDataType;
    return 0;
}

// Builds one line for each point and answers the position to select. With ids 3, 7 and 12, a
// selectedId of 7 gives 1, an id not in the list gives 0, and an empty list gives -1.
int CControlsApp::ProbePointList(bool withUnits, int selectedId, std::vector<ProbePointListEntry>& entries)
{
    entries.clear();
    int selection = -1;
    const int n = GetProbePointCount();
    for (int i = 0; i < n; ++i) {
        int id = 0;
        std::string name, units;
        int dataType = 0;
        const int read = withUnits ? GetProbePointNameUnits(i, &id, &name, &units)
                                   : GetProbePointNameType(i, &id, &name, &dataType);
        // The lock is taken for each read, not for the whole loop, so a point removed since the
        // count was read fails here and is left out.
        if (read != 0)
            continue;
        // The widest int takes 11 characters, and with the two spaces and the terminator it stays
        // well inside 64. Id 7 gives " 7  ", so that one-digit and two-digit ids line up.
        char text[64];
        std::snprintf(text, sizeof text, "%2d  ", id);
        std::string line = text + name + "  " + (withUnits ? units : std::to_string(dataType));
        if (selection == -1)
            selection = 0;
        // The size before the append is the index this line is about to get. The loop counter
        // would be too high after a skipped point.
        if (id == selectedId)
            selection = static_cast<int>(entries.size());
        entries.push_back({std::move(line), id});
    }
    return selection;
}

int CControlsApp::StartOfProbeData(std::int64_t startTime, std::int64_t scanTime, int count)
{
    // The counter admits one open scan at a time. The first call takes it from 0 to 1 and leaves
    // it there until EndOfProbeData(); a second takes it to 2, puts it back to 1 and answers 4.
    if (++m_nOpenScans > 1) {
        --m_nOpenScans;
        return 4;
    }
    std::lock_guard lock(m_dataLock);
    if (!m_scans) {
        // With no buffer no scan was opened, so the count is given back; otherwise later calls
        // would answer 4 instead of 3.
        --m_nOpenScans;
        return 3;
    }
    m_startTime = startTime;
    try {
        m_scans->Open(scanTime, count);
    } catch (const std::exception&) {
        // No room for the pairs: the scan opens empty.
        m_scans->Open(scanTime, 0);
    }
    return 0;
}

int CControlsApp::AddProbeData(int probe, int raw)
{
    std::lock_guard lock(m_dataLock);
    if (!m_scans)
        return 4;
    return m_scans->Add(probe, raw);
}

int CControlsApp::EndOfProbeData(int)
{
    // An end without a start takes the counter from 0 to -1, so it is put back and the call
    // answers 4. Left at -1, it would let two later starts through.
    if (--m_nOpenScans < 0) {
        ++m_nOpenScans;
        return 4;
    }
    std::lock_guard lock(m_dataLock);
    if (m_scans)
        m_scans->Close();
    return 0;
}

// Empties the scan buffer, then the controls, and answers the registry's result. The open-scan
// counter and the start time are left as they are.
int CControlsApp::FlushProbeData()
{
    {
        std::lock_guard lock(m_dataLock);
        if (m_scans)
            m_scans->Flush();
    }
    // The controls are flushed outside the data lock: the registry lock
    // comes first in the order.
    return m_windows.FlushProbeData();
}

// Answers what the buffer's search gives, negative when there is no match, and writes raw only on
// a match. A scanIndex of -1 is an ordinary case: LookUpValue() passes it when there are no scans.
int CControlsApp::FindProbeValueInScan(int scanIndex, int probe, int* raw)
{
    if (probe < 1 || scanIndex < 0)
        return -1;
    std::lock_guard lock(m_dataLock);
    if (!m_scans)
        return -1;
    std::int32_t value = 0;
    const int k = m_scans->FindValue(scanIndex, probe, &value);
    if (k >= 0 && raw)
        *raw = value;
    return k;
}

int CControlsApp::FindScanByTime(std::int64_t scanTime, bool fromNewest)
{
    std::lock_guard lock(m_dataLock);
    return m_scans ? m_scans->FindByTime(scanTime, fromNewest) : -1;
}

std::int64_t CControlsApp::GetScanTime(int scanIndex)
{
    std::lock_guard lock(m_dataLock);
    return m_scans ? m_scans->ScanTime(scanIndex) : -1;
}

std::int64_t CControlsApp::GetScanSerial(int scanIndex)
{
    std::lock_guard lock(m_dataLock);
    return m_scans ? m_scans->ScanSerial(scanIndex) : -1;
}

std::int64_t CControlsApp::GetStartTime()
{
    std::lock_guard lock(m_dataLock);
    return m_startTime;
}

// A missing buffer counts as no scans, which makes UpdateControlValues() answer 0 without visiting
// the windows.
int CControlsApp::GetScanCount()
{
    std::lock_guard lock(m_dataLock);
    return m_scans ? m_scans->ScanCount() : 0;
}

bool CControlsApp::HasScanBuffer()
{
    std::lock_guard lock(m_dataLock);
    return m_scans != nullptr;
}

void CControlsApp::DiscardScanBuffer()
{
    std::lock_guard lock(m_dataLock);
    m_scans.reset();
}

// The probe need not be registered, and the answer is 0 whatever the table does with its number.
int CControlsApp::SetLatestValue(int probe, int raw, int dataType)
{
    std::lock_guard lock(m_dataLock);
    m_latest.Set(probe, raw, dataType);
    return 0;
}

int CControlsApp::GetLatestValue(int probe, int* raw, int* dataType)
{
    std::lock_guard lock(m_dataLock);
    // One copy taken under the lock supplies both results, so the value and its type belong to the
    // same entry.
    const LatestValue v = m_latest.Get(probe);
    if (raw)
        *raw = v.value;
    if (dataType)
        *dataType = v.dataType;
    return 0;
}

ProbeReading CControlsApp::LookUpValue(int probe, int scanCount)
{
    int raw = 0;
    // With a scanCount of 5 the newest scan is index 4.
    const int k = FindProbeValueInScan(scanCount - 1, probe, &raw);
    const int i = FindProbePoint(probe);
    // A scan holds the raw value but the type comes from the registered point, so both must be
    // found. If either is missing, the value and the type both come from the latest-value table,
    // and a raw value already read from the scan is dropped.
    if (k >= 0 && i >= 0) {
        int dataType = 0;
        GetProbePointInfo(i, nullptr, nullptr, &dataType, nullptr);
        return {raw, dataType};
    }
    ProbeReading r;
    GetLatestValue(probe, &r.raw, &r.dataType);
    return r;
}

}  // namespace tsc
