/*
 * Edits comparator and window comparator icons in two dialogs that share helpers for the
 * checkboxes and the hysteresis number. Each OnInitDialog copies the icon's flags and hysteresis
 * into members, and DoDataExchange moves them between members and controls. The ShowTexts methods
 * then spell out the resulting comparison with the names of the wired sources. ValidateEntries
 * answers from the outcome of the last number exchange, and StoreEntries rebuilds the flag word. A
 * swap of inputs is held in the dialog as a flag and two exchanged names until StoreEntries
 * applies it to the icon.
 */
#include "ComparatorIconDialog.h"

#include "ComparatorIcon.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "NumberEdit.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

using Icon = CComparatorIcon;

// Cleared by OK before the comparator's own bits are set again.
constexpr std::uint16_t kComparatorClearedBits = 0x8000 | Icon::kComparatorFlags | Icon::kHysteresis |
                                                 Icon::kLatchOutput;
// Bits 15 to 10 and 7: the window's state bits, cleared before the choice is set.
constexpr std::uint16_t kWindowClearedBits = 0xFC80 | Icon::kHysteresis;

// Index 0 is HIGH and index 1 is LOW, the two values m_State is compared against and loaded with.
constexpr std::array kStateRadios{static_cast<int>(CWindowComparatorDialog::IDC_HIGH),
                                  static_cast<int>(CWindowComparatorDialog::IDC_LOW)};

// The id must belong to a QLabel: the cast gives null for any other widget, and the callers use
// the result directly.
QLabel* Label(QWidget* dialog, int id)
{
    return qobject_cast<QLabel*>(plat::ui::findControl(dialog, id));
}

// Copies the box to the value when saving and the value to the box otherwise, so the two agree on
// return. setChecked does not emit clicked, so loading a dialog does not run the click handlers
// connected below.
bool ExchangeCheck(QWidget* dialog, int id, bool& value, bool saving)
{
    auto* box = qobject_cast<QCheckBox*>(plat::ui::findControl(dialog, id));
    if (saving)
        value = box->isChecked();
    else
        box->setChecked(value);
    return value;
}

// The hysteresis value as the user typed it, as it was when untouched;
// false (the message shown, the value kept) for text that is no number.
bool ExchangeValue(QWidget* dialog, float& value, bool saving)
{
    plat::ui::DataExchange dx(dialog, saving);
    return ddxNumber(dx, CComparatorIconDialog::IDC_VALUE, value);
}

}  // namespace

CComparatorIconDialog::CComparatorIconDialog(CComparatorIcon& icon, QWidget* parent)
    : CTwoInputIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Comparator"));
    SetOptionalFields(true, false, false);

    // The first source is the threshold on "- In" and the second the variable on "+ In". ShowTexts
    // relies on this when it reads them as m_Source[0] and m_Source[1].
    auto* input = new QGroupBox(QStringLiteral("Input"), this);
    auto* inputs = new QGridLayout(input);
    inputs->addWidget(new QLabel(QStringLiteral("- In"), input), 0, 0);
    inputs->addWidget(SourceEdit(1), 0, 1);
    InputLabel(2)->setText(QStringLiteral("+ In"));
    inputs->addWidget(InputLabel(2), 1, 0);
    inputs->addWidget(SourceEdit(2), 1, 1);
    auto* swap = plat::ui::withControlId(new QPushButton(QStringLiteral("Swap   Inputs  "), input), IDC_SWAP);
    // Push buttons inside a QDialog are auto-default, so Enter in a field could otherwise press
    // this one and exchange the inputs.
    swap->setAutoDefault(false);
    connect(swap, &QPushButton::clicked, this, [this] { OnSwap(); });
    inputs->addWidget(swap, 0, 2, 2, 1);

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* grid = new QGridLayout(function);
    grid->addWidget(new QLabel(QStringLiteral("Output is HIGH when:"), function), 0, 0);
    grid->addWidget(plat::ui::withControlId(new QLabel(QStringLiteral("Variable  >   Threshold"), function),
                                            IDC_HIGH_TEXT),
                    0, 1, 1, 3);
    auto* hysteresis =
        plat::ui::withControlId(new QCheckBox(QStringLiteral("Use Hysteresis"), function), IDC_HYSTERESIS);
    // The box has to reach m_Hysteresis before ShowTexts uses it to show or hide the low line. The
    // result of UpdateData is not needed, because DoDataExchange reads the box before the number.
    connect(hysteresis, &QCheckBox::clicked, this, [this] {
        UpdateData(true);
        ShowTexts();
    });
    grid->addWidget(hysteresis, 1, 0);
    grid->addWidget(
        plat::ui::withControlId(new QLabel(QStringLiteral("Output is LOW when:"), function), IDC_LOW_LABEL), 2, 0);
    InputLabel(4)->setText(QStringLiteral("Variable  <   ( Threshold  -  "));
    grid->addWidget(InputLabel(4), 2, 1);
    auto* value = plat::ui::withControlId(new CUnsignedNumberEdit(function), IDC_VALUE);
    value->setMaximumWidth(90);
    grid->addWidget(value, 2, 2);
    grid->addWidget(plat::ui::withControlId(new QLabel(QStringLiteral(" )"), function), IDC_CLOSE), 2, 3);
    // The latch is known to the record but offered to no one.
    auto* latch = plat::ui::withControlId(new QCheckBox(QStringLiteral("Latch output"), function), IDC_LATCH);
    // Hidden rather than left out: DoDataExchange looks this box up, and through it an icon's
    // latch bit survives the dialog, since StoreEntries clears the bit and sets it again from
    // m_Latch.
    latch->hide();
    grid->setColumnStretch(1, 1);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(input);
    layout->addWidget(function);
    layout->addStretch();
}

