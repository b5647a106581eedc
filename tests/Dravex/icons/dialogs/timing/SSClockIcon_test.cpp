// The start-stop clock: duration texts, a new clock's record, the net
// check, and its dialog: typing and leaving the durations, the two modes,
// "Now" and am/pm, absolute times as the logger's wall clock in any time
// zone, and a stop not after the start refused with nothing stored.

#include "AllIconKinds.h"
#include "DurationText.h"
#include "SSClockIcon.h"
#include "SSClockIconDialog.h"

#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "ScopedTimeZone.h"
#include "Screenshot.h"

#include "plat/Clock.h"

#include <optional>
#include <string>
#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimeEdit>

using namespace dialogtest;
using namespace icondialogtest;
using namespace nettest;

namespace {

using SSClockDlg = CSSClockIconDialog;
using Pickers = CStartStopPickers;

// Goes through the same FormatDuration the icons use, so a reopened dialog is compared with the
// formatter's own text and no second copy of the layout is kept here.
QString Formatted(std::uint32_t seconds)
{
    return QString::fromStdString(FormatDuration(seconds));
}

// Each text is parsed and, if it gives a number, formatted again, so a row checks both functions
// at once. "none" stands for an empty optional, which keeps refusal apart from a real zero such as
// "" or "::".
TEST(DurationText, IsReadAsSecondsMinutesAndHoursFromTheRight)
{
    // Fields may run over: "0:75:90" is 75 * 60 + 90 = 4590 seconds, shown as 01:16:30. In
    // "1:2:3:4" the last two fields are minutes and seconds and the hours come out as 1, so the 2
    // counts for nothing. The limit is 1193046 * 3600 + 28 * 60 + 15 = 4294967295.
    // 18446744073709551617 is 2^64 + 1, which would wrap round to 1 in 64-bit arithmetic and must
    // still give none.
    const std::pair<const char*, const char*> rows[] = {
        {"90", "00:01:30"},           {"1:30", "00:01:30"},     {"1:2:3", "01:02:03"},
        {"100:00:00", "100:00:00"},   {"", "00:00:00"},         {"::", "00:00:00"},
        {"0:75:90", "01:16:30"},      {"1:2:3:4", "01:03:04"},  {"12:30x", "00:12:30"},
        {"3661", "01:01:01"},         {"4294967295", "1193046:28:15"}, {"1193046:28:15", "1193046:28:15"},
        {"0:71582788:15", "1193046:28:15"},
        // Past 32 bits of seconds there is none, never the greatest; past 20
        // characters nothing counts.
        {"4294967296", "none"},       {"1193046:28:16", "none"}, {"0:71582788:16", "none"},
        {"99999999999999999999", "none"}, {"18446744073709551617", "none"},
        {"00000000000000000000:5", "00:00:00"},
    };
    for (const auto& [typed, shown] : rows) {
        const std::optional<std::uint32_t> seconds = ParseDurationText(typed);
        EXPECT_EQ(seconds ? FormatDuration(*seconds) : "none", shown) << typed;
    }
    // The cut keeps the leading run of digits and colons and drops the rest from the first other
    // character on. The ":30" after the "a" is therefore lost too, and a leading space leaves
    // nothing.
    EXPECT_EQ(CutDurationTyping("12a:30"), "12");
    EXPECT_EQ(CutDurationTyping("1:2:3"), "1:2:3");
    EXPECT_EQ(CutDurationTyping(" 5"), "");
}

// Pins the state that a clock placed from the palette must have, since the dialog opens from these
// values: flags of 0 mean delayed mode, and both durations are zero.
TEST(SSClockIcon, ANewClockIsDelayedWithNothingSet)
{
    IconNet net{AllIconKinds()};
    auto* clock = Place<CSSClockIcon>(net, 10011);
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->GetName().Bytes(), "SSClock");
    EXPECT_EQ(clock->GetFlags(), 0);
    EXPECT_EQ(clock->GetStart(), 0u);
    EXPECT_EQ(clock->GetStop(), 0u);
    EXPECT_EQ(clock->GetDataInputCount(), 0);
    // Index 0 is asked for although the count is 0, so the accessor has to answer with an
    // invisible connector even when the icon has no data input.
    EXPECT_FALSE(clock->GetDataInput(0).IsVisible());
    EXPECT_FALSE(clock->GetTriggerInput().IsVisible());
    EXPECT_TRUE(clock->GetEnableInput().IsVisible());
    EXPECT_EQ(clock->GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_FALSE(clock->GetOutput(0).IsElbow());
    // The size is the same with either value of the second argument, unlike the sample-rate clock,
    // whose record shrinks while its input is unwired.
    EXPECT_EQ(WriteRecord(*clock, true).size(), 92u);
    EXPECT_EQ(WriteRecord(*clock, false).size(), 92u);
}

// Wires the clock one step at a time, because the message depends on what is already connected:
// nothing at all, then the enable input alone, then the output as well.
TEST(SSClockIcon, TheNetCheckWantsItsOutput)
{
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSSClockIcon>(100, 0);
    // The two spaces after the name and after "deleted" are part of the expected text; the
    // comparison is exact.
    EXPECT_EQ(CheckMessage(net, clock), "SSClock  needs to be connected or deleted  ");
    auto& gate = net.Add<CNotIcon>(0, 0);
    Wire(gate, 0, clock, CDravexIcon::kEnableIndex);
    EXPECT_EQ(CheckMessage(net, clock), "'SSClock' Icon needs its Data Output, connected to something.");
    auto& consumer = net.Add<CNotIcon>(200, 0);
    Wire(clock, 0, consumer, 0);
    // The consumer's own output is still loose here, and the message asked for the clock is empty
    // all the same.
    EXPECT_EQ(CheckMessage(net, clock), "");
}

// --- the dialog

class SSClockDialog : public IconDialogTest {
protected:
    // Members are built in the order of their declaration, so manual has to stay declared above
    // scoped, which is initialised from it. The manual clock also outlives scoped on the way out.
    SSClockDialog() : scoped(manual) {}

