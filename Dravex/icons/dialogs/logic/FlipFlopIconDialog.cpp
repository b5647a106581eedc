#include "FlipFlopIconDialog.h"

#include "DialogHelpers.h"
#include "FlipFlopIcon.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

using FlipFlopDialogIcon = CFlipFlopIcon;
using Dialog = CFlipFlopIconDialog;

constexpr std::array kOperationRadios{static_cast<int>(Dialog::IDC_EDGE_BASED),
                                      static_cast<int>(Dialog::IDC_LEVEL_BASED)};
constexpr std::array kSetRadios{static_cast<int>(Dialog::IDC_SET_HIGH), static_cast<int>(Dialog::IDC_SET_LOW)};
constexpr std::array kResetRadios{static_cast<int>(Dialog::IDC_RESET_HIGH),
                                  static_cast<int>(Dialog::IDC_RESET_LOW)};
constexpr std::array kBothRadios{static_cast<int>(Dialog::IDC_BOTH_HIGH), static_cast<int>(Dialog::IDC_BOTH_LOW)};
constexpr std::array kLatchRadios{static_cast<int>(CLatchIconDialog::IDC_ON),
                                  static_cast<int>(CLatchIconDialog::IDC_OFF)};

// Radios exclude the others under their parent: each group gets a parent
// of its own.
QWidget* RadioGroup(QWidget* parent, std::initializer_list<std::pair<const char*, int>> buttons,
                    Qt::Orientation orientation)
{
    auto* group = new QWidget(parent);
    QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(group))
                                                       : static_cast<QBoxLayout*>(new QVBoxLayout(group));
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto& [text, id] : buttons)
        layout->addWidget(plat::ui::withControlId(new QRadioButton(QString::fromLatin1(text), group), id));
    return group;
}

}  // namespace

CFlipFlopIconDialog::CFlipFlopIconDialog(CFlipFlopIcon& icon, QWidget* parent)
    : CTwoInputIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("R-S Flip Flop"));
    SetOptionalFields(true, false, false);

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionLayout = new QVBoxLayout(function);
    QWidget* operation = RadioGroup(
        function,
        {{"Edge- Based operation (Output changes upon input transitions)", IDC_EDGE_BASED},
         {"Level-Based (Ouput is set based on the current state of the inputs)", IDC_LEVEL_BASED}},
        Qt::Vertical);
    for (const int id : kOperationRadios)
        connect(qobject_cast<QRadioButton*>(plat::ui::findControl(operation, id)), &QRadioButton::clicked, this,
                [this] {
                    UpdateData(true);
                    ShowVerbs();
                });
    functionLayout->addWidget(operation);

    auto* inputs = new QGridLayout;
    const auto verb = [function](int id) {
        return plat::ui::withControlId(new QLabel(QStringLiteral("transitions"), function), id);
    };
    for (const int input : {1, 2})
        SourceEdit(input)->setMinimumWidth(150);
    inputs->addWidget(new QLabel(QStringLiteral("SET:  Output is latched HIGH when SET Input "), function), 0, 0);
    inputs->addWidget(SourceEdit(1), 0, 1);
    inputs->addWidget(verb(IDC_SET_VERB), 0, 2);
    inputs->addWidget(RadioGroup(function, {{"HIGH", IDC_SET_HIGH}, {"LOW", IDC_SET_LOW}}, Qt::Horizontal), 0, 3);
    InputLabel(2)->setText(QStringLiteral("RESET:  Output is latched LOW when RESET input:"));
    inputs->addWidget(InputLabel(2), 1, 0);
    inputs->addWidget(SourceEdit(2), 1, 1);
    inputs->addWidget(verb(IDC_RESET_VERB), 1, 2);
    inputs->addWidget(RadioGroup(function, {{"HIGH", IDC_RESET_HIGH}, {"LOW", IDC_RESET_LOW}}, Qt::Horizontal), 1,
                      3);
    functionLayout->addLayout(inputs);

    auto* special = new QGroupBox(QStringLiteral("Special"), this);
    auto* specialLayout = new QHBoxLayout(special);
    specialLayout->addWidget(
        new QLabel(QStringLiteral("If both inputs are  ASSERTED (per above), Output is forced:"), special));
    specialLayout->addWidget(
        RadioGroup(special, {{"HIGH", IDC_BOTH_HIGH}, {"LOW", IDC_BOTH_LOW}}, Qt::Horizontal));
    specialLayout->addStretch();

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(function);
    layout->addWidget(special);
    layout->addStretch();
}

