#include "IconDialogParts.h"

#include "DialogHelpers.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>

QHBoxLayout* IconDialogButtons(QDialog* dialog, std::function<void()> help)
{
    auto* ok = plat::ui::withControlId(new QPushButton(QStringLiteral("OK"), dialog), 1);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* cancel = plat::ui::withControlId(new QPushButton(QStringLiteral("Cancel"), dialog), 2);
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* helpButton = plat::ui::withControlId(new QPushButton(QStringLiteral("Help"), dialog), 57670);
    helpButton->setAutoDefault(false);
    QObject::connect(helpButton, &QPushButton::clicked, dialog, help);
    auto* helpKey = new QShortcut(QKeySequence::HelpContents, dialog);
    QObject::connect(helpKey, &QShortcut::activated, dialog, help);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(helpButton);
    return row;
}

void OpenDialogHelp(QDialog* dialog, int templateId)
{
    OpenHelpFile(dialog, kDialogHelpContextBase + templateId, dialog->windowTitle());
}

QHBoxLayout* LabelledRow(QWidget* parent, const QString& label, QWidget* field)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    row->addWidget(field, 1);
    return row;
}

QLabel* IdLabel(QWidget* parent, int id, const QString& text)
{
    return plat::ui::withControlId(new QLabel(text, parent), id);
}

QLineEdit* IdEdit(QWidget* parent, int id, int maxChars)
{
    auto* edit = plat::ui::withControlId(new QLineEdit(parent), id);
    if (maxChars > 0)
        edit->setMaxLength(maxChars);
    return edit;
}

QLineEdit* IdDigitsEdit(QWidget* parent, int id, int maxChars)
{
    QLineEdit* edit = IdEdit(parent, id, maxChars);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QCheckBox* IdCheck(QWidget* parent, int id, const QString& text)
{
    return plat::ui::withControlId(new QCheckBox(text, parent), id);
}

QRadioButton* IdRadio(QWidget* parent, int id, const QString& text)
{
    return plat::ui::withControlId(new QRadioButton(text, parent), id);
}

QComboBox* IdCombo(QWidget* parent, int id, std::span<const char* const> items)
{
    auto* combo = plat::ui::withControlId(new QComboBox(parent), id);
    for (const char* item : items)
        combo->addItem(QString::fromLatin1(item));
    return combo;
}

void RefuseWarning(QWidget* dialog, const QString& text, const QString& title)
{
    plat::ui::messageBox(text, title, plat::ui::Buttons::Ok, plat::ui::Icon::Warning, dialog);
}

void RefuseError(QWidget* dialog, const QString& text, const QString& title)
{
    plat::ui::messageBox(text, title, plat::ui::Buttons::Ok, plat::ui::Icon::Error, dialog);
}

bool IsChecked(QWidget* dialog, int id)
{
    const auto* button = qobject_cast<QAbstractButton*>(plat::ui::findControl(dialog, id));
    return button && button->isChecked();
}

void SetChecked(QWidget* dialog, int id, bool on)
{
    if (auto* button = qobject_cast<QAbstractButton*>(plat::ui::findControl(dialog, id)))
        button->setChecked(on);
}
