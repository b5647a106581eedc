/*
 * Edits a square wave's initial delay, ON time and OFF time as hours, minutes, seconds and
 * milliseconds, with a cycle count and the behaviour while disabled. OnInitDialog splits the
 * icon's ticks into m_Durations, and DoDataExchange moves those parts to and from twelve edits
 * found through kTimeIds. OnTimeLeft brings one part into its range when its edit is left, and
 * ValidateEntries does so again for parts still too large. StoreEntries joins the parts into ticks
 * and hands the icon one complete Timing, relying on the checks made before it.
 */
#include "PeriodicOutputIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "NumberEdit.h"
#include "RangeChecks.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

using D = CPeriodicOutputIconDialog;

// Edits by duration (delay, on, off) and part (hours, minutes, seconds, milliseconds).
constexpr int kTimeIds[3][4] = {
    {D::IDC_DELAY_HOURS, D::IDC_DELAY_MINUTES, D::IDC_DELAY_SECONDS, D::IDC_DELAY_MILLISECONDS},
    {D::IDC_ON_HOURS, D::IDC_ON_MINUTES, D::IDC_ON_SECONDS, D::IDC_ON_MILLISECONDS},
    {D::IDC_OFF_HOURS, D::IDC_OFF_MINUTES, D::IDC_OFF_SECONDS, D::IDC_OFF_MILLISECONDS},
};
// Largest value by part, in the column order of kTimeIds. Milliseconds stop at 995, the last
// multiple of 5 below 1000, so rounding to fives cannot carry into the seconds.
constexpr int kPartMaximum[4] = {99, 59, 59, 995};
// The position in this array is the value of m_Disabled: IDC_RESET gives 0 and IDC_SUSPEND gives
// 1. Swapping them would swap what the icon is told.
constexpr std::array kPeriodicOutputDialogDisabledRadios{static_cast<int>(D::IDC_RESET), static_cast<int>(D::IDC_SUSPEND)};
// The cycle count is stored in 16 bits; this limit is what keeps the cast in StoreEntries from
// losing digits.
constexpr std::uint32_t kMaxCycles = 65535;
// What a part's field holds, which OK brings into the part's range.
constexpr std::uint32_t kPartHeld = 0xFFFFFFFF;

// Pads with zeros to the part's width: 5 shows as "05" in minutes and as "005" in milliseconds.
QString PartText(std::uint32_t value, int part)
{
    return QString::asprintf(part == 3 ? "%03u" : "%02u", value);
}

}  // namespace

CPeriodicOutputIconDialog::CPeriodicOutputIconDialog(CPeriodicOutputIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Periodic Output"));
    SetOptionalFields(false, false, false);

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* grid = new QGridLayout(function);
    grid->addWidget(new QLabel(QStringLiteral("Output a Square Wave with the following timing:"), function), 0, 0,
                    1, 5);
    const char* headings[] = {"HH", "MM", "SS", "sss"};
    for (int part = 0; part < 4; ++part)
        grid->addWidget(new QLabel(QString::fromLatin1(headings[part]), function), 1, 1 + part, Qt::AlignHCenter);
    const char* names[] = {"Delay to INITIAL Turn-On:", "ON Duration:", "OFF Duration:"};
    for (int duration = 0; duration < 3; ++duration) {
        grid->addWidget(new QLabel(QString::fromLatin1(names[duration]), function), 2 + duration, 0);
        for (int part = 0; part < 4; ++part) {
            QLineEdit* edit = IdDigitsEdit(this, kTimeIds[duration][part], part == 3 ? 3 : 2);
            edit->setMaximumWidth(48);
            // editingFinished comes when focus leaves the edit or Return is pressed. The loop
            // variables are captured by value, as they are gone by the time it fires.
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, duration, part] { OnTimeLeft(duration, part); });
            grid->addWidget(edit, 2 + duration, 1 + part);
        }
    }
    grid->addWidget(new QLabel(QStringLiteral("Number of Cycles to Repeat (0-continuous):"), function), 5, 0, 1, 3);
    grid->addWidget(IdDigitsEdit(this, IDC_CYCLES), 5, 3, 1, 2);

    auto* special = new QGroupBox(QStringLiteral("Special"), this);
    auto* specialLayout = new QVBoxLayout(special);
    auto* group = new QButtonGroup(this);
    for (const auto& [id, text] : {std::pair{IDC_RESET, "Reset Upon Disable"}, {IDC_SUSPEND, "Suspend while Disabled"}}) {
        QRadioButton* radio = IdRadio(special, id, QString::fromLatin1(text));
        group->addButton(radio);
        specialLayout->addWidget(radio);
    }

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(function);
    layout->addWidget(special);
}