void CFlipFlopIconDialog::OnInitDialog()
{
    CTwoInputIconDialog::OnInitDialog();
    const std::uint16_t flags = m_Icon.GetFlags();
    m_Operation = flags & FlipFlopDialogIcon::kEdgeBased ? 0 : 1;
    m_Set = flags & FlipFlopDialogIcon::kSetHigh ? 0 : 1;
    m_Reset = flags & FlipFlopDialogIcon::kResetHigh ? 0 : 1;
    m_Both = flags & FlipFlopDialogIcon::kBothForceHigh ? 0 : 1;
    UpdateData(false);
    ShowVerbs();
}

void CFlipFlopIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kOperationRadios, m_Operation);
    plat::ui::ddxRadio(dx, kSetRadios, m_Set);
    plat::ui::ddxRadio(dx, kResetRadios, m_Reset);
    plat::ui::ddxRadio(dx, kBothRadios, m_Both);
}

void CFlipFlopIconDialog::ShowVerbs()
{
    const QString verb = m_Operation == 0 ? QStringLiteral("transitions") : QStringLiteral("is");
    for (const int id : {IDC_SET_VERB, IDC_RESET_VERB})
        qobject_cast<QLabel*>(plat::ui::findControl(this, id))->setText(verb);
}

void CFlipFlopIconDialog::StoreEntries()
{
    std::uint16_t flags =
        m_Icon.GetFlags() & static_cast<std::uint16_t>(~(FlipFlopDialogIcon::kSetHigh | FlipFlopDialogIcon::kResetHigh | FlipFlopDialogIcon::kBothForceHigh |
                                                         FlipFlopDialogIcon::kEdgeBased));
    const std::pair<bool, std::uint16_t> bits[] = {{m_Operation == 0, FlipFlopDialogIcon::kEdgeBased},
                                                   {m_Set == 0, FlipFlopDialogIcon::kSetHigh},
                                                   {m_Reset == 0, FlipFlopDialogIcon::kResetHigh},
                                                   {m_Both == 0, FlipFlopDialogIcon::kBothForceHigh}};
    for (const auto& [on, bit] : bits)
        if (on)
            flags |= bit;
    m_Icon.SetFlags(flags);
}

CLatchIconDialog::CLatchIconDialog(CLatchIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Clocked Latch"));
    SetOptionalFields(true, false, false);

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionLayout = new QHBoxLayout(function);
    functionLayout->addWidget(SourceEdit(1));
    functionLayout->addWidget(
        new QLabel(QStringLiteral("state is passed to Output upon receipt of a Trigger Pulse."), function));
    // The logger's ON/OFF choice is offered to no one.
    auto* hiddenIs = new QLabel(QStringLiteral(" is"), function);
    QWidget* state = RadioGroup(function, {{"ON", IDC_ON}, {"OFF", IDC_OFF}}, Qt::Horizontal);
    auto* hiddenWhen = new QLabel(QStringLiteral("when clock pulses"), function);
    for (QWidget* hidden : {static_cast<QWidget*>(hiddenIs), state, static_cast<QWidget*>(hiddenWhen)}) {
        functionLayout->addWidget(hidden);
        hidden->hide();
    }

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(function);
    layout->addStretch();
}

void CLatchIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    m_State = m_Icon.GetFlags() & CLatchIcon::kOff ? 1 : 0;
    UpdateData(false);
}

void CLatchIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kLatchRadios, m_State);
}

void CLatchIconDialog::StoreEntries()
{
    std::uint16_t flags = m_Icon.GetFlags() & static_cast<std::uint16_t>(~CLatchIcon::kOff);
    if (m_State == 1)
        flags |= CLatchIcon::kOff;
    m_Icon.SetFlags(flags);
}

void RegisterFlipFlopIconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CFlipFlopIconDialog, CFlipFlopIcon>(dialogs, CFlipFlopIcon::kPaletteTypeId);
    RegisterModalIconDialog<CLatchIconDialog, CLatchIcon>(dialogs, CLatchIcon::kPaletteTypeId);
}
