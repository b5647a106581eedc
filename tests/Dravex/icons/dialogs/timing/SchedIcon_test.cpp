// The scheduler: a new scheduler's record, the net check, the checks of OK
// and the fields each frequency stores, and its dialog: what it opens
// with, the frequencies' lists and boxes, "Stay On forever.", wall-clock
// times in a zone with summer time, and Cancel after switching frequency.

#include "AllIconKinds.h"
#include "SchedIcon.h"
#include "SchedIconDialog.h"

#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "ScopedTimeZone.h"
#include "Screenshot.h"

#include "plat/Clock.h"

#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>

using namespace dialogtest;
using namespace icondialogtest;
using namespace nettest;

namespace {

using SchedDlg = CSchedIconDialog;
using Pickers = CStartStopPickers;
using Schedule = CSchedIcon::Schedule;

constexpr std::uint16_t kJanuary = 1u << 0;
constexpr std::uint16_t kFebruary = 1u << 1;
constexpr std::uint16_t kJune = 1u << 5;

TEST(SchedIcon, ANewSchedulerIsWeeklyOnMondaysForTenSeconds)
{
    IconNet net{AllIconKinds()};
    auto* sched = Place<CSchedIcon>(net, 10040);
    ASSERT_TRUE(sched);
    EXPECT_EQ(sched->GetName().Bytes(), "Sched");
    EXPECT_EQ(sched->GetDataInputCount(), 0);
    EXPECT_TRUE(sched->GetEnableInput().IsVisible());
    EXPECT_FALSE(sched->GetTriggerInput().IsVisible());
    EXPECT_EQ(sched->GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
    const auto record = WriteRecord(*sched, true);
    ASSERT_EQ(record.size(), 102u);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 70, record.begin() + 90),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 2, 2, 0, 1}));
    EXPECT_EQ(CheckMessage(net, *sched), "Sched  needs to be connected or deleted  ");
    auto& gate = net.Add<CNotIcon>(0, 0);
    Wire(gate, 0, *sched, CDravexIcon::kEnableIndex);
    EXPECT_EQ(CheckMessage(net, *sched), "'Sched' Icon needs its Data Output, connected to something.");
}

TEST(SchedIcon, OkChecksTheEntriesInOrder)
{
    const auto entries = [](int frequency, std::uint32_t n, std::uint16_t mask, std::uint32_t stop,
                            std::uint32_t high) {
        return SchedEntries{.frequency = frequency, .n = n, .mask = mask, .start = 100, .stop = stop,
                            .highValue = high};
    };
    const std::pair<SchedEntries, const char*> rows[] = {
        {entries(SchedEntries::kWeekly, 1, 0, 50, 0), "At least one day of the week must be selected"},
        {entries(SchedEntries::kMonthly, 31, 0, 50, 0), "At least one month must be selected"},
        {entries(SchedEntries::kMonthly, 31, kFebruary, 100, 0),
         "Stop Time must be set to a time that is later than the start time."},
        {entries(SchedEntries::kMonthly, 30, kFebruary | kJanuary, 101, 0), "February never has more than 29 days."},
        {entries(SchedEntries::kMonthly, 29, kFebruary, 101, 0), "HIGH time must be greater than zero."},
        {entries(SchedEntries::kMonthly, 31, kJune, 101, 1), "April, June, September and November only have 30 days."},
        {entries(SchedEntries::kMonthly, 31, kJanuary, 101, 1), nullptr},
        {entries(SchedEntries::kPeriodic, 365, 0, 101, 1), nullptr},
        {entries(SchedEntries::kWeekly, 5, 0x7F, 101, 1), nullptr},
    };
    for (const auto& [e, refusal] : rows) {
        const char* got = RefuseSchedule(e);
        EXPECT_EQ(std::string(got ? got : ""), std::string(refusal ? refusal : ""));
    }
}

