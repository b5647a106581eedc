#include "AxisProperties.h"

#include "DecimalText.h"

#include "plat/ui/ControlId.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using plat::ui::withControlId;

namespace tsc {
namespace {

// "%f", with a point whatever the user's locale.
QString formatF(double v)
{
    return QString::fromStdString(decimal::FormatFixed(v, 6));
}

// The leading number of the text, read with a point whatever the user's
// locale; 0.0 when the text starts with none.
double readDouble(const QString& text)
{
    return decimal::Leading(text.toStdString());
}

}  // namespace

CAxisProperties::CAxisProperties(QWidget* parent, int axis, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_nAxis(axis)
{
    setWindowTitle(axis ? QStringLiteral("Y Axis Properties") : QStringLiteral("X Axis Properties"));
    Body()->addWidget(new QLabel(QStringLiteral("Scale Minimum:"), this), 0, 0);
    Body()->addWidget(withControlId(new QLineEdit(this), IDC_MINIMUM), 0, 1);
    Body()->addWidget(new QLabel(QStringLiteral("Scale Maximum:"), this), 1, 0);
    Body()->addWidget(withControlId(new QLineEdit(this), IDC_MAXIMUM), 1, 1);
}

void CAxisProperties::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_MINIMUM))->setText(formatF(m_dMinimum));
        static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_MAXIMUM))->setText(formatF(m_dMaximum));
    }
    CPropertyDialog::showEvent(event);
}

void CAxisProperties::OnOK()
{
    m_dMinimum = readDouble(static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_MINIMUM))->text());
    m_dMaximum = readDouble(static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_MAXIMUM))->text());
    accept();
}

}  // namespace tsc
