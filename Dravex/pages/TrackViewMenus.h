#pragma once
// The commands of the live-trending window in the main menu.

class CCommandTable;

// The Trending menu, shown only while a document of the template
// trackTemplate (the trending page's) is the active one. The page's New,
// Open, Save and Save As are the File menu's.
void AddTrackViewMenus(CCommandTable& table, int trackTemplate);