    // The net holds the clock. A test that makes several removes each with net.Delete, after the
    // dialogs opened on it are gone.
    CSSClockIcon& NewClock() { return *Place<CSSClockIcon>(net, CSSClockIcon::kPaletteTypeId); }
    // Sends one key press per character, so the edit's handling of typing runs after each key, as
    // it would for a user. The key code is 0 because a line edit inserts from the event's text.
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
    static void Type(QWidget& dialog, int id, const QString& keys)
    {
        QWidget* edit = Control(dialog, id);
        for (const QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    // Emits the signal itself instead of moving the focus, so the result does not depend on
    // whether the test window is active.
    static void Leave(QWidget& dialog, int id) { Q_EMIT Control<QLineEdit>(dialog, id)->editingFinished(); }
    // Date and time sit in separate editors, so they are set one after the other. The am/pm
    // buttons are not touched here; the dialog has to bring them in line by itself.
    static void Pick(QWidget& dialog, Pickers::Which which, QDate date, QTime time)
    {
        Control<QDateEdit>(dialog, which == Pickers::kStart ? Pickers::IDC_START_DATE : Pickers::IDC_STOP_DATE)
            ->setDate(date);
        Control<QTimeEdit>(dialog, which == Pickers::kStart ? Pickers::IDC_START_TIME : Pickers::IDC_STOP_TIME)
            ->setTime(time);
    }
    // Joins the two editors into one local date and time. The expected values are built by the
    // same constructor in the same zone, so the comparison is one of wall-clock fields.
    static QDateTime Picked(QWidget& dialog, Pickers::Which which)
    {
        return QDateTime(
            Control<QDateEdit>(dialog, which == Pickers::kStart ? Pickers::IDC_START_DATE : Pickers::IDC_STOP_DATE)
                ->date(),
            Control<QTimeEdit>(dialog, which == Pickers::kStart ? Pickers::IDC_START_TIME : Pickers::IDC_STOP_TIME)
                ->time());
    }

    plat::ManualClock manual;  // its wall clock: 2027-01-15 08:00:00 UTC
    plat::ScopedClock scoped;
};

TEST_F(SSClockDialog, DurationsAreCutWhileTypedAndShownAgainOnLeaving)
{
    auto& clock = NewClock();
    auto dialog = Open<SSClockDlg>(clock);
    EXPECT_EQ(dialog->windowTitle(), "Start / Stop Clock");
    EXPECT_TRUE(Checked(*dialog, SSClockDlg::IDC_DELAYED));
    EXPECT_EQ(Text(*dialog, SSClockDlg::IDC_DELAY), "00:00:00");
    EXPECT_EQ(Text(*dialog, SSClockDlg::IDC_HIGH), "00:00:00");
    EXPECT_TRUE(Shown(*dialog, SSClockDlg::IDC_SUSPEND)) << "shown in delayed mode";
    EXPECT_FALSE(Shown(*dialog, Pickers::IDC_START_DATE));
    EXPECT_FALSE(Shown(*dialog, Pickers::IDC_NOW));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("start-stop-clock-dialog-delayed")).isEmpty());

