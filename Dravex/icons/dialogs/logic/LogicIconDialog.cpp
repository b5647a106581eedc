#include "LogicIconDialog.h"

#include "IconDialogParts.h"
#include "LoggerString.h"
#include "LoggerTextEdit.h"
#include "LogicIcons.h"
#include "ModalIconDialog.h"

#include "plat/ui/ControlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kHelpTopics[] = {611, 641, 621, 631};  // by variant

struct GateTexts {
    const char* caption;
    const char* name;
    const char* operatorText;
};

constexpr GateTexts kGateTexts[] = {
    {"Logical AND", "AND", "ALL Inputs are HIGH"},
    {"Logical OR", "OR", "ANY Input is HIGH"},
    {"Logical Exclusive OR", "Exclusive OR", "is DIFFERENT than"},
    {"Logical Inverter", "Invert", ""},
};

}  // namespace

CLogicIconDialog::CLogicIconDialog(CLogicIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon), m_DisplayTypeId(icon.GetDisplayTypeId())
{
    setWindowTitle(QStringLiteral("Logic: AND, OR,  Exclusive OR,  NOT"));
    SetOptionalFields(true, false, false);

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionLayout = new QVBoxLayout(function);
    // The function text has the id of the base's third source field, which a gate never shows.
    plat::ui::setControlId(SourceEdit(3), 0);
    m_FunctionText = plat::ui::withControlId(new QLabel(QStringLiteral("Output goes HIGH when:"), function),
                                             IDC_FUNCTION_TEXT);
    m_Operator = plat::ui::withControlId(new QLabel(QStringLiteral("AND"), function), IDC_OPERATOR);
    auto* sources = new QHBoxLayout;
    sources->addWidget(SourceEdit(1));
    sources->addWidget(m_Operator);
    sources->addWidget(SourceEdit(2));
    functionLayout->addWidget(m_FunctionText);
    functionLayout->addLayout(sources);

    m_InputGroup = plat::ui::withControlId(new QGroupBox(QStringLiteral("Input"), this), IDC_INPUT_GROUP);
    auto* inputLayout = new QHBoxLayout(m_InputGroup);
    m_InputListLabel =
        plat::ui::withControlId(new QLabel(QStringLiteral("List of Inputs:"), m_InputGroup), IDC_INPUT_LIST_LABEL);
    m_InputList = plat::ui::withControlId(new QComboBox(m_InputGroup), IDC_INPUT_LIST);
    inputLayout->addWidget(m_InputListLabel);
    inputLayout->addWidget(m_InputList, 1);

    m_SpecialGroup = plat::ui::withControlId(new QGroupBox(QStringLiteral("Special"), this), IDC_SPECIAL_GROUP);
    auto* special = new QVBoxLayout(m_SpecialGroup);
    const auto check = [this](const char* text, int id) {
        auto* box = plat::ui::withControlId(new QCheckBox(QString::fromLatin1(text), m_SpecialGroup), id);
        return box;
    };
    auto* inverted = check("Show additional Inverted Output Terminal", IDC_INVERTED_OUTPUT);
    connect(inverted, &QCheckBox::clicked, this, [this] { OnInvertedOutput(); });
    special->addWidget(inverted);
    special->addWidget(check("Latch Output state upon meeting Logical condition", IDC_LATCH));
    auto* deMorgan = check("Display De Morgan icon graphic.", IDC_DE_MORGAN);
    connect(deMorgan, &QCheckBox::clicked, this, [this] { OnDeMorgan(); });
    special->addWidget(deMorgan);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [this] { return HelpTopic(); });
    layout->addWidget(function);
    layout->addWidget(m_InputGroup);
    layout->addWidget(m_SpecialGroup);
    layout->addStretch();
}

int CLogicIconDialog::HelpTopic() const
{
    const int variant = LogicVariantOfPicture(m_DisplayTypeId);
    return variant < 0 ? 0 : kHelpTopics[variant];
}

