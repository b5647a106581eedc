#pragma once
// The registry of the host windows the library places controls in: one
// record per attached window with its flags and its controls in the order
// they were added. Every operation holds the registry lock for its whole
// run; a control is named by its window's key and its index in the list.

#include "Locks.h"
#include "VisualControl.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tsc {

class CControlsApp;

class CControlWindow {
public:
    CControlWindow(std::intptr_t key, int flags) : m_hKey(key), m_nFlags(flags) {}
    virtual ~CControlWindow();
    CControlWindow(const CControlWindow&) = delete;
    CControlWindow& operator=(const CControlWindow&) = delete;

    // Deletes every control, each in its own guard.
    void DeleteControls();

    std::intptr_t m_hKey;
    int m_nFlags;
    std::vector<std::unique_ptr<CVisualControl>> m_controls;
};

class CControlWindowList {
public:
    CControlWindowList(CControlsApp& app, WindowRegistryLock& lock) : m_app(app), m_lock(lock) {}
    ~CControlWindowList();
    CControlWindowList(const CControlWindowList&) = delete;
    CControlWindowList& operator=(const CControlWindowList&) = delete;

    int AttachWindow(std::intptr_t key, int flags);
    int DetachWindow(std::intptr_t key);
    int DetachAllWindows();
    int FindWindow(std::intptr_t key);
    // The control's index, or -1 (the control is then not taken).
    int AddControl(std::intptr_t key, std::unique_ptr<CVisualControl>& control);
    int GetControlCount(std::intptr_t key);
    int ReleaseWindowControls(std::intptr_t key);
    int FlushProbeData();
    int UpdateAllWindows(std::int64_t scanTime, int scanCount);
    int UpdateWindowControls(std::int64_t scanTime, int scanCount, int windowIndex);
    int UpdateScrollingChart(int windowIndex, int controlIndex, std::int64_t scanTime);

    int GetControlName(std::intptr_t key, int index, char* buffer, int length);
    int GetControlType(std::intptr_t key, int index, int* type);
    int GetControlLocationAndSize(std::intptr_t key, int index, int* left, int* top, int* width, int* height);
    int SetControlLocationAndSize(std::intptr_t key, int index, int left, int top, int width, int height);
    int RemoveControl(std::intptr_t key, int index);
    int GetLengthOfXmlString(std::intptr_t key, int index, int* length);
    int GetXmlSettingsString(std::intptr_t key, int index, char* buffer, int length);
    int DisplayProperties(std::intptr_t key, int index, std::intptr_t parent);
    int IsResizable(std::intptr_t key, int index, int* flag);
    int IsSymmetric(std::intptr_t key, int index, int* flag);
    int GetExtendedSettingsStringSize(std::intptr_t key, int index, int* size);
    int GetExtendedSettingsString(std::intptr_t key, int index, char* buffer, int length);
    int SetOriginalFileLocation(std::intptr_t key, int index, const char* path);
    int GetOriginalFileLocation(std::intptr_t key, int index, char* buffer, int length);
    int SetFilename(std::intptr_t key, int index, const char* text);
    int GetFilename(std::intptr_t key, int index, char* buffer, int length);
    int AddDataArray(std::intptr_t key, int index, double x, const double* values, int count);
    int AddPlotterChannel(std::intptr_t key, int index, int* channel, const char* name);
    int RepaintControl(std::intptr_t key, int index);

    // For the update rules, under the registry lock: the control at an index
    // of a registry position, or null.
    CVisualControl* ControlAt(int windowIndex, int controlIndex);

private:
    CControlWindow* find(std::intptr_t key);
    // Find, check, call: 5 unknown key, 4 bad index, 5 when the control
    // throws.
    template <class F>
    int withControl(std::intptr_t key, int index, F&& f);

    CControlsApp& m_app;
    WindowRegistryLock& m_lock;
    std::vector<std::unique_ptr<CControlWindow>> m_windows;
};

}  // namespace tsc