    // The edit holds "00:00:00" at this point and is emptied first, so that the typed keys make up
    // the whole text.
    SetText(*dialog, SSClockDlg::IDC_DELAY, {});
    Type(*dialog, SSClockDlg::IDC_DELAY, QStringLiteral("12a"));
    EXPECT_EQ(Text(*dialog, SSClockDlg::IDC_DELAY), "12");
    // The "x" is dropped and the "0" after it still counts, since the cut is made after each key.
    // Cutting "12:3x0" in one go would have left "12:3".
    Type(*dialog, SSClockDlg::IDC_DELAY, QStringLiteral(":3x0"));
    EXPECT_EQ(Text(*dialog, SSClockDlg::IDC_DELAY), "12:30");
    SetText(*dialog, SSClockDlg::IDC_DELAY, QStringLiteral("90"));
    SetText(*dialog, SSClockDlg::IDC_HIGH, QStringLiteral("1:2:3"));
    // Only the delay's edit signals that it was left, yet both durations are shown again in full
    // form: 90 becomes 00:01:30 and 1:2:3 becomes 01:02:03.
    Leave(*dialog, SSClockDlg::IDC_DELAY);
    EXPECT_EQ(Text(*dialog, SSClockDlg::IDC_DELAY), "00:01:30");
    EXPECT_EQ(Text(*dialog, SSClockDlg::IDC_HIGH), "01:02:03");

    Click(*dialog, SSClockDlg::IDC_RESET_ON_DISABLE);
    Click(*dialog, SSClockDlg::IDC_SUSPEND);
    Click(*dialog, SSClockDlg::IDC_RESET_ON_LOGGER_RESET);
    // This edit is not left before OK, so OK has to read the text itself: 100 * 3600 = 360000
    // seconds.
    SetText(*dialog, SSClockDlg::IDC_HIGH, QStringLiteral("100:00:00"));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    // The three clicks are checked together as one sum of bits; the test does not tell which box
    // sets which bit.
    EXPECT_EQ(clock.GetFlags(), 0x4000 | 0x2000 | 0x0001);
    // In delayed mode the start field holds the delay and the stop field the time to stay high,
    // both as plain seconds and not as points in time.
    EXPECT_EQ(clock.GetStart(), 90u);
    EXPECT_EQ(clock.GetStop(), 360000u);

