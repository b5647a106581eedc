// The property dialogs of the program's icon kinds, one registration each.

#include "IconDialogs.h"

#include "GlobalSettingsDialog.h"

void RegisterIconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterGlobalIconDialog(dialogs);
}
