#include "ControlWindowList.h"

#include "ControlsApp.h"

namespace tsc {

CControlWindow::~CControlWindow()
{
    DeleteControls();
}

void CControlWindow::DeleteControls()
{
    for (auto& control : m_controls) {
        try {
            control.reset();
        } catch (...) {
            // The next control is still deleted.
        }
    }
    m_controls.clear();
}

CControlWindowList::~CControlWindowList() = default;

CControlWindow* CControlWindowList::find(std::intptr_t key)
{
    for (auto& w : m_windows)
        if (w->m_hKey == key)
            return w.get();
    return nullptr;
}

template <class F>
int CControlWindowList::withControl(std::intptr_t key, int index, F&& f)
{
    std::lock_guard lock(m_lock);
    try {
        CControlWindow* w = find(key);
        if (!w)
            return 5;
        if (index < 0 || index >= static_cast<int>(w->m_controls.size()))
            return 4;
        return f(*w->m_controls[static_cast<std::size_t>(index)]);
    } catch (...) {
        return 5;
    }
}

int CControlWindowList::AttachWindow(std::intptr_t key, int flags)
{
    std::lock_guard lock(m_lock);
    if (find(key))
        return 7;
    m_windows.push_back(std::make_unique<CControlWindow>(key, flags));
    return 0;
}

int CControlWindowList::DetachWindow(std::intptr_t key)
{
    std::lock_guard lock(m_lock);
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if ((*it)->m_hKey == key) {
            std::unique_ptr<CControlWindow> record = std::move(*it);
            m_windows.erase(it);
            record.reset();
            return 0;
        }
    }
    return 5;
}

int CControlWindowList::DetachAllWindows()
{
    std::lock_guard lock(m_lock);
    while (!m_windows.empty()) {
        std::unique_ptr<CControlWindow> record = std::move(m_windows.back());
        m_windows.pop_back();
    }
    return 0;
}

int CControlWindowList::FindWindow(std::intptr_t key)
{
    std::lock_guard lock(m_lock);
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        if (m_windows[i]->m_hKey == key)
            return static_cast<int>(i);
    return -1;
}

int CControlWindowList::AddControl(std::intptr_t key, std::unique_ptr<CVisualControl>& control)
{
    std::lock_guard lock(m_lock);
    CControlWindow* w = find(key);
    if (!w || !control)
        return -1;
    w->m_controls.push_back(std::move(control));
    return static_cast<int>(w->m_controls.size()) - 1;
}

int CControlWindowList::GetControlCount(std::intptr_t key)
{
    std::lock_guard lock(m_lock);
    CControlWindow* w = find(key);
    return w ? static_cast<int>(w->m_controls.size()) : 0;
}

int CControlWindowList::ReleaseWindowControls(std::intptr_t key)
{
    std::lock_guard lock(m_lock);
    try {
        CControlWindow* w = find(key);
        if (!w)
            return 5;
        w->DeleteControls();
        return 0;
    } catch (...) {
        return -1;
    }
}

int CControlWindowList::FlushProbeData()
{
    std::lock_guard lock(m_lock);
    try {
        for (auto& w : m_windows)
            for (auto& c : w->m_controls)
                c->FlushProbeData();
        return 0;
    } catch (...) {
        return -1;
    }
}

int CControlWindowList::UpdateAllWindows(std::int64_t scanTime, int scanCount)
{
    std::lock_guard lock(m_lock);
    try {
        for (std::size_t i = 0; i < m_windows.size(); ++i) {
            if (!(m_windows[i]->m_nFlags & 2))
                continue;
            if (const int result = UpdateWindowControls(scanTime, scanCount, static_cast<int>(i)))
                return result;
        }
        return 0;
    } catch (...) {
        return -1;
    }
}

CVisualControl* CControlWindowList::ControlAt(int windowIndex, int controlIndex)
{
    std::lock_guard lock(m_lock);
    if (windowIndex < 0 || windowIndex >= static_cast<int>(m_windows.size()))
        return nullptr;
    auto& controls = m_windows[static_cast<std::size_t>(windowIndex)]->m_controls;
    if (controlIndex < 0 || controlIndex >= static_cast<int>(controls.size()))
        return nullptr;
    return controls[static_cast<std::size_t>(controlIndex)].get();
}