    auto again = Open<SSClockDlg>(clock);
    EXPECT_EQ(Text(*again, SSClockDlg::IDC_HIGH), "100:00:00");
    EXPECT_TRUE(Checked(*again, SSClockDlg::IDC_SUSPEND));
}

// Either duration, typed at the edge of the record's 32 bits of seconds and
// one past it: leaving the edit shows a duration that fits in its form and
// leaves one past as typed; OK stores the one and refuses the other, naming
// the field and the greatest, never held at it.
TEST_F(SSClockDialog, ADurationPastTheRecordsSecondsIsRefusedNotHeld)
{
    const char* const greatest = "Please enter a duration of at most 1193046:28:15 (4294967295 seconds) for ";
    // An empty stored value marks a row that OK must refuse. Otherwise it is the number of seconds
    // expected in the icon.
    struct Row {
        const char* typed;
        const char* shown;
        std::optional<std::uint32_t> stored;
    };
    // "99999:99:99" shows that the limit applies to the total and not to the single fields:
    // 359996400 + 5940 + 99 = 360002439 seconds, which is shown as 100000:40:39.
    const Row rows[] = {
        {"4294967295", "1193046:28:15", 4294967295u},
        {"4294967296", "4294967296", std::nullopt},
        {"1193046:28:15", "1193046:28:15", 4294967295u},
        {"1193046:28:16", "1193046:28:16", std::nullopt},
        {"9999999999", "9999999999", std::nullopt},
        {"99999:99:99", "100000:40:39", 360002439u},
        {"0", "00:00:00", 0u},
        {"", "00:00:00", 0u},
    };
    // The names are the words the refusal quotes, so each one must match the dialog's wording for
    // that edit exactly.
    const std::pair<int, const char*> fields[] = {{SSClockDlg::IDC_DELAY, "Time delay until output goes HIGH"},
                                                  {SSClockDlg::IDC_HIGH, "Stay HIGH for"}};
    for (const auto& [typed, shown, stored] : rows) {
        for (const auto& [id, name] : fields) {
            const std::string row = std::string(typed) + " in " + name;
            auto& clock = NewClock();
            // Two different times other than zero let the test see that the untouched field keeps
            // its own value, and that the rows ending in 0 really store something.
            clock.SetTimes(0, 30, 60);
            const auto before = WriteRecord(clock, true);
            auto dialog = Open<SSClockDlg>(clock);
            SetText(*dialog, id, QString::fromLatin1(typed));
            Leave(*dialog, id);
            EXPECT_EQ(Text(*dialog, id), shown) << row;
            // Leaving an edit raises no box even when the duration is too long. The refusal waits
            // for OK, so the user can still mend the text.
            EXPECT_TRUE(boxes.boxes().empty()) << row;

            Click(*dialog, CIconDialog::IDC_OK);
            auto* edit = Control<QLineEdit>(*dialog, id);
            if (stored) {
                EXPECT_TRUE(boxes.boxes().empty()) << row;
                EXPECT_FALSE(dialog->isVisible()) << row;
                // The first check reads the field that was typed into, the second the other one,
                // which must still hold its starting 60 or 30.
                EXPECT_EQ(id == SSClockDlg::IDC_DELAY ? clock.GetStart() : clock.GetStop(), *stored) << row;
                EXPECT_EQ(id == SSClockDlg::IDC_DELAY ? clock.GetStop() : clock.GetStart(),
                          id == SSClockDlg::IDC_DELAY ? 60u : 30u) << row;
                auto again = Open<SSClockDlg>(clock);
                EXPECT_EQ(Text(*again, id), Formatted(*stored)) << row << ": shown whole";
            } else {
                // The next round expects no boxes before OK, so this relies on OneBox taking the
                // box out of the recorder as it returns it.
                const auto box = OneBox();
                EXPECT_EQ(box.text, QString::fromLatin1(greatest) + '"' + QString::fromLatin1(name) + "\".") << row;
                EXPECT_EQ(box.title, "Icon Configuration Error");
                EXPECT_EQ(box.icon, plat::ui::Icon::Warning);
                EXPECT_TRUE(dialog->isVisible()) << row;
                // The refused edit gets the focus with its whole text selected, so the next key
                // typed replaces the bad duration.
                EXPECT_EQ(dialog->focusWidget(), edit) << row;
                EXPECT_EQ(edit->selectedText(), shown) << row;
                EXPECT_EQ(WriteRecord(clock, true), before) << row << ": nothing stored";
            }
            // The dialog was opened on this clock, so it is destroyed before the net deletes the
            // icon; the reverse order would leave it with a dangling reference.
            dialog.reset();
            net.Delete(clock);
        }
    }
}

// The edits take as many characters as the longest duration the record
// holds shows ("1193046:28:15", 13): typed up to it, pasted whole, and a
// shown duration of more than ten mended in place by its last digit; one
// more typed, or a paste past it however long, is refused whole with its
// box, never cut, and OK stores what the edit holds.
TEST_F(SSClockDialog, ADurationsEditTakesTheLongestDurationsCharacters)
{
    // The steps run in the order of the fields: empty, backspace, type, paste. A row leaves out a
    // step with false, 0, "" or an empty string.
    struct Row {
        const char* how;
        std::uint32_t held;  // the icon's duration as the dialog opens
        bool cleared;        // the program empties the edit first
        int backspaces;      // at the end of the text
        const char* typed;   // key by key
        QString pasted;      // over the whole text
        const char* after;
        bool refused;
    };
    // 1001 characters whose value is only 5, so the refusal must come from the length and not from
    // the number.
    const QString farPast = QString(1000, u'0') + QStringLiteral("5");
    // 360000000 seconds show as "100000:00:00", 12 characters: of the two zeros typed, the first
    // is taken as the 13th and the second is refused with one box. "00:00:00:00:05" is 14
    // characters, one too many, while "0:71582788:15" has 13 and fits.
    const Row rows[] = {
        {"typed to the bound", 0, true, 0, "1193046:28:15", {}, "1193046:28:15", false},
        {"ten thousand hours typed", 0, true, 0, "10000:00:00", {}, "10000:00:00", false},
        {"one typed past the bound", 4294967295u, false, 0, "5", {}, "1193046:28:15", true},
        {"one typed past a shown twelve", 360000000u, false, 0, "00", {}, "100000:00:000", true},
        {"greatest's last digit retyped", 4294967295u, false, 1, "5", {}, "1193046:28:15", false},
        {"100000 hours' last digit retyped", 360000000u, false, 1, "0", {}, "100000:00:00", false},
        {"pasted to the bound", 0, false, 0, "", QStringLiteral("0:71582788:15"), "0:71582788:15", false},
        {"pasted one past", 0, false, 0, "", QStringLiteral("00:00:00:00:05"), "00:00:00", true},
        {"pasted far past", 4294967295u, false, 0, "", farPast, "1193046:28:15", true},
    };
    // Pairs each edit with the getter of the field it is stored in, so one loop body serves both.
    const std::pair<int, std::uint32_t (CSSClockIcon::*)() const> fields[] = {
        {SSClockDlg::IDC_DELAY, &CSSClockIcon::GetStart}, {SSClockDlg::IDC_HIGH, &CSSClockIcon::GetStop}};
    for (const Row& row : rows) {
        for (const auto& [id, stored] : fields) {
            SCOPED_TRACE(testing::Message() << row.how << " in " << id);
            auto& clock = NewClock();
            // Both fields get the same duration, so a row starts from the same text whichever edit
            // it works on.
            clock.SetTimes(0, row.held, row.held);
            auto dialog = Open<SSClockDlg>(clock);
            auto* edit = Control<QLineEdit>(*dialog, id);
            if (row.cleared)
                SetText(*dialog, id, {});
            // Puts the cursor at the end with nothing selected. With a selection, Backspace would
            // remove all of it and a typed key would replace it.
            edit->end(false);
            for (int i = 0; i < row.backspaces; ++i) {
                QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
                QApplication::sendEvent(edit, &backspace);
            }
            Type(*dialog, id, QString::fromLatin1(row.typed));
            if (!row.pasted.isEmpty()) {
                // Inserting over a full selection stands in for a paste and leaves the system
                // clipboard out of the test.
                edit->selectAll();
                edit->insert(row.pasted);
            }
            // Delivers anything the edit has posted, so that a box raised through the event queue
            // is there before the checks.
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(edit->text().toStdString(), row.after);
            if (row.refused) {
                const auto box = OneBox();
                EXPECT_EQ(box.title, "Duration Too Long");
                EXPECT_EQ(box.text,
                          "This field holds at most 13 characters.\n\nWhat was typed or pasted was not taken.");
            } else {
                EXPECT_TRUE(boxes.boxes().empty());
            }
            // After a refused key or paste the dialog stays usable: OK raises no further box and
            // stores the text that was kept.
            Click(*dialog, CIconDialog::IDC_OK);
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_FALSE(dialog->isVisible());
            // The expected seconds come from parsing the row's final text. "100000:00:000" still
            // gives 360000000, as the extra zero only lengthens the seconds field.
            EXPECT_EQ((clock.*stored)(), ParseDurationText(row.after).value());
            dialog.reset();
            net.Delete(clock);
        }
    }
}

TEST_F(SSClockDialog, AbsoluteModeStartsFromNowAndRefusesAStopNotAfterTheStart)
{
    // With UTC as the local zone, the wall time shown equals the manual clock's 08:00.
    const ScopedTimeZone utc("UTC0");
    auto& clock = NewClock();
    clock.SetTimes(0x0102, 30, 60);  // bits the dialog does not know stay
    const auto before = WriteRecord(clock, true);
    auto dialog = Open<SSClockDlg>(clock);
    // The stored 30 and 60 are durations, so on the change of mode the pickers start from the
    // current time instead of reading them as times.
    Click(*dialog, SSClockDlg::IDC_ABSOLUTE);
    EXPECT_FALSE(Shown(*dialog, SSClockDlg::IDC_DELAY));
    EXPECT_FALSE(Shown(*dialog, SSClockDlg::IDC_RESET_ON_DISABLE));
    EXPECT_TRUE(Shown(*dialog, SSClockDlg::IDC_RESET_ON_LOGGER_RESET));
    EXPECT_TRUE(Shown(*dialog, Pickers::IDC_STOP_TIME));
    const QDateTime now(QDate(2027, 1, 15), QTime(8, 0));
    EXPECT_EQ(Picked(*dialog, Pickers::kStart), now);
    EXPECT_EQ(Picked(*dialog, Pickers::kStop), now);
    EXPECT_TRUE(Checked(*dialog, Pickers::IDC_START_AM));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("start-stop-clock-dialog-absolute")).isEmpty());

    // Both pickers still show the same moment, and a stop equal to the start already counts as not
    // later.
    Click(*dialog, CIconDialog::IDC_OK);
    const auto box = OneBox();
    EXPECT_EQ(box.text, "Stop Time must be later than Start Time, please reenter.");
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.icon, plat::ui::Icon::Error);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(WriteRecord(clock, true), before) << "neither the flags nor the times stored";

    // One second after the start is enough to be accepted.
    Pick(*dialog, Pickers::kStop, QDate(2027, 1, 15), QTime(8, 0, 1));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    // The old 0x0102 is kept and 0x8000 is added for absolute mode.
    EXPECT_EQ(clock.GetFlags(), 0x8102);
    // 1800000000 is 2027-01-15 08:00:00 counted in seconds since 1970. In absolute mode the same
    // two fields hold points in time.
    EXPECT_EQ(clock.GetStart(), 1800000000u);
    EXPECT_EQ(clock.GetStop(), 1800000001u);

    // Back in delayed mode a clock that was absolute starts from zero.
    auto again = Open<SSClockDlg>(clock);
    Click(*again, SSClockDlg::IDC_DELAYED);
    EXPECT_EQ(Text(*again, SSClockDlg::IDC_DELAY), "00:00:00");
}

