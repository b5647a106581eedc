#include "RamIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "RamIcon.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array kRamDialogFormatRadios{static_cast<int>(CRamIconDialog::IDC_DECIMAL),
                                   static_cast<int>(CRamIconDialog::IDC_WHOLE_NUMBER)};

}  // namespace

CRamIconDialog::CRamIconDialog(CRamIcon& icon, QWidget* parent)
    : CRamIconDialog(icon, IDD, "Data Logger Memory", parent)
{
}

CRamIconDialog::CRamIconDialog(CRamIconBase& icon, int templateId, const char* caption, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), templateId, &icon, parent), m_Icon(icon), m_Caption(caption)
{
    setWindowTitle(QString::fromLatin1(caption));
    SetOptionalFields(true, false, false);

    auto* input = new QGroupBox(QStringLiteral("Input"), this);
    auto* inputRow = new QHBoxLayout(input);
    inputRow->addWidget(new QLabel(QStringLiteral("Input Name:"), input));
    inputRow->addWidget(SourceEdit(1), 1);

    m_Special = plat::ui::withControlId(new QGroupBox(QStringLiteral("Special"), this), IDC_SPECIAL);
    auto* formats = new QGridLayout(m_Special);
    const std::pair<const char*, const char*> rows[] = {
        {" Decimal Number Format (default)", " [Floating Point,  e.g. 1234.567]"},
        {"Whole Number Format", "[Rounded Integers, e.g. 1235]"}};
    const int noteIds[] = {IDC_DECIMAL_NOTE, IDC_WHOLE_NUMBER_NOTE};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(rows[i].first), m_Special);
        formats->addWidget(plat::ui::withControlId(radio, kRamDialogFormatRadios[static_cast<std::size_t>(i)]), i, 0);
        formats->addWidget(plat::ui::withControlId(new QLabel(QString::fromLatin1(rows[i].second), m_Special),
                                                   noteIds[i]),
                           i, 1);
    }

    QVBoxLayout* layout =
        LayOutIconDialog(*this, NameEdit(), [this] { return kDialogHelpContextBase + GetTemplateId(); });
    layout->addWidget(input);
    layout->addWidget(m_Special);
    layout->addStretch();
}

bool CRamIconDialog::NumericSource(bool& wired) const
{
    int output = 0;
    const CDravexIcon* source = m_Icon.FindSource(&output);
    wired = source != nullptr;
    return source && source->GetRecord().outputs && source->GetRecord().outputs[output].kind != kTriggerLink;
}

void CRamIconDialog::OnInitDialog()
{
    setWindowTitle(QString::fromLatin1(m_Caption));
    CIconDialog::OnInitDialog();
    bool wired = false;
    const bool numeric = NumericSource(wired);
    // A format means something for a number only; an on/off source is
    // stored without one when OK is pressed.
    m_Special->setVisible(numeric);
    m_Format = numeric && m_Icon.IsWholeNumber() ? 1 : 0;
    UpdateData(false);
}

void CRamIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kRamDialogFormatRadios, m_Format);
    if (m_Format < 0)
        m_Format = 0;
}

void CRamIconDialog::StoreEntries()
{
    bool wired = false;
    const bool numeric = NumericSource(wired);
    std::uint16_t flags = m_Icon.GetFlags() & static_cast<std::uint16_t>(~CRamIconBase::kWholeNumber);
    if (numeric && m_Format == 1)
        flags |= CRamIconBase::kWholeNumber;
    m_Icon.SetFlags(flags);
    const std::uint32_t type = !wired ? CConnector::kAdaptive
                               : numeric ? 1u | CConnector::kAdaptive
                                         : CConnector::kTrigger | CConnector::kAdaptive;
    m_Icon.GetDataInput(0).SetInputSignalType(type);
}

void RegisterRamIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CRamIconDialog, CRamIcon>(dialogs, CRamIcon::kPaletteTypeId);
}
