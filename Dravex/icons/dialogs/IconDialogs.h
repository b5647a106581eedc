#pragma once
// The property dialogs of the icon kinds, registered by the editor's side:
// the program calls this once at start, as does a test that opens them.

class IconPropertyDialogs;

void RegisterIconDialogs(IconPropertyDialogs& dialogs);
