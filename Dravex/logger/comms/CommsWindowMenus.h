#pragma once
// The commands of the communications window in the main menu.

class CCommandTable;

// "Dravex Settings" in the File menu (the application's own items come
// first), and the Logger, Data Processing and Compact Flash Card menus,
// shown while the window of commsTemplate (the communications window) is
// the active one: the net window has menus of its own.
void AddCommsWindowMenus(CCommandTable& table, int commsTemplate);
