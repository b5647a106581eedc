#pragma once
// The firmware reflash's command of the communications window.

#include "CommsCommand.h"

// "Reflash Firmware".
void AddFirmwareCommsCommands(CommsCommands& commands);
