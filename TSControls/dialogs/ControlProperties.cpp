/*
 * Builds the switch's property dialog, fills its probe controls on first show, and on OK copies
 * the choice into public fields for the caller to read.
 */
#include "ControlProperties.h"

#include "Instrument.h"
#include "plat/ui/ControlId.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <cstring>

using plat::ui::withControlId;

namespace tsc {

CControlProperties::CControlProperties(QWidget* parent, CInstrument* hostedSwitch, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_pSwitch(hostedSwitch)
{
    setWindowTitle(QStringLiteral("Control Properties"));
    Body()->addWidget(new QLabel(QStringLiteral("Probe Point:"), this), 0, 0);
    Body()->addWidget(MakeProbeControls(16), 0, 1);
    auto* extended = new QPushButton(QStringLiteral("Extended Control Properties >>"), this);
    withControlId(extended, IDC_EXTENDED);
    Body()->addWidget(extended, 1, 0, 1, 2);
    connect(extended, &QPushButton::clicked, this, [this] { OnExtended(); });
}

void CControlProperties::showEvent(QShowEvent* event)
{
    // A dialog gets a show event each time it is shown; without this flag a later one would
    // overwrite what the user had typed.
    if (!m_bInitialized) {
        m_bInitialized = true;
        m_strProbe = QString::number(m_nProbe);
        SetUpProbeControls(ProbeFill::IdNameType, m_nProbe);
        ProbeText()->setText(m_strProbe);
    }
    CPropertyDialog::showEvent(event);
}

void CControlProperties::OnExtended()
{
    // The method number is sent only to this kind of instrument; a null or different one makes the
    // button do nothing.
    if (m_pSwitch && std::strcmp(m_pSwitch->Kind().name, "CiSwitchLedX") == 0)
        m_pSwitch->Invoke(kShowPropertyEditor, {});
}

void CControlProperties::OnOK()
{
    // The text is taken in both modes, the probe number only in edit mode.
    m_strProbe = ProbeText()->text().left(16);
    if (IsEditMode())
        m_nProbe = SelectedProbeData(m_nProbe);
    accept();
}

}  // namespace tsc
