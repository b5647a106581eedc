/*
 * Edits the counter and the timed counter with one dialog, where IsCounter selects the wording,
 * the visible fields and what is stored. The constructor creates several controls without text;
 * OnInitDialog loads the members from the icon's flags and count, runs the base and then fills in
 * the words of the variant. DoDataExchange moves the members to and from the controls and records
 * in m_EntriesRead whether the entries were accepted, which ValidateEntries returns. StoreEntries
 * writes the count and replaces four flag bits, leaving the others as they were.
 */
#include "CountIconDialog.h"

#include "CountIcon.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "LoggerString.h"
#include "ModalIconDialog.h"
#include "RangeChecks.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

// Index 0 is the rising edge; m_Edge follows this order when it is loaded and when it is stored.
constexpr std::array kEdgeRadios{static_cast<int>(CCountIconDialog::IDC_RISING),
                                 static_cast<int>(CCountIconDialog::IDC_FALLING)};
// The largest four-digit number, in step with the 4 given to IdDigitsEdit for the sample count.
constexpr std::uint32_t kMaxCount = 9999;

// The words of each control by variant: the counter's, then the timed counter's.
struct Words {
    int id;
    const char* counter;
    const char* timed;
};
// OnInitDialog finds each control by the id in its row, so a control created with empty text needs
// a row here to get its words.
constexpr Words kWords[] = {
    {CCountIconDialog::IDC_WHEN_LABEL, "Every:", "When:"},
    {CCountIconDialog::IDC_FUNCTION_TEXT, "input transitions, output the Accumulated Count.",
     "Trigger Pulse is received, output the"},
    {CCountIconDialog::IDC_CLEAR_ON_OUTPUT, "Clear Accumulated Count on OUTPUT", "Clear Count Total on OUTPUT"},
    {CCountIconDialog::IDC_OUTPUT_ON_DISABLE, "OUTPUT Accumulated Count upon DISABLE",
     "Output Count Total on DISABLE"},
    {CCountIconDialog::IDC_CLEAR_ON_ENABLE, "Clear Accumulated Count and the Input Transition Count upon ENABLE",
     "Clear Count Total upon Enable"},
};

}  // namespace

CCountIconDialog::CCountIconDialog(CCountIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(icon.IsCounter() ? QStringLiteral("Count Accumulator") : QStringLiteral("Timed Counter"));
    SetOptionalFields(true, false, false);
    // The trigger's name has the id of the second input's name, which this dialog never shows.
    plat::ui::setControlId(SourceEdit(2), 0);

    auto* input = new QGroupBox(QStringLiteral("Input"), this);
    auto* inputLayout = new QVBoxLayout(input);
    inputLayout->addLayout(LabelledRow(input, QStringLiteral("Input Name:"), SourceEdit(1)));

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* functionLayout = new QVBoxLayout(function);
    auto* whenRow = new QHBoxLayout;
    // The sample count and the trigger name sit side by side in this row, and OnInitDialog shows
    // the one that fits the variant.
    whenRow->addWidget(IdLabel(function, IDC_WHEN_LABEL, {}));
    whenRow->addWidget(IdDigitsEdit(function, IDC_SAMPLE_COUNT, 4));
    QLineEdit* trigger = IdEdit(function, IDC_TRIGGER_SOURCE);
    // Read-only because the field just reports which icon feeds the trigger; StoreEntries does not
    // write it back.
    trigger->setReadOnly(true);
    whenRow->addWidget(trigger);
    whenRow->addWidget(IdLabel(function, IDC_FUNCTION_TEXT, {}), 1);
    functionLayout->addLayout(whenRow);
    functionLayout->addWidget(IdLabel(function, IDC_BUFFER_TEXT, {}));
    auto* edges = new QButtonGroup(this);
    for (const auto& [id, text] :
         {std::pair{IDC_RISING, "Count Rising Edges           (Low to High  input transistions)"},
          {IDC_FALLING, "Count Falling Edges          (High to Low  input transistions)"}}) {
        QRadioButton* radio = IdRadio(function, id, QString::fromLatin1(text));
        edges->addButton(radio);
        functionLayout->addWidget(radio);
    }

    auto* special = new QGroupBox(QStringLiteral("Special"), this);
    auto* specialLayout = new QVBoxLayout(special);
    for (const int id : {int{IDC_CLEAR_ON_OUTPUT}, int{IDC_OUTPUT_ON_DISABLE}, int{IDC_CLEAR_ON_ENABLE}})
        specialLayout->addWidget(IdCheck(special, id, {}));

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [this] { return HelpTopic(); });
    layout->addWidget(input);
    layout->addWidget(function);
    layout->addWidget(special);
}

int CCountIconDialog::HelpTopic() const
{
    return m_Icon.IsCounter() ? kCounterHelp : kDialogHelpContextBase + IDD;
}

