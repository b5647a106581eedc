#pragma once
// The library object: one per process from load to unload (Instance()),
// owning the control prototypes, the window registry, the probe data, the
// locks and the edit-mode flag. Tests make objects of their own.

#include "ControlWindowList.h"
#include "Locks.h"
#include "ProbeData.h"
#include "ProbeValue.h"
#include "VisualControl.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tsc {

// One line of a probe-point list and its probe number.
struct ProbePointListEntry {
    std::string text;
    int id = 0;
};

class CControlsApp {
public:
    CControlsApp();
    ~CControlsApp();
    CControlsApp(const CControlsApp&) = delete;
    CControlsApp& operator=(const CControlsApp&) = delete;

    static CControlsApp& Instance();

    // Runs at the start of every export; the set-up itself once.
    int EnsureInitialized();
    // The unload sequence; the destructor runs it when it has not run.
    void ExitInstance();

    int SetHostWindow(std::intptr_t window);
    std::intptr_t HostWindow() const { return m_hHostWindow.load(); }
    int SetEditMode(short mode);
    bool IsEditMode() const { return m_bEditMode.load(); }
    int GetMaxKnownControls(int* count);
    int GetControlName(int index, char* buffer, int length);
    int GetHBitmap(int index, std::intptr_t* bitmap);
    int AddControlToWindow(std::intptr_t key, int type, int x, int y, int* index);
    int AddControlFromSettings(std::intptr_t key, int type, const char* settings, int* index);
    int ReleaseWindowControls(std::intptr_t key);
    int UpdateControlValues(std::int64_t scanTime);
    int RefreshControlData();
    int SetStopping();
    bool IsStopping() const { return m_bStopping.load(); }
    int GetLibVersion(char* buffer, int length);

    // A new windowless control of the type, or null outside 1 to 33.
    std::unique_ptr<CVisualControl> CreateControlByType(int type);

    CControlWindowList& Windows() { return m_windows; }
    // The lock of the update pass, for a test that holds it.
    CUpdateMutex& UpdateMutex() { return m_updateMutex; }

    // Probe points.
    int AddProbePoint(int id, const char* name, const char* units, unsigned char dataType);
    int RemoveAllProbePoints();
    int FindProbePoint(int id);
    int SetProbePointValue(int id, double value);
    int GetProbePointCount();
    int GetProbePointNameUnits(int position, int* id, std::string* name, std::string* units);
    int GetProbePointNameType(int position, int* id, std::string* name, int* dataType);
    int GetProbePointInfo(int position, int* id, std::string* name, int* dataType, std::string* units);
    int GetProbePointNameAndUnits(int id, std::string* name, std::string* units);
    int GetProbePointInfoById(int id, std::string* name, unsigned* dataType);
    // The lines of a probe-point list and the position to select (-1 none).
    int ProbePointList(bool withUnits, int selectedId, std::vector<ProbePointListEntry>& entries);
    double ProbePointValue(int id);

    // Scans.
    int StartOfProbeData(std::int64_t startTime, std::int64_t scanTime, int count);
    int AddProbeData(int probe, int raw);
    int EndOfProbeData(int unused);
    int FlushProbeData();
    int FindProbeValueInScan(int scanIndex, int probe, int* raw);
    int FindScanByTime(std::int64_t scanTime, bool fromNewest);
    std::int64_t GetScanTime(int scanIndex);
    std::int64_t GetScanSerial(int scanIndex);
    std::int64_t GetStartTime();
    int GetScanCount();
    bool HasScanBuffer();
    // Drops the buffer as a failed allocation would (tests).
    void DiscardScanBuffer();

    // Latest values.
    int SetLatestValue(int probe, int raw, int dataType);
    int GetLatestValue(int probe, int* raw, int* dataType);

    // The value of a control's probe for the update: the newest scan's when
    // the probe is there and registered, else the latest-value table's.
    ProbeReading LookUpValue(int probe, int scanCount);

private:
    void initialize();

    // Lock order: Locks.h.
    CUpdateMutex m_updateMutex;
    WindowRegistryLock m_registryLock;
    ProbeDataLock m_dataLock;
    ShutdownLock m_shutdownLock;

    std::once_flag m_initOnce;
    std::atomic<bool> m_bInitialized{false};
    std::atomic<bool> m_bStopping{false};
    std::atomic<bool> m_bEditMode{false};
    std::atomic<bool> m_bExited{false};
    std::atomic<std::intptr_t> m_hHostWindow{0};
    std::atomic<int> m_nOpenScans{0};

    std::vector<std::unique_ptr<CVisualControl>> m_prototypes;
    CControlWindowList m_windows;

    // Under m_dataLock.
    std::vector<std::unique_ptr<CProbePoint>> m_probePoints;
    std::unique_ptr<ProbeScanBuffer> m_scans;
    std::int64_t m_startTime = 0;
    LatestValueTable m_latest;
};

}  // namespace tsc
