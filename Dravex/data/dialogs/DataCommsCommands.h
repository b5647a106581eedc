#pragma once
// The logged data's commands of the communications window.

#include "CommsCommand.h"

// "Download Data from Logger", the Data Processing menu and the card's
// "Download Data".
void AddDataCommsCommands(CommsCommands& commands);
