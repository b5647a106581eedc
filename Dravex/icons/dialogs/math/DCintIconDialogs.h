#pragma once
// The time integral's and the duty cycle's dialogs, each for its palette entry.

class IconPropertyDialogs;

void RegisterDCintIconDialogs(IconPropertyDialogs& dialogs);
