#include "LCDtextIconDialog.h"

#include "IconDialogParts.h"
#include "LCDtextIcon.h"
#include "LcdMessageEntryDialog.h"
#include "LoggerString.h"
#include "ModalIconDialog.h"

#include "plat/ui/ControlId.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kLatchedFunction =
    "Upon Trigger, write this message (with optional embedded Input States/Values) to the Liquid Crystal "
    "Display (LCD).";
constexpr const char* kConditionalFunction =
    "When SELECT is HIGH, display this message (with optional embedded Input States/Values) on the Liquid "
    "Crystal Display (LCD).";

}  // namespace

CLCDtextIconDialog::CLCDtextIconDialog(CLCDtextIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon), m_Message(icon.GetMessage())
{
    SetOptionalFields(true, false, false);

    auto* inputs = new QGroupBox(QStringLiteral("Inputs"), this);
    auto* grid = new QGridLayout(inputs);
    m_FirstLabel = IdLabel(inputs, IDC_INPUT_1_LABEL, QString());
    grid->addWidget(m_FirstLabel, 0, 0);
    grid->addWidget(SourceEdit(1), 0, 1);
    for (int input = 2; input <= 3; ++input) {
        grid->addWidget(InputLabel(input), input - 1, 0);
        grid->addWidget(SourceEdit(input), input - 1, 1);
    }

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionLayout = new QVBoxLayout(function);
    m_Function = IdLabel(function, IDC_FUNCTION, QString());
    m_Function->setWordWrap(true);
    m_Function->setMinimumWidth(340);
    functionLayout->addWidget(m_Function);

    auto* message = new QGroupBox(QStringLiteral("Message"), this);
    auto* messageLayout = new QHBoxLayout(message);
    m_Preview = IdLabel(message, IDC_PREVIEW, QString());
    m_Preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_Preview->setFrameShape(QFrame::Panel);
    m_Preview->setFrameShadow(QFrame::Sunken);
    m_Preview->setTextFormat(Qt::PlainText);
    m_Preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_Preview->setMinimumWidth(QFontMetrics(m_Preview->font()).horizontalAdvance(QString(22, QLatin1Char('W'))));
    m_Preview->setMinimumHeight(QFontMetrics(m_Preview->font()).lineSpacing() * 3 + 8);
    messageLayout->addWidget(m_Preview, 1);
    auto* edit = plat::ui::withControlId(new QPushButton(QStringLiteral("Edit Message"), message), IDC_EDIT_MESSAGE);
    edit->setAutoDefault(false);
    connect(edit, &QPushButton::clicked, this, [this] { OnEditMessage(); });
    messageLayout->addWidget(edit, 0, Qt::AlignTop);

    QVBoxLayout* layout = LayOutIconDialog(
        *this, NameEdit(), [this] { return m_Icon.IsLatched() ? kLatchedHelpTopic : kConditionalHelpTopic; });
    layout->addWidget(inputs);
    layout->addWidget(function);
    layout->addWidget(message);
    layout->addStretch();
}

void CLCDtextIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    const bool latched = m_Icon.IsLatched();
    setWindowTitle(latched ? QStringLiteral("Latched LCD Message") : QStringLiteral("Conditional LCD Message"));
    // Latched inputs count from 0; a conditional icon's 0 is its select input.
    const int first = latched ? 0 : 1;
    m_FirstLabel->setText(QStringLiteral("Input %1 Name:").arg(first));
    const int select = m_Icon.GetSelectInputCount();
    for (int input = 2; input <= 3; ++input) {
        const bool shown = input == 2 || !latched;
        InputLabel(input)->setText(QStringLiteral("Input %1 Name:").arg(first + input - 1));
        InputLabel(input)->setVisible(shown);
        SourceEdit(input)->setText(WiredSourceName(m_Icon, select + input - 1));
        SourceEdit(input)->setVisible(shown);
    }
    m_Function->setText(QString::fromLatin1(latched ? kLatchedFunction : kConditionalFunction));
    ShowPreview();
}

std::string CLCDtextIconDialog::ShownPreview() const
{
    const auto limit = static_cast<std::size_t>((LcdMessageArea::kLineLength + 2) * m_Icon.GetEditableLines() + 1);
    return m_Message.preview.substr(0, limit);
}

void CLCDtextIconDialog::ShowPreview()
{
    QString shown = FromLoggerText(LoggerText::FromLoggersOwnBytes(ShownPreview()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_Preview->setText(shown);
}

void CLCDtextIconDialog::OnEditMessage()
{
    LcdMessageArea area = m_Icon.MakeMessageArea(m_Message);
    CLcdMessageEntryDialog entry(area, this);
    if (entry.exec() == QDialog::Accepted)
        m_Message = CLCDtextIcon::MessageFromArea(area);
    ShowPreview();
}

void CLCDtextIconDialog::StoreEntries()
{
    LcdMessage message = m_Message;
    message.preview = ShownPreview();
    m_Icon.SetMessage(message);
}

void RegisterLCDtextIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CLCDtextIconDialog, CLCDtextIcon>(dialogs, CLCDtextIcon::kLatchedTypeId);
    RegisterModalIconDialog<CLCDtextIconDialog, CLCDtextIcon>(dialogs, CLCDtextIcon::kConditionalTypeId);
}
