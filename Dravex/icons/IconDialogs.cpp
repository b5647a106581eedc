// The property dialogs of the program's icon kinds, one registration each.

#include "IconDialogs.h"

#include "ComparatorIconDialog.h"
#include "CountIconDialog.h"
#include "DCintIconDialogs.h"
#include "DelayIconDialog.h"
#include "DeltaIconDialog.h"
#include "EngInputsIconDialog.h"
#include "FlipFlopIconDialog.h"
#include "GlobalSettingsDialog.h"
#include "GpdiIconDialog.h"
#include "LogicIconDialog.h"
#include "MultiplexIconDialog.h"
#include "PeriodicOutputIconDialog.h"
#include "SSClockIconDialog.h"
#include "SampleRateClockIconDialog.h"
#include "SchedIconDialog.h"
#include "StopIconDialog.h"
#include "TaccumIconDialog.h"
#include "WarmupIconDialog.h"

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
