#include "ProbeIconDialog.h"

#include "ModalIconDialog.h"
#include "ProbeIcon.h"

CProbeIconDialog::CProbeIconDialog(CProbeIcon& icon, QWidget* parent)
    : CRamIconDialog(icon, IDD, "Probe Point", parent)
{
}

void RegisterProbeIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CProbeIconDialog, CProbeIcon>(dialogs, CProbeIcon::kPaletteTypeId);
}