void CCountIconDialog::OnInitDialog()
{
    const bool counter = m_Icon.IsCounter();
    const std::uint16_t flags = m_Icon.GetFlags();
    m_Count = m_Icon.GetCount();
    // Only the rising edge has a bit. Its absence means falling, so an icon with none of these
    // flags opens on "Count Falling Edges".
    m_Edge = (flags & CCountIcon::kRisingEdges) ? 0 : 1;
    m_ClearOnOutput = flags & CCountIcon::kClearOnOutput;
    m_OutputOnDisable = flags & CCountIcon::kOutputOnDisable;
    m_ClearOnEnable = flags & CCountIcon::kClearOnEnable;
    CIconDialog::OnInitDialog();

    // The table mixes labels with checkboxes. A QLabel is not a QAbstractButton, so whichever cast
    // succeeds selects the right setter.
    for (const Words& words : kWords) {
        const QString text = QString::fromLatin1(counter ? words.counter : words.timed);
        QWidget* control = plat::ui::findControl(this, words.id);
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        else if (auto* box = qobject_cast<QAbstractButton*>(control))
            box->setText(text);
    }
    auto* buffer = qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_BUFFER_TEXT));
    // Done after the base call so that m_Source holds the input's name. For an input called "Pump"
    // the timed counter shows "[Pump] current Count Total."
    buffer->setText(counter ? QStringLiteral("When Count Buffer fills, Output the Buffer Count.")
                            : QStringLiteral("[%1] current Count Total.").arg(m_Source[0]));
    plat::ui::findControl(this, IDC_SAMPLE_COUNT)->setVisible(counter);
    auto* trigger = qobject_cast<QLineEdit*>(plat::ui::findControl(this, IDC_TRIGGER_SOURCE));
    trigger->setVisible(!counter);
    // The placeholder stays unless the trigger has a nonzero source id and an icon with that id is
    // found, so an id that leads nowhere also shows as unconnected.
    QString triggerName = QString::fromLatin1(kUnconnected);
    if (const std::uint16_t id = m_pRecord->trigger.sourceId)
        if (const CDravexIcon* source = m_Icon.FindIcon(0, id))
            triggerName = FromLoggerText(source->GetName());
    trigger->setText(triggerName);
}

void CCountIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    // Limits the count to 1 through 9999, so 0 is out of range. The timed counter skips this
    // because its count field is hidden and must not be able to block OK.
    if (m_Icon.IsCounter())
        ddxWhole(dx, IDC_SAMPLE_COUNT, m_Count, 1, kMaxCount, ConfigurationRange(QStringLiteral("Sample Count")));
    plat::ui::ddxRadio(dx, kEdgeRadios, m_Edge);
    // Covers the count and the edge radios. It can be taken before the checkboxes are read because
    // a checkbox has no entry to refuse.
    m_EntriesRead = dx.succeeded();
    const std::pair<int, bool*> checks[] = {{IDC_CLEAR_ON_OUTPUT, &m_ClearOnOutput},
                                            {IDC_OUTPUT_ON_DISABLE, &m_OutputOnDisable},
                                            {IDC_CLEAR_ON_ENABLE, &m_ClearOnEnable}};
    for (const auto& [id, value] : checks) {
        if (saveAndValidate)
            *value = IsChecked(this, id);
        else
            SetChecked(this, id, *value);
    }
}

bool CCountIconDialog::ValidateEntries()
{
    return m_EntriesRead;
}

void CCountIconDialog::StoreEntries()
{
    // A timed counter has no sample count of its own, so 0 is stored for it whatever m_Count was
    // loaded with.
    m_Icon.SetCount(m_Icon.IsCounter() ? m_Count : 0);
    std::uint16_t flags = m_Icon.GetFlags()
                          & ~(CCountIcon::kClearOnOutput | CCountIcon::kClearOnEnable | CCountIcon::kOutputOnDisable
                              | CCountIcon::kRisingEdges);
    // The four bits were cleared above, so an option that is off needs no action here. With only
    // "output on disable" ticked and rising edges chosen, kOutputOnDisable and kRisingEdges are
    // added to the bits carried over.
    const std::pair<bool, std::uint16_t> bits[] = {{m_ClearOnOutput, CCountIcon::kClearOnOutput},
                                                   {m_ClearOnEnable, CCountIcon::kClearOnEnable},
                                                   {m_OutputOnDisable, CCountIcon::kOutputOnDisable},
                                                   {m_Edge == 0, CCountIcon::kRisingEdges}};
    for (const auto& [on, bit] : bits)
        if (on)
            flags |= bit;
    m_Icon.SetFlags(flags);
}

// Both palette types open the same dialog class; the icon's IsCounter makes the difference once it
// is open.
void RegisterCountIconDialog(IconPropertyDialogs& dialogs)
{
    for (const int id : {CCountIcon::kCounterPaletteTypeId, CCountIcon::kTimedPaletteTypeId})
        RegisterModalIconDialog<CCountIconDialog, CCountIcon>(dialogs, id);
}
