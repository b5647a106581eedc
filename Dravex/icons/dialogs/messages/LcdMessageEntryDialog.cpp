#include "LcdMessageEntryDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontMetrics>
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

namespace {

constexpr int kLineLength = LcdMessageArea::kLineLength;
constexpr int kMaxInputChars = static_cast<int>(LcdMessageArea::kMaxInputChars);

// The template is the logger's bytes; the edits hold line feeds where it
// holds carriage return and line feed.
QString ToEdit(const std::string& text)
{
    QString shown = FromLoggerText(LoggerText::FromLoggersOwnBytes(text));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.remove(QLatin1Char('\r'));
    return shown;
}

// The edits refuse what the logger cannot keep, so what they hold converts.
LoggerText EditText(const QString& text)
{
    return ToLoggerText(text).value_or(LoggerText());
}

std::string FromEdit(const QString& text)
{
    std::string out;
    const std::string bytes = EditText(text).Bytes();
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The program gives an edit the template's text this way, never typed.
void ShowTemplate(QPlainTextEdit* edit, const std::string& text)
{
    SetLoggerText(edit, EditText(ToEdit(text)));
}

// Positions in the template and in the edit differ by one per line break before them.
int TemplatePosition(const QString& shown, int position)
{
    return position + static_cast<int>(shown.left(position).count(QLatin1Char('\n')));
}

int EditPosition(const std::string& text, int position)
{
    const auto end = text.begin() + std::clamp(position, 0, static_cast<int>(text.size()));
    return position - static_cast<int>(std::count(text.begin(), end, '\n'));
}

QString Xs(int count)
{
    return QString(std::max(count, 0), QLatin1Char('x'));
}

// A limit field's text as stored: the logger's bytes, no longer than the field takes.
std::string LimitFieldText(const QString& text)
{
    return EditText(text.left(kMaxInputChars)).Bytes();
}

}  // namespace

CLcdMessageEntryDialog::CLcdMessageEntryDialog(LcdMessageArea& area, QWidget* parent) : QDialog(parent), m_Area(area)
{
    setWindowTitle(area.lineCount == 3 ? QStringLiteral("Conditional LCD Message; Message Entry")
                                       : QStringLiteral("Event Triggered LCD Message; Message Entry"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto* modeGroup = new QGroupBox(QStringLiteral("Mode"), this);
    auto* modes = new QVBoxLayout(modeGroup);
    auto* modeButtons = new QButtonGroup(this);
    const std::pair<int, const char*> modeRows[] = {
        {IDC_EDIT_MODE, "Edit message"},
        {IDC_FORMATTED_MODE, "Test message using specified numerical formatting"},
        {IDC_NAMES_MODE, "Test message using Input Names"}};
    for (int mode = 0; mode < 3; ++mode) {
        auto* radio = plat::ui::withControlId(new QRadioButton(QString::fromLatin1(modeRows[mode].second), modeGroup),
                                              modeRows[mode].first);
        modeButtons->addButton(radio, mode);
        modes->addWidget(radio);
    }
    modeButtons->button(0)->setChecked(true);
    connect(modeButtons, &QButtonGroup::idClicked, this, [this](int mode) { OnModeChanged(mode); });

    auto* insertGroup = new QGroupBox(QStringLiteral("Input Value Insertion"), this);
    auto* insertion = new QGridLayout(insertGroup);
    insertion->addWidget(new QLabel(QStringLiteral("Select Input:"), insertGroup), 0, 0, 1, 4);
    m_Inputs = plat::ui::withControlId(new QListWidget(insertGroup), IDC_INPUTS);
    m_Inputs->setMaximumHeight(80);
    insertion->addWidget(m_Inputs, 1, 0, 1, 4);
    m_Format = plat::ui::withControlId(
        new QLabel(QStringLiteral("Input Value Numerical Formatting to use in message: "), insertGroup), IDC_FORMAT);
    insertion->addWidget(m_Format, 2, 0, 1, 4);
    m_LowLabel = plat::ui::withControlId(new QLabel(QStringLiteral("Low=>"), insertGroup), IDC_LOW_LABEL);
    m_Low = plat::ui::withControlId(new QLineEdit(insertGroup), IDC_LOW);
    m_HighLabel = plat::ui::withControlId(new QLabel(QStringLiteral("High=>"), insertGroup), IDC_HIGH_LABEL);
    m_High = plat::ui::withControlId(new QLineEdit(insertGroup), IDC_HIGH);
    for (QLineEdit* edit : {m_Low, m_High}) {
        LimitLoggerText(edit, kMaxInputChars);
        edit->setFont(fixed);
        edit->setFixedWidth(QFontMetrics(fixed).horizontalAdvance(QString(kMaxInputChars + 1, QLatin1Char('x'))) + 12);
    }
    auto* limits = new QHBoxLayout;
    limits->addWidget(m_LowLabel);
    limits->addWidget(m_Low);
    limits->addWidget(m_HighLabel);
    limits->addWidget(m_High);
    limits->addStretch();
    insertion->addLayout(limits, 3, 0, 1, 4);
    auto* insert = plat::ui::withControlId(new QPushButton(QStringLiteral("Insert"), insertGroup), IDC_INSERT);
    insert->setAutoDefault(false);
    insert->setToolTip(QStringLiteral("Insert Highlighted input into message at cursor location"));
    insertion->addWidget(insert, 4, 0, 1, 4, Qt::AlignLeft);

    // The message and its preview share one place: the mode shows one of them.
    m_Message = plat::ui::withControlId(new QPlainTextEdit(this), IDC_MESSAGE);
    m_Preview = plat::ui::withControlId(new QPlainTextEdit(this), IDC_PREVIEW);
    const int width = QFontMetrics(fixed).horizontalAdvance(QString(kLineLength + 2, QLatin1Char('W'))) + 16;
    const int height = QFontMetrics(fixed).lineSpacing() * (m_Area.lineCount + 1) + 12;
    for (QPlainTextEdit* edit : {m_Message, m_Preview}) {
        edit->setFont(fixed);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setFixedSize(width, height);
    }
    m_Preview->setReadOnly(true);
    auto* text = new QGridLayout;
    text->addWidget(m_Message, 0, 0, Qt::AlignHCenter);
    text->addWidget(m_Preview, 0, 0, Qt::AlignHCenter);

    QHBoxLayout* buttons = IconDialogButtonRow(*this, [] { return kDialogHelpContextBase + IDD; });

    auto* top = new QHBoxLayout;
    top->addWidget(modeGroup, 0, Qt::AlignTop);
    top->addWidget(insertGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(text);
    layout->addLayout(buttons);

    // The dialog's state before any signal can reach it.
    m_Updating = true;
    m_Preview->setPlainText(ToEdit(m_Area.rendering));
    m_WorkText = TidyLcdMessage(m_Area.text);
    // The layout is the message's length rule; the characters are the logger's.
    LimitLoggerText(m_Message, LoggerTextLimits{});
    ShowTemplate(m_Message, m_WorkText);
    FillInputList();
    ApplySelection();
    m_Updating = false;
    Refresh();

    connect(insert, &QPushButton::clicked, this, [this] { OnInsert(); });
    connect(m_Inputs, &QListWidget::currentRowChanged, this, [this](int row) { OnSelectionChanged(row); });
    connect(m_Low, &QLineEdit::textChanged, this, [this] { OnLimitChanged(true); });
    connect(m_High, &QLineEdit::textChanged, this, [this] { OnLimitChanged(false); });
    connect(m_Message, &QPlainTextEdit::textChanged, this, [this] { OnMessageChanged(); });
}

std::string CLcdMessageEntryDialog::MessageText() const
{
    return FromEdit(PlainEditText(m_Message));
}

void CLcdMessageEntryDialog::SetMessageText(const std::string& text, int caret)
{
    const bool updating = std::exchange(m_Updating, true);
    if (MessageText() != text)
        ShowTemplate(m_Message, text);
    QTextCursor cursor = m_Message->textCursor();
    const int shownLength = static_cast<int>(PlainEditText(m_Message).size());
    cursor.setPosition(std::clamp(EditPosition(text, caret), 0, shownLength));
    m_Message->setTextCursor(cursor);
    m_Updating = updating;
}

int CLcdMessageEntryDialog::MessageCaret(bool start) const
{
    const QTextCursor cursor = m_Message->textCursor();
    return TemplatePosition(PlainEditText(m_Message), start ? cursor.selectionStart() : cursor.selectionEnd());
}

bool CLcdMessageEntryDialog::SelectedPresent() const
{
    return m_Selected >= 0 && m_Selected < static_cast<int>(m_Present.size()) &&
           m_Present[static_cast<std::size_t>(m_Selected)];
}

void CLcdMessageEntryDialog::FillInputList()
{
    const bool updating = std::exchange(m_Updating, true);
    m_Inputs->clear();
    m_Present.assign(m_Area.dataInputs.size(), false);
    for (std::size_t slot = 0; slot < m_Area.dataInputs.size(); ++slot) {
        const LcdInputSlot& input = m_Area.dataInputs[slot];
        const int number = static_cast<int>(slot) + m_Area.selectCount;
        if (!input.present) {
            m_Inputs->addItem(QString());
            continue;
        }
        m_Inputs->addItem(QStringLiteral("%1 %2 %3")
                              .arg(number)
                              .arg(FromLoggerText(input.name), FromLoggerText(input.units)));
        m_Present[slot] = true;
        LcdInputTexts& texts = m_Area.inputs[static_cast<std::size_t>(number)];
        // A number prints with two digits and one decimal until the user says otherwise.
        if (!input.onOff && texts.low.empty()) {
            texts.low = "xx";
            if (texts.high.empty())
                texts.high = "x";
        }
        if (m_Selected < 0)
            m_Selected = static_cast<int>(slot);
    }
    if (m_Selected >= 0)
        m_Inputs->setCurrentRow(m_Selected);
    m_Updating = updating;
}

void CLcdMessageEntryDialog::SetLimitTexts(const QString& low, const QString& high)
{
    const bool updating = std::exchange(m_Updating, true);
    SetLoggerText(m_Low, EditText(low));
    SetLoggerText(m_High, EditText(high));
    m_LowBefore = m_Low->text();
    m_HighBefore = m_High->text();
    m_Updating = updating;
}

void CLcdMessageEntryDialog::OnSelectionChanged(int row)
{
    if (m_Updating)
        return;
    if (SelectedPresent())
        m_Area.inputs[static_cast<std::size_t>(SelectedInput())] = {LimitFieldText(m_Low->text()), LimitFieldText(m_High->text())};
    m_Selected = row;
    ApplySelection();
    Refresh();
}

void CLcdMessageEntryDialog::ApplySelection()
{
    const bool present = SelectedPresent();
    for (QWidget* control : {static_cast<QWidget*>(m_Low), static_cast<QWidget*>(m_High),
                             static_cast<QWidget*>(m_LowLabel), static_cast<QWidget*>(m_HighLabel)})
        control->setEnabled(present);
    if (!present) {
        m_LowLabel->setText(QStringLiteral("Low->"));
        m_HighLabel->setText(QStringLiteral("High->"));
        SetLimitTexts({}, {});
        return;
    }
    const LcdInputSlot& slot = *m_Area.SlotOf(SelectedInput());
    const LcdInputTexts& texts = m_Area.inputs[static_cast<std::size_t>(SelectedInput())];
    SetLimitTexts(FromLoggerText(LoggerText::FromLoggersOwnBytes(texts.low)), FromLoggerText(LoggerText::FromLoggersOwnBytes(texts.high)));
    m_High->show();
    m_HighLabel->show();
    if (slot.onOff) {
        m_LowLabel->setText(QStringLiteral("Low->"));
        m_HighLabel->setText(QStringLiteral("High->"));
        m_Format->setText(QStringLiteral("Input Value Terminology to use in message: i.e. [false] [true]"));
    } else {
        m_LowLabel->setText(QString());
        m_HighLabel->setText(QStringLiteral("."));
        m_Format->setText(QStringLiteral("Input Value Numerical Formatting to use in message:"));
    }
}

LcdFieldWidths CLcdMessageEntryDialog::CurrentWidths() const
{
    LcdFieldWidths widths = FieldWidthsOf(m_Area);
    if (SelectedPresent()) {
        const bool onOff = m_Area.SlotOf(SelectedInput())->onOff;
        widths[static_cast<std::size_t>(SelectedInput())] =
            LcdFieldWidth(onOff, static_cast<int>(std::min<qsizetype>(m_Low->text().size(), kMaxInputChars)),
                          static_cast<int>(std::min<qsizetype>(m_High->text().size(), kMaxInputChars)));
    }
    return widths;
}

bool CLcdMessageEntryDialog::CheckLayout(std::string text, int caret, int refusedCaret)
{
    const LcdLayoutResult result =
        CheckLcdLayout(std::move(text), m_Area.lineCount, m_Area.selectCount, CurrentWidths(), caret);
    if (!result.fits) {
        SetMessageText(m_WorkText, refusedCaret);
        QApplication::beep();
        return false;
    }
    SetMessageText(result.text, result.selection);
    return true;
}

void CLcdMessageEntryDialog::WarnLayout()
{
    plat::ui::messageBox(QString::fromLatin1(kLayoutWarning).arg(m_Area.lineCount).arg(kLineLength),
                         QStringLiteral("Warning"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning, this);
}

void CLcdMessageEntryDialog::OnLimitChanged(bool low)
{
    if (m_Updating)
        return;
    QLineEdit* edit = low ? m_Low : m_High;
    const int caret = MessageCaret(true);
    if (!CheckLayout(MessageText(), caret, caret)) {
        const bool updating = std::exchange(m_Updating, true);
        SetLoggerText(edit, EditText(low ? m_LowBefore : m_HighBefore));
        m_Updating = updating;
        WarnLayout();
    }
    m_LowChangedLast = low;
    Refresh();
}

void CLcdMessageEntryDialog::OnMessageChanged()
{
    if (m_Updating)
        return;
    // A refused keystroke leaves the caret where it was typed.
    const std::string text = MessageText();
    const int grown = static_cast<int>(text.size()) - static_cast<int>(m_WorkText.size());
    const int caret = MessageCaret(false);
    CheckLayout(text, caret, std::max(caret - std::max(grown, 0), 0));
    Refresh();
}

void CLcdMessageEntryDialog::OnInsert()
{
    if (!SelectedPresent())
        return;
    std::string text = MessageText();
    const int start = std::min(MessageCaret(true), static_cast<int>(text.size()));
    const int end = std::clamp(MessageCaret(false), start, static_cast<int>(text.size()));
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start),
                 "^" + std::to_string(SelectedInput()));
    if (!CheckLayout(std::move(text), start + 2, start))
        WarnLayout();
    Refresh();
    m_Message->setFocus();
}

void CLcdMessageEntryDialog::OnModeChanged(int mode)
{
    m_Mode = mode;
    Refresh();
}

void CLcdMessageEntryDialog::ApplyWidthRules()
{
    const std::size_t input = static_cast<std::size_t>(SelectedInput());
    int low = static_cast<int>(std::min<qsizetype>(m_Low->text().size(), kMaxInputChars));
    int high = static_cast<int>(std::min<qsizetype>(m_High->text().size(), kMaxInputChars));
    if (!m_Area.SlotOf(SelectedInput())->onOff) {
        const LcdNumberWidths widths = LimitNumberWidths(low, high, m_LowChangedLast);
        low = widths.low;
        high = widths.high;
        SetLimitTexts(Xs(low), Xs(high));
    }
    m_Area.inputs[input] = {LimitFieldText(m_Low->text().left(low)), LimitFieldText(m_High->text().left(high))};
}

void CLcdMessageEntryDialog::Refresh()
{
    if (SelectedPresent())
        ApplyWidthRules();
    m_WorkText = MessageText().substr(0, LcdMessageArea::kMaxText);
    m_Area.text = m_WorkText;
    const LcdRendering rendering = RenderLcdMessage(m_Area, m_Mode == 2);
    m_Area.rendering = rendering.text;
    m_Area.lineMap = rendering.lineMap;
    const bool updating = std::exchange(m_Updating, true);
    const auto shown = static_cast<std::size_t>((kLineLength + 2) * m_Area.lineCount);
    m_Preview->setPlainText(ToEdit(rendering.text.substr(0, shown)));
    m_Updating = updating;
    m_Message->setVisible(m_Mode == 0);
    m_Preview->setVisible(m_Mode != 0);
}

void CLcdMessageEntryDialog::accept()
{
    Refresh();
    m_Area.rendering = FromEdit(PlainEditText(m_Preview));
    m_Area.text = RebuildLcdTemplate(MessageText(), m_Area.lineCount, m_Area.selectCount, CurrentWidths());
    if (SelectedPresent())
        m_Area.inputs[static_cast<std::size_t>(SelectedInput())] = {LimitFieldText(m_Low->text()), LimitFieldText(m_High->text())};
    QDialog::accept();
}
