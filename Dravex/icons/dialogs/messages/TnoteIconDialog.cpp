#include "TnoteIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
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

    QVBoxLayout* layout = LayOutIconDialog(*this, nullptr, [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(function);
    layout->addWidget(text, 1);
    // No button is the default: Enter presses none.
    for (const int id : {IDC_OK, IDC_CANCEL}) {
        auto* button = static_cast<QPushButton*>(plat::ui::findControl(this, id));
        button->setDefault(false);
        button->setAutoDefault(false);
    }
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
