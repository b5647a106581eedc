#pragma once
// Ties the control types to the dialogs they open (the switches, the remote
// variable, the seven-segment readouts, the odometer, the process graphics,
// the label, the hyperlink, the toggling text, the image control, the
// gauges, the plotter and the scrolling chart), and the library's help to
// the desktop. Run once when the Qt side is loaded.

#include "PropertyDialogRegistry.h"

#include <string>

namespace tsc {

// The runner of the dialog with that template id; null for none.
PropertyDialogRunner PropertyDialogOfTemplate(int templateId);

// The library's help handler that InstallPropertyDialogs installs: the
// file opens in the desktop's viewer; one missing is told at once, a failure
// of the desktop's opener once it ends, with why.
void OpenHelpFileOnDesktop(const std::string& file, int context);

// Each type of the catalogue gets the dialog its row names.
void InstallPropertyDialogs();
// Removes them again (tests).
void RemovePropertyDialogs();

}  // namespace tsc
