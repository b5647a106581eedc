/*
 * Builds the axis scale dialog from two guarded number edits and carries the scale between them
 * and the public members. The caller sets m_dMinimum and m_dMaximum before the first show, because
 * the edits are filled only then. OnOK writes the members back once both texts have been read.
 */
#include "AxisProperties.h"

#include "NumberEdit.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <optional>

using plat::ui::withControlId;

namespace tsc {
namespace {

QLineEdit* axisNumberEdit(QWidget* parent, int id)
{
    auto* edit = withControlId(new QLineEdit(parent), id);
    GuardNumberEdit(edit, NumberForm::Signed);
    return edit;
}

}  // namespace

CAxisProperties::CAxisProperties(QWidget* parent, int axis, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_nAxis(axis)
{
    setWindowTitle(axis ? QStringLiteral("Y Axis Properties") : QStringLiteral("X Axis Properties"));
    Body()->addWidget(new QLabel(QStringLiteral("Scale Minimum:"), this), 0, 0);
    Body()->addWidget(axisNumberEdit(this, IDC_MINIMUM), 0, 1);
    Body()->addWidget(new QLabel(QStringLiteral("Scale Maximum:"), this), 1, 0);
    Body()->addWidget(axisNumberEdit(this, IDC_MAXIMUM), 1, 1);
}

// The flag keeps a later show from overwriting what the user typed. The casts rely on the
// constructor having made line edits under both ids.
void CAxisProperties::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_MINIMUM))->setText(DoubleFieldText(m_dMinimum));
        static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_MAXIMUM))->setText(DoubleFieldText(m_dMaximum));
    }
    CPropertyDialog::showEvent(event);
}

void CAxisProperties::OnOK()
{
    // Results gather in a copy, so a refusal changes neither member: with 0 and 10 held, a new
    // minimum of 5 followed by a refused maximum leaves 0 and 10.
    double scale[2] = {m_dMinimum, m_dMaximum};
    const int ids[2] = {IDC_MINIMUM, IDC_MAXIMUM};
    for (int k = 0; k < 2; ++k) {
        auto* edit = static_cast<QLineEdit*>(plat::ui::findControl(this, ids[k]));
        QString refusal;
        const std::optional<double> v = ReadDoubleField(edit->text(), scale[k], &refusal);
        if (!v) {
            plat::ui::messageBox(refusal, windowTitle(), plat::ui::Buttons::Ok,
                                 plat::ui::Icon::Warning, this);
            edit->setFocus();
            edit->selectAll();
            // Leaving without accept() keeps the dialog open, with the refused text selected for
            // retyping.
            return;
        }
        scale[k] = *v;
    }
    m_dMinimum = scale[0];
    m_dMaximum = scale[1];
    accept();
}

}  // namespace tsc
