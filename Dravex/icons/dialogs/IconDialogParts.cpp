#include "IconDialogParts.h"

#include "DialogHelpers.h"
#include "DravexIcon.h"
#include "IconDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

#include <cstring>

QHBoxLayout* MakeIconDialogButtons(QDialog& dialog, std::function<int()> helpTopic)
{
    auto* ok = plat::ui::withControlId(new QPushButton(QStringLiteral("OK"), &dialog), CIconDialog::IDC_OK);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.accept(); });
    auto* cancel =
        plat::ui::withControlId(new QPushButton(QStringLiteral("Cancel"), &dialog), CIconDialog::IDC_CANCEL);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.reject(); });
    auto* help = plat::ui::withControlId(new QPushButton(QStringLiteral("Help"), &dialog), CIconDialog::IDC_HELP);
    help->setAutoDefault(false);
    const auto openHelp = [&dialog, helpTopic = std::move(helpTopic)] {
        if (const int topic = helpTopic())
            OpenHelpFile(&dialog, topic, dialog.windowTitle());
    };
    QObject::connect(help, &QPushButton::clicked, &dialog, openHelp);
    QObject::connect(new QShortcut(QKeySequence::HelpContents, &dialog), &QShortcut::activated, &dialog, openHelp);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    return row;
}

CDravexIcon* WiredSource(CDravexIcon& icon, int index)
{
    const IconRecord& record = icon.GetRecord();
    if (!record.inputs || index < 0 || index >= icon.GetSelectInputCount() + icon.GetDataInputCount())
        return nullptr;
    return icon.FindIcon(0, record.inputs[index].sourceId);
}

QString WiredSourceName(CDravexIcon& icon, int index)
{
    const CDravexIcon* source = WiredSource(icon, index);
    if (!source)
        return QString::fromLatin1(CIconDialog::kUnconnected);
    const auto& name = source->GetRecord().name;
    return QString::fromLatin1(name.data(), static_cast<int>(strnlen(name.data(), name.size())));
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

QFrame* LayOutSheetIconDialog(QDialog& dialog, QWidget* nameEdit, int placeholderId, std::function<int()> helpTopic)
{
    auto* placeholder = plat::ui::withControlId(new QFrame(&dialog), placeholderId);
    QSizePolicy keep = placeholder->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    placeholder->setSizePolicy(keep);
    placeholder->hide();

    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(LabelledRow(&dialog, QStringLiteral("Icon Name:"), nameEdit));
    layout->addWidget(placeholder, 1);
    layout->addLayout(MakeIconDialogButtons(dialog, std::move(helpTopic)));
    return placeholder;
}

void FitChildSheet(QDialog& dialog, QWidget* sheet, QFrame* placeholder)
{
    CreateChildSheet(&dialog, sheet);
    placeholder->setMinimumSize(sheet->sizeHint());
    dialog.layout()->activate();
    dialog.adjustSize();
}