TEST_F(SSClockDialog, AmPmMovesTheTimeAndNowSetsEveryPicker)
{
    const ScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");
    auto& clock = NewClock();
    auto dialog = Open<SSClockDlg>(clock);
    // 08:00 UTC in January is 03:00 in this zone, five hours behind, so a dialog that read the
    // time as UTC would fail the next check.
    Click(*dialog, SSClockDlg::IDC_ABSOLUTE);
    EXPECT_EQ(Picked(*dialog, Pickers::kStart), QDateTime(QDate(2027, 1, 15), QTime(3, 0)))
        << "now is the local wall time";
    Pick(*dialog, Pickers::kStart, QDate(2026, 6, 1), QTime(9, 15));
    Pick(*dialog, Pickers::kStop, QDate(2026, 6, 1), QTime(13, 0));
    EXPECT_TRUE(Checked(*dialog, Pickers::IDC_STOP_PM)) << "the pair follows the hour";
    // The buttons move the time by twelve hours and leave the minutes alone: 09:15 becomes 21:15,
    // and below 13:00 becomes 01:00.
    Click(*dialog, Pickers::IDC_START_PM);
    EXPECT_EQ(Picked(*dialog, Pickers::kStart).time(), QTime(21, 15));
    Click(*dialog, Pickers::IDC_STOP_AM);
    EXPECT_EQ(Picked(*dialog, Pickers::kStop).time(), QTime(1, 0));
    // The stop was moved to 2026-06-01 before, so both its date and its time have to be replaced,
    // and its am/pm pair set anew.
    Click(*dialog, Pickers::IDC_NOW);
    EXPECT_EQ(Picked(*dialog, Pickers::kStop), QDateTime(QDate(2027, 1, 15), QTime(3, 0)));
    EXPECT_TRUE(Checked(*dialog, Pickers::IDC_STOP_AM));
}