TEST(SchedIcon, EachFrequencyStoresItsFieldsAndLeavesTheOthers)
{
    const Schedule held{.start = 1, .stop = 2, .highSeconds = 3, .repeat = 4, .kindFlags = 0x82, .weekdays = 0x41,
                        .months = 0x0F0F};
    struct Row {
        SchedEntries entries;
        Schedule stored;
    };
    const Row rows[] = {
        // Monthly with "Tue": the 2nd Tuesday, one weekday bit.
        {{.frequency = SchedEntries::kMonthly, .n = 2, .choice = 3, .mask = 0x0801, .start = 10, .stop = 20,
          .highValue = 2, .highUnit = 2},
         {10, 20, 7200, 2, 1, 0x04, 0x0801}},
        // Monthly on a day: no weekday.
        {{.frequency = SchedEntries::kMonthly, .n = 15, .choice = 0, .mask = 0x0002, .start = 10, .stop = 20,
          .highValue = 1, .highUnit = 3, .maintain = true},
         {10, 20, 86400, 15, 0x80, 0, 0x0002}},
        // Weekly: the months stay.
        {{.frequency = SchedEntries::kWeekly, .n = 3, .mask = 0x3E, .start = 10, .stop = 20, .highValue = 90},
         {10, 20, 90, 3, 2, 0x3E, 0x0F0F}},
        // Periodic every 2 hours: both masks stay.
        {{.frequency = SchedEntries::kPeriodic, .n = 2, .choice = 2, .start = 10, .stop = 20, .highValue = 5,
          .highUnit = 1},
         {10, 20, 300, 7200, 3, 0x41, 0x0F0F}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BuildSchedule(held, row.entries), row.stored) << row.entries.frequency;
}

// --- the dialog

class SchedDialog : public IconDialogTest {
protected:
    SchedDialog() : scoped(manual) {}

    CSchedIcon& NewSched() { return *Place<CSchedIcon>(net, CSchedIcon::kPaletteTypeId); }
    static QDateTime Picked(QWidget& dialog, Pickers::Which which)
    {
        const bool start = which == Pickers::kStart;
        return QDateTime(Control<QDateEdit>(dialog, start ? Pickers::IDC_START_DATE : Pickers::IDC_STOP_DATE)->date(),
                         Control<QTimeEdit>(dialog, start ? Pickers::IDC_START_TIME : Pickers::IDC_STOP_TIME)->time());
    }
    static void Pick(QWidget& dialog, Pickers::Which which, QDateTime wall)
    {
        const bool start = which == Pickers::kStart;
        Control<QDateEdit>(dialog, start ? Pickers::IDC_START_DATE : Pickers::IDC_STOP_DATE)->setDate(wall.date());
        Control<QTimeEdit>(dialog, start ? Pickers::IDC_START_TIME : Pickers::IDC_STOP_TIME)->setTime(wall.time());
    }
    static QString BoxText(QWidget& dialog, int id) { return Control<QAbstractButton>(dialog, id)->text(); }

    const ScopedTimeZone utc{"UTC0"};
    plat::ManualClock manual;  // its wall clock: 2027-01-15 08:00:00 UTC
    plat::ScopedClock scoped;
};

TEST_F(SchedDialog, ANewSchedulerOpensWeeklyOnMondayFromNowToTomorrow)
{
    auto& sched = NewSched();
    auto dialog = Open<SchedDlg>(sched);
    EXPECT_EQ(dialog->windowTitle(), "Scheduler");
    EXPECT_TRUE(Checked(*dialog, SchedDlg::IDC_WEEKLY));
    EXPECT_EQ(Control<QComboBox>(*dialog, SchedDlg::IDC_EVERY)->currentText(), "1");
    EXPECT_EQ(Control<QComboBox>(*dialog, SchedDlg::IDC_EVERY)->count(), 5);
    EXPECT_EQ(Control<QLabel>(*dialog, SchedDlg::IDC_SUFFIX)->text(), "st");
    EXPECT_FALSE(Shown(*dialog, SchedDlg::IDC_CHOICE));
    EXPECT_TRUE(Shown(*dialog, SchedDlg::IDC_WEEK_LABEL));
    EXPECT_EQ(BoxText(*dialog, 27), "Mon");
    EXPECT_TRUE(Checked(*dialog, 27));
    EXPECT_EQ(BoxText(*dialog, 21), "Sat");
    EXPECT_FALSE(Shown(*dialog, 23));
    EXPECT_FALSE(Shown(*dialog, 32));
    EXPECT_EQ(Text(*dialog, SchedDlg::IDC_HIGH), "10");
    EXPECT_EQ(Chosen(*dialog, SchedDlg::IDC_HIGH_UNIT), 0);
    EXPECT_EQ(Picked(*dialog, Pickers::kStart), QDateTime(QDate(2027, 1, 15), QTime(8, 0)));
    EXPECT_EQ(Picked(*dialog, Pickers::kStop), QDateTime(QDate(2027, 1, 16), QTime(8, 0)));
    EXPECT_FALSE(Checked(*dialog, SchedDlg::IDC_FOREVER));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("scheduler-dialog-weekly")).isEmpty());

    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    const Schedule& s = sched.GetSchedule();
    EXPECT_EQ(s.start, 1800000000u);
    EXPECT_EQ(s.stop, 1800086400u);
    EXPECT_EQ(s.repeat, 1u);
    EXPECT_EQ(s.weekdays, 0x02);
    EXPECT_EQ(s.kindFlags, CSchedIcon::kWeekly);
}

