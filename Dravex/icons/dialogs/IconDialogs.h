#pragma once
// The property dialogs of the icon kinds, registered by the editor's side:
// the program calls this once at start, as does a test that opens them.

#include <string>

class IconPropertyDialogs;

void RegisterIconDialogs(IconPropertyDialogs& dialogs);

// A warning of an icon's check in a box over the window in front
// (NetServices::showIconWarning).
void ShowIconWarning(const std::string& text, const char* title);
