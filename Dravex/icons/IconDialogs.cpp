// The property dialogs of the program's icon kinds, one registration each.

#include "IconDialogs.h"

#include "ConstIconDialog.h"
#include "DataBufferDialog.h"
#include "EngInputsIconDialog.h"
#include "GlobalSettingsDialog.h"
#include "GpdiIconDialog.h"
#include "ProbeIconDialog.h"
#include "RamIconDialog.h"
#include "ScratchPadIconDialog.h"
#include "TnoteIconDialog.h"
#include "WarningIconDialog.h"

void RegisterIconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterGlobalIconDialog(dialogs);
    RegisterEngInputsIconDialog(dialogs);
    RegisterGpdiIconDialog(dialogs);
    RegisterRamIconDialog(dialogs);
    RegisterProbeIconDialog(dialogs);
    RegisterConstIconDialog(dialogs);
    RegisterWarningIconDialog(dialogs);
    RegisterTnoteIconDialog(dialogs);
    RegisterDataBufferDialog(dialogs);
    RegisterScratchPadIconDialog(dialogs);
}
