/*
 * Serves three variants of the constant icon with one dialog. The constructor creates the controls
 * of all variants and then hides those the icon at hand does not use. OnInitDialog loads value,
 * state and reset choice into members, DoDataExchange moves them to and from the controls, and
 * StoreEntries writes back either the state or the value, together with the reset choice. Hidden
 * radios still take part in the exchange, so their members keep what was loaded.
 */
#include "ConstIconDialog.h"

#include "ConstIcon.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "NumberEdit.h"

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

constexpr std::array kConstDialogStateRadios{static_cast<int>(CConstIconDialog::IDC_HIGH),
                                  static_cast<int>(CConstIconDialog::IDC_LOW)};
// Used twice: the constructor's loop takes the ids from here in the order of its captions, and
// ddxRadio turns the position into m_Special. Reordering it would detach the captions from their
// meaning.
constexpr std::array kSpecialRadios{static_cast<int>(CConstIconDialog::IDC_RETAIN),
                                    static_cast<int>(CConstIconDialog::IDC_RESET)};

const char* Caption(int paletteTypeId)
{
    switch (paletteTypeId) {
    case CConstIcon::kVariableTypeId: return "Remote Constant";
    case CConstIcon::kSwitchTypeId: return "Remote Control";
    default: return "Constant";
    }
}

}  // namespace

CConstIconDialog::CConstIconDialog(CConstIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    // Two separate tests steer the layout: the palette type decides the caption and the remote
    // parts, IsSwitch decides between state radios and a value field.
    const int variant = icon.GetPaletteTypeId();
    const bool remote = variant != CConstIcon::kConstantTypeId;
    const bool onOff = icon.IsSwitch();
    setWindowTitle(QString::fromLatin1(Caption(variant)));
    SetOptionalFields(false, false, !onOff);
    const auto label = [this](const char* text, int id) {
        return plat::ui::withControlId(new QLabel(QString::fromLatin1(text), this), id);
    };

    // The "Function" frame is drawn behind its controls, so that the
    // constant can show them without it.
    auto* function = plat::ui::withControlId(new QGroupBox(QStringLiteral("Function"), this), IDC_FUNCTION);
    auto* grid = new QGridLayout;
    grid->addWidget(function, 0, 0, 4, 4);
    // The frame spans the whole grid and does not manage the controls drawn over it, so these
    // minimum sizes keep them clear of its title and edges.
    grid->setRowMinimumHeight(0, 20);
    grid->setRowMinimumHeight(3, 8);
    grid->setColumnMinimumWidth(0, 8);
    grid->setColumnMinimumWidth(3, 8);
    grid->addWidget(label(variant == CConstIcon::kVariableTypeId ? "Initial Value:" : "Constant Value:",
                          IDC_VALUE_LABEL),
                    1, 1);
    grid->addWidget(plat::ui::withControlId(new CSignedNumberEdit(this), IDC_VALUE), 1, 2);
    auto* state = new QHBoxLayout;
    state->addWidget(label("Initial State of Output:", IDC_STATE_LABEL));
    state->addWidget(plat::ui::withControlId(new QRadioButton(QStringLiteral("High"), this), IDC_HIGH));
    state->addWidget(plat::ui::withControlId(new QRadioButton(QStringLiteral("Low"), this), IDC_LOW));
    state->addStretch();
    // Occupies the same cells as the value label and field above. This works because the
    // visibility loops at the end show only one of the two.
    grid->addLayout(state, 1, 1, 1, 2);
    grid->addWidget(label("Units:", IDC_UNITS_LABEL), 2, 1);
    grid->addWidget(UnitsEdit(), 2, 2);

    auto* special = plat::ui::withControlId(new QGroupBox(QStringLiteral("Special"), this), IDC_SPECIAL);
    auto* specialRows = new QGridLayout(special);
    const char* what = onOff ? "state upon Disable/Enable" : "value upon Disable/Enable";
    const std::pair<const char*, int> choices[] = {{"Retain last set", IDC_RETAIN_LABEL},
                                                   {"Reset to initial", IDC_RESET_LABEL}};
    for (int i = 0; i < 2; ++i) {
        specialRows->addWidget(plat::ui::withControlId(new QRadioButton(QString::fromLatin1(choices[i].first), special),
                                                       kSpecialRadios[static_cast<std::size_t>(i)]),
                               i, 0);
        specialRows->addWidget(plat::ui::withControlId(new QLabel(QString::fromLatin1(what), special),
                                                       choices[i].second),
                               i, 1);
    }

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [this] { return HelpTopic(); });
    layout->addWidget(label("Output under remote control via communication link.", IDC_REMOTE_NOTE));
    layout->addLayout(grid);
    layout->addWidget(special);
    layout->addStretch();

    // What each variant shows.
    function->setVisible(remote);
    plat::ui::findControl(this, IDC_REMOTE_NOTE)->setVisible(remote);
    // The radios and labels in this frame are its children and vanish with it. The controls over
    // the "Function" frame are children of the dialog, which is why they need the loops below.
    special->setVisible(remote);
    for (const int id : {IDC_VALUE_LABEL, IDC_VALUE, IDC_UNITS_LABEL})
        plat::ui::findControl(this, id)->setVisible(!onOff);
    for (const int id : {IDC_STATE_LABEL, IDC_HIGH, IDC_LOW})
        plat::ui::findControl(this, id)->setVisible(onOff);
}

