#include "UserTextBox.h"

#include "UserRecordField.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

void SetUpUserTextBox(QLineEdit* box, bool password)
{
    box->setMaxLength(static_cast<int>(kUserTextMaxLength));
    // Printable Latin-1: one byte each in the logger's text. A pasted text
    // with anything else is refused as a whole.
    static const QRegularExpression kLoggerText(QStringLiteral("[\\x{20}-\\x{7E}\\x{A0}-\\x{FF}]*"));
    box->setValidator(new QRegularExpressionValidator(kLoggerText, box));
    if (password) {
        box->setEchoMode(QLineEdit::Password);
        box->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

void ReadUserText(const QLineEdit* box, std::string& out)
{
    QByteArray bytes = box->text().toLatin1();
    WipeSecret(out);
    out.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // This copy is the function's own; the box's text goes when the box is
    // emptied.
    if (!bytes.isEmpty())
        WipeBytes(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

void ClearSecretBox(QLineEdit* box)
{
    box->clear();
}

QString FromLoggerText(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

