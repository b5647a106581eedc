#pragma once
// The catalogue of control types: one row per type number, with what the
// factory builds for it, how it is placed, the instrument it hosts, the
// property dialog it opens and the rule by which the value update drives
// it. The rows are the controls' (controls/ControlTypes.cpp); the layers
// above find the instrument's kind and painter by the row's instrument and
// the dialog by the row's template id, and a class that serves several
// types tells them apart by the row's form. Nothing else switches on type
// numbers but the gauges' creation looks, each type's long list of
// property puts, which controls/GaugeCreation.cpp keeps by type.

#include "VisualControl.h"

#include <cstdint>
#include <memory>
#include <span>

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
    const char* instrument;  // the hosted instrument's kind; null: none
    const char* caption;     // of the instrument's window
    int width;               // the creation rectangle
    int height;
    int propertyDialog;      // the template id of the dialog it opens
    std::unique_ptr<CVisualControl> (*make)(int type);
    UpdateRule rule;  // null: the update leaves the control alone
    int resizable = 1;
    int symmetric = 0;
    int left = 0;
    int top = 0;
    bool placedByChildId = false;  // at ((id mod 8) * 10, (id div 8) * 10)
    bool childId601 = false;       // whatever id is passed
    bool savesExtended = true;     // SaveExtendedSettingsToFile saves the property set
    bool hasExtended = true;       // the settings end with ExtendedSettings (the set)
    // Which form of its class the type is, where one class serves several
    // types: a standard LED's shape, the LED bar graph's bar or spiral, the
    // thermometer or a bar meter, the linear gauge across or upright. Each
    // form of a class is one type.
    int form = 0;
};

// Every row, type 1 first and each number once (checked where the rows are
// written): the number of types is its size.
std::span<const ControlTypeEntry> ControlCatalogue();
const ControlTypeEntry* FindControlType(int type);
// The type in that form whose row makes its control as type's row does (a
// class that takes the number, as the standard LED); 0 when there is none.
int TypeOfForm(int type, int form);

}  // namespace tsc
