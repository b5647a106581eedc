/*
 * Edits a schedule of start, stop, HIGH time and repeat rule, with one set of lists and boxes
 * serving three frequencies. OnInitDialog splits the stored seconds into numbers and units, and
 * SetupFrequency then fills and labels the shared controls for the current frequency.
 * m_ShownFrequency names the layout on screen while m_Frequency may already hold a newer choice,
 * so the ticks of a layout must be read before it is replaced. On OK, Entries gathers the members
 * and controls into one SchedEntries, which is checked first and built into the icon's schedule
 * only afterwards.
 */
#include "SchedIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"
#include "RangeChecks.h"
#include "SchedIcon.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <bit>

namespace {

using Frequency = SchedEntries::Frequency;

// The exchange turns a radio's position here into m_Frequency, so the order must match the values
// of SchedEntries::Frequency.
constexpr std::array kFrequencyRadios{static_cast<int>(CSchedIconDialog::IDC_MONTHLY),
                                      static_cast<int>(CSchedIconDialog::IDC_WEEKLY),
                                      static_cast<int>(CSchedIconDialog::IDC_PERIODIC)};
constexpr std::array<const char*, 4> kSchedDialogUnits{"Seconds", "Minutes", "Hours", "Days"};
// Entry 0 means a plain day of the month. A weekday's entry is its mask bit plus one, so Sun (bit
// 0) is entry 1.
constexpr std::array<const char*, 8> kDays{"Day", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The box of each weekday, Sunday first.
constexpr std::array kWeekdayBoxes{22, 27, 28, 29, 30, 31, 21};
constexpr int kBoxCount = 12;
const QDate kSchedFirstDate(1980, 1, 1);
// Must not lie before the day of kForever, or the stop pickers could not show the stop that "Stay
// On forever." sets.
const QDate kSchedLastDate(2038, 1, 1);

// The list's last number by frequency.
int EveryCount(int frequency)
{
    return frequency == SchedEntries::kMonthly ? 31 : frequency == SchedEntries::kWeekly ? 5 : 365;
}

// Covers the 31 numbers of the monthly list, where 11, 12 and 13 rightly fall to "th". Periodic
// numbers run to 365, but the suffix is hidden for them.
QString Ordinal(int n)
{
    switch (n) {
    case 1:
    case 21:
    case 31: return QStringLiteral("st");
    case 2:
    case 22: return QStringLiteral("nd");
    case 3:
    case 23: return QStringLiteral("rd");
    default: return QStringLiteral("th");
    }
}

// The largest unit (of seconds, minutes, hours, days) that divides seconds; 0 gives seconds.
int LargestUnit(std::uint32_t seconds)
{
    // Tries days first, then hours, then minutes. For example 7200 gives hours (2), 5400 gives
    // minutes (90), and 90 gives seconds because no larger unit divides it.
    for (int unit = 3; unit > 0; --unit)
        if (seconds != 0 && seconds % ScheduleUnitSeconds(unit) == 0)
            return unit;
    return 0;
}

}  // namespace

CSchedIconDialog::CSchedIconDialog(CSchedIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon), m_Pickers(this)
{
    setWindowTitle(QStringLiteral("Scheduler"));
    SetOptionalFields(false, false, false);
    // The HIGH time has the id of the third input's name, which this dialog never shows.
    plat::ui::setControlId(SourceEdit(3), 0);
    m_Pickers.SetDateRange(kSchedFirstDate, kSchedLastDate);

    auto* function = new QGroupBox(QStringLiteral("Function"), this);
    auto* times = new QGridLayout(function);
    times->addWidget(new QLabel(QStringLiteral("Start On:"), function), 0, 0);
    m_Pickers.AddTo(times, CStartStopPickers::kStart, 0, 1);
    times->addWidget(new QLabel(QStringLiteral("Stop On:"), function), 1, 0);
    m_Pickers.AddTo(times, CStartStopPickers::kStop, 1, 1);
    auto* stayOn = IdCheck(this, IDC_FOREVER, QStringLiteral("Stay On forever."));
    // The clicked signal comes from the user and not from setting the box in code, so OnInitDialog
    // has to call OnForever itself.
    connect(stayOn, &QCheckBox::clicked, this, [this] { OnForever(); });
    times->addWidget(stayOn, 2, 1, 1, 2);
    times->addWidget(m_Pickers.NowButton(), 2, 3, 1, 2);

    auto* output = new QGroupBox(QStringLiteral("Output"), this);
    auto* outputRow = new QHBoxLayout(output);
    outputRow->addWidget(new QLabel(QStringLiteral("Go HIGH each cycle for:"), output));
    outputRow->addWidget(IdDigitsEdit(this, IDC_HIGH));
    outputRow->addWidget(IdCombo(this, IDC_HIGH_UNIT, kSchedDialogUnits));

    auto* frequency = new QGroupBox(this);
    auto* frequencyGrid = new QGridLayout(frequency);
    frequencyGrid->addWidget(new QLabel(QStringLiteral("Frequency:"), frequency), 0, 0);
    auto* frequencies = new QButtonGroup(this);
    const char* names[] = {"Monthly", "Weekly", "Periodic"};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* radio = IdRadio(frequency, kFrequencyRadios[static_cast<std::size_t>(i)],
                                      QString::fromLatin1(names[i]));
        frequencies->addButton(radio);
        connect(radio, &QRadioButton::clicked, this, [this] { OnFrequency(); });
        frequencyGrid->addWidget(radio, 0, 1 + i);
    }
    // Both lists start empty; SetupFrequency fills them, since their contents depend on the
    // frequency.
    m_EveryCombo = IdCombo(this, IDC_EVERY, {});
    connect(m_EveryCombo, &QComboBox::currentIndexChanged, this, [this] { OnEvery(); });
    m_ChoiceCombo = IdCombo(this, IDC_CHOICE, {});
    auto* everyRow = new QHBoxLayout;
    everyRow->addWidget(new QLabel(QStringLiteral("Every:"), frequency));
    everyRow->addWidget(m_EveryCombo);
    QLabel* suffix = IdLabel(this, IDC_SUFFIX, QStringLiteral("nd"));
    // Reserves the width of "nd" and a little more, so the controls after it need not shift as the
    // suffix changes.
    suffix->setMinimumWidth(suffix->sizeHint().width() + 4);
    everyRow->addWidget(suffix);
    everyRow->addWidget(m_ChoiceCombo);
    everyRow->addWidget(IdLabel(this, IDC_WEEK_LABEL, QStringLiteral("week on the day(s)")));
    everyRow->addWidget(IdLabel(this, IDC_MONTH_LABEL, QStringLiteral("of the month(s)")));
    everyRow->addStretch();
    frequencyGrid->addLayout(everyRow, 1, 0, 1, 4);
    auto* boxes = new QGridLayout;
    for (int i = 0; i < kBoxCount; ++i)
        boxes->addWidget(IdCheck(this, IDC_FIRST_BOX + i, QString::fromLatin1(kMonths[static_cast<std::size_t>(i)])),
                         i / 6, i % 6);
    frequencyGrid->addLayout(boxes, 2, 0, 1, 4);

