#include "StopIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "StopIcon.h"

#include "plat/ui/ControlId.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CStopIconDialog::CStopIconDialog(CStopIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent)
{
    setWindowTitle(QStringLiteral("Stop"));
    SetOptionalFields(true, false, false);

    auto* input = new QGroupBox(QStringLiteral("Input"), this);
    auto* inputLayout = new QHBoxLayout(input);
    inputLayout->addWidget(new QLabel(QStringLiteral("Input Name:"), input));
    inputLayout->addWidget(SourceEdit(1), 1);

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionLayout = new QVBoxLayout(function);
    auto* text = plat::ui::withControlId(new QLabel(function), IDC_STOP_TEXT);
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    functionLayout->addWidget(text);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(input);
    layout->addWidget(function);
    layout->addStretch();
}

void CStopIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_STOP_TEXT))
        ->setText(QStringLiteral("Upon HIGH input from [%1], Program Net execution STOPS.").arg(m_Source[0]));
}

void RegisterStopIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CStopIconDialog, CStopIcon>(dialogs, CStopIcon::kPaletteTypeId);
}
