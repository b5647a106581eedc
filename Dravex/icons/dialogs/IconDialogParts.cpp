/*
 * Lays out icon dialogs and makes controls tagged with ids. LayOutIconDialog builds the frame and
 * takes its bottom row from IconDialogButtonRow; LayOutSheetIconDialog puts a hidden placeholder
 * in that frame's body, and FitChildSheet later sizes it to the sheet. IsChecked and SetChecked go
 * the other way, from an id back to the control. The controls belong to their parent widget, so
 * callers do not delete them.
 */
#include "IconDialogParts.h"

#include "DialogChores.h"
#include "DialogHelpers.h"
#include "DravexIcon.h"
#include "IconDialog.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "NumberEdit.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

QHBoxLayout* IconDialogButtonRow(QDialog& dialog, std::function<int()> helpTopic)
{
    // Shared by the Help button and the F1 key, so both open the same topic. It holds dialog by
    // reference and must not be run after the dialog is gone.
    const auto openHelp = [&dialog, helpTopic = std::move(helpTopic)] {
        if (const int topic = helpTopic())
            OpenHelpFile(&dialog, topic, dialog.windowTitle());
    };
    // accept is virtual, so a dialog that overrides it to check its entries has its own version
    // run on OK.
    const DialogButtons buttons = MakeOkCancelButtons(
        &dialog, CIconDialog::IDC_OK, CIconDialog::IDC_CANCEL, [&dialog] { dialog.accept(); }, CIconDialog::IDC_HELP,
        openHelp);
    plat::ui::InstallHelpKey(&dialog, openHelp);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    row->addWidget(buttons.help);
    return row;
}

QVBoxLayout* LayOutIconDialog(QDialog& dialog, QWidget* nameEdit, std::function<int()> helpTopic)
{
    // Constructing the layout on the dialog installs it, so the dialog must not have a layout yet.
    auto* layout = new QVBoxLayout(&dialog);
    if (nameEdit)
        layout->addLayout(LabelledRow(&dialog, QStringLiteral("Icon Name:"), nameEdit));
    auto* body = new QVBoxLayout;
    // The stretch of 1 gives spare height to the body, while the name row and the buttons keep
    // theirs.
    layout->addLayout(body, 1);
    layout->addLayout(IconDialogButtonRow(dialog, std::move(helpTopic)));
    return body;
}

CDravexIcon* WiredSource(CDravexIcon& icon, int index)
{
    const IconRecord& record = icon.GetRecord();
    // Select and data inputs share one array: with 2 select and 8 data inputs, indexes 0 to 9 pass
    // and 10 gives null.
    if (!record.inputs || index < 0 || index >= icon.GetSelectInputCount() + icon.GetDataInputCount())
        return nullptr;
    return icon.FindIcon(0, record.inputs[index].sourceId);
}

QString WiredSourceName(CDravexIcon& icon, int index)
{
    const CDravexIcon* source = WiredSource(icon, index);
    if (!source)
        return QString::fromLatin1(CIconDialog::kUnconnected);
    return RecordNameText(*source);
}

QString RecordNameText(const CDravexIcon& icon)
{
    return FromLoggerText(icon.GetRecord().Name());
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

QLineEdit* IdEdit(QWidget* parent, int id)
{
    return plat::ui::withControlId(new QLineEdit(parent), id);
}

QLineEdit* IdDigitsEdit(QWidget* parent, int id, int maxChars)
{
    auto* edit = plat::ui::withControlId(new QLineEdit(parent), id);
    GuardNumberEdit(edit, NumberForm::Whole, maxChars);
    return edit;
}

QLineEdit* IdLoggerTextEdit(QWidget* parent, int id, int maxChars)
{
    auto* edit = plat::ui::withControlId(new QLineEdit(parent), id);
    LimitLoggerText(edit, maxChars);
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
    // Items are added in order, so an item's combo index is its place in the span.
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
    // An id that yields no button reads as unchecked, since qobject_cast gives null for null and
    // for other kinds of widget.
    const auto* button = qobject_cast<QAbstractButton*>(plat::ui::findControl(dialog, id));
    return button && button->isChecked();
}

void SetChecked(QWidget* dialog, int id, bool on)
{
    // A change of state emits toggled, so slots connected to the button run here too.
    if (auto* button = qobject_cast<QAbstractButton*>(plat::ui::findControl(dialog, id)))
        button->setChecked(on);
}

QFrame* LayOutSheetIconDialog(QDialog& dialog, QWidget* nameEdit, int placeholderId, std::function<int()> helpTopic)
{
    auto* placeholder = plat::ui::withControlId(new QFrame(&dialog), placeholderId);
    // sizePolicy returns a copy, so the change counts only once it is set back. A layout normally
    // gives a hidden widget no room; the flag keeps the sheet's place.
    QSizePolicy keep = placeholder->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    placeholder->setSizePolicy(keep);
    placeholder->hide();

    LayOutIconDialog(dialog, nameEdit, std::move(helpTopic))->addWidget(placeholder, 1);
    return placeholder;
}

// The dialog must already have its layout, which LayOutSheetIconDialog installs. A sheet whose
// hint is 400 by 300 gives the placeholder that minimum, and the dialog grows to hold it plus the
// rows around it.
void FitChildSheet(QDialog& dialog, QWidget* sheet, QFrame* placeholder)
{
    CreateChildSheet(&dialog, sheet);
    placeholder->setMinimumSize(sheet->sizeHint());
    // Makes the layout take in the new minimum before adjustSize reads the dialog's size hint.
    dialog.layout()->activate();
    dialog.adjustSize();
}
