/*
 * Keeps the program's last text as a dynamic property on the field itself, to compare with the
 * current text later.
 */
#include "ConfigFields.h"

#include <QLineEdit>
#include <QVariant>

namespace {

constexpr const char* kShownTextProperty = "configShownText";

}  // namespace

void SetNumberField(QLineEdit* edit, std::uint32_t value)
{
    ShowFieldText(edit, QString::number(value));
}

void ShowFieldText(QLineEdit* edit, const QString& text)
{
    edit->setProperty(kShownTextProperty, text);
    edit->setText(text);
}

bool FieldEdited(const QLineEdit* edit)
{
    const QVariant shown = edit->property(kShownTextProperty);
    // A field the program gave no text counts as edited.
    return !shown.isValid() || edit->text() != shown.toString();
}
