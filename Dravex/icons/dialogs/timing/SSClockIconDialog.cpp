/*
 * Edits a start/stop clock in one of two modes: a delay and a HIGH time counted from enabling, or
 * an absolute start and stop. m_Mode decides which controls are visible and how m_Start and m_Stop
 * are meant, as seconds of duration or as the pickers' stored times. FillModeFields and
 * ShowModeControls run when the dialog opens and after a click on a mode. The durations stay text
 * in m_Delay and m_High until ValidateEntries parses them; it also builds m_Flags, and
 * StoreEntries then passes flags and both times to the icon together.
 */
#include "SSClockIconDialog.h"

#include "DurationText.h"
#include "DialogHelpers.h"
#include "EditGuard.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "SSClockIcon.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"
#include "plat/ui/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// The exchange writes the position in this array to m_Mode, which is then compared with kDelayed
// and kAbsolute, so the order must match those two values.
constexpr std::array kSSClockDialogModeRadios{static_cast<int>(CSSClockIconDialog::IDC_DELAYED),
                                 static_cast<int>(CSSClockIconDialog::IDC_ABSOLUTE)};
// Controls shown in delayed mode and hidden in absolute mode. ShowModeControls uses what
// findControl returns without a null test, so an id listed here needs a control made in the
// constructor.
constexpr int kDelayedControls[] = {CSSClockIconDialog::IDC_DELAY_LABEL, CSSClockIconDialog::IDC_DELAY,
                                    CSSClockIconDialog::IDC_HIGH_LABEL,  CSSClockIconDialog::IDC_HIGH,
                                    CSSClockIconDialog::IDC_FORMAT_LABEL, CSSClockIconDialog::IDC_SPECIAL,
                                    CSSClockIconDialog::IDC_RESET_ON_DISABLE, CSSClockIconDialog::IDC_SUSPEND};
constexpr int kAbsoluteLabels[] = {CSSClockIconDialog::IDC_START_LABEL, CSSClockIconDialog::IDC_STOP_LABEL};

// Hours are not limited to two digits: 90 seconds give "00:01:30", while 4294967295 seconds give
// 1193046 hours, 28 minutes and 15 seconds.
QString Formatted(std::uint32_t seconds)
{
    return QString::fromStdString(FormatDuration(seconds));
}

// Empty when the text cannot be read as a duration the record holds. Callers differ in what they
// do then: Shown keeps the text as typed, ValidateEntries refuses it.
std::optional<std::uint32_t> Parsed(const QString& text)
{
    return ParseDurationText(text.toLatin1().toStdString());
}

// A duration's text as the edit shows it: its "%02u:%02u:%02u" form, or as
// typed while it holds more than the record does.
QString Shown(const QString& text)
{
    const std::optional<std::uint32_t> seconds = Parsed(text);
    return seconds ? Formatted(*seconds) : text;
}

// As many characters as the longest duration the record holds shows
// ("1193046:28:15"), typed or pasted; one more is refused whole with its box.
void LimitDurationEdit(QLineEdit* edit)
{
    // Measured from the formatted 32-bit maximum rather than written as a number, so it follows
    // the format; "1193046:28:15" makes it 13.
    const int longest = static_cast<int>(Formatted(std::numeric_limits<std::uint32_t>::max()).size());
    EditRules rules;
    rules.maxChars = longest;
    // The rule may outlive the edit it was made for; QPointer then turns null instead of dangling,
    // and the message box gets no parent.
    rules.tell = [longest, shown = QPointer<QWidget>(edit)](const EditRefusal&) {
        plat::ui::messageBox(QStringLiteral("This field holds at most %1 characters.\n\n"
                                            "What was typed or pasted was not taken.")
                                 .arg(longest),
                             QStringLiteral("Duration Too Long"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                             shown);
    };
    GuardEdit(edit, std::move(rules));
}

}  // namespace