TEST_F(SchedDialog, PeriodicTimesAreShownInTheirLargestUnit)
{
    auto& sched = NewSched();
    auto dialog = Open<SchedDlg>(sched);
    Click(*dialog, SchedDlg::IDC_PERIODIC);
    EXPECT_EQ(Control<QComboBox>(*dialog, SchedDlg::IDC_EVERY)->count(), 365);
    EXPECT_FALSE(Shown(*dialog, 27));
    EXPECT_FALSE(Shown(*dialog, SchedDlg::IDC_SUFFIX));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("scheduler-dialog-periodic")).isEmpty());
    Choose(*dialog, SchedDlg::IDC_EVERY, 1);
    Choose(*dialog, SchedDlg::IDC_CHOICE, 2);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(sched.GetSchedule().repeat, 7200u);
    EXPECT_EQ(sched.GetSchedule().GetKind(), CSchedIcon::kPeriodic);
    auto again = Open<SchedDlg>(sched);
    EXPECT_EQ(Control<QComboBox>(*again, SchedDlg::IDC_EVERY)->currentText(), "2");
    EXPECT_EQ(Control<QComboBox>(*again, SchedDlg::IDC_CHOICE)->currentText(), "Hours");

    Schedule s = sched.GetSchedule();
    s.repeat = 5400;
    sched.SetSchedule(s);
    auto minutes = Open<SchedDlg>(sched);
    EXPECT_EQ(Control<QComboBox>(*minutes, SchedDlg::IDC_EVERY)->currentText(), "90");
    EXPECT_EQ(Control<QComboBox>(*minutes, SchedDlg::IDC_CHOICE)->currentText(), "Minutes");
}

