#pragma once
// The online tools' commands of the communications window.

#include "CommsCommand.h"

// "View Logger Status", "View Probe Point Values" and "Reset Logger".
void AddOnlineCommsCommands(CommsCommands& commands);
