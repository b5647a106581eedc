#pragma once
// The logger configuration's command of the communications window.

#include "CommsCommand.h"

// "Logger Configuration".
void AddConfigCommsCommands(CommsCommands& commands);
