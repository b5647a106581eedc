#include "EmailMessagePage.h"

#include "AddressBookDialogs.h"
#include "EmailIcon.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"

#include "plat/ui/ControlId.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using plat::ui::withControlId;

namespace {

// The template (the logger's bytes) as the edits show it: its line ends
// are CR LF, the edit's LF.
QString ToEditText(const std::string& bytes)
{
    QString shown = FromLoggerText(LoggerText::FromLoggersOwnBytes(bytes));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// The edits refuse what the logger cannot keep: none only for a text that
// came by another road.
std::optional<std::string> FromEditText(const QString& text)
{
    QString stored = text;
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const std::optional<LoggerText> encoded = ToLoggerText(stored);
    if (!encoded)
        return std::nullopt;
    return encoded->Bytes();
}

std::string EditBytes(const QLineEdit* edit)
{
    return ToLoggerText(edit->text()).value_or(LoggerText()).Bytes();
}

std::string CutTo(std::string text, std::size_t most)
{
    if (text.size() > most)
        text.resize(most);
    return text;
}

}  // namespace

CEmailMessagePage::CEmailMessagePage() : plat::ui::PropertyPage(IDD, QStringLiteral("Message"))
{
    const auto maxHeader = static_cast<int>(email::kMaxHeaderChars);
    m_To = IdLoggerTextEdit(this, IDC_TO, maxHeader);
    m_From = IdLoggerTextEdit(this, IDC_FROM, maxHeader);
    m_Subject = IdLoggerTextEdit(this, IDC_SUBJECT, maxHeader);
    auto* toPick = withControlId(new QPushButton(QStringLiteral("+"), this), IDC_TO_PICK);
    auto* fromPick = withControlId(new QPushButton(QStringLiteral("+"), this), IDC_FROM_PICK);
    auto* book = withControlId(new QPushButton(QStringLiteral("Manage Address Book"), this), IDC_ADDRESS_BOOK);
    m_Attachments = IdLabel(this, IDC_ATTACHMENTS, QStringLiteral("(none)"));
    for (QPushButton* button : {toPick, fromPick, book})
        button->setAutoDefault(false);
    connect(toPick, &QPushButton::clicked, this, [this] { OnPickTo(); });
    connect(fromPick, &QPushButton::clicked, this, [this] { OnPickFrom(); });
    connect(book, &QPushButton::clicked, this, [this] { OnManageAddressBook(); });

    auto* header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("To:"), this), 0, 0);
    header->addWidget(m_To, 0, 1);
    header->addWidget(toPick, 0, 2);
    header->addWidget(new QLabel(QStringLiteral("From:"), this), 1, 0);
    header->addWidget(m_From, 1, 1);
    header->addWidget(fromPick, 1, 2);
    header->addWidget(new QLabel(QStringLiteral("Subject:"), this), 2, 0);
    header->addWidget(m_Subject, 2, 1, 1, 2);
    auto* attachments = new QHBoxLayout;
    attachments->addWidget(new QLabel(QStringLiteral("Attachments: "), this));
    attachments->addWidget(m_Attachments);
    attachments->addStretch();
    attachments->addWidget(book);
    header->addLayout(attachments, 3, 0, 1, 3);
    header->setColumnStretch(1, 1);

    auto* modes = new QHBoxLayout;
    const std::pair<int, const char*> kModes[] = {
        {IDC_EDIT_MODE, "Edit message"},
        {IDC_TEST_MODE, "Test message using specified numerical formatting"},
        {IDC_NAMES_MODE, "Test message using Input Names"}};
    for (const auto& [id, text] : kModes) {
        QRadioButton* radio = IdRadio(this, id, QString::fromLatin1(text));
        modes->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, [this] {
            m_NamesMode = IsChecked(this, IDC_NAMES_MODE);
            Refresh();
        });
    }
    modes->addStretch();

    m_InputList = withControlId(new QListWidget(this), IDC_INPUTS);
    connect(m_InputList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_Updating)
            SelectInput();
    });
    m_LowLabel = IdLabel(this, IDC_LOW_LABEL, QStringLiteral("Low=>"));
    m_HighLabel = IdLabel(this, IDC_HIGH_LABEL, QStringLiteral("High=>"));
    const auto maxText = static_cast<int>(email::kMaxInputTextChars);
    m_Low = IdLoggerTextEdit(this, IDC_LOW, maxText);
    m_High = IdLoggerTextEdit(this, IDC_HIGH, maxText);
    connect(m_Low, &QLineEdit::textChanged, this, [this] { OnFormatChanged(true); });
    connect(m_High, &QLineEdit::textChanged, this, [this] { OnFormatChanged(false); });
    auto* insert = withControlId(new QPushButton(QStringLiteral("Insert"), this), IDC_INSERT);
    insert->setAutoDefault(false);
    insert->setToolTip(QStringLiteral("Insert Highlighted input into message at cursor location"));
    connect(insert, &QPushButton::clicked, this, [this] { OnInsert(); });
    auto* format = new QHBoxLayout;
    format->addWidget(m_LowLabel);
    format->addWidget(m_Low);
    format->addWidget(m_HighLabel);
    format->addWidget(m_High);
    format->addStretch();
    format->addWidget(insert);

    m_Message = withControlId(new QPlainTextEdit(this), IDC_MESSAGE);
    // The length is the template's rule, which the rendering measures.
    LimitLoggerText(m_Message, LoggerTextLimits{});
    m_TestText = withControlId(new QPlainTextEdit(this), IDC_TEST_TEXT);
    m_TestText->setReadOnly(true);
    connect(m_Message, &QPlainTextEdit::textChanged, this, [this] { OnMessageChanged(); });
    // The test text takes the message's place.
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_Message);
    texts->addWidget(m_TestText);
    m_TestText->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(modes);
    layout->addWidget(new QLabel(QStringLiteral("Select Input:"), this));
    layout->addWidget(m_InputList);
    layout->addWidget(IdLabel(this, IDC_FORMAT_LABEL,
                              QStringLiteral("Input Value Numerical Formatting to use in message: ")));
    layout->addLayout(format);
    layout->addLayout(texts, 1);
    m_InputList->setMaximumHeight(90);
}

