// The pass over one window's controls: each control's type picks the rule
// of its catalogue row.

#include "ControlCatalogue.h"
#include "ControlWindowList.h"
#include "ControlsApp.h"

namespace tsc {

// Runs the catalogue rule of each control in list order, with m_lock held throughout. An index
// outside the list answers 0, as a finished pass does, and a type with no row or no rule is passed
// over.
int CControlWindowList::UpdateWindowControls(std::int64_t scanTime, int scanCount, int windowIndex)
{
    std::lock_guard lock(m_lock);
    try {
        if (windowIndex < 0 || windowIndex >= static_cast<int>(m_windows.size()))
            return 0;
        CControlWindow& window = *m_windows[static_cast<std::size_t>(windowIndex)];
        for (std::size_t i = 0; i < window.m_controls.size(); ++i) {
            CVisualControl& control = *window.m_controls[i];
            int type = 0;
            control.GetType(&type);
            if (const ControlTypeEntry* entry = FindControlType(type); entry && entry->rule) {
                const UpdateContext context{m_app, *this, windowIndex, static_cast<int>(i), scanTime, scanCount};
                entry->rule(control, context);
            }
            // Asked after each control, so that a stop does not have to wait for the rest of the
            // window.
            if (m_app.IsStopping())
                return 0;
        }
        return 0;
    } catch (...) {
        // An exception ends the pass, so the controls after the failing one get no update.
        return -1;
    }
}

}  // namespace tsc