CSSClockIconDialog::CSSClockIconDialog(CSSClockIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon), m_Pickers(this)
{
    setWindowTitle(QStringLiteral("Start / Stop Clock"));
    SetOptionalFields(false, false, false);

    auto* modeBox = new QGroupBox(QStringLiteral("Start/Stop Mode"), this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    auto* modes = new QButtonGroup(this);
    for (const auto& [id, text] : {std::pair{IDC_DELAYED, "Delayed Start (relative to Enabling)"},
                                   {IDC_ABSOLUTE, "Absolute Time Start/Stop"}}) {
        QRadioButton* radio = IdRadio(modeBox, id, QString::fromLatin1(text));
        modes->addButton(radio);
        modeLayout->addWidget(radio);
        // clicked is emitted for the user's clicks and not when the exchange checks a radio, so
        // filling the dialog does not run OnMode.
        connect(radio, &QRadioButton::clicked, this, [this] { OnMode(); });
    }

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* grid = new QGridLayout(function);
    for (const int id : {int{IDC_DELAY}, int{IDC_HIGH}}) {
        QLineEdit* edit = IdEdit(this, id);
        LimitDurationEdit(edit);
        // textEdited reports the user's typing and not setText, so putting the cut text in does
        // not call this again. The text is replaced only when cutting changed it, because setText
        // moves the cursor to the end.
        connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) {
            const QString cut = QString::fromStdString(CutDurationTyping(text.toLatin1().toStdString()));
            if (cut != text)
                edit->setText(cut);
        });
        connect(edit, &QLineEdit::editingFinished, this, [this] { OnDurationLeft(); });
    }
    grid->addWidget(IdLabel(this, IDC_DELAY_LABEL, QStringLiteral("Time delay until output goes HIGH:")), 0, 0);
    grid->addWidget(plat::ui::findControl(this, IDC_DELAY), 0, 1);
    grid->addWidget(IdLabel(this, IDC_FORMAT_LABEL, QStringLiteral("(hh:mm:ss)")), 0, 2);
    grid->addWidget(IdLabel(this, IDC_HIGH_LABEL, QStringLiteral("Stay HIGH for:")), 1, 0);
    grid->addWidget(plat::ui::findControl(this, IDC_HIGH), 1, 1);
    grid->addWidget(IdLabel(this, IDC_START_LABEL, QStringLiteral("Start on:")), 2, 0);
    auto* pickers = new QGridLayout;
    m_Pickers.AddTo(pickers, CStartStopPickers::kStart, 0, 0);
    m_Pickers.AddTo(pickers, CStartStopPickers::kStop, 1, 0);
    pickers->addWidget(m_Pickers.NowButton(), 0, 4, 2, 1);
    // The pickers and their Now button form one block over rows 2 and 3, level with the "Start
    // on:" and "Stop on:" labels.
    grid->addLayout(pickers, 2, 1, 2, 2);
    grid->addWidget(IdLabel(this, IDC_STOP_LABEL, QStringLiteral("Stop on:")), 3, 0);

    auto* special = plat::ui::withControlId(new QGroupBox(QStringLiteral("Special"), this), IDC_SPECIAL);
    auto* specialLayout = new QVBoxLayout(special);
    specialLayout->addWidget(
        IdCheck(special, IDC_RESET_ON_DISABLE, QStringLiteral("Reset to Initial Values upon Disable")));
    specialLayout->addWidget(
        IdCheck(special, IDC_SUSPEND, QStringLiteral("Suspend Time Countdown while Disabled")));

    auto* resetOnLoggerReset =
        IdCheck(this, IDC_RESET_ON_LOGGER_RESET, QStringLiteral("Reset to Initial Values upon Logger Reset"));
    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(modeBox);
    layout->addWidget(function);
    layout->addWidget(special);
    layout->addWidget(resetOnLoggerReset);
    layout->addStretch();
}

void CSSClockIconDialog::OnInitDialog()
{
    const std::uint16_t flags = m_Icon.GetFlags();
    m_Mode = (flags & CSSClockIcon::kAbsolute) ? kAbsolute : kDelayed;
    m_ResetOnDisable = flags & CSSClockIcon::kResetOnDisable;
    m_Suspend = flags & CSSClockIcon::kSuspendWhileDisabled;
    m_ResetOnLoggerReset = flags & CSSClockIcon::kResetOnLoggerReset;
    // In delayed mode the icon's two numbers are durations and must not reach the pickers. These
    // then stay without a time, which FillModeFields fills with the present one on the first
    // switch to absolute mode.
    if (m_Mode == kAbsolute) {
        m_Pickers.Show(CStartStopPickers::kStart, m_Icon.GetStart());
        m_Pickers.Show(CStartStopPickers::kStop, m_Icon.GetStop());
    }
    CIconDialog::OnInitDialog();
    // m_Delay and m_High get their texts here, after the base's step, so FillModeFields ends with
    // an exchange of its own to show them.
    FillModeFields();
    ShowModeControls();
}

void CSSClockIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    plat::ui::ddxRadio(dx, kSSClockDialogModeRadios, m_Mode);
    // The durations are taken as bare text and nothing is refused here. OnMode and OnDurationLeft
    // read the dialog too, while an entry may still be half typed; parsing waits for
    // ValidateEntries.
    plat::ui::ddxText(dx, IDC_DELAY, m_Delay);
    plat::ui::ddxText(dx, IDC_HIGH, m_High);
    const std::pair<int, bool*> checks[] = {{IDC_RESET_ON_DISABLE, &m_ResetOnDisable},
                                            {IDC_SUSPEND, &m_Suspend},
                                            {IDC_RESET_ON_LOGGER_RESET, &m_ResetOnLoggerReset}};
    for (const auto& [id, value] : checks) {
        if (saveAndValidate)
            *value = IsChecked(this, id);
        else
            SetChecked(this, id, *value);
    }
}