void CLogicIconDialog::OnInitDialog()
{
    const std::uint8_t flags = m_Icon.GetFlags();
    m_InvertedOutput = (flags & CLogicIcon::kInvertedOutput) != 0;
    m_Latch = m_Icon.IsLatched();
    m_DeMorgan = (flags & CLogicIcon::kDeMorgan) != 0;

    const int variant = LogicVariantOfPicture(m_DisplayTypeId);
    if (variant == CLogicIcon::kXor)
        m_SecondInput = true;
    CIconDialog::OnInitDialog();

    // The icons wired to the data inputs, in input order.
    for (int i = 0; i < m_Icon.GetDataInputCount(); ++i)
        if (m_Icon.GetRecord().inputs[i].sourceId != 0)
            m_InputList->addItem(WiredSourceName(m_Icon, i));
    if (m_InputList->count() == 0)
        m_InputList->addItem(QString::fromLatin1(kUnconnected));
    m_InputList->setCurrentIndex(0);
    m_FunctionText->setText(QStringLiteral("Output HIGH when:"));
    SourceEdit(1)->show();
    SourceEdit(2)->hide();
    m_InputList->hide();
    m_InputListLabel->hide();

    if (variant < 0) {
        setWindowTitle(QStringLiteral("Logic"));
        m_Operator->clear();
    } else {
        const GateTexts& texts = kGateTexts[variant];
        setWindowTitle(QString::fromLatin1(texts.caption));
        if (m_Name.empty())
            m_Name = LoggerText::FromLoggersOwnBytes(texts.name);
        m_Operator->setText(QString::fromLatin1(texts.operatorText));
    }
    switch (variant) {
    case CLogicIcon::kAnd:
    case CLogicIcon::kOr:
        m_InputList->show();
        m_InputListLabel->show();
        m_InputGroup->show();
        SourceEdit(1)->hide();
        break;
    case CLogicIcon::kXor:
        SourceEdit(2)->show();
        m_InputGroup->hide();
        plat::ui::findControl(this, IDC_DE_MORGAN)->hide();
        break;
    case CLogicIcon::kNot:
        m_FunctionText->setText(QStringLiteral("Output the Inverted (opposite) state of"));
        m_SpecialGroup->show();
        m_InputGroup->hide();
        break;
    default: break;
    }
    qobject_cast<QCheckBox*>(plat::ui::findControl(this, IDC_LATCH))
        ->setText(QStringLiteral("Latch Output state upon meeting %1 condition").arg(FromLoggerText(m_Name)));
    UpdateData(false);
}

void CLogicIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    const std::pair<int, bool*> checks[] = {
        {IDC_INVERTED_OUTPUT, &m_InvertedOutput}, {IDC_LATCH, &m_Latch}, {IDC_DE_MORGAN, &m_DeMorgan}};
    for (const auto& [id, value] : checks) {
        auto* box = qobject_cast<QCheckBox*>(plat::ui::findControl(this, id));
        if (saveAndValidate)
            *value = box->isChecked();
        else
            box->setChecked(*value);
    }
}

void CLogicIconDialog::OnInvertedOutput()
{
    UpdateData(true);
    m_DisplayTypeId = LogicPictureWith(m_DisplayTypeId, CLogicIcon::kInvertedOutput, m_InvertedOutput);
}

void CLogicIconDialog::OnDeMorgan()
{
    UpdateData(true);
    m_DisplayTypeId = LogicPictureWith(m_DisplayTypeId, CLogicIcon::kDeMorgan, m_DeMorgan);
}

void CLogicIconDialog::StoreEntries()
{
    m_Icon.SetLatched(m_Latch);
    m_Icon.SetDeMorgan(m_DeMorgan);
    m_Icon.SetInvertedOutput(m_InvertedOutput);
    m_Icon.SetDisplayTypeId(m_DisplayTypeId);
}

void RegisterLogicIconDialog(IconPropertyDialogs& dialogs)
{
    for (const int typeId : {CAndIcon::kPaletteTypeId, COrIcon::kPaletteTypeId, CXorIcon::kPaletteTypeId,
                             CNotIcon::kPaletteTypeId})
        RegisterModalIconDialog<CLogicIconDialog, CLogicIcon>(dialogs, typeId);
}