void CComparatorIconDialog::OnInitDialog()
{
    // The members are filled after the base has initialised, so this method needs its own
    // UpdateData(false) to show them. ShowTexts comes last because it depends on m_Hysteresis.
    CTwoInputIconDialog::OnInitDialog();
    const std::uint16_t flags = m_Icon.GetFlags();
    m_Latch = (flags & Icon::kLatchOutput) != 0;
    m_Hysteresis = (flags & Icon::kHysteresis) != 0;
    m_Value = m_Icon.GetHysteresis();
    UpdateData(false);
    ShowTexts();
}

void CComparatorIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    ExchangeCheck(this, IDC_LATCH, m_Latch, saveAndValidate);
    ExchangeCheck(this, IDC_HYSTERESIS, m_Hysteresis, saveAndValidate);
    // Kept in a member because OnSwap and ValidateEntries decide by it once the exchange is over.
    m_ValueRead = ExchangeValue(this, m_Value, saveAndValidate);
}

// Words both output conditions from the current names. With "Limit" as first source and "Temp" as
// second, the high line reads "Temp > Limit" and the low line starts "Temp <  ( Limit - ", which
// the number field and the closing bracket complete. The two-argument form of arg replaces both
// markers in one pass, so a "%2" inside a name stays as it is.
void CComparatorIconDialog::ShowTexts()
{
    // The variable is the second input, the threshold the first.
    Label(this, IDC_HIGH_TEXT)->setText(QStringLiteral("%1 > %2").arg(m_Source[1], m_Source[0]));
    InputLabel(4)->setText(QStringLiteral("%1 <  ( %2 - ").arg(m_Source[1], m_Source[0]));
    // The low line is made of four separate controls that must appear and vanish together. The
    // cast gives the braced list a single element type.
    for (QWidget* control : {plat::ui::findControl(this, IDC_LOW_LABEL), static_cast<QWidget*>(InputLabel(4)),
                             plat::ui::findControl(this, IDC_VALUE), plat::ui::findControl(this, IDC_CLOSE)})
        control->setVisible(m_Hysteresis);
}

void CComparatorIconDialog::OnSwap()
{
    // The controls are read first because UpdateData(false) below rewrites them from the members
    // and would drop a number typed since the last exchange. If the number is refused, the swap is
    // abandoned and the typed text stays in its field.
    if (!UpdateData(true) || !m_ValueRead)
        return;
    // Toggled rather than set, so that a second press cancels the first: after two presses the
    // flag is false again and StoreEntries leaves the icon's inputs alone. The names are exchanged
    // here for display only.
    m_Swapped = !m_Swapped;
    std::swap(m_Source[0], m_Source[1]);
    UpdateData(false);
    ShowTexts();
}

