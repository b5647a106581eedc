#include "LoginDialogSupport.h"

#include "UserRecordField.h"

#include "plat/ui/ControlId.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>


QPushButton* LayOutWithOkCancel(QDialog* dialog, QGridLayout* fields, int okId, int cancelId,
                                std::function<void()> onOk)
{
    auto* ok = plat::ui::withControlId(new QPushButton(QStringLiteral("OK"), dialog), okId);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(onOk));
    auto* cancel = plat::ui::withControlId(new QPushButton(QStringLiteral("Cancel"), dialog), cancelId);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(dialog);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    dialog->setFixedSize(dialog->sizeHint());
    return ok;
}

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

