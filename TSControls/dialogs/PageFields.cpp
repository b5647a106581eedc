/*
 * Reads and shows number fields for the property pages and steps their spins, so that a bad entry
 * is treated alike everywhere. The Take functions carry text into a variable and leave it alone
 * when the text is refused; the Show functions carry the variable back, but spare an entry the
 * user still has to correct. The page base at the end adds the edit-mode question.
 */
#include "PageFields.h"

#include "ControlsApp.h"
#include "NumberEdit.h"
#include "SpinButton.h"
#include "SpinDelta.h"

#include "plat/ui/MessageBox.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace tsc {
namespace {

// Focus and selection follow the box, so that typing replaces the bad text; the false is for the
// caller to pass on.
bool refuse(QLineEdit* field, const QString& message)
{
    plat::ui::messageBox(message, field->window()->windowTitle(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                         field->window());
    field->setFocus();
    field->selectAll();
    return false;
}

// The page or dialog the field is on; a sheet hides the pages not in front.
QWidget* fieldPage(QLineEdit* field)
{
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget())
        if (dynamic_cast<plat::ui::PropertyPage*>(w) || w->isWindow())
            return w;
    return field->window();
}

// The user's entry holding no number, in a field they can still type in:
// showing the number over it would put back what they took out, unasked.
bool keepsEntry(QLineEdit* field, bool number)
{
    // Visibility is asked relative to the page: a field on a page behind another in the sheet
    // still counts as open to typing.
    return !number && field->isModified() && field->isEnabled() && field->isVisibleTo(fieldPage(field));
}

std::optional<int> readInt(const QLineEdit* field)
{
    const std::optional<std::int64_t> v =
        ReadWholeText(field->text(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

void setInt(QLineEdit* field, int value)
{
    field->setText(QString::number(value));
}

}  // namespace

bool TakeInt(QLineEdit* field, int& value, bool strict)
{
    QString refusal;
    if (const std::optional<std::int64_t> v = ReadWholeText(field->text(), std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max(), &refusal)) {
        value = static_cast<int>(*v);
        return true;
    }
    // Lenient reading answers true even when nothing was taken, so true does not prove a new
    // value.
    return strict ? refuse(field, refusal) : true;
}

bool TakeDouble(QLineEdit* field, double& value, bool strict)
{
    QString refusal;
    if (const std::optional<double> v = ReadDoubleField(field->text(), value, &refusal)) {
        value = *v;
        return true;
    }
    return strict ? refuse(field, refusal) : true;
}

void ShowInt(QLineEdit* field, int value)
{
    // With 45 typed and a value of 30 the two differ, so 45 stays; setText clears the modified
    // mark, so a number written here is not taken for the user's.
    if (!keepsEntry(field, readInt(field) == value))
        setInt(field, value);
}

void ShowDouble(QLineEdit* field, double value)
{
    if (!keepsEntry(field, ReadNumberText(field->text()).has_value()))
        field->setText(DoubleFieldText(value));
}

bool TakeWhole(QLineEdit* field, int& value, int least, int greatest, const QString& title)
{
    WholeRefusal refusal;
    refusal.title = title;
    // An empty field is told the allowed range, like a number outside it.
    refusal.noNumberAsRange = true;
    const std::optional<std::int64_t> v = ReadWholeField(field->text(), least, greatest, refusal, field->window());
    if (!v) {
        field->setFocus();
        field->selectAll();
        return false;
    }
    value = static_cast<int>(*v);
    return true;
}

void SetUpSpin(CSpinButton* spin, QLineEdit* field, int* nextId, int& value, int minimum, int maximum)
{
    // Clamped before the cast, as -1 would turn into a huge unsigned number; the range itself must
    // not be negative.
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
    // Written without ShowInt's check, since a step is meant to replace what was typed.
    setInt(field, value);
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