void CSSClockIconDialog::FillModeFields()
{
    if (m_Mode == kDelayed) {
        // The times the icon held when the dialog opened; none in absolute mode.
        const bool delayed = !(m_Icon.GetFlags() & CSSClockIcon::kAbsolute);
        // Entering delayed mode replaces both texts with the icon's own durations, whatever was
        // typed before. For an icon in absolute mode the stored numbers are times, so both fields
        // start at "00:00:00".
        m_Delay = Formatted(delayed ? m_Icon.GetStart() : 0);
        m_High = Formatted(delayed ? m_Icon.GetStop() : 0);
    } else {
        // Only a picker without a time gets the present one, so times already chosen survive a
        // switch to delayed mode and back.
        for (const auto which : {CStartStopPickers::kStart, CStartStopPickers::kStop})
            if (!m_Pickers.HasTime(which))
                m_Pickers.ShowNow(which);
    }
    UpdateData(false);
}

void CSSClockIconDialog::ShowModeControls()
{
    const bool delayed = m_Mode == kDelayed;
    for (const int id : kDelayedControls)
        plat::ui::findControl(this, id)->setVisible(delayed);
    for (const int id : kAbsoluteLabels)
        plat::ui::findControl(this, id)->setVisible(!delayed);
    m_Pickers.SetVisible(!delayed);
}

void CSSClockIconDialog::OnMode()
{
    // Reading first brings the clicked radio into m_Mode, which the next two calls go by. It also
    // saves the check boxes, which the exchange in FillModeFields writes back from the members.
    UpdateData(true);
    FillModeFields();
    ShowModeControls();
}

// Reads the whole dialog, rewrites both durations in their standard form whichever edit was left,
// and shows them. A text that does not parse stays as typed and is not refused until OK.
void CSSClockIconDialog::OnDurationLeft()
{
    UpdateData(true);
    m_Delay = Shown(m_Delay);
    m_High = Shown(m_High);
    UpdateData(false);
}

bool CSSClockIconDialog::ValidateEntries()
{
    // Bits outside kDialogFlags are carried over from the icon unchanged. The dialog's own bits
    // are cleared first, so that an option switched off really goes out.
    m_Flags = m_Icon.GetFlags() & ~CSSClockIcon::kDialogFlags;
    const std::pair<bool, std::uint16_t> bits[] = {{m_Mode == kAbsolute, CSSClockIcon::kAbsolute},
                                                   {m_ResetOnDisable, CSSClockIcon::kResetOnDisable},
                                                   {m_Suspend, CSSClockIcon::kSuspendWhileDisabled},
                                                   {m_ResetOnLoggerReset, CSSClockIcon::kResetOnLoggerReset}};
    for (const auto& [on, bit] : bits)
        if (on)
            m_Flags |= bit;
    if (m_Mode == kDelayed) {
        // The text and seconds elements are references to members, so assigning to seconds below
        // fills m_Start or m_Stop. If the second duration is refused, m_Start already holds the
        // new delay, but the icon is not touched.
        const std::tuple<int, const char*, const QString&, std::uint32_t&> durations[] = {
            {IDC_DELAY, "Time delay until output goes HIGH", m_Delay, m_Start},
            {IDC_HIGH, "Stay HIGH for", m_High, m_Stop}};
        for (const auto& [id, label, text, seconds] : durations) {
            const std::optional<std::uint32_t> parsed = Parsed(text);
            if (!parsed) {
                RefuseWarning(this,
                              QStringLiteral("Please enter a duration of at most %1 (%2 seconds) for \"%3\".")
                                  .arg(Formatted(std::numeric_limits<std::uint32_t>::max()))
                                  .arg(std::numeric_limits<std::uint32_t>::max())
                                  .arg(QLatin1String(label)),
                              QStringLiteral("Icon Configuration Error"));
                // Puts the user back in the refused field with its text selected, ready to be
                // typed over.
                if (auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(this, id))) {
                    edit->setFocus();
                    edit->selectAll();
                }
                return false;
            }
            seconds = *parsed;
        }
        return true;
    }
    m_Pickers.ApplyAmPm();
    m_Start = m_Pickers.Stored(CStartStopPickers::kStart);
    m_Stop = m_Pickers.Stored(CStartStopPickers::kStop);
    // Equal times are refused as well, so the stop is strictly later. Delayed mode has returned
    // before this test, as there a delay of 60 seconds with 5 seconds HIGH is valid.
    if (m_Stop <= m_Start) {
        RefuseError(this, QStringLiteral("Stop Time must be later than Start Time, please reenter."),
                    QStringLiteral("Error"));
        return false;
    }
    return true;
}

void CSSClockIconDialog::StoreEntries()
{
    // Flags and times go in one call because the absolute bit decides how the two numbers are to
    // be read.
    m_Icon.SetTimes(m_Flags, m_Start, m_Stop);
}

void RegisterSSClockIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CSSClockIconDialog, CSSClockIcon>(dialogs, CSSClockIcon::kPaletteTypeId);
}
