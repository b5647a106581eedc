#pragma once
// The commands of the program-net window in the main menu.

class CCommandTable;

// The Edit, Net and Modbus menus, shown only while a document of the
// template netTemplate (the program net's) is the active one.
void AddNetEditorMenus(CCommandTable& table, int netTemplate);
