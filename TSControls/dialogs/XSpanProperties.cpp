/*
 * Asks for a span as a whole number and a unit. showEvent puts m_nValue and m_nUnit into the
 * controls at the first show, so they have to be set before it. OnOK writes them back only when
 * the number is in the unit's range; until then they keep their old values.
 */
#include "XSpanProperties.h"

#include "NumberEdit.h"
#include "Plotter.h"

#include "plat/ui/ControlId.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cstdint>
#include <optional>

using plat::ui::withControlId;

namespace tsc {
namespace {

// The position in this list is the unit's number, in the combo box as in m_nUnit, so the order
// must stay.
const char* const kUnitNames[] = {"Seconds", "Minutes", "Hours", "Days"};

}  // namespace

QString XSpanUnitName(int unit)
{
    return unit >= 0 && unit < 4 ? QString::fromLatin1(kUnitNames[unit]) : QString();
}

CXSpanProperties::CXSpanProperties(QWidget* parent, CControlsApp& app) : CPropertyDialog(parent, IDD, app)
{
    setWindowTitle(QStringLiteral("Set Plotter X Span"));
    Body()->addWidget(new QLabel(QStringLiteral("X Span:"), this), 0, 0);
    auto* value = withControlId(new QLineEdit(this), IDC_VALUE);
    GuardNumberEdit(value, NumberForm::SignedWhole);
    Body()->addWidget(value, 0, 1);
    auto* units = new QComboBox(this);
    for (const char* name : kUnitNames)
        units->addItem(QString::fromLatin1(name));
    Body()->addWidget(withControlId(units, IDC_UNIT), 0, 2);
}

void CXSpanProperties::showEvent(QShowEvent* event)
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        auto* units = static_cast<QComboBox*>(plat::ui::findControl(this, IDC_UNIT));
        // As many rows as fit the drop height, and at least one even with a very large font.
        units->setMaxVisibleItems(std::max(1, kProbeListDropHeight / std::max(1, units->fontMetrics().height() + 2)));
        // A unit the list does not have opens on minutes.
        units->setCurrentIndex(m_nUnit >= 0 && m_nUnit < units->count() ? m_nUnit : 1);
        static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_VALUE))->setText(QString::number(m_nValue));
    }
    CPropertyDialog::showEvent(event);
}

void CXSpanProperties::OnOK()
{
    auto* edit = static_cast<QLineEdit*>(plat::ui::findControl(this, IDC_VALUE));
    const int unit = static_cast<QComboBox*>(plat::ui::findControl(this, IDC_UNIT))->currentIndex();
    // Read with the unit's range, so that a number past it, 32 bits' too,
    // is told as the range.
    WholeRefusal refusal;
    refusal.title = QStringLiteral("X Span");
    refusal.noNumberAsRange = true;
    // The upper limit depends on the unit selected now, not on the one the dialog opened with.
    const std::optional<std::int64_t> value =
        ReadWholeField(edit->text(), 1, CPlotter::MaxSpanValue(unit), refusal, this);
    if (!value) {
        // The refused text is selected so that typing replaces it.
        edit->setFocus();
        edit->selectAll();
        return;
    }
    m_nUnit = unit;
    m_nValue = static_cast<int>(*value);
    accept();
}

}  // namespace tsc