// Gives a pointer into m_Durations, so writing through it changes the dialog's own entry. The
// order of the parts must match the columns of kTimeIds and kPartMaximum; neither index is
// checked, so duration must be 0 to 2 and part 0 to 3.
std::uint32_t* CPeriodicOutputIconDialog::Part(int duration, int part)
{
    ClockDuration& d = m_Durations[duration];
    std::uint32_t* parts[4] = {&d.hours, &d.minutes, &d.seconds, &d.milliseconds};
    return parts[part];
}

void CPeriodicOutputIconDialog::OnInitDialog()
{
    const CPeriodicOutputIcon::Timing& timing = m_Icon.GetTiming();
    m_Durations[kDelay] = SplitTicks(timing.delay);
    m_Durations[kOn] = SplitTicks(timing.on);
    m_Durations[kOff] = SplitTicks(timing.off);
    m_Cycles = timing.cycles;
    // Turns the flag into the radio index that DoDataExchange shows; like the durations it is set
    // before the base's OnInitDialog.
    m_Disabled = (timing.flags & CPeriodicOutputIcon::kSuspendWhileDisabled) ? 1 : 0;
    CIconDialog::OnInitDialog();
}

void CPeriodicOutputIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    // The two directions differ: parts go out as zero-padded text through PartText and come back
    // as plain numbers, so "05" is read as 5.
    for (int duration = 0; duration < 3; ++duration)
        for (int part = 0; part < 4; ++part) {
            const int id = kTimeIds[duration][part];
            // A part is taken as far as it holds; OK then brings it into
            // its range as leaving the field does.
            if (saveAndValidate)
                ddxWhole(dx, id, *Part(duration, part), 0, kPartHeld);
            else if (auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(this, id)))
                edit->setText(PartText(*Part(duration, part), part));
        }
    ddxWhole(dx, IDC_CYCLES, m_Cycles, 0, kMaxCycles,
             ConfigurationRange(QStringLiteral("Number of Cycles to Repeat")));
    plat::ui::ddxRadio(dx, kPeriodicOutputDialogDisabledRadios, m_Disabled);
    // Remembers whether every field could be read, so that ValidateEntries does not go on with
    // entries the exchange refused.
    m_EntriesRead = dx.succeeded();
}

void CPeriodicOutputIconDialog::OnTimeLeft(int duration, int part)
{
    auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(this, kTimeIds[duration][part]));
    // A text that holds no number is none; a number past the part's is its
    // largest, told as every number past it is.
    std::int64_t typed = 0;
    if (PlaceWholeText(edit->text(), 0, kPartHeld, &typed) == WholeTextPlace::Above)
        typed = kPartHeld;
    // Cast directly, 4294967295 would become -1 as an int and be clamped to 0 instead of the
    // part's largest value. Capped first at 2147483647, it stays positive, and a minutes field
    // ends at 59.
    int value = static_cast<int>(std::min<std::int64_t>(typed, 0x7FFFFFFF));
    ClampValue(value, 0, kPartMaximum[part], part == 3);
    *Part(duration, part) = static_cast<std::uint32_t>(value);
    // The edit gets the value that was stored, so text and m_Durations agree again after clamping.
    edit->setText(PartText(static_cast<std::uint32_t>(value), part));
}

bool CPeriodicOutputIconDialog::ValidateEntries()
{
    if (!m_EntriesRead)
        return false;
    // Parts that were typed but never left are brought into range as leaving does.
    for (int duration = 0; duration < 3; ++duration)
        for (int part = 0; part < 4; ++part)
            if (*Part(duration, part) > static_cast<std::uint32_t>(kPartMaximum[part]))
                OnTimeLeft(duration, part);
    // A duration is zero when all four of its parts are, so an ON time of 5 milliseconds passes.
    // ON is tested first, and when both are zero only its message is shown. The initial delay is
    // not tested and may be zero.
    const char* refusal = m_Durations[kOn] == ClockDuration{}    ? "On Time can not be Zero"
                          : m_Durations[kOff] == ClockDuration{} ? "Off Time can not be Zero"
                                                                 : nullptr;
    if (refusal) {
        RefuseError(this, QString::fromLatin1(refusal), QStringLiteral("Periodic Output"));
        return false;
    }
    return true;
}

void CPeriodicOutputIconDialog::StoreEntries()
{
    CPeriodicOutputIcon::Timing timing;
    // An index other than 1 is stored as reset, the behaviour without the flag.
    timing.flags = m_Disabled == 1 ? CPeriodicOutputIcon::kSuspendWhileDisabled : 0;
    timing.delay = DurationTicks(m_Durations[kDelay]);
    timing.on = DurationTicks(m_Durations[kOn]);
    timing.off = DurationTicks(m_Durations[kOff]);
    timing.cycles = static_cast<std::uint16_t>(m_Cycles);
    m_Icon.SetTiming(timing);
}

void RegisterPeriodicOutputIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CPeriodicOutputIconDialog, CPeriodicOutputIcon>(dialogs,
                                                                            CPeriodicOutputIcon::kPaletteTypeId);
}
