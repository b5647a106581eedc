// The property dialogs of the program's icon kinds, one registration each.

#include "IconDialogs.h"

#include "ComparatorIconDialog.h"
#include "EngInputsIconDialog.h"
#include "FilterIconDialogs.h"
#include "FlipFlopIconDialog.h"
#include "GlobalSettingsDialog.h"
#include "GpdiIconDialog.h"
#include "HistogramIconDialog.h"
#include "LogicIconDialog.h"
#include "MathIconDialog.h"
#include "MultiplexIconDialog.h"
#include "RateOfChangeIconDialog.h"
#include "StatisticsIconDialog.h"
#include "StopIconDialog.h"

// Hands the caller's registry to each kind's own register function and keeps nothing itself, so a
// kind left out of this list gets no dialog from this call. RegisterModalIconDialog is documented
// to throw when an icon class already has a dialog for its type id, so list each kind once.
void RegisterIconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterGlobalIconDialog(dialogs);
    RegisterEngInputsIconDialog(dialogs);
    RegisterGpdiIconDialog(dialogs);
    RegisterMathIconDialog(dialogs);
    RegisterStatisticsIconDialog(dialogs);
    RegisterRateOfChangeIconDialog(dialogs);
    RegisterHistogramIconDialog(dialogs);
    RegisterFilterIconDialogs(dialogs);
    RegisterLogicIconDialog(dialogs);
    RegisterFlipFlopIconDialogs(dialogs);
    RegisterMultiplexIconDialog(dialogs);
    RegisterStopIconDialog(dialogs);
    RegisterComparatorIconDialogs(dialogs);
}
