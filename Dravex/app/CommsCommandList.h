#pragma once
// The communications window's commands, gathered from the screens that own
// them, once for the program's life.

#include "CommsCommand.h"

const CommsCommands& DravexCommsCommands();