int CControlWindowList::GetControlName(std::intptr_t key, int index, char* buffer, int length)
{
    if (buffer && length > 0)
        buffer[0] = '\0';
    return withControl(key, index, [&](CVisualControl& c) { return c.GetControlName(buffer, length); });
}

int CControlWindowList::GetControlType(std::intptr_t key, int index, int* type)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.GetType(type); });
}

int CControlWindowList::GetControlLocationAndSize(std::intptr_t key, int index, int* left, int* top, int* width,
                                                  int* height)
{
    return withControl(key, index, [&](CVisualControl& c) {
        const int l = c.GetLeft(), t = c.GetTop(), w = c.GetWidth(), h = c.GetHeight();
        if (left)
            *left = l;
        if (top)
            *top = t;
        if (width)
            *width = w;
        if (height)
            *height = h;
        return 0;
    });
}

int CControlWindowList::SetControlLocationAndSize(std::intptr_t key, int index, int left, int top, int width,
                                                  int height)
{
    return withControl(key, index, [&](CVisualControl& c) {
        if (width != c.GetWidth() || height != c.GetHeight())
            c.SetSize(width, height);
        if (left != c.GetLeft() || top != c.GetTop())
            c.MoveTo(left, top);
        return 0;
    });
}

int CControlWindowList::RemoveControl(std::intptr_t key, int index)
{
    std::lock_guard lock(m_lock);
    try {
        CControlWindow* w = find(key);
        if (!w)
            return 5;
        if (index < 0 || index >= static_cast<int>(w->m_controls.size()))
            return 4;
        auto it = w->m_controls.begin() + index;
        std::unique_ptr<CVisualControl> control = std::move(*it);
        w->m_controls.erase(it);
        control.reset();
        return 0;
    } catch (...) {
        return -1;
    }
}

int CControlWindowList::GetLengthOfXmlString(std::intptr_t key, int index, int* length)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.GetLengthOfXmlString(length); });
}

int CControlWindowList::GetXmlSettingsString(std::intptr_t key, int index, char* buffer, int length)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.GetXmlSettingsString(buffer, length); });
}

int CControlWindowList::DisplayProperties(std::intptr_t key, int index, std::intptr_t parent)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.DisplayProperties(parent); });
}

int CControlWindowList::IsResizable(std::intptr_t key, int index, int* flag)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.IsResizable(flag); });
}

int CControlWindowList::IsSymmetric(std::intptr_t key, int index, int* flag)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.IsSymmetric(flag); });
}

int CControlWindowList::GetExtendedSettingsStringSize(std::intptr_t key, int index, int* size)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.GetExtendedSettingsStringSize(size); });
}

int CControlWindowList::GetExtendedSettingsString(std::intptr_t key, int index, char* buffer, int length)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.GetExtendedSettingsString(buffer, length); });
}

int CControlWindowList::SetOriginalFileLocation(std::intptr_t key, int index, const char* path)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.SetOriginalFileLocation(path); });
}

int CControlWindowList::GetOriginalFileLocation(std::intptr_t key, int index, char* buffer, int length)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.GetOriginalFileLocation(buffer, length); });
}

int CControlWindowList::SetFilename(std::intptr_t key, int index, const char* text)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.SetFilename(text); });
}

int CControlWindowList::GetFilename(std::intptr_t key, int index, char* buffer, int length)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.GetFilename(buffer, length); });
}

int CControlWindowList::AddDataArray(std::intptr_t key, int index, double x, const double* values, int count)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.AddDataArray(x, values, count); });
}

int CControlWindowList::AddPlotterChannel(std::intptr_t key, int index, int* channel, const char* name)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.AddPlotterChannel(channel, name); });
}

int CControlWindowList::RepaintControl(std::intptr_t key, int index)
{
    return withControl(key, index, [&](CVisualControl& c) { return c.Repaint(); });
}

}  // namespace tsc