    auto* special = new QGroupBox(QStringLiteral("Special"), this);
    auto* specialLayout = new QVBoxLayout(special);
    specialLayout->addWidget(IdCheck(special, IDC_MAINTAIN, QStringLiteral("Maintain state over reset")));

    QVBoxLayout* layout = LayOutIconDialog(*this, NameEdit(), [] { return kDialogHelpContextBase + IDD; });
    layout->addWidget(function);
    layout->addWidget(output);
    layout->addWidget(frequency);
    layout->addWidget(special);
}

void CSchedIconDialog::OnInitDialog()
{
    const CSchedIcon::Schedule& s = m_Icon.GetSchedule();
    if (s.start != 0)
        m_Pickers.Show(CStartStopPickers::kStart, s.start);
    else
        m_Pickers.ShowNow(CStartStopPickers::kStart);
    // An unset stop is offered as one day from now, so it falls after a start that is also shown
    // as now.
    if (s.stop != 0)
        m_Pickers.Show(CStartStopPickers::kStop, s.stop);
    else
        m_Pickers.ShowNow(CStartStopPickers::kStop, 1);

    // The seconds are shown in the largest unit that divides them, so the division leaves no
    // remainder: 5400 becomes 90 minutes.
    m_HighUnit = LargestUnit(s.highSeconds);
    m_HighValue = s.highSeconds / ScheduleUnitSeconds(m_HighUnit);
    m_Weekdays = s.weekdays;
    m_Months = s.months;
    // The bit width of the mask is also the entry in the day list: Tuesday alone is 0b100, width
    // 3, and entry 3 is "Tue". With several bits set the highest one is taken, and an empty mask
    // gives 0, "Day".
    const int highestWeekday = s.weekdays ? std::bit_width(static_cast<unsigned>(s.weekdays & 0x7F)) : 0;
    std::uint32_t n = s.repeat != 0 ? s.repeat : 1;
    switch (s.GetKind()) {
    case CSchedIcon::kMonthDay:
    case CSchedIcon::kMonthWeekday:
        m_Frequency = SchedEntries::kMonthly;
        m_Choice = s.GetKind() == CSchedIcon::kMonthWeekday ? highestWeekday : 0;
        break;
    case CSchedIcon::kWeekly: m_Frequency = SchedEntries::kWeekly; break;
    default: {
        m_Frequency = SchedEntries::kPeriodic;
        // A periodic repeat is held in seconds and split like the HIGH time: 172800 gives unit 3
        // (days) and n = 2. The other kinds use the repeat directly as n.
        m_Choice = LargestUnit(s.repeat);
        n = s.repeat / ScheduleUnitSeconds(m_Choice);
        break;
    }
    }
    // The index is n minus one. A number that the list does not offer, such as 400 seconds against
    // a limit of 365, leaves the list without a selection.
    m_Every = n >= 1 && n <= static_cast<std::uint32_t>(EveryCount(m_Frequency)) ? static_cast<int>(n) - 1 : -1;
    m_Maintain = s.kindFlags & CSchedIcon::kMaintainOverReset;
    CIconDialog::OnInitDialog();
    // Must follow the base call: the lists are still empty there and can show the loaded choices
    // only once they are filled.
    SetupFrequency();

    const std::uint32_t stop = m_Pickers.Stored(CStartStopPickers::kStop);
    // Both marker stops tick the box. OnForever then shows kForever, so a schedule holding the
    // earlier marker gets the current one when OK stores.
    if (stop == kEarlierForever || stop == kForever) {
        SetChecked(this, IDC_FOREVER, true);
        OnForever();
    }
}

