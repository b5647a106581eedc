// The property dialogs of the program's icon kinds, one registration each.

#include "IconDialogs.h"

#include "ComparatorIconDialog.h"
#include "EngInputsIconDialog.h"
#include "FlipFlopIconDialog.h"
#include "GlobalSettingsDialog.h"
#include "GpdiIconDialog.h"
#include "LogicIconDialog.h"
#include "MultiplexIconDialog.h"
#include "StopIconDialog.h"

void RegisterIconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterGlobalIconDialog(dialogs);
    RegisterEngInputsIconDialog(dialogs);
    RegisterGpdiIconDialog(dialogs);
    RegisterLogicIconDialog(dialogs);
    RegisterFlipFlopIconDialogs(dialogs);
    RegisterMultiplexIconDialog(dialogs);
    RegisterStopIconDialog(dialogs);
    RegisterComparatorIconDialogs(dialogs);
}
