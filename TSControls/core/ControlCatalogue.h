#pragma once
// The catalogue of control types: what the factory builds for each type
// number, its name and palette picture, and the rule by which the value
// update drives it. The control families register their rows
// (controls/ControlTypes.cpp); nothing else switches on type numbers.

#include "VisualControl.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tsc {

class CControlsApp;
class CControlWindowList;

// What one update rule sees of the pass.
struct UpdateContext {
    CControlsApp& app;
    CControlWindowList& windows;
    int windowIndex;
    int controlIndex;
    std::int64_t scanTime;
    int scanCount;
};

using UpdateRule = void (*)(CVisualControl& control, const UpdateContext& context);

struct ControlTypeEntry {
    int type;
    const char* displayName;
    int paletteBitmap;
    int resizable;
    int symmetric;
    std::unique_ptr<CVisualControl> (*make)(int type);
    UpdateRule rule;  // null: the update leaves the control alone
};

inline constexpr int kControlTypeCount = 33;

const std::vector<ControlTypeEntry>& ControlCatalogue();
const ControlTypeEntry* FindControlType(int type);

}  // namespace tsc
