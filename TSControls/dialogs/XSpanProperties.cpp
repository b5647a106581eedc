#include "XSpanProperties.h"

#include "NumberEdit.h"
#include "Plotter.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cstdint>
#include <optional>

using plat::ui::withControlId;

namespace tsc {
namespace {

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
    // Wide enough that a number past the int range is past the allowed one
    // too; a text that is no number is never read as its leading digits.
    const std::optional<std::int64_t> read = ReadWholeText(edit->text());
    if (!read) {
        plat::ui::messageBox(QStringLiteral("Please enter an integer."), QStringLiteral("X Span"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        edit->setFocus();
        edit->selectAll();
        return;
    }
    const std::int64_t value = *read;
    const int most = CPlotter::MaxSpanValue(unit);
    if (value < 1 || value > most) {
        plat::ui::messageBox(QStringLiteral("%1 is not within the allowed range (%2 - %3)").arg(value).arg(1).arg(most),
                             QStringLiteral("X Span"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
        edit->setText(QString::number(value < 1 ? 1 : most));
        return;
    }
    m_nUnit = unit;
    m_nValue = static_cast<int>(value);
    accept();
}

}  // namespace tsc
