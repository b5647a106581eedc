#pragma once
// The commands of the communications window in the main menu.

class CCommandTable;

// "Dravex Settings" in the File menu (the application's own items come
// first), and the Logger, Data Processing and Compact Flash Card menus.
void AddCommsWindowMenus(CCommandTable& table);