int CConstIconDialog::HelpTopic() const
{
    switch (m_Icon.GetPaletteTypeId()) {
    case CConstIcon::kVariableTypeId: return 711;
    case CConstIcon::kSwitchTypeId: return 721;
    default: return 501;
    }
}

void CConstIconDialog::OnInitDialog()
{
    setWindowTitle(QString::fromLatin1(Caption(m_Icon.GetPaletteTypeId())));
    m_Value = m_Icon.GetValue();
    // The radios run High, Low, so a true state is index 0, the reverse of the usual bool to int
    // conversion. StoreEntries undoes it with m_State == 0.
    m_State = m_Icon.GetState() ? 0 : 1;
    m_Special = m_Icon.ResetsOnEnable() ? 1 : 0;
    CIconDialog::OnInitDialog();
    // The choice means something only to an icon that can be disabled.
    const bool enableWired = m_Icon.GetRecord().enable.sourceId != 0;
    // A source id of 0 counts as unwired. The text beside each radio is a separate label and would
    // not turn grey with it, so all four ids are listed.
    for (const int id : {IDC_RETAIN, IDC_RESET, IDC_RETAIN_LABEL, IDC_RESET_LABEL})
        plat::ui::findControl(this, id)->setEnabled(enableWired);
}

void CConstIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    // A switch skips the number because its value field is hidden, and text the user cannot see
    // must not hold up OK. For the others a failed read is passed to NoteExchangeFailed, as this
    // class has no ValidateEntries of its own.
    if (!m_Icon.IsSwitch()) {
        if (!ddxNumber(dx, IDC_VALUE, m_Value) && saveAndValidate)
            NoteExchangeFailed();
    }
    plat::ui::ddxRadio(dx, kConstDialogStateRadios, m_State);
    plat::ui::ddxRadio(dx, kSpecialRadios, m_Special);
}

void CConstIconDialog::StoreEntries()
{
    // Only the quantity the variant shows is written, so the member behind the hidden control does
    // not touch the icon.
    if (m_Icon.IsSwitch())
        m_Icon.SetState(m_State == 0);
    else
        m_Icon.SetValue(m_Value);
    m_Icon.SetResetOnEnable(m_Special == 1);
}

// All three palette types share the dialog class, which tells them apart by asking the icon.
void RegisterConstIconDialog(IconPropertyDialogs& dialogs)
{
    for (const int id : {CConstIcon::kConstantTypeId, CConstIcon::kVariableTypeId, CConstIcon::kSwitchTypeId})
        RegisterModalIconDialog<CConstIconDialog, CConstIcon>(dialogs, id);
}
