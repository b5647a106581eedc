#include "PageFields.h"

#include "ControlsApp.h"
#include "NumberEdit.h"
#include "SpinButton.h"
#include "SpinDelta.h"

#include "plat/ui/MessageBox.h"

#include <QLineEdit>

#include <algorithm>
#include <optional>

namespace tsc {
namespace {

bool refuse(QLineEdit* field, const QString& message)
{
    plat::ui::messageBox(message, field->window()->windowTitle(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                         field->window());
    field->setFocus();
    field->selectAll();
    return false;
}

}  // namespace

bool TakeInt(QLineEdit* field, int& value, bool strict)
{
    bool ok = false;
    const int v = field->text().trimmed().toInt(&ok);
    if (ok) {
        value = v;
        return true;
    }
    return strict ? refuse(field, QStringLiteral("Please enter an integer.")) : true;
}

bool TakeDouble(QLineEdit* field, double& value, bool strict)
{
    if (const std::optional<double> v = ReadNumberText(field->text())) {
        value = *v;
        return true;
    }
    return strict ? refuse(field, QStringLiteral("Please enter a number.")) : true;
}

void ShowInt(QLineEdit* field, int value)
{
    field->setText(QString::number(value));
}

void ShowDouble(QLineEdit* field, double value)
{
    field->setText(QString::number(value, 'g', 15));
}

bool CheckRange(int& value, int minimum, int maximum, const QString& title, QWidget* parent)
{
    if (value >= minimum && value <= maximum)
        return true;
    plat::ui::messageBox(QStringLiteral("%1 is not within the allowed range (%2 - %3)")
                             .arg(value)
                             .arg(minimum)
                             .arg(maximum),
                         title, plat::ui::Buttons::Ok, plat::ui::Icon::None, parent);
    value = value < minimum ? minimum : maximum;
    return false;
}

void SetUpSpin(CSpinButton* spin, QLineEdit* field, int* nextId, int& value, int minimum, int maximum)
{
    unsigned v = static_cast<unsigned>(std::clamp(value, minimum, maximum));
    SetupSpinButton(spin->parentWidget(), nextId, &v, spin, static_cast<unsigned>(minimum),
                    static_cast<unsigned>(maximum), field);
    value = static_cast<int>(v);
}

void StepSpin(QLineEdit* field, int& value, int delta, int minimum, int maximum)
{
    TakeInt(field, value, false);
    unsigned v = static_cast<unsigned>(std::clamp(value, minimum, maximum));
    long result = 0;
    ClampSpinDelta(delta, &result, &v, static_cast<unsigned>(minimum), static_cast<unsigned>(maximum));
    value = static_cast<int>(v);
    ShowInt(field, value);
}

CSettingsPage::CSettingsPage(int templateId, const QString& caption, CControlsApp& app, QWidget* parent)
    : plat::ui::PropertyPage(templateId, caption, parent), m_app(app)
{
}

bool CSettingsPage::IsEditMode() const
{
    return m_app.IsEditMode();
}

}  // namespace tsc
