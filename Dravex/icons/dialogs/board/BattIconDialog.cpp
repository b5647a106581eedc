#include "BattIconDialog.h"

#include "BattIcon.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"

#include <QVBoxLayout>

CBattIconDialog::CBattIconDialog(CBattIcon& icon, QWidget* parent) : CIconDialog(&icon.GetRecord(), IDD, &icon, parent)
{
    setWindowTitle(QStringLiteral("Supply Voltage"));
    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addStretch();
}

void RegisterBattIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CBattIconDialog, CBattIcon>(dialogs, CBattIcon::kHardwareTypeId);
}