void CEmailMessagePage::SetContent(CEmailIcon* icon, EmailContent* content, TransferSettings* settings)
{
    m_pIcon = icon;
    m_pContent = content;
    m_pSettings = settings;
    Reset();
}

void CEmailMessagePage::Reset()
{
    m_Lines = 36;
    m_LineLength = 2880;
    m_Template.clear();
    m_Rendering = {};
    m_Texts = {};
    m_Inputs = {};
    m_NamesMode = false;
    m_Loaded = false;
    m_LastWithinLimits = true;
    const bool wasUpdating = std::exchange(m_Updating, true);
    m_To->clear();
    m_From->clear();
    m_Subject->clear();
    m_Message->clear();
    m_TestText->clear();
    m_Updating = wasUpdating;
}

int CEmailMessagePage::Limit() const
{
    return m_pSettings ? m_pSettings->limit : 0;
}

int CEmailMessagePage::SelectedSlot() const
{
    return m_InputList->currentRow();
}

bool CEmailMessagePage::Present(int slot) const
{
    return slot >= 0 && slot < email::kDataInputs && m_Inputs[static_cast<std::size_t>(slot)].present;
}

void CEmailMessagePage::ShowTemplate()
{
    const bool wasUpdating = std::exchange(m_Updating, true);
    SetLoggerText(m_Message, ToLoggerText(ToEditText(m_Template)).value_or(LoggerText()));
    m_Updating = wasUpdating;
}

void CEmailMessagePage::Load()
{
    const EmailContent& content = *m_pContent;
    const bool wasUpdating = std::exchange(m_Updating, true);
    SetLoggerText(m_To, content.to);
    SetLoggerText(m_From, content.from);
    SetLoggerText(m_Subject, content.subject);
    SetChecked(this, IDC_EDIT_MODE, true);
    m_Updating = wasUpdating;
    m_Texts = content.inputTexts;
    m_Template = content.text.Bytes();
    ShowTemplate();
    m_NamesMode = false;
    FillInputList();
    UpdateAttachments();
    SelectInput();
    Refresh();
    m_Loaded = true;
}

