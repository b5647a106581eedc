#pragma once
// The property dialogs of the control types. The core has no windows: the
// Qt side registers, per control type, the function that runs the type's
// dialog modally over the host's window and copies the result back into the
// control. A type without one shows nothing.

#include <cstdint>

namespace tsc {

class CInstrumentControl;
class CVisualControl;

// Answers what DisplayProperties answers.
using PropertyDialogRunner = int (*)(CVisualControl& control, std::intptr_t parent);

// Null removes the type's runner.
void SetPropertyDialogRunner(int type, PropertyDialogRunner runner);
PropertyDialogRunner FindPropertyDialogRunner(int type);

// The property editor of a control's instrument, which the instrument's
// editor method opens (the "Extended Control Properties >>" button). The
// Qt side registers it; without one the call only stays recorded.
using InstrumentEditorRunner = int (*)(CInstrumentControl& control);
void SetInstrumentEditorRunner(InstrumentEditorRunner runner);
InstrumentEditorRunner FindInstrumentEditorRunner();

}  // namespace tsc
