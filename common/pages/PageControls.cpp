/*
 * Moves controls between a page window and plain records, asking the library about each control by
 * its index. Collecting reads every control into a record with page coordinates; adding creates
 * controls from read records, then reads back each one's rectangle to build its editing frame. A
 * failed call costs one field, control or frame and does not stop the loop.
 */
#include "PageControls.h"

#include "ControlLibrary.h"

#include <string>

namespace {

constexpr int kHandleSize = 6;
constexpr int kMinimumSize = 16;

}  // namespace

bool ReadControlRect(CControlLibrary& library, std::intptr_t window, int index, TrackerRect& rect)
{
    int x = 0, y = 0, width = 0, height = 0;
    if (library.GetWindowControlLocationAndSize(window, index, &x, &y, &width, &height) != 0)
        return false;
    // The library gives a size, the rectangle takes edges: 100 by 50 at (10, 20) becomes (10, 20,
    // 110, 70).
    rect = {x, y, x + width, y + height};
    return true;
}

CRectTracker MakeControlTracker(CControlLibrary& library, std::intptr_t window, int index, const TrackerRect& rect)
{
    int resizable = 0;
    // A failed query counts as not resizable.
    const bool canResize = library.IsControlResizable(window, index, &resizable) == 0 && resizable;
    CRectTracker tracker(rect, canResize ? CRectTracker::solidLine | CRectTracker::hatchedBorder |
                                               CRectTracker::resizeOutside
                                         : CRectTracker::hatchedBorder);
    tracker.m_nHandleSize = kHandleSize;
    tracker.m_sizeMinX = kMinimumSize;
    tracker.m_sizeMinY = kMinimumSize;
    return tracker;
}

std::vector<PageControl> CollectPageControls(CControlLibrary& library, std::intptr_t window, int scrollX, int scrollY)
{
    std::vector<PageControl> controls;
    int count = 0;
    if (library.GetNumberOfWindowControls(window, &count) != 0 || count <= 0)
        return controls;
    controls.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        PageControl control;
        if (library.GetWindowControlName(window, i, control.style) != 0)
            control.style.clear();
        if (library.GetWindowControlType(window, i, &control.type) != 0)
            control.type = -1;
        int x = 0, y = 0, width = 0, height = 0;
        if (library.GetWindowControlLocationAndSize(window, i, &x, &y, &width, &height) == 0) {
            // Window to page coordinates: x 10 in a view scrolled by 200 is 210.
            control.x = x + scrollX;
            control.y = y + scrollY;
            control.width = width;
            control.height = height;
        }
        int length = 0;
        if (library.GetLengthOfWindowControlXmlString(window, i, &length) == 0 && length > 0) {
            // One byte more than the length, for the terminator; the copy through c_str then drops
            // whatever follows the first zero byte.
            std::string settings(static_cast<std::size_t>(length) + 1, '\0');
            if (library.GetWindowControlXmlSettingsString(window, i, settings.data(), length + 1) == 0)
                control.settings = settings.c_str();
        }
        // Added even when calls failed, so a record's position stays the control's index.
        controls.push_back(std::move(control));
    }
    return controls;
}

void AddPageControls(CControlLibrary& library, std::intptr_t window, const std::vector<PageControlRead>& controls,
                     std::vector<CRectTracker>& trackers, const ControlFrameMaker& makeFrame)
{
    for (const PageControlRead& control : controls) {
        if (!control.type)
            continue;
        int index = -1;
        if (library.AddControlFromSettings(window, *control.type, control.element, &index) != 0)
            continue;
        TrackerRect rect;
        // Without a rectangle the control stays in the window but gets no frame, so trackers may
        // hold fewer entries than controls added.
        if (ReadControlRect(library, window, index, rect))
            trackers.push_back(makeFrame(library, window, index, rect));
    }
}
