#pragma once
// The commands of the communications window in the main menu.

#include "CommsCommand.h"

class CCommandTable;

// The window's own commands: the connection, the clock, the net transfers,
// the run state and memory, the card scan, the settings and the production
// utilities, with the picture's actions that are no menu command.
void AddCommsWindowCommands(CommsCommands& commands);

// The File menu's rows of commands (the application's own items come
// first), and the Logger, Data Processing and Compact Flash Card menus,
// shown while the window of commsTemplate (the communications window) is
// the active one: the net window has menus of its own.
void AddCommsWindowMenus(CCommandTable& table, int commsTemplate, const CommsCommands& commands);
