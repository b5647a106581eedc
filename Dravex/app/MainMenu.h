#pragma once
// Dravex's main menu: the application's own commands around those that each
// feature adds, in the order of the menu bar.

#include "CommandTable.h"

CCommandTable MakeMainMenu();

// The communications window's menus, of the rows the program gathers from
// the screens (DravexCommsCommands).
void AddCommsWindowMenus(CCommandTable& table, int commsTemplate);