void CEmailMessagePage::FillInputList()
{
    const bool wasUpdating = std::exchange(m_Updating, true);
    int selected = m_InputList->currentRow();
    m_InputList->clear();
    m_Inputs = {};
    const int count = std::min(m_pIcon->GetDataInputCount(), email::kDataInputs);
    for (int slot = 0; slot < count; ++slot) {
        int output = 0;
        CDravexIcon* source = m_pIcon->GetInputSource(slot, &output);
        if (!source) {
            m_InputList->addItem(QString());
            continue;
        }
        m_InputList->addItem(QStringLiteral("%1 %2 %3")
                                 .arg(slot)
                                 .arg(FromLoggerText(source->GetName()), FromLoggerText(source->GetUnits(output))));
        email::RenderInput& input = m_Inputs[static_cast<std::size_t>(slot)];
        input.present = true;
        input.onOff = (m_pIcon->GetDataInput(slot).GetInputSignalType() & CConnector::kTrigger) != 0;
        input.sourceName = source->GetName();
        email::InputText& texts = m_Texts[static_cast<std::size_t>(slot)];
        if (!input.onOff && texts.low.empty()) {
            texts.low = LoggerText::FromAscii("xx");
            if (texts.high.empty())
                texts.high = LoggerText::FromAscii("x");
        }
    }
    if (selected >= count)
        selected = 0;
    if (!Present(selected)) {
        selected = -1;
        for (int slot = 0; slot < count && selected < 0; ++slot)
            if (Present(slot))
                selected = slot;
    }
    m_InputList->setCurrentRow(selected);
    m_Updating = wasUpdating;
}

void CEmailMessagePage::SelectInput()
{
    const int slot = SelectedSlot();
    const bool wasUpdating = std::exchange(m_Updating, true);
    const bool present = Present(slot);
    for (QWidget* control : std::initializer_list<QWidget*>{m_LowLabel, m_Low, m_HighLabel, m_High})
        control->setEnabled(present);
    if (present) {
        const email::InputText& texts = m_Texts[static_cast<std::size_t>(slot)];
        const bool onOff = m_Inputs[static_cast<std::size_t>(slot)].onOff;
        SetLoggerText(m_Low, texts.low);
        SetLoggerText(m_High, texts.high);
        m_High->show();
        m_HighLabel->show();
        m_LowLabel->setText(onOff ? QStringLiteral("Low:") : QString());
        m_HighLabel->setText(onOff ? QStringLiteral("High:") : QStringLiteral("."));
    } else {
        m_LowLabel->setText(QStringLiteral("Low:"));
        m_HighLabel->setText(QStringLiteral("High:"));
        m_Low->clear();
        m_High->clear();
    }
    m_Updating = wasUpdating;
    if (present)
        Refresh();
}

void CEmailMessagePage::ApplyWidthRules()
{
    const int slot = SelectedSlot();
    if (!Present(slot))
        return;
    const bool numeric = !m_Inputs[static_cast<std::size_t>(slot)].onOff;
    const email::FormatEdit edit =
        email::ApplyWidthRules(EditBytes(m_Low), EditBytes(m_High), numeric, m_LowChanged);
    const email::InputText texts{LoggerText::FromLoggersOwnBytes(edit.low), LoggerText::FromLoggersOwnBytes(edit.high)};
    if (edit.rewritten) {
        const bool wasUpdating = std::exchange(m_Updating, true);
        SetLoggerText(m_Low, texts.low);
        SetLoggerText(m_High, texts.high);
        m_Updating = wasUpdating;
    }
    m_Texts[static_cast<std::size_t>(slot)] = texts;
}

void CEmailMessagePage::Refresh()
{
    if (!m_pIcon)
        return;
    ApplyWidthRules();
    if (const std::optional<std::string> typed = FromEditText(PlainEditText(m_Message)))
        m_Template = CutTo(*typed, email::kMaxTemplateChars);
    m_Rendering = email::RenderMessage(m_Template, m_Inputs, m_Texts, m_NamesMode, m_Lines, m_LineLength);
    std::string display = m_Rendering.text;
    if (m_pSettings && (m_pSettings->flags & transfer::kDetailsOrPassive))
        display = kDetailsHeader + display;
    display = CutTo(std::move(display), email::kMaxTemplateChars);
    const bool wasUpdating = std::exchange(m_Updating, true);
    m_TestText->setPlainText(ToEditText(CutTo(display, static_cast<std::size_t>(Limit()))));
    m_Updating = wasUpdating;
    const bool editing = IsChecked(this, IDC_EDIT_MODE);
    m_Message->setVisible(editing);
    m_TestText->setVisible(!editing);
    m_LastWithinLimits = m_Rendering.count <= Limit() && m_Rendering.line < m_Lines;
}

void CEmailMessagePage::OnMessageChanged()
{
    if (m_Updating || !m_Loaded)
        return;
    if (m_LastWithinLimits) {
        Refresh();
        return;
    }
    // Past the limit the text may only shrink.
    m_Lines = Limit() / std::max(m_LineLength, 1) + 1;
    const std::string edited = FromEditText(PlainEditText(m_Message)).value_or(m_Template);
    const std::size_t keep =
        std::min(edited.empty() ? 0 : edited.size() - 1, static_cast<std::size_t>(std::max(Limit(), 0)));
    m_Template = CutTo(m_Template, keep);
    ShowTemplate();
    QApplication::beep();
    Refresh();
    m_Message->moveCursor(QTextCursor::End);
}

