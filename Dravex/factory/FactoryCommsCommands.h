#pragma once
// The factory's command of the communications window.

#include "CommsCommand.h"

void AddFactoryCommsCommands(CommsCommands& commands);
