#pragma once
// The property dialogs of the control types. The core has no windows: the
// Qt side registers, per control type, the function that runs the type's
// dialog modally over the host's window and copies the result back into the
// control. A type without one shows nothing.

#include <cstdint>

namespace tsc {

class CVisualControl;

// Answers what DisplayProperties answers.
using PropertyDialogRunner = int (*)(CVisualControl& control, std::intptr_t parent);

// Null removes the type's runner.
void SetPropertyDialogRunner(int type, PropertyDialogRunner runner);
PropertyDialogRunner FindPropertyDialogRunner(int type);

}  // namespace tsc
