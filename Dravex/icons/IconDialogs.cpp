// The property dialogs of the program's icon kinds, one registration each.

#include "IconDialogs.h"

#include "EngInputsIconDialog.h"
#include "GlobalSettingsDialog.h"
#include "FilterIconDialogs.h"
#include "GpdiIconDialog.h"
#include "HistogramIconDialog.h"
#include "MathIconDialog.h"
#include "RateOfChangeIconDialog.h"
#include "StatisticsIconDialog.h"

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
}
