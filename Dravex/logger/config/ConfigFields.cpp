#include "ConfigFields.h"

#include "Utf8Fit.h"

#include <QLineEdit>

QString FieldEditText(std::string_view text, std::size_t maxBytes)
{
    const std::string_view shown = FitUtf8(text, maxBytes).text;
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

void SetNumberField(QLineEdit* edit, std::uint32_t value)
{
    edit->setText(QString::number(value));
}
