#include "ScratchPadIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "NumberEdit.h"
#include "ScratchPadIcon.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array kScratchPadDialogModeRadios{static_cast<int>(CScratchPadIconDialog::IDC_READ),
                                 static_cast<int>(CScratchPadIconDialog::IDC_WRITE)};

template <typename T>
T* Control(QWidget* dialog, int id)
{
    return qobject_cast<T*>(plat::ui::findControl(dialog, id));
}

}  // namespace

CScratchPadIconDialog::CScratchPadIconDialog(CScratchPadIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Scratchpad"));
    const auto label = [](QWidget* parent, const char* text, int id) {
        return plat::ui::withControlId(new QLabel(QString::fromLatin1(text), parent), id);
    };

    auto* registerRow = new QHBoxLayout;
    registerRow->addWidget(new QLabel(QStringLiteral("Scratchpad Register to access:"), this));
    auto* registers = plat::ui::withControlId(new QComboBox(this), IDC_REGISTER);
    for (int i = 0; i < CScratchPadIcon::kRegisters; ++i)
        registers->addItem(QStringLiteral("Register %1").arg(i));
    registerRow->addWidget(registers);
    registerRow->addStretch();

    auto* mode = new QGroupBox(QStringLiteral("Mode"), this);
    auto* modeRows = new QVBoxLayout(mode);
    for (auto [text, id] : {std::pair{"Read from Scratchpad Register", IDC_READ},
                            {"Write to Scratchpad Register", IDC_WRITE}}) {
        auto* radio = plat::ui::withControlId(new QRadioButton(QString::fromLatin1(text), mode), id);
        connect(radio, &QRadioButton::clicked, this, [this] { ApplyEnabling(); });
        modeRows->addWidget(radio);
    }

    auto* initial = new QGroupBox(QStringLiteral("Initial Register Values"), this);
    auto* initialRows = new QGridLayout(initial);
    initialRows->addWidget(label(initial, "Initial Register Value", IDC_INITIAL_VALUE_LABEL), 0, 0);
    initialRows->addWidget(plat::ui::withControlId(new CSignedNumberEdit(initial), IDC_INITIAL_VALUE), 0, 1);
    initialRows->addWidget(
        plat::ui::withControlId(new QCheckBox(QStringLiteral("Retain last Register value for subsequent Logging "
                                                             "Sessions using the same Program Net."),
                                              initial),
                                IDC_RETAIN),
        1, 0, 1, 2);

    auto* bounding = new QGroupBox(QStringLiteral("Register Min/Max Bounding"), this);
    auto* boundingRows = new QVBoxLayout(bounding);
    auto* enable = plat::ui::withControlId(new QCheckBox(QStringLiteral("Enable Min/Max Bounding"), bounding),
                                           IDC_BOUNDING);
    connect(enable, &QCheckBox::clicked, this, [this] { ApplyEnabling(); });
    boundingRows->addWidget(enable);
    boundingRows->addWidget(label(bounding,
                                  "If the  Input Value is greater than the Value at the Max terminal, the Max "
                                  "terminal value will be written to the Scratchpad Register",
                                  IDC_MAX_NOTE));
    boundingRows->addWidget(label(bounding,
                                  "If the  Input Value is less than the Value at the Min terminal, the Min terminal "
                                  "value will be written to the Scratchpad Register",
                                  IDC_MIN_NOTE));

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kHelpTopic; });
    layout->addLayout(registerRow);
    layout->addWidget(mode);
    layout->addWidget(initial);
    layout->addWidget(bounding);
    layout->addStretch();
    for (const int id : {IDC_MAX_NOTE, IDC_MIN_NOTE}) {
        auto* note = qobject_cast<QLabel*>(plat::ui::findControl(this, id));
        note->setWordWrap(true);
        note->setMinimumHeight(2 * note->fontMetrics().lineSpacing());
    }
    setMinimumWidth(640);
}

void CScratchPadIconDialog::OnInitDialog()
{
    m_Register = m_Icon.GetRegister();
    m_Mode = m_Icon.IsReadMode() ? 0 : 1;
    m_Retain = (m_Icon.GetFlags() & CScratchPadIcon::kRetain) != 0;
    m_Bounding = (m_Icon.GetFlags() & CScratchPadIcon::kBounded) != 0;
    m_Value = m_Icon.GetInitialValue();
    CIconDialog::OnInitDialog();
    ApplyEnabling();
}

void CScratchPadIconDialog::ApplyEnabling()
{
    const bool write = Control<QAbstractButton>(this, IDC_WRITE)->isChecked();
    for (const int id : {IDC_INITIAL_VALUE_LABEL, IDC_INITIAL_VALUE, IDC_RETAIN, IDC_BOUNDING, IDC_MAX_NOTE,
                         IDC_MIN_NOTE})
        plat::ui::findControl(this, id)->setEnabled(write);
    const bool bounding = Control<QAbstractButton>(this, IDC_BOUNDING)->isChecked();
    for (const int id : {IDC_MAX_NOTE, IDC_MIN_NOTE})
        plat::ui::findControl(this, id)->setEnabled(write && bounding);
}

void CScratchPadIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxCBIndex(dx, IDC_REGISTER, m_Register);
    plat::ui::ddxRadio(dx, kScratchPadDialogModeRadios, m_Mode);
    const std::pair<int, bool*> checks[] = {{IDC_RETAIN, &m_Retain}, {IDC_BOUNDING, &m_Bounding}};
    for (const auto& [id, value] : checks) {
        auto* box = Control<QAbstractButton>(this, id);
        if (saveAndValidate)
            *value = box->isChecked();
        else
            box->setChecked(*value);
    }
    if (!ddxNumber(dx, IDC_INITIAL_VALUE, m_Value) && saveAndValidate)
        NoteExchangeFailed();
}

void CScratchPadIconDialog::StoreEntries()
{
    std::uint8_t flags = m_Icon.GetFlags() & static_cast<std::uint8_t>(~(CScratchPadIcon::kReadMode |
                                                                          CScratchPadIcon::kRetain |
                                                                          CScratchPadIcon::kBounded));
    if (m_Mode == 0)
        flags |= CScratchPadIcon::kReadMode;
    if (m_Retain)
        flags |= CScratchPadIcon::kRetain;
    if (m_Bounding)
        flags |= CScratchPadIcon::kBounded;
    m_Icon.SetFlags(flags);
    m_Icon.SetRegister(m_Register < 0 ? 0 : m_Register);
    m_Icon.SetInitialValue(m_Value);
    m_Icon.ApplyMode();
}

void RegisterScratchPadIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CScratchPadIconDialog, CScratchPadIcon>(dialogs, CScratchPadIcon::kPaletteTypeId);
}
