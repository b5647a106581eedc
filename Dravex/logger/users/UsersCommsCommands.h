#pragma once
// The password management's command of the communications window.

#include "CommsCommand.h"

// "&Password Management", appended to the Logger menu; also the picture's
// password element.
void AddUsersCommsCommands(CommsCommands& commands);
