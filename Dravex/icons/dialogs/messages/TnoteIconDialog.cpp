#include "TnoteIconDialog.h"

#include "DialogHelpers.h"
#include "ModalIconDialog.h"
#include "TnoteIcon.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CTnoteIconDialog::CTnoteIconDialog(CTnoteIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Text Note"));
    NameEdit()->hide();

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionRows = new QVBoxLayout(function);
    auto* note = new QLabel(
        QStringLiteral("Program Net Annotation.  Enter text and place to add notes within the Program Net."), function);
    note->setWordWrap(true);
    functionRows->addWidget(note);

    auto* text = new QGroupBox(QStringLiteral("Text Note"), this);
    auto* textRows = new QVBoxLayout(text);
    m_Note = plat::ui::withControlId(new QPlainTextEdit(text), IDC_NOTE);
    m_Note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textRows->addWidget(m_Note);

    auto* ok = plat::ui::withControlId(new QPushButton(QStringLiteral("OK"), this), IDC_OK);
    ok->setDefault(false);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CTnoteIconDialog::accept);
    auto* cancel = plat::ui::withControlId(new QPushButton(QStringLiteral("Cancel"), this), IDC_CANCEL);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CTnoteIconDialog::reject);
    auto* help = plat::ui::withControlId(new QPushButton(QStringLiteral("Help"), this), IDC_HELP);
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpFile(this, kDialogHelpContextBase + IDD, windowTitle()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(function);
    layout->addWidget(text, 1);
    layout->addLayout(buttons);
    resize(380, 300);
}

void CTnoteIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    QString text = QString::fromLatin1(m_Icon.GetNote().c_str());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_Note->setPlainText(text);
}

std::string CTnoteIconDialog::NoteText() const
{
    QString text = m_Note->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toLatin1().toStdString();
}

bool CTnoteIconDialog::ValidateEntries()
{
    if (NoteText().size() <= static_cast<std::size_t>(CTnoteIcon::kMaxNoteChars))
        return true;
    plat::ui::messageBox(plat::ui::tooLongMessage(CTnoteIcon::kMaxNoteChars),
                         QGuiApplication::applicationDisplayName(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                         this);
    m_Note->setFocus();
    return false;
}

void CTnoteIconDialog::StoreEntries()
{
    m_Icon.SetNote(NoteText());
}

void RegisterTnoteIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CTnoteIconDialog, CTnoteIcon>(dialogs, CTnoteIcon::kPaletteTypeId);
}
