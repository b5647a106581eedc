#include "ConfigFields.h"

#include "LoggerTextEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

void LimitConfigText(QLineEdit* edit, std::size_t maxChars)
{
    LimitLoggerText(edit, LoggerTextLimits{static_cast<int>(maxChars)});
}

void LimitConfigText(QPlainTextEdit* edit, std::size_t maxChars)
{
    LimitLoggerText(edit, LoggerTextLimits{static_cast<int>(maxChars)});
}

std::optional<LoggerText> EditedConfigText(QLineEdit* edit)
{
    return TypedLoggerText(edit->text(), edit);
}

std::optional<LoggerText> EditedConfigText(QPlainTextEdit* edit)
{
    return TypedLoggerText(edit->toPlainText(), edit);
}

void SetNumberField(QLineEdit* edit, std::uint32_t value)
{
    edit->setText(QString::number(value));
}
