// The property dialogs of the program's icon kinds, one registration each.

#include "IconDialogs.h"

#include "CountIconDialog.h"
#include "DCintIconDialogs.h"
#include "DelayIconDialog.h"
#include "DeltaIconDialog.h"
#include "EngInputsIconDialog.h"
#include "GlobalSettingsDialog.h"
#include "GpdiIconDialog.h"
#include "PeriodicOutputIconDialog.h"
#include "SampleRateClockIconDialog.h"
#include "SchedIconDialog.h"
#include "TaccumIconDialog.h"
#include "WarmupIconDialog.h"
#include "SSClockIconDialog.h"

void RegisterIconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterGlobalIconDialog(dialogs);
    RegisterEngInputsIconDialog(dialogs);
    RegisterGpdiIconDialog(dialogs);
    RegisterSampleRateClockIconDialog(dialogs);
    RegisterDelayIconDialog(dialogs);
    RegisterDeltaIconDialog(dialogs);
    RegisterSSClockIconDialog(dialogs);
    RegisterSchedIconDialog(dialogs);
    RegisterDCintIconDialogs(dialogs);
    RegisterCountIconDialog(dialogs);
    RegisterTaccumIconDialog(dialogs);
    RegisterWarmupIconDialog(dialogs);
    RegisterPeriodicOutputIconDialog(dialogs);
}
