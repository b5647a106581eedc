#include "DataBufferDialog.h"

#include "DataBufferIcon.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array kTypeRadios{static_cast<int>(CDataBufferDialog::IDC_DATA),
                                 static_cast<int>(CDataBufferDialog::IDC_LOGIC)};

std::uint8_t TypeOfIndex(int index)
{
    return index == 1 ? CDataBufferIcon::kLogic : CDataBufferIcon::kData;
}

}  // namespace

CDataBufferDialog::CDataBufferDialog(CDataBufferIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Data Buffer"));

    auto* type = new QGroupBox(QStringLiteral("Data Type"), this);
    auto* rows = new QVBoxLayout(type);
    auto* note = new QLabel(QStringLiteral("The Data Buffer Icon can be configured to process either Data (Red) or "
                                           "Logic (Green) values.  Connections can only be made to other icon "
                                           "terminals that are of the same type and color."),
                            type);
    note->setWordWrap(true);
    rows->addWidget(note);
    rows->addWidget(plat::ui::withControlId(new QRadioButton(QStringLiteral("Data (Red Connections)"), type),
                                            IDC_DATA));
    rows->addWidget(plat::ui::withControlId(new QRadioButton(QStringLiteral("Logic (Green Connections)"), type),
                                            IDC_LOGIC));

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kHelpTopic; });
    layout->addWidget(type);
    layout->addStretch();
    resize(400, 240);
}

void CDataBufferDialog::OnInitDialog()
{
    m_Type = m_Icon.GetDataType() == CDataBufferIcon::kData ? 0 : 1;
    CIconDialog::OnInitDialog();
}

void CDataBufferDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kTypeRadios, m_Type);
    if (m_Type < 0)
        m_Type = 0;
}

bool CDataBufferDialog::ValidateEntries()
{
    if (TypeOfIndex(m_Type) == m_Icon.GetDataType())
        return true;
    return plat::ui::messageBox(QStringLiteral("Changing the icon data type will automatically disconnect this "
                                               "icon's input and output connections. Continue?"),
                                QStringLiteral("Change Icon Data Type"), plat::ui::Buttons::YesNo,
                                plat::ui::Icon::Question, this) == plat::ui::Answer::Yes;
}

void CDataBufferDialog::StoreEntries()
{
    const std::uint8_t type = TypeOfIndex(m_Type);
    if (type != m_Icon.GetDataType())
        m_Icon.DisconnectAll();
    m_Icon.SetDataType(type);
}

void RegisterDataBufferDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CDataBufferDialog, CDataBufferIcon>(dialogs, CDataBufferIcon::kPaletteTypeId);
}
