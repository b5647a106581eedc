/*
 * Sets up, runs and takes down the library object behind the exports. EnsureInitialized() makes
 * the scan buffer and a prototype for each control type found, and these prototypes answer the
 * questions about names. Controls for a window are made afresh by CreateControlByType() and handed
 * to the window registry while the registry lock is held. UpdateControlValues() passes the current
 * scan count to the registry under the update mutex, and ExitInstance() detaches the windows
 * before it drops the prototypes and the probe data.
 */
#include "ControlsApp.h"

#include "ControlCatalogue.h"
#include "ControlSurface.h"
#include "TextBuffer.h"
#include "VersionInfo.h"

#include <dlfcn.h>

#include <algorithm>

namespace tsc {
namespace {

constexpr int kFirstChildId = 601;
constexpr std::int64_t kUpdateWaitMs = 300;
constexpr std::int64_t kRefreshWaitMs = 50;
constexpr std::size_t kVersionTextMax = 20;

std::string ownModuleFile()
{
    // dladdr looks up the loaded module that contains this very function, so the name is that of
    // the module this code is linked into, not of whichever program loaded it. It answers 0 when
    // no module matches.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ownModuleFile), &info) == 0 || !info.dli_fname)
        return {};
    return info.dli_fname;
}

}  // namespace

CControlsApp::CControlsApp() : m_windows(*this, m_registryLock) {}

CControlsApp::~CControlsApp()
{
    ExitInstance();
}

CControlsApp& CControlsApp::Instance()
{
    static CControlsApp app;
    return app;
}

void CControlsApp::initialize()
{
    {
        std::lock_guard lock(m_dataLock);
        try {
            m_scans = std::make_unique<ProbeScanBuffer>();
        } catch (const std::bad_alloc&) {
            // The library runs on without a buffer: StartOfProbeData() then answers 3 and
            // GetScanCount() 0, so an update pass touches no window.
            m_scans.reset();
        }
    }
    const int count = static_cast<int>(ControlCatalogue().size());
    // Runs one past the catalogue's size, the same top that GetMaxKnownControls() reports. Type 1
    // lands at index 0, and GetHBitmap() relies on that offset of one.
    for (int type = 1; type <= count + 1; ++type)
        if (auto control = CreateControlByType(type))
            m_prototypes.push_back(std::move(control));
    m_bInitialized = true;
}

int CControlsApp::EnsureInitialized()
{
    // Threads that arrive during the first call wait here until the set-up is done. The stopping
    // flag is cleared on each call, not just on the first.
    std::call_once(m_initOnce, [this] { initialize(); });
    m_bStopping = false;
    return 0;
}

void CControlsApp::ExitInstance()
{
    // The first call alone gets through, so an explicit unload followed by the destructor runs the
    // steps once. Exceptions from the windows and the prototypes are swallowed one by one, so that
    // a failure there does not skip the later steps.
    if (m_bExited.exchange(true))
        return;
    try {
        m_windows.DetachAllWindows();
    } catch (...) {
    }
    SetStopping();
    for (auto& prototype : m_prototypes) {
        try {
            prototype.reset();
        } catch (...) {
        }
    }
    m_prototypes.clear();
    RemoveAllProbePoints();
    std::lock_guard lock(m_dataLock);
    if (m_scans) {
        m_scans->Flush();
        m_scans.reset();
    }
}

int CControlsApp::SetHostWindow(std::intptr_t window)
{
    m_hHostWindow = window;
    return 0;
}

int CControlsApp::SetEditMode(short mode)
{
    m_bEditMode = mode != 0;
    return 0;
}

int CControlsApp::GetMaxKnownControls(int* count)
{
    if (count) {
        *count = 0;
        *count = static_cast<int>(ControlCatalogue().size()) + 1;
    }
    return 0;
}

int CControlsApp::GetControlName(int index, char* buffer, int length)
{
    CopyToBuffer("", buffer, length);
    if (index < 0 || index >= static_cast<int>(m_prototypes.size()))
        return 4;
    return m_prototypes[static_cast<std::size_t>(index)]->GetControlName(buffer, length);
}

int CControlsApp::GetHBitmap(int index, std::intptr_t* bitmap)
{
    if (index != -1 && (index < 0 || index >= static_cast<int>(m_prototypes.size())))
        return 4;
    // Palette indexes start at 0 and types at 1: index 4 asks for the picture of type 5, while -1
    // passes through unchanged.
    const std::intptr_t picture = PalettePicture(index == -1 ? -1 : index + 1);
    if (!picture)
        return -1;
    if (bitmap)
        *bitmap = picture;
    return 0;
}

std::unique_ptr<CVisualControl> CControlsApp::CreateControlByType(int type)
{
    const ControlTypeEntry* entry = FindControlType(type);
    if (!entry)
        return nullptr;
    std::unique_ptr<CVisualControl> control = entry->make(type);
    if (control)
        control->SetApp(this);
    return control;
}

// The registry lock is held from the look-up to the append, so the child id
// and the index belong to the same moment.
int CControlsApp::AddControlToWindow(std::intptr_t key, int type, int x, int y, int* index)
{
    std::lock_guard lock(m_registryLock);
    if (m_windows.FindWindow(key) < 0)
        return 5;
    std::unique_ptr<CVisualControl> control = CreateControlByType(type);
    if (!control) {
        if (index)
            *index = -1;
        return 4;
    }
    const int n = m_windows.GetControlCount(key);
    // The id follows the count: a window that holds two controls gives its next one 601 + 2 = 603.
    control->Create(key, static_cast<unsigned>(kFirstChildId + n));
    control->MoveTo(x, y);
    const int i = m_windows.AddControl(key, control);
    if (index)
        *index = i;
    return 0;
}

int CControlsApp::AddControlFromSettings(std::intptr_t key, int type, const char* settings, int* index)
{
    std::lock_guard lock(m_registryLock);
    if (m_windows.FindWindow(key) < 0)
        return 5;
    std::unique_ptr<CVisualControl> control = CreateControlByType(type);
    if (!control) {
        // An unknown type answers -1 here, but 4 in AddControlToWindow().
        if (index)
            *index = -1;
        return -1;
    }
    const int n = m_windows.GetControlCount(key);
    int result = control->Create(key, static_cast<unsigned>(kFirstChildId + n));
    if (result == 0)
        result = control->LoadFromSettings(settings);
    // A control that cannot be created or cannot read its settings is not added to the window; the
    // unique_ptr destroys it on return.
    if (result != 0) {
        if (index)
            *index = -1;
        return result;
    }
    const int i = m_windows.AddControl(key, control);
    if (index)
        *index = i;
    return 0;
}

int CControlsApp::ReleaseWindowControls(std::intptr_t key)
{
    return m_windows.ReleaseWindowControls(key);
}

int CControlsApp::UpdateControlValues(std::int64_t scanTime)
{
    if (!m_updateMutex.TryLockFor(kUpdateWaitMs))
        return -1;
    int result = 0;
    // No exception may leave this block: the mutex is released by hand below, and a missed
    // Unlock() would leave it held for later passes.
    try {
        if (!IsStopping()) {
            const int count = GetScanCount();
            if (count > 0)
                result = m_windows.UpdateAllWindows(scanTime, count);
        }
    } catch (...) {
        result = -1;
    }
    m_updateMutex.Unlock();
    return result;
}

int CControlsApp::RefreshControlData()
{
    // Takes the lock and drops it at once: 0 says no more than that the update pass lock came free
    // within the 50 ms.
    if (!m_updateMutex.TryLockFor(kRefreshWaitMs))
        return -1;
    m_updateMutex.Unlock();
    return 0;
}

int CControlsApp::SetStopping()
{
    std::lock_guard lock(m_shutdownLock);
    m_bStopping = true;
    return 0;
}

int CControlsApp::GetLibVersion(char* buffer, int length)
{
    std::string text;
    CVersionInfo info;
    const std::string file = ownModuleFile();
    if (!file.empty() && info.Load(file)) {
        for (const char c : info.GetFileVersion()) {
            if (c == ',')
                text += '.';
            else if (c != ' ')
                text += c;
        }
    }
    if (text.size() > kVersionTextMax)
        text.resize(kVersionTextMax);
    CopyToBuffer(text, buffer, length);
    return 0;
}

}  // namespace tsc