void CSchedIconDialog::SetupFrequency()
{
    const QSignalBlocker quietEvery(m_EveryCombo);
    const QSignalBlocker quietChoice(m_ChoiceCombo);
    const int every = m_Every;
    FillComboBox(m_EveryCombo, 1, EveryCount(m_Frequency));
    // A number too large for the new list is dropped: periodic 10 is index 9, which the five
    // weekly entries do not have, so nothing is selected.
    m_Every = every < m_EveryCombo->count() ? every : -1;
    const bool monthly = m_Frequency == SchedEntries::kMonthly;
    const bool weekly = m_Frequency == SchedEntries::kWeekly;
    const bool periodic = m_Frequency == SchedEntries::kPeriodic;
    if (monthly)
        FillComboBox(m_ChoiceCombo, kDays, 0, static_cast<int>(kDays.size()) - 1);
    else if (periodic)
        FillComboBox(m_ChoiceCombo, kSchedDialogUnits, 0, static_cast<int>(kSchedDialogUnits.size()) - 1);
    // The choice list changes meaning with the frequency: index 2 is "Mon" among the days but
    // "Hours" among the units. It is therefore reset on a change, but kept on the first call, when
    // it comes from the icon.
    if (m_ShownFrequency != -1 && m_ShownFrequency != m_Frequency)
        m_Choice = 0;
    m_ShownFrequency = m_Frequency;
    m_ChoiceCombo->setVisible(!weekly);
    plat::ui::findControl(this, IDC_SUFFIX)->setVisible(!periodic);
    plat::ui::findControl(this, IDC_WEEK_LABEL)->setVisible(weekly);
    plat::ui::findControl(this, IDC_MONTH_LABEL)->setVisible(monthly);

    // Month names are restored for all twelve boxes, because a weekly layout may have relabelled
    // seven of them.
    for (int i = 0; i < kBoxCount; ++i) {
        QWidget* box = plat::ui::findControl(this, IDC_FIRST_BOX + i);
        box->setVisible(monthly);
        qobject_cast<QCheckBox*>(box)->setText(QString::fromLatin1(kMonths[static_cast<std::size_t>(i)]));
    }
    // Weekly shows seven of the same boxes. Sat and Sun (21 and 22) stand in the first row of six,
    // Mon to Fri (27 to 31) in the second.
    if (weekly)
        for (std::size_t day = 0; day < kWeekdayBoxes.size(); ++day) {
            auto* box = qobject_cast<QCheckBox*>(plat::ui::findControl(this, kWeekdayBoxes[day]));
            box->setText(QString::fromLatin1(kDays[day + 1]));
            box->setVisible(true);
        }
    ShowBoxes(monthly ? m_Months : weekly ? m_Weekdays : 0);
    // The lists refilled show their choices; the other fields stay as typed.
    plat::ui::DataExchange dx(this, false);
    plat::ui::ddxCBIndex(dx, IDC_EVERY, m_Every);
    plat::ui::ddxCBIndex(dx, IDC_CHOICE, m_Choice);
    // Called by hand because the blocker on the list is still in force, so the refill did not
    // update the suffix.
    OnEvery();
}

