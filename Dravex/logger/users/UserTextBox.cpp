#include "UserTextBox.h"

#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "SecretWipe.h"
#include "UserRecordField.h"

#include <QLineEdit>

void SetUpUserTextBox(QLineEdit* box, bool password)
{
    LimitLoggerText(box, static_cast<int>(kUserTextMaxLength));
    if (password) {
        box->setEchoMode(QLineEdit::Password);
        box->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

void ShowUserText(QLineEdit* box, const std::string& bytes)
{
    // The bytes may be a password's: the copy goes wiped.
    LoggerText text = LoggerText::FromLoggersOwnBytes(bytes);
    SetLoggerText(box, text);
    WipeSecret(text);
}

bool ReadUserText(const QLineEdit* box, std::string& out)
{
    WipeSecret(out);
    std::optional<LoggerText> text = TypedLoggerText(box->text(), box->window());
    if (!text)
        return false;
    out = text->Bytes();
    WipeSecret(*text);
    return true;
}

void ClearSecretBox(QLineEdit* box)
{
    box->clear();
}

QString UserText(const std::string& bytes)
{
    return FromLoggerText(LoggerText::FromLoggersOwnBytes(bytes));
}