// Reports the latest exchange and does not parse again, so a saving exchange has to come before
// it.
bool CComparatorIconDialog::ValidateEntries()
{
    return m_ValueRead;
}

void CComparatorIconDialog::StoreEntries()
{
    if (m_Swapped)
        m_Icon.SwapInputs();
    // Bits outside the mask are carried over from the icon. Those inside are rebuilt:
    // kComparatorFlags unconditionally, hysteresis and latch from their members. The cast drops
    // the upper bits that the complement gains when the mask is promoted to int.
    std::uint16_t flags = (m_Icon.GetFlags() & static_cast<std::uint16_t>(~kComparatorClearedBits)) |
                          Icon::kComparatorFlags;
    if (m_Hysteresis)
        flags |= Icon::kHysteresis;
    if (m_Latch)
        flags |= Icon::kLatchOutput;
    m_Icon.SetFlags(flags);
    // Passed on even when the box is cleared, so turning hysteresis off does not zero the number.
    m_Icon.SetHysteresis(m_Value);
}

CWindowComparatorDialog::CWindowComparatorDialog(CComparatorIcon& icon, QWidget* parent)
    : CTwoInputIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Window Comparator"));
    SetOptionalFields(true, false, false);

    // The rows run from high to low with the signal between them: source 1 is the high threshold,
    // source 2 the signal and source 3 the low threshold. ShowTexts depends on this numbering.
    auto* input = new QGroupBox(QStringLiteral("Inputs"), this);
    auto* inputs = new QGridLayout(input);
    InputLabel(2)->setText(QStringLiteral("High Threshold:"));
    InputLabel(3)->setText(QStringLiteral("Low Threshold:"));
    inputs->addWidget(InputLabel(2), 0, 0);
    inputs->addWidget(SourceEdit(1), 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("Signal Input Name:"), input), 1, 0);
    inputs->addWidget(SourceEdit(2), 1, 1);
    inputs->addWidget(InputLabel(3), 2, 0);
    inputs->addWidget(SourceEdit(3), 2, 1);

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionLayout = new QVBoxLayout(function);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(
        new QLabel(QStringLiteral("Desired output state when Input is between Thresholds:"), function));
    // The radios get a parent of their own: they exclude the others under it.
    auto* states = new QWidget(function);
    auto* statesLayout = new QHBoxLayout(states);
    statesLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto& [text, id] : {std::pair{"HIGH ", IDC_HIGH}, std::pair{"LOW", IDC_LOW}}) {
        auto* radio = plat::ui::withControlId(new QRadioButton(QString::fromLatin1(text), states), id);
        // The click must be in m_State before ShowTexts words the sentence, or it would still name
        // the previous state.
        connect(radio, &QRadioButton::clicked, this, [this] {
            UpdateData(true);
            ShowTexts();
        });
        statesLayout->addWidget(radio);
    }
    stateRow->addWidget(states);
    stateRow->addStretch();
    functionLayout->addLayout(stateRow);
    functionLayout->addWidget(new QLabel(QStringLiteral("Resulting Window Comparator Operation:"), function));
    auto* operation = new QHBoxLayout;
    // These texts are placeholders that fix the order of the labels from left to right. ShowTexts
    // replaces them all before OnInitDialog returns.
    const std::pair<const char*, int> texts[] = {{"Output is {HIGH/LO} when {Low Threshold name} ", IDC_OPERATION},
                                                 {"<", IDC_LESS_1},
                                                 {"{ Input Name}", IDC_SIGNAL_TEXT},
                                                 {"<", IDC_LESS_2},
                                                 {"{High Threshold name}", IDC_HIGH_THRESHOLD_TEXT}};
    for (const auto& [text, id] : texts)
        operation->addWidget(plat::ui::withControlId(new QLabel(QString::fromLatin1(text), function), id));
    operation->addStretch();
    functionLayout->addLayout(operation);
    auto* hysteresis = plat::ui::withControlId(
        new QCheckBox(QStringLiteral("Use Hysteresis    (Forces increased centering of Input between Thresholds "
                                     "before signal is considered back within Window)"),
                      function),
        IDC_HYSTERESIS);
    // The operation sentence does not mention hysteresis, so only the value row needs refreshing
    // here.
    connect(hysteresis, &QCheckBox::clicked, this, [this] {
        UpdateData(true);
        ShowHysteresis();
    });
    functionLayout->addWidget(hysteresis);
    auto* valueRow = new QHBoxLayout;
    InputLabel(4)->setText(QStringLiteral("Hysteresis Value:"));
    valueRow->addWidget(InputLabel(4));
    auto* value = plat::ui::withControlId(new CUnsignedNumberEdit(function), IDC_VALUE);
    value->setMaximumWidth(90);
    valueRow->addWidget(value);
    valueRow->addStretch();
    functionLayout->addLayout(valueRow);

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(input);
    layout->addWidget(function);
    layout->addStretch();
}