TEST_F(SSClockDialog, WallTimesAreStoredAsPickedInEveryZone)
{
    // In these zone strings the sign counts hours west of Greenwich: EST5 is five hours behind UTC
    // and CET-1 one hour ahead. The last two also switch to summer time, which the two picked
    // dates straddle.
    for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        const ScopedTimeZone scopedZone(zone);
        auto& clock = NewClock();
        auto dialog = Open<SSClockDlg>(clock);
        Click(*dialog, SSClockDlg::IDC_ABSOLUTE);
        Pick(*dialog, Pickers::kStart, QDate(2024, 7, 15), QTime(12, 0));  // summer time
        Pick(*dialog, Pickers::kStop, QDate(2024, 12, 15), QTime(18, 30));  // winter time
        Click(*dialog, CIconDialog::IDC_OK);
        // The picked fields are counted as if they were UTC: 2024-07-15 12:00 gives 1721044800 in
        // each zone. Converted as a real New York time it would be four hours, or 14400 seconds,
        // more.
        EXPECT_EQ(clock.GetStart(), 1721044800u) << zone;
        EXPECT_EQ(clock.GetStop(), 1734287400u) << zone;

        // Reading back must leave out the zone as storing did; a conversion on one side only would
        // shift the shown time by the zone's offset.
        auto again = Open<SSClockDlg>(clock);
        EXPECT_TRUE(Checked(*again, SSClockDlg::IDC_ABSOLUTE));
        EXPECT_EQ(Picked(*again, Pickers::kStart), QDateTime(QDate(2024, 7, 15), QTime(12, 0))) << zone;
        EXPECT_EQ(Picked(*again, Pickers::kStop), QDateTime(QDate(2024, 12, 15), QTime(18, 30))) << zone;
        EXPECT_TRUE(Checked(*again, Pickers::IDC_START_PM));
        // Both dialogs are closed by hand because the clock is deleted before the end of the loop
        // body, where they would otherwise be destroyed too late.
        again.reset();
        dialog.reset();
        net.Delete(clock);
    }
}

}  // namespace
