#include "ChannelProperties.h"

#include "CharacterLimits.h"

#include "plat/ui/ControlId.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using plat::ui::withControlId;

namespace tsc {

CChannelProperties::CChannelProperties(QWidget* parent, CControlsApp& app) : CPropertyDialog(parent, IDD, app)
{
    setWindowTitle(QStringLiteral("Channel Properties"));
    Body()->addWidget(withControlId(new QLabel(this), IDC_HEADING), 0, 0, 1, 2);
    Body()->addWidget(new QLabel(QStringLiteral("Name:"), this), 1, 0);
    auto* name = new QLineEdit(this);
    LimitCharacters(name, kNameLimit);
    Body()->addWidget(withControlId(name, IDC_NAME), 1, 1);
    Body()->addWidget(new QLabel(QStringLiteral("Probe Point:"), this), 2, 0);
    Body()->addWidget(MakeProbeControls(10), 2, 1);
    Body()->addWidget(new QLabel(QStringLiteral("Trace Color:"), this), 3, 0);
    Body()->addWidget(withControlId(new CColorButton(this), IDC_COLOR), 3, 1, Qt::AlignLeft);
}

void CChannelProperties::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        static_cast<QLabel*>(plat::ui::findControl(this, IDC_HEADING))
            ->setText(QStringLiteral("Channel %1 Settings...").arg(m_nChannel));
        m_strProbe = QString::number(m_nProbe);
        static_cast<CColorButton*>(plat::ui::findControl(this, IDC_COLOR))->SetColor(m_crColor);
        if (m_strName.isEmpty())
            m_strName = QStringLiteral("Channel %1").arg(m_nChannel);
        static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_NAME))->setText(LeftCharacters(m_strName, kNameLimit));
        SetUpProbeControls(ProbeFill::NamesOnly, m_nProbe);
        ProbeText()->setText(m_strProbe.left(10));
    }
    CPropertyDialog::showEvent(event);
}

void CChannelProperties::OnOK()
{
    m_strName = static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_NAME))->text();
    m_strProbe = ProbeText()->text();
    m_crColor = static_cast<CColorButton*>(plat::ui::findControl(this, IDC_COLOR))->GetColor();
    if (IsEditMode())
        m_nProbe = SelectedProbeData(m_nProbe);
    accept();
}

}  // namespace tsc