TEST_F(SchedDialog, MonthlyDaysAreCheckedAgainstTheMonthsTicked)
{
    struct Row {
        int every;  // the number
        std::vector<int> boxes;
        const char* refusal;
    };
    const Row rows[] = {{30, {22}, "February never has more than 29 days."},
                        {31, {26}, "April, June, September and November only have 30 days."},
                        {31, {21}, nullptr},
                        {1, {}, "At least one month must be selected"}};
    for (const Row& row : rows) {
        auto& sched = NewSched();
        auto dialog = Open<SchedDlg>(sched);
        Click(*dialog, SchedDlg::IDC_MONTHLY);
        Click(*dialog, 21);  // January, ticked by default
        for (const int box : row.boxes)
            Click(*dialog, box);
        Choose(*dialog, SchedDlg::IDC_EVERY, row.every - 1);
        Click(*dialog, CIconDialog::IDC_OK);
        if (row.refusal) {
            const auto box = OneBox();
            EXPECT_EQ(box.text, row.refusal);
            EXPECT_EQ(box.title, "Scheduler Icon");
            EXPECT_EQ(box.icon, plat::ui::Icon::Warning);
            EXPECT_EQ(sched.GetSchedule(), Schedule{}) << "nothing stored";
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(sched.GetSchedule().repeat, 31u);
            EXPECT_EQ(sched.GetSchedule().months, kJanuary);
            EXPECT_EQ(sched.GetSchedule().GetKind(), CSchedIcon::kMonthDay);
        }
        dialog.reset();
        net.Delete(sched);
    }
}

TEST_F(SchedDialog, MonthlyOnTheSecondTuesday)
{
    auto& sched = NewSched();
    auto dialog = Open<SchedDlg>(sched);
    Click(*dialog, SchedDlg::IDC_MONTHLY);
    EXPECT_EQ(BoxText(*dialog, 27), "Jul");
    EXPECT_TRUE(Checked(*dialog, 21)) << "January, the months' default";
    EXPECT_FALSE(Checked(*dialog, 27)) << "the weekly Monday is no month";
    EXPECT_EQ(Control<QComboBox>(*dialog, SchedDlg::IDC_CHOICE)->currentText(), "Day");
    Choose(*dialog, SchedDlg::IDC_EVERY, 1);
    EXPECT_EQ(Control<QLabel>(*dialog, SchedDlg::IDC_SUFFIX)->text(), "nd");
    Choose(*dialog, SchedDlg::IDC_CHOICE, 3);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("scheduler-dialog-monthly")).isEmpty());
    Click(*dialog, CIconDialog::IDC_OK);
    const Schedule& s = sched.GetSchedule();
    EXPECT_EQ(s.GetKind(), CSchedIcon::kMonthWeekday);
    EXPECT_EQ(s.repeat, 2u);
    EXPECT_EQ(s.weekdays, 0x04);
    EXPECT_EQ(s.months, kJanuary);

    auto again = Open<SchedDlg>(sched);
    EXPECT_TRUE(Checked(*again, SchedDlg::IDC_MONTHLY));
    EXPECT_EQ(Control<QComboBox>(*again, SchedDlg::IDC_CHOICE)->currentText(), "Tue");
}