// Follows m_ShownFrequency, since the boxes carry the labels of the layout on screen. Jan and Mar
// ticked give bits 0 and 2, so 5; Mon and Fri give bits 1 and 5, so 0x22. Periodic gives 0.
std::uint16_t CSchedIconDialog::BoxMask() const
{
    std::uint16_t mask = 0;
    if (m_ShownFrequency == SchedEntries::kMonthly) {
        for (int i = 0; i < kBoxCount; ++i)
            if (IsChecked(const_cast<CSchedIconDialog*>(this), IDC_FIRST_BOX + i))
                mask |= static_cast<std::uint16_t>(1u << i);
    } else if (m_ShownFrequency == SchedEntries::kWeekly) {
        for (std::size_t day = 0; day < kWeekdayBoxes.size(); ++day)
            if (IsChecked(const_cast<CSchedIconDialog*>(this), kWeekdayBoxes[day]))
                mask |= static_cast<std::uint16_t>(1u << day);
    }
    return mask;
}

void CSchedIconDialog::ShowBoxes(std::uint16_t mask)
{
    // All twelve are cleared first, so a tick left by another layout cannot remain on a box that
    // the new one does not use.
    for (int i = 0; i < kBoxCount; ++i)
        SetChecked(this, IDC_FIRST_BOX + i, false);
    if (m_Frequency == SchedEntries::kMonthly)
        for (int i = 0; i < kBoxCount; ++i)
            SetChecked(this, IDC_FIRST_BOX + i, mask & (1u << i));
    else if (m_Frequency == SchedEntries::kWeekly)
        for (std::size_t day = 0; day < kWeekdayBoxes.size(); ++day)
            SetChecked(this, kWeekdayBoxes[day], mask & (1u << day));
}

void CSchedIconDialog::DoDataExchange(bool saveAndValidate)
{
    CIconDialog::DoDataExchange(saveAndValidate);
    plat::ui::DataExchange dx(this, saveAndValidate);
    const QSignalBlocker quietEvery(m_EveryCombo);
    plat::ui::ddxRadio(dx, kFrequencyRadios, m_Frequency);
    plat::ui::ddxCBIndex(dx, IDC_EVERY, m_Every);
    plat::ui::ddxCBIndex(dx, IDC_CHOICE, m_Choice);
    // The unit comes before the number, whose limit depends on it. With no unit selected the limit
    // is that of seconds.
    plat::ui::ddxCBIndex(dx, IDC_HIGH_UNIT, m_HighUnit);
    // The HIGH time is stored in seconds, which 32 bits must hold; a time of
    // zero is the schedule's to refuse, in its turn.
    const std::uint32_t longest = 0xFFFFFFFFu / ScheduleUnitSeconds(m_HighUnit < 0 ? 0 : m_HighUnit);
    // For days the limit is 0xFFFFFFFF / 86400 = 49710, and for hours it is 1193046.
    WholeRefusal high = ConfigurationRange(QStringLiteral("HIGH time"));
    high.above = NamedRangeMessage(high.name, 1, longest);
    ddxWhole(dx, IDC_HIGH, m_HighValue, 0, longest, high);
    m_EntriesRead = dx.succeeded();
    if (saveAndValidate)
        m_Maintain = IsChecked(this, IDC_MAINTAIN);
    else
        SetChecked(this, IDC_MAINTAIN, m_Maintain);
}

