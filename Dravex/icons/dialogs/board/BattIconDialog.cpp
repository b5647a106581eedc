#include "BattIconDialog.h"

#include "BattIcon.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"

#include <QVBoxLayout>

CBattIconDialog::CBattIconDialog(CBattIcon& icon, QWidget* parent) : CIconDialog(&icon.GetRecord(), IDD, &icon, parent)
{
    setWindowTitle(QStringLiteral("Supply Voltage"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(LabelledRow(this, QStringLiteral("Icon Name:"), NameEdit()));
    layout->addStretch();
    layout->addLayout(MakeIconDialogButtons(*this, [] { return kDialogHelpContextBase + IDD; }));
}

void RegisterBattIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CBattIconDialog, CBattIcon>(dialogs, CBattIcon::kHardwareTypeId);
}