TEST_F(SchedDialog, CancelAfterSwitchingFrequencyKeepsTheMasks)
{
    auto& sched = NewSched();
    auto dialog = Open<SchedDlg>(sched);
    Click(*dialog, 22);  // Sunday
    Click(*dialog, SchedDlg::IDC_MONTHLY);
    Click(*dialog, 32);  // December
    Click(*dialog, SchedDlg::IDC_WEEKLY);
    EXPECT_TRUE(Checked(*dialog, 22)) << "the weekly boxes are kept while the dialog is open";
    Click(*dialog, SchedDlg::IDC_MONTHLY);
    EXPECT_TRUE(Checked(*dialog, 32));
    Click(*dialog, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(sched.GetSchedule(), Schedule{});
}

TEST_F(SchedDialog, StayOnForeverSetsTheStopTo2038)
{
    auto& sched = NewSched();
    auto dialog = Open<SchedDlg>(sched);
    Click(*dialog, SchedDlg::IDC_FOREVER);
    EXPECT_EQ(Picked(*dialog, Pickers::kStop), QDateTime(QDate(2038, 1, 1), QTime(7, 45)));
    EXPECT_FALSE(Control(*dialog, Pickers::IDC_STOP_DATE)->isEnabled());
    EXPECT_FALSE(Control(*dialog, Pickers::IDC_STOP_PM)->isEnabled());
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(sched.GetSchedule().stop, SchedDlg::kForever);

    for (const std::uint32_t stop : {SchedDlg::kForever, SchedDlg::kEarlierForever}) {
        Schedule s = sched.GetSchedule();
        s.stop = stop;
        sched.SetSchedule(s);
        auto again = Open<SchedDlg>(sched);
        EXPECT_TRUE(Checked(*again, SchedDlg::IDC_FOREVER)) << stop;
        EXPECT_EQ(Picked(*again, Pickers::kStop), QDateTime(QDate(2038, 1, 1), QTime(7, 45))) << stop;
        Click(*again, SchedDlg::IDC_FOREVER);
        EXPECT_TRUE(Control(*again, Pickers::IDC_STOP_TIME)->isEnabled());
    }
}

TEST_F(SchedDialog, ASummerNoonIsStoredAndShownAsNoonInEveryZone)
{
    for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0"}) {
        const ScopedTimeZone scopedZone(zone);
        auto& sched = NewSched();
        auto dialog = Open<SchedDlg>(sched);
        Pick(*dialog, Pickers::kStart, QDateTime(QDate(2025, 8, 1), QTime(12, 0)));
        Pick(*dialog, Pickers::kStop, QDateTime(QDate(2025, 8, 2), QTime(12, 0)));
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(sched.GetSchedule().start, 1754049600u) << zone;
        EXPECT_EQ(sched.GetSchedule().stop, 1754136000u) << zone;
        auto again = Open<SchedDlg>(sched);
        EXPECT_EQ(Picked(*again, Pickers::kStart), QDateTime(QDate(2025, 8, 1), QTime(12, 0))) << zone;
        EXPECT_TRUE(Checked(*again, Pickers::IDC_START_PM));
        again.reset();
        dialog.reset();
        net.Delete(sched);
    }
}

TEST_F(SchedDialog, AHighTimeBeyondThirtyTwoBitsOfSecondsIsRefused)
{
    auto& sched = NewSched();
    auto dialog = Open<SchedDlg>(sched);
    SetText(*dialog, SchedDlg::IDC_HIGH, QStringLiteral("49711"));
    Choose(*dialog, SchedDlg::IDC_HIGH_UNIT, 3);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(OneBox().text, "HIGH time must be between 1 and 49710");
    SetText(*dialog, SchedDlg::IDC_HIGH, QStringLiteral("49710"));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(sched.GetSchedule().highSeconds, 49710u * 86400u);
}

// A click on a frequency reads the frequency's lists alone: a HIGH time
// past what its unit holds, or none, raises no box there and stays as
// typed, in its unit, for OK to refuse.
TEST_F(SchedDialog, AFrequencyClickLeavesTheHighTimeForOk)
{
    const struct {
        const char* high;
        int unit;
        const char* refusal;
    } rows[] = {
        {"49711", 3, "HIGH time must be between 1 and 49710"},
        {"1193047", 2, "HIGH time must be between 1 and 1193046"},
        {"", 0, "Please enter a positive integer."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.high);
        boxes.clear();
        auto& sched = NewSched();
        auto dialog = Open<SchedDlg>(sched);
        SetText(*dialog, SchedDlg::IDC_HIGH, QString::fromLatin1(row.high));
        Choose(*dialog, SchedDlg::IDC_HIGH_UNIT, row.unit);
        for (const int frequency : {int{SchedDlg::IDC_PERIODIC}, int{SchedDlg::IDC_MONTHLY}}) {
            Click(*dialog, frequency);
            EXPECT_TRUE(Checked(*dialog, frequency));
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(Text(*dialog, SchedDlg::IDC_HIGH), QString::fromLatin1(row.high));
            EXPECT_EQ(Chosen(*dialog, SchedDlg::IDC_HIGH_UNIT), row.unit);
        }
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(OneBox().text, row.refusal);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(sched.GetSchedule(), Schedule{});
    }
}

}  // namespace
