#include "DCintIconDialogs.h"

#include "DCintIcon.h"
#include "DutyCycleDialog.h"
#include "ModalIconDialog.h"
#include "TimeIntegralDialog.h"

void RegisterDCintIconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CTimeIntegralDialog, CDCintIcon>(dialogs, CDCintIcon::kIntegralPaletteTypeId);
    RegisterModalIconDialog<CDutyCycleDialog, CDCintIcon>(dialogs, CDCintIcon::kDutyCyclePaletteTypeId);
}
