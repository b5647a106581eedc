/*
 * Edits the text of a note icon in a modal dialog. OnInitDialog turns the record's CR LF breaks
 * into single newlines for the edit and remembers that text; NoteText compares the edit with it
 * and turns the breaks back if something changed. ValidateEntries keeps the result in m_Typed and
 * StoreEntries writes it to the icon, so validation has to succeed before storing.
 */
#include "TnoteIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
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
    // Line breaks count two characters in the record (CR LF): the length is
    // checked at OK, the characters as they are typed.
    LimitLoggerText(m_Note, LoggerTextLimits{});
    m_Note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textRows->addWidget(m_Note);

    QVBoxLayout* layout = LayOutIconDialog(*this, nullptr, [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(function);
    layout->addWidget(text, 1);
    // No button is the default: Enter presses none.
    for (const int id : {IDC_OK, IDC_CANCEL}) {
        // Both buttons must exist by now, as the result is used without a null test.
        auto* button = static_cast<QPushButton*>(plat::ui::findControl(this, id));
        button->setDefault(false);
        // Qt makes push buttons in a dialog auto-default, so clearing the default alone would
        // still let Enter press one.
        button->setAutoDefault(false);
    }
    resize(380, 300);
}

void CTnoteIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    m_Shown = FromLoggerText(m_Icon.GetNote());
    // The edit reports a break as one newline; with CR LF left in m_Shown, NoteText would take an
    // untouched note of several lines for an edited one.
    m_Shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    SetLoggerText(m_Note, ToLoggerText(m_Shown).value_or(m_Icon.GetNote()));
}

std::optional<LoggerText> CTnoteIconDialog::NoteText()
{
    // A note not edited goes back as it came, line breaks and all.
    if (PlainEditText(m_Note) == m_Shown)
        return m_Icon.GetNote();
    QString text = PlainEditText(m_Note);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return TypedLoggerText(text, this);
}

bool CTnoteIconDialog::ValidateEntries()
{
    m_Typed = NoteText();
    if (!m_Typed)
        return false;
    // Counted with the breaks already widened: at a limit of 250, 249 letters and one break are
    // 250 characters in the edit but 251 here, and are refused.
    if (m_Typed->size() <= static_cast<std::size_t>(CTnoteIcon::kMaxNoteChars))
        return true;
    plat::ui::messageBox(plat::ui::tooLongMessage(CTnoteIcon::kMaxNoteChars),
                         QGuiApplication::applicationDisplayName(), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                         this);
    m_Note->setFocus();
    return false;
}

void CTnoteIconDialog::StoreEntries()
{
    // Needs the value ValidateEntries left in m_Typed; it is empty until NoteText has succeeded.
    m_Icon.SetNote(*m_Typed);
}

void RegisterTnoteIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CTnoteIconDialog, CTnoteIcon>(dialogs, CTnoteIcon::kPaletteTypeId);
}
