#pragma once
// A page's controls between the page file and the display library: the
// controls of a page window as the page file writes them, and the controls
// of a read page added to a window, each with its editing frame.

#include "PageFile.h"
#include "RectTracker.h"

#include <cstdint>
#include <functional>
#include <vector>

class CControlLibrary;

// The frame of a control: its rectangle, style 21 (solid line, hatched
// border, handles outside) when the library says it can be resized, else 4
// (hatched border); handles of 6, at least 16 by 16.
CRectTracker MakeControlTracker(CControlLibrary& library, std::intptr_t window, int index, const TrackerRect& rect);

// The rectangle of control index of window; false when the library cannot tell.
bool ReadControlRect(CControlLibrary& library, std::intptr_t window, int index, TrackerRect& rect);

// Every control of window in control order, placed in page coordinates (the
// view scrolled by scrollX, scrollY). None when the library is not bound or
// does not know the window; a call that fails leaves its field as
// PageControl's default.
std::vector<PageControl> CollectPageControls(CControlLibrary& library, std::intptr_t window, int scrollX, int scrollY);

// The frame a host gives a control it added: MakeControlTracker's signature.
using ControlFrameMaker =
    std::function<CRectTracker(CControlLibrary& library, std::intptr_t window, int index, const TrackerRect& rect)>;

// Adds each read control that names its type to window, in order, and
// appends a frame (makeFrame's) for each one the library took and can
// place. A control the library refuses is skipped; the ones after it still
// load.
void AddPageControls(CControlLibrary& library, std::intptr_t window, const std::vector<PageControlRead>& controls,
                     std::vector<CRectTracker>& trackers, const ControlFrameMaker& makeFrame = MakeControlTracker);