void CSchedIconDialog::OnFrequency()
{
    // The boxes of the frequency left are kept for it, not stored.
    if (m_ShownFrequency == SchedEntries::kMonthly)
        m_Months = BoxMask();
    else if (m_ShownFrequency == SchedEntries::kWeekly)
        m_Weekdays = BoxMask();
    // Only the frequency and its lists are read: a click checks no field.
    plat::ui::DataExchange dx(this, true);
    // By now the old ticks are saved, and SetupFrequency may relabel the boxes. Clicking the radio
    // already selected saves its mask and shows the same mask again, so no tick is lost.
    plat::ui::ddxRadio(dx, kFrequencyRadios, m_Frequency);
    plat::ui::ddxCBIndex(dx, IDC_EVERY, m_Every);
    plat::ui::ddxCBIndex(dx, IDC_CHOICE, m_Choice);
    SetupFrequency();
}

void CSchedIconDialog::OnEvery()
{
    const int n = m_EveryCombo->currentIndex() + 1;
    qobject_cast<QLabel*>(plat::ui::findControl(this, IDC_SUFFIX))->setText(n > 0 ? Ordinal(n) : QString());
}

// Ticking replaces the shown stop with kForever and locks its controls. Unticking only unlocks
// them; the earlier stop is not brought back.
void CSchedIconDialog::OnForever()
{
    const bool stayOn = IsChecked(this, IDC_FOREVER);
    if (stayOn)
        m_Pickers.Show(CStartStopPickers::kStop, kForever);
    m_Pickers.SetStopEnabled(!stayOn);
}

SchedEntries CSchedIconDialog::Entries() const
{
    SchedEntries e;
    e.frequency = m_Frequency;
    // An empty selection (-1) becomes 0, which no list entry can produce, as the first entry gives
    // 1.
    e.n = m_Every >= 0 ? static_cast<std::uint32_t>(m_Every) + 1 : 0;
    e.choice = m_Choice < 0 ? 0 : m_Choice;
    e.mask = BoxMask();
    e.start = m_Pickers.Stored(CStartStopPickers::kStart);
    e.stop = m_Pickers.Stored(CStartStopPickers::kStop);
    e.highValue = m_HighValue;
    e.highUnit = m_HighUnit < 0 ? 0 : m_HighUnit;
    e.maintain = m_Maintain;
    return e;
}

bool CSchedIconDialog::ValidateEntries()
{
    if (!m_EntriesRead)
        return false;
    // Has to come before Entries, which reads the times from the pickers: a pm choice must already
    // be part of the hour.
    m_Pickers.ApplyAmPm();
    const SchedEntries entries = Entries();
    // A null result means the schedule is accepted; otherwise the text is shown and the dialog
    // stores nothing.
    if (const char* refusal = RefuseSchedule(entries)) {
        RefuseWarning(this, QString::fromLatin1(refusal), QStringLiteral("Scheduler Icon"));
        return false;
    }
    return true;
}

void CSchedIconDialog::StoreEntries()
{
    // The entries are gathered again from the same controls, and the icon's present schedule is
    // passed along as the base for the new one.
    m_Icon.SetSchedule(BuildSchedule(m_Icon.GetSchedule(), Entries()));
}

void RegisterSchedIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CSchedIconDialog, CSchedIcon>(dialogs, CSchedIcon::kPaletteTypeId);
}
