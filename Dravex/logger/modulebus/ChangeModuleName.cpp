/*
 * Takes a module's name in through SetModuleName, lets the user edit it in a line edit and hands
 * it back through GetModuleName. The stored name and the text in the box are separate: typing
 * changes the box alone, and accept copies the text over once it has been converted to logger
 * text. A caller therefore sets the name before running the dialog and reads it after an OK.
 */
#include "ChangeModuleName.h"

#include "DialogChores.h"
#include "DialogHelpers.h"
#include "LoggerTextEdit.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Change Module Name");

}  // namespace

CChangeModuleName::CChangeModuleName(QWidget* parent) : QDialog(parent)
{
    plat::ui::InstallHelpKey(this, [this] { OnHelp(); });
    setWindowTitle(kTitle);

    auto* prompt = plat::ui::withControlId(new QLabel(QStringLiteral("Enter the new\nmodule name:"), this), IDC_PROMPT);
    m_NameBox = plat::ui::withControlId(new QLineEdit(this), IDC_MODULE_NAME);
    LimitLoggerText(m_NameBox, kMaxNameLength);
    m_NameBox->setMinimumWidth(m_NameBox->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 16);
    prompt->setBuddy(m_NameBox);
    auto* fields = new QVBoxLayout;
    fields->addWidget(prompt);
    fields->addWidget(m_NameBox);
    fields->addStretch();

    const DialogButtons made =
        MakeOkCancelButtons(this, IDC_OK, IDC_CANCEL, [this] { accept(); }, IDC_HELP, [this] { OnHelp(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(made.ok);
    buttons->addWidget(made.cancel);
    buttons->addWidget(made.help);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    m_NameBox->setFocus();
}

void CChangeModuleName::SetModuleName(const LoggerText& name)
{
    // Cut before it is stored, so the member and the box start from the same text even when the
    // name is over the limit.
    m_ModuleName = name.Left(kMaxNameLength);
    SetLoggerText(m_NameBox, m_ModuleName);
    m_NameBox->selectAll();
}

void CChangeModuleName::accept()
{
    // A text that reached the box by another road is refused here, told.
    const std::optional<LoggerText> typed = TypedLoggerText(m_NameBox->text(), this);
    // Without a converted text the base accept is not reached, so the dialog stays open and the
    // stored name is unchanged.
    if (!typed)
        return;
    m_ModuleName = *typed;
    QDialog::accept();
}

void CChangeModuleName::OnHelp()
{
    OpenHelpFile(this, kHelpTopic, kTitle);
}
