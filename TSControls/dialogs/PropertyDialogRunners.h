#pragma once
// Ties the control types to the dialogs they open (the switch LED, the
// seven-segment readouts, the label, the hyperlink, the toggling text, the
// image control and the gauges), and the library's help to the desktop. Run
// once when the Qt side is loaded.

namespace tsc {

void InstallPropertyDialogs();
// Removes them again (tests).
void RemovePropertyDialogs();

}  // namespace tsc