void CWindowComparatorDialog::OnInitDialog()
{
    CTwoInputIconDialog::OnInitDialog();
    // The third input is shown and filled here, after the two-input base has done its part, so
    // that the row ends up visible. The index 2 counts from zero, while SourceEdit and InputLabel
    // count from one.
    InputLabel(3)->show();
    SourceEdit(3)->show();
    SourceEdit(3)->setText(WiredSourceName(m_Icon, 2));
    const std::uint16_t flags = m_Icon.GetFlags();
    m_Hysteresis = (flags & Icon::kHysteresis) != 0;
    m_Value = m_Icon.GetHysteresis();
    // Either of bits 12 and 13 means LOW. Flags of 0x1000 give 1, LOW; flags of 0x0C00 give 0,
    // HIGH.
    m_State = flags & 0x3000 ? 1 : 0;
    UpdateData(false);
    ShowTexts();
    ShowHysteresis();
}

void CWindowComparatorDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kStateRadios, m_State);
    ExchangeCheck(this, IDC_HYSTERESIS, m_Hysteresis, saveAndValidate);
    m_ValueRead = ExchangeValue(this, m_Value, saveAndValidate);
}

// Builds one sentence across five labels. With thresholds "Max" and "Min", signal "Level" and
// m_State 0 it reads "Output is HIGH when Min < Level < Max". The low name is taken from its edit
// because OnInitDialog puts it there and not in m_Source.
void CWindowComparatorDialog::ShowTexts()
{
    Label(this, IDC_OPERATION)
        ->setText(QStringLiteral("Output is %1 when %2")
                      .arg(m_State == 1 ? QStringLiteral("LOW") : QStringLiteral("HIGH"), SourceEdit(3)->text()));
    Label(this, IDC_LESS_1)->setText(QStringLiteral("<"));
    Label(this, IDC_LESS_2)->setText(QStringLiteral("<"));
    Label(this, IDC_SIGNAL_TEXT)->setText(m_Source[1]);
    Label(this, IDC_HIGH_THRESHOLD_TEXT)->setText(m_Source[0]);
}

void CWindowComparatorDialog::ShowHysteresis()
{
    InputLabel(4)->setVisible(m_Hysteresis);
    plat::ui::findControl(this, IDC_VALUE)->setVisible(m_Hysteresis);
}

bool CWindowComparatorDialog::ValidateEntries()
{
    return m_ValueRead;
}

void CWindowComparatorDialog::StoreEntries()
{
    // The old state bits must go before the new ones are added. A 0x3000 bit left behind after a
    // change to HIGH would make OnInitDialog select LOW the next time.
    std::uint16_t flags = m_Icon.GetFlags() & static_cast<std::uint16_t>(~kWindowClearedBits);
    flags |= m_State == 1 ? Icon::kWindowLow : Icon::kWindowHigh;
    if (m_Hysteresis)
        flags |= Icon::kHysteresis;
    m_Icon.SetFlags(flags);
    m_Icon.SetHysteresis(m_Value);
}

// Both dialogs edit the same icon class, so the type id alone decides which of them is opened.
void RegisterComparatorIconDialogs(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CComparatorIconDialog, CComparatorIcon>(dialogs, Icon::kComparatorTypeId);
    RegisterModalIconDialog<CWindowComparatorDialog, CComparatorIcon>(dialogs, Icon::kWindowTypeId);
}