void CEmailMessagePage::OnFormatChanged(bool low)
{
    if (m_Updating)
        return;
    m_LowChanged = low;
    Refresh();
}

void CEmailMessagePage::UpdateAttachments()
{
    const bool attached = m_pSettings && (m_pSettings->flags & transfer::kFormatMask) != 0;
    m_Attachments->setText(attached ? QStringLiteral("YES") : QStringLiteral("(none)"));
}

void CEmailMessagePage::OnSetActive()
{
    if (!m_pIcon || !m_pContent)
        return;
    m_Message->setReadOnly(false);
    m_TestText->setReadOnly(true);
    if (!m_Loaded) {
        Load();
        return;
    }
    UpdateAttachments();
    m_LineLength = std::max(m_LineLength, 1);
    m_Lines = Limit() / m_LineLength + 1;
    if (m_Lines == 1 && m_LineLength > Limit())
        m_LineLength = Limit();
    if (m_Template.size() > static_cast<std::size_t>(Limit())) {
        m_Template.resize(static_cast<std::size_t>(Limit()));
        QApplication::beep();
        ShowTemplate();
    }
    Refresh();
}

bool CEmailMessagePage::OnKillActive()
{
    Store();
    return true;
}

void CEmailMessagePage::OnInsert()
{
    const int slot = SelectedSlot();
    if (m_Rendering.count / std::max(m_LineLength, 1) > m_Lines || !Present(slot))
        return;
    QTextCursor cursor = m_Message->textCursor();
    cursor.setPosition(cursor.selectionEnd());
    const bool wasUpdating = std::exchange(m_Updating, true);
    cursor.insertText(QStringLiteral("^%1").arg(slot));
    m_Message->setTextCursor(cursor);
    m_Updating = wasUpdating;
    Refresh();
}

bool CEmailMessagePage::Check()
{
    if (!m_Loaded)
        return true;
    for (QLineEdit* field : {m_To, m_From, m_Subject, m_Low, m_High})
        if (!TypedLoggerText(field->text(), this))
            return false;
    if (m_To->text().isEmpty() || m_From->text().isEmpty() || m_Subject->text().isEmpty()) {
        RefuseError(this, QStringLiteral("To, From and Subject are required fields for Message"),
                    QString::fromLatin1(kTitle));
        return false;
    }
    if (m_Rendering.count > Limit()) {
        const auto limit = static_cast<std::size_t>(std::max(Limit(), 0));
        m_Template = CutTo(m_Template, limit);
        m_Rendering.text = CutTo(m_Rendering.text, limit);
        m_Rendering.count = std::min(m_Rendering.count, Limit());
        ShowTemplate();
        RefuseError(this, QStringLiteral("Message exceeds Settings limit"), QString::fromLatin1(kTitle));
        return false;
    }
    return true;
}

void CEmailMessagePage::Store()
{
    if (!m_Loaded || !m_pContent)
        return;
    EmailContent& content = *m_pContent;
    content.to = LoggerText::FromLoggersOwnBytes(EditBytes(m_To));
    content.from = LoggerText::FromLoggersOwnBytes(EditBytes(m_From));
    content.subject = LoggerText::FromLoggersOwnBytes(EditBytes(m_Subject));
    content.text = LoggerText::FromLoggersOwnBytes(m_Template);
    content.inputTexts = m_Texts;
    content.map.clear();
    for (const int input : m_Rendering.map)
        if (Present(input) && content.map.size() < static_cast<std::size_t>(email::kDataInputs))
            content.map.push_back(input);
}

void CEmailMessagePage::OnPickTo()
{
    QString field = m_To->text();
    CAddressSelectDialog select(CAddressSelectDialog::Mode::To, field, this, CAddressBook());
    if (select.exec() != QDialog::Accepted)
        return;
    if (const std::optional<LoggerText> picked = TypedLoggerText(field, this))
        SetLoggerText(m_To, *picked);
}

void CEmailMessagePage::OnPickFrom()
{
    QString field = m_From->text();
    CAddressSelectDialog select(CAddressSelectDialog::Mode::From, field, this, CAddressBook());
    if (select.exec() != QDialog::Accepted)
        return;
    if (const std::optional<LoggerText> picked = TypedLoggerText(field, this))
        SetLoggerText(m_From, *picked);
}

void CEmailMessagePage::OnManageAddressBook()
{
    CAddressBookDialog book(this, CAddressBook());
    book.exec();
}
