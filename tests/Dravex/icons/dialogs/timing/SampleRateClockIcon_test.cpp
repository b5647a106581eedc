// The sample-rate clock: a new clock's periods, connectors and name, its
// periods shown in the largest whole unit and set from a unit, the
// alternate-rate input that the net image carries only while it is wired,
// and its dialog: the checks of OK in their order and the notices of a
// unit change.

#include "AllIconKinds.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "SampleRateClockIcon.h"
#include "SampleRateClockIconDialog.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace dialogtest;
using namespace nettest;

namespace {

// A tick is 5 ms, so 200 make a second and 17280000 a day. The unsigned factors matter: 248 days
// are 4285440000 ticks, which fit 32 unsigned bits but not a signed int.
constexpr std::uint32_t kSampleRateClockTicksPerDay = 200u * 86400u;

TEST(SampleRateClockIcon, ANewClockTicksEverySecondAndAlternatelyEveryTenSeconds)
{
    IconNet net{AllIconKinds()};
    // Takes the way the palette takes, from the type id to the kind to its place function, so the
    // registration is tested along with the defaults. The kind and its function are checked before
    // the call.
    const IconKind* kind = AllIconKinds().FindByPaletteType(CSampleRateClockIcon::kPaletteTypeId);
    ASSERT_TRUE(kind && kind->place);
    // The net takes over the new icon and hands back a reference. The cast on its address gives
    // null for an icon of another class, which the next check catches.
    auto* clock = dynamic_cast<CSampleRateClockIcon*>(&net.Adopt(kind->place(40, 40)));
    ASSERT_TRUE(clock);

    EXPECT_EQ(clock->GetName().Bytes(), "Trigger");
    EXPECT_EQ(clock->GetRecordType(), CSampleRateClockIcon::kRecordType);
    EXPECT_EQ(clock->GetRecord().length, CSampleRateClockIcon::kHeaderLength);
    // Periods are kept in ticks: 200 are one second and 2000 are ten, which is what the two shown
    // periods below must say.
    EXPECT_EQ(clock->GetSamplePeriod(), 200u);
    EXPECT_EQ(clock->GetAlternatePeriod(), 2000u);
    EXPECT_EQ(clock->GetShownSamplePeriod(), (ShownPeriod{1, kTimeUnitSeconds}));
    EXPECT_EQ(clock->GetShownAlternatePeriod(), (ShownPeriod{10, kTimeUnitSeconds}));
    EXPECT_TRUE(clock->IsSampleRateClock());

    EXPECT_TRUE(clock->GetEnableInput().IsVisible());
    EXPECT_FALSE(clock->GetTriggerInput().IsVisible());
    // The alternate-rate input exists from the start, wired or not; only the record in the net
    // image leaves it out.
    ASSERT_EQ(clock->GetDataInputCount(), 1);
    EXPECT_EQ(clock->GetDataInput(0).GetPosition(), (CPoint{-9, 2}));
    EXPECT_FALSE(clock->GetDataInput(0).IsElbow());
    ASSERT_EQ(clock->GetOutputCount(), 1);
    const COutput& output = clock->GetOutput(0);
    EXPECT_EQ(output.GetRole(), CConnector::kRoleBottomOutput);
    EXPECT_EQ(output.GetPosition(), (CPoint{11, 33}));
    EXPECT_TRUE(output.IsElbow());
    EXPECT_EQ(output.GetInputSignalType(), CConnector::kTrigger);
}

// One period in ticks with the number and unit it must be shown as.
struct ShownRow {
    std::uint32_t ticks;
    ShownPeriod shown;
};

class ClockPeriodShown : public testing::TestWithParam<ShownRow> {};

// Sets the ticks directly, so only the choice of the shown unit is tested and no rounding on entry
// comes into it. The clock needs no net for this.
TEST_P(ClockPeriodShown, InTheLargestUnitThatHoldsItWhole)
{
    CSampleRateClockIcon clock;
    clock.SetSamplePeriod(GetParam().ticks);
    EXPECT_EQ(clock.GetShownSamplePeriod(), GetParam().shown) << GetParam().ticks << " ticks";
}

// 18000 ticks are 90 seconds, not a whole number of minutes, so they stay in seconds, while 24000
// are exactly 2 minutes. 3 ticks are no whole second and show as 15 ms. Zero would fit any unit
// and is shown in seconds. 858993461 * 5 is 4294967305, just past the greatest 32-bit value of
// 4294967295.
INSTANTIATE_TEST_SUITE_P(Ticks, ClockPeriodShown,
                         testing::Values(ShownRow{18000, {90, kTimeUnitSeconds}},
                                         ShownRow{24000, {2, kTimeUnitMinutes}},
                                         ShownRow{200 * 3600, {1, kTimeUnitHours}},
                                         ShownRow{kSampleRateClockTicksPerDay, {1, kTimeUnitDays}},
                                         ShownRow{3, {15, kTimeUnitMilliseconds}},
                                         ShownRow{0, {0, kTimeUnitSeconds}},
                                         // Too many milliseconds for 32 bits: shown as 1.
                                         ShownRow{858993461, {1, kTimeUnitMilliseconds}}));

// The ticks are compared only for an accepted row; a refused one carries 0 there as a filler.
struct EnteredRow {
    std::uint32_t value;
    int unit;
    bool accepted;
    std::uint32_t ticks;
};

class ClockPeriodEntered : public testing::TestWithParam<EnteredRow> {};

TEST_P(ClockPeriodEntered, BecomesTicksWhenItFits)
{
    const EnteredRow& row = GetParam();
    CSampleRateClockIcon clock;
    // The form with one argument stores ticks as they are. 777 is not the result of any row, so it
    // shows whether a refused entry left the period alone.
    clock.SetAlternatePeriod(777);
    // The form with a unit converts to ticks and reports whether the result fits; the period may
    // change only when it returns true.
    EXPECT_EQ(clock.SetAlternatePeriod(row.value, row.unit), row.accepted);
    EXPECT_EQ(clock.GetAlternatePeriod(), row.accepted ? row.ticks : 777u) << "refused: left as it was";
}

// Milliseconds go to the nearest tick: 7 / 5 = 1.4 gives 1, 8 / 5 = 1.6 gives 2, and 9999 / 5 =
// 1999.8 gives 2000. The limits follow from 32 bits: 5965 hours are 4294800000 ticks and fit, 5966
// would be 4295520000 and do not.
INSTANTIATE_TEST_SUITE_P(Units, ClockPeriodEntered,
                         testing::Values(EnteredRow{7, kTimeUnitMilliseconds, true, 1},
                                         EnteredRow{8, kTimeUnitMilliseconds, true, 2},
                                         EnteredRow{9999, kTimeUnitMilliseconds, true, 2000},
                                         EnteredRow{90, kTimeUnitSeconds, true, 18000},
                                         EnteredRow{248, kTimeUnitDays, true, 248 * kSampleRateClockTicksPerDay},
                                         EnteredRow{249, kTimeUnitDays, false, 0},
                                         EnteredRow{5965, kTimeUnitHours, true, 5965u * 720000u},
                                         EnteredRow{5966, kTimeUnitHours, false, 0}));

// Only ticks are stored, so the entered number and unit are lost. 7 ms become 1 tick and come back
// as 5 ms; 9999 ms become 2000 ticks and come back in another unit, as 10 seconds.
TEST(SampleRateClockIcon, SevenMillisecondsComeBackAsFive)
{
    CSampleRateClockIcon clock;
    ASSERT_TRUE(clock.SetSamplePeriod(7, kTimeUnitMilliseconds));
    EXPECT_EQ(clock.GetShownSamplePeriod(), (ShownPeriod{5, kTimeUnitMilliseconds}));
    ASSERT_TRUE(clock.SetSamplePeriod(9999, kTimeUnitMilliseconds));
    EXPECT_EQ(clock.GetShownSamplePeriod(), (ShownPeriod{10, kTimeUnitSeconds}));
}

// The second argument of WriteRecord chooses the form: true writes the input whether or not it is
// wired, false gives the net image, which is 8 bytes shorter while the input is unwired.
TEST(SampleRateClockIcon, TheNetImageCarriesTheAlternateRateInputOnlyWhileItIsWired)
{
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSampleRateClockIcon>(100, 0);
    EXPECT_EQ(WriteRecord(clock, true).size(), 98u);
    const auto image = WriteRecord(clock, false);
    ASSERT_EQ(image.size(), 90u);
    EXPECT_EQ(image[56], 0);
    // Leaving the input out is a matter of the written bytes alone; writing must not take it from
    // the icon, or it could no longer be wired.
    EXPECT_EQ(clock.GetDataInputCount(), 1) << "the clock keeps its input";

    auto& gate = net.Add<CNotIcon>(0, 0);
    // Joins the gate's output 0 to the clock's data input 0, after which the same call writes the
    // full 98 bytes.
    Wire(gate, 0, clock, 0);
    const auto wired = WriteRecord(clock, false);
    ASSERT_EQ(wired.size(), 98u);
    // The input's list of sources must hold just the gate's id, so the link can be found again
    // when the image is read.
    EXPECT_EQ(StoredSources(wired, 78), (std::vector<std::uint16_t>{gate.GetId()}));
}

// Writes the short image and reads it back through the registry. The reader has to restore the
// input that the image lacks, since a clock without it would have nothing to wire the alternate
// rate to.
TEST(SampleRateClockIcon, AClockReadWithoutItsInputGetsItBackUnwired)
{
    CSampleRateClockIcon placed(0, 0);
    const auto image = WriteRecord(placed, false);
    ASSERT_EQ(image.size(), 90u);
    std::unique_ptr<CDravexIcon> clock = AllIconKinds().ReadIcon(image);
    ASSERT_TRUE(clock);
    ASSERT_EQ(clock->GetDataInputCount(), 1);
    EXPECT_TRUE(clock->GetDataInput(0).IsVisible());
    // A source id of 0 means unwired here, so the restored input must not point at any icon.
    EXPECT_EQ(clock->GetRecord().inputs[0].sourceId, 0);
    // The full form is back at 98 bytes, so the restored input is part of the record and not only
    // drawn.
    EXPECT_EQ(WriteRecord(*clock, true).size(), 98u);
}

}  // namespace

// --- the dialog

namespace {

using SampleRateClockDialog = CSampleRateClockIconDialog;
using plat::ui::Answer;

class ClockDialog : public testing::Test {
protected:
    // Qt widgets need an application object, so shellTestApp is called here, before a test body
    // opens its first dialog.
    ClockDialog() { shellTestApp(); }

    // Uses show() and not a modal loop, so the call returns and the test can go on working the
    // controls. The caller owns the dialog, which is built on the clock itself and not to be used
    // after it.
    std::unique_ptr<SampleRateClockDialog> Open(CSampleRateClockIcon& clock)
    {
        auto dialog = std::make_unique<SampleRateClockDialog>(clock);
        dialog->show();
        return dialog;
    }
    // Fills in both periods as starting values for OK. The unit constants serve directly as the
    // combo box indexes, so the boxes must list the units in the order of those constants.
    static void Enter(SampleRateClockDialog& dialog, std::uint32_t sample, int sampleUnit, std::uint32_t alternate,
                      int alternateUnit)
    {
        // Without the blockers, setting a unit could raise the notice of a unit change, and the
        // tests that count boxes after OK would count it too. The signals come back when the
        // function returns.
        const QSignalBlocker quietSample(Control<QComboBox>(dialog, SampleRateClockDialog::IDC_SAMPLE_UNIT));
        const QSignalBlocker quietAlternate(Control<QComboBox>(dialog, SampleRateClockDialog::IDC_ALTERNATE_UNIT));
        Control<QLineEdit>(dialog, SampleRateClockDialog::IDC_SAMPLE)->setText(QString::number(sample));
        Control<QComboBox>(dialog, SampleRateClockDialog::IDC_SAMPLE_UNIT)->setCurrentIndex(sampleUnit);
        Control<QLineEdit>(dialog, SampleRateClockDialog::IDC_ALTERNATE)->setText(QString::number(alternate));
        Control<QComboBox>(dialog, SampleRateClockDialog::IDC_ALTERNATE_UNIT)->setCurrentIndex(alternateUnit);
    }
    static int Unit(SampleRateClockDialog& dialog, int id) { return Control<QComboBox>(dialog, id)->currentIndex(); }

    IconNet net{AllIconKinds()};
    // Tests read the boxes that came up from here and can script the answer to the next one, so no
    // user is needed to close them.
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

// The enabled state follows the wiring found when the dialog opens: with no source, the alternate
// rate can never be chosen, so its controls are shown but cannot be used.
TEST_F(ClockDialog, ANewClockOpensInSecondsWithTheAlternateControlsDisabledWhileUnwired)
{
    auto& clock = net.Add<CSampleRateClockIcon>(40, 40);
    auto dialog = Open(clock);
    EXPECT_EQ(dialog->windowTitle(), "Sample Rate Clock");
    EXPECT_EQ(Text(*dialog, SampleRateClockDialog::IDC_SAMPLE), "1");
    EXPECT_EQ(Unit(*dialog, SampleRateClockDialog::IDC_SAMPLE_UNIT), kTimeUnitSeconds);
    EXPECT_EQ(Text(*dialog, SampleRateClockDialog::IDC_ALTERNATE), "10");
    EXPECT_EQ(Unit(*dialog, SampleRateClockDialog::IDC_ALTERNATE_UNIT), kTimeUnitSeconds);
    EXPECT_EQ(Control<QComboBox>(*dialog, SampleRateClockDialog::IDC_SAMPLE_UNIT)->itemText(0), "Milliseconds (5ms resolution)");
    EXPECT_EQ(Control<QComboBox>(*dialog, SampleRateClockDialog::IDC_ALTERNATE_UNIT)->itemText(0), "Milliseconds");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "Unconnected");
    // The ids come from the enums of two classes. Turning each into an int gives the list a single
    // element type, without which the loop would not compile.
    for (const int id : {int{CIconDialog::IDC_SOURCE_1}, int{SampleRateClockDialog::IDC_WHEN_LABEL}, int{SampleRateClockDialog::IDC_HIGH_LABEL},
                         int{SampleRateClockDialog::IDC_ALTERNATE_LABEL}, int{SampleRateClockDialog::IDC_ALTERNATE},
                         int{SampleRateClockDialog::IDC_ALTERNATE_UNIT}})
        EXPECT_FALSE(Control(*dialog, id)->isEnabled()) << id;
    EXPECT_TRUE(Control(*dialog, SampleRateClockDialog::IDC_SAMPLE)->isEnabled());
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("sample-rate-clock-dialog")).isEmpty());

    auto& gate = net.Add<CNotIcon>(0, 0);
    gate.SetName(LoggerText::FromLoggersOwnBytes("Fast mode"));
    Wire(gate, 0, clock, 0);
    // The first dialog was filled while the input was unwired, so a new one is opened to see the
    // source's name and the enabled controls.
    auto wired = Open(clock);
    EXPECT_EQ(Text(*wired, CIconDialog::IDC_SOURCE_1), "Fast mode");
    EXPECT_TRUE(Control(*wired, SampleRateClockDialog::IDC_ALTERNATE_UNIT)->isEnabled());
    Click(*wired, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{0x20000 + 269}));
}

// Refused rows leave off the two tick counts. They are then zero and are not looked at, because
// the test returns before comparing them.
struct ClockEntryRow {
    const char* what;
    std::uint32_t sample;
    int sampleUnit;
    std::uint32_t alternate;
    int alternateUnit;
    const char* refusal;  // null: accepted
    std::uint32_t sampleTicks;
    std::uint32_t alternateTicks;
};

// Joins the fixture's net and box recorder with the row parameter, so each row starts with a fresh
// clock at 200 and 2000 ticks.
class ClockDialogEntries : public ClockDialog, public testing::WithParamInterface<ClockEntryRow> {};

TEST_P(ClockDialogEntries, AreCheckedInOrderBeforeAnythingIsStored)
{
    const ClockEntryRow& row = GetParam();
    auto& clock = net.Add<CSampleRateClockIcon>(40, 40);
    auto dialog = Open(clock);
    Enter(*dialog, row.sample, row.sampleUnit, row.alternate, row.alternateUnit);
    Click(*dialog, CIconDialog::IDC_OK);
    if (row.refusal) {
        ASSERT_EQ(boxes.boxes().size(), 1u) << row.what;
        EXPECT_EQ(boxes.boxes()[0].text, row.refusal);
        EXPECT_EQ(boxes.boxes()[0].title, "Icon Configuration Error");
        EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
        EXPECT_TRUE(dialog->isVisible());
        // Both periods must be unchanged even when only one was bad. In the row with a zero sample
        // the alternate is a good 3 seconds, or 600 ticks, and finding 2000 shows it was not
        // stored ahead of the check.
        EXPECT_EQ(clock.GetSamplePeriod(), 200u);
        EXPECT_EQ(clock.GetAlternatePeriod(), 2000u);
        return;
    }
    EXPECT_TRUE(boxes.boxes().empty()) << row.what;
    EXPECT_EQ(clock.GetSamplePeriod(), row.sampleTicks) << row.what;
    EXPECT_EQ(clock.GetAlternatePeriod(), row.alternateTicks) << row.what;
}

// 200 ticks a second times 3600.
constexpr std::uint32_t kSampleRateClockTicksPerHour = 720000;

// Some rows break two rules to fix the order of the checks. 300 days with 9999 hours must report
// the sample's days, and two zeros must report the alternate first. The last argument names the
// rows by index, because test names allow no spaces and the descriptions have them.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClockDialogEntries,
    testing::Values(
        ClockEntryRow{"248 days", 248, kTimeUnitDays, 10, kTimeUnitSeconds, nullptr, 248 * kSampleRateClockTicksPerDay, 2000},
        ClockEntryRow{"249 days", 249, kTimeUnitDays, 10, kTimeUnitSeconds, "Sample Rate must be less than 249 days"},
        ClockEntryRow{"5965 hours", 1, kTimeUnitSeconds, 5965, kTimeUnitHours, nullptr, 200, 5965 * kSampleRateClockTicksPerHour},
        ClockEntryRow{"5966 hours", 5966, kTimeUnitHours, 10, kTimeUnitSeconds,
                      "Sample Rate must be less than 5966 hours"},
        ClockEntryRow{"alternate 249 days", 1, kTimeUnitSeconds, 249, kTimeUnitDays,
                      "Alternate Sample Rate must be less than 249 days"},
        ClockEntryRow{"alternate 5966 hours", 1, kTimeUnitSeconds, 5966, kTimeUnitHours,
                      "Alternate Sample Rate must be less than 5966 hours"},
        ClockEntryRow{"the sample's days first", 300, kTimeUnitDays, 9999, kTimeUnitHours,
                      "Sample Rate must be less than 249 days"},
        ClockEntryRow{"both zero", 0, kTimeUnitSeconds, 0, kTimeUnitSeconds,
                      "Alternate Sample Rate must be greater than zero"},
        ClockEntryRow{"sample zero", 0, kTimeUnitMinutes, 3, kTimeUnitSeconds,
                      "Sample Rate must be greater than zero"},
        ClockEntryRow{"7 ms", 7, kTimeUnitMilliseconds, 9999, kTimeUnitMilliseconds, nullptr, 1, 2000},
        ClockEntryRow{"90 s and 2 min", 90, kTimeUnitSeconds, 2, kTimeUnitMinutes, nullptr, 18000, 24000}),
    [](const testing::TestParamInfo<ClockEntryRow>& info) { return "Row" + std::to_string(info.index); });

TEST_F(ClockDialog, AValueThatIsNoNumberIsRefusedAndNothingStored)
{
    auto& clock = net.Add<CSampleRateClockIcon>(40, 40);
    auto dialog = Open(clock);
    // setText is not held back by a line edit's validator, so it can plant a text that typing
    // might not allow. The field is disabled on this unwired clock, and OK checks it all the same.
    Control<QLineEdit>(*dialog, SampleRateClockDialog::IDC_ALTERNATE)->setText("1x");
    // A good 3 seconds would be 600 ticks; the sample period still being 200 shows that the bad
    // alternate stopped both from being stored.
    Control<QLineEdit>(*dialog, SampleRateClockDialog::IDC_SAMPLE)->setText("3");
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Please enter a positive integer.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(clock.GetSamplePeriod(), 200u);
}

// A period holds four digits: a paste past them is refused whole with its
// box, never cut to its first digits ("12345" taken as 1234).
TEST_F(ClockDialog, APastePastAPeriodsDigitsIsRefusedNotCut)
{
    auto& clock = net.Add<CSampleRateClockIcon>(40, 40);
    auto dialog = Open(clock);
    for (const int id : {int{SampleRateClockDialog::IDC_SAMPLE}, int{SampleRateClockDialog::IDC_ALTERNATE}}) {
        // Both fields share one dialog and one recorder, so the boxes of the first are cleared to
        // keep the counts below per field.
        boxes.clear();
        auto* field = Control<QLineEdit>(*dialog, id);
        const QString before = field->text();
        // The clock is unwired, so the alternate field opens disabled and is enabled by hand to be
        // edited like the other.
        field->setEnabled(true);
        // With the whole text selected the insert acts as a paste over it. A refusal must also
        // bring back the selected text, not just drop the new digits.
        field->selectAll();
        field->insert(QStringLiteral("12345"));
        // Lets posted events run first, so a box raised through the event queue is counted.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(field->text(), before) << id;
        ASSERT_EQ(boxes.boxes().size(), 1u) << id;
        EXPECT_EQ(boxes.boxes()[0].title, "Number Too Long");
        field->selectAll();
        // Four digits are the most that fit. They are taken, and the count staying at 1 shows that
        // no second box came up.
        field->insert(QStringLiteral("9999"));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(field->text(), "9999") << id;
        EXPECT_EQ(boxes.boxes().size(), 1u) << id;
    }
}

TEST_F(ClockDialog, SevenMillisecondsReopenAsFive)
{
    auto& clock = net.Add<CSampleRateClockIcon>(40, 40);
    auto dialog = Open(clock);
    // Enter keeps the unit boxes quiet, so no millisecond notice gets in the way of OK here.
    Enter(*dialog, 7, kTimeUnitMilliseconds, 10, kTimeUnitSeconds);
    Click(*dialog, CIconDialog::IDC_OK);
    // The second dialog is filled from the stored single tick, so it shows 5 ms and not the 7 that
    // was entered.
    auto again = Open(clock);
    EXPECT_EQ(Text(*again, SampleRateClockDialog::IDC_SAMPLE), "5");
    EXPECT_EQ(Unit(*again, SampleRateClockDialog::IDC_SAMPLE_UNIT), kTimeUnitMilliseconds);
}

// The steps build on each other: the first clock uses up the net's note, the second then becomes
// the only one in milliseconds, and leaving that unit brings the closing notice. Their order
// cannot be changed freely.
TEST_F(ClockDialog, UnitChangesAskTheNetAndCancelPutsTheUnitBack)
{
    auto& first = net.Add<CSampleRateClockIcon>(40, 40);
    auto& second = net.Add<CSampleRateClockIcon>(140, 40);
    // Run before a dialog opens, while both clocks still have their default periods of whole
    // seconds.
    net.Doc().ComputeMsClockMode(true);

    auto dialog = Open(first);
    // The box is raised from within setCurrentIndex, so the answer has to be scripted beforehand.
    // The unit is set directly and not through Enter, which would block the signal that asks.
    boxes.scriptAnswer(Answer::Cancel);
    Control<QComboBox>(*dialog, SampleRateClockDialog::IDC_ALTERNATE_UNIT)->setCurrentIndex(kTimeUnitMilliseconds);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Warning");
    EXPECT_EQ(boxes.boxes()[0].buttons, plat::ui::Buttons::OkCancel);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith("NOTE: Millisecond Clock Resolution"));
    EXPECT_EQ(Unit(*dialog, SampleRateClockDialog::IDC_ALTERNATE_UNIT), kTimeUnitSeconds) << "Cancel puts Seconds back";

    // The note comes once a net: the second clock is not told again.
    boxes.clear();
    // The note counts as given although it was answered with Cancel, so this change of unit goes
    // through with no box and the unit stays.
    auto other = Open(second);
    Control<QComboBox>(*other, SampleRateClockDialog::IDC_SAMPLE_UNIT)->setCurrentIndex(kTimeUnitMilliseconds);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(Unit(*other, SampleRateClockDialog::IDC_SAMPLE_UNIT), kTimeUnitMilliseconds);
    Control<QLineEdit>(*other, SampleRateClockDialog::IDC_SAMPLE)->setText("15");
    // 15 ms are stored as 3 ticks, which makes the second clock the one in the net that runs in
    // milliseconds.
    Click(*other, CIconDialog::IDC_OK);
    EXPECT_EQ(second.GetSamplePeriod(), 3u);

    // Between seconds and minutes there is nothing to say; leaving
    // milliseconds while another clock keeps them says nothing either.
    Control<QComboBox>(*dialog, SampleRateClockDialog::IDC_SAMPLE_UNIT)->setCurrentIndex(kTimeUnitMinutes);
    // Opened anew from the stored 3 ticks, so it starts in milliseconds and the next change really
    // leaves that unit.
    auto secondAgain = Open(second);
    Control<QComboBox>(*secondAgain, SampleRateClockDialog::IDC_SAMPLE_UNIT)->setCurrentIndex(kTimeUnitSeconds);
    // The count runs from the last clear, so the change to minutes added no box. The first clock's
    // stored periods are still 1 and 10 seconds, which leaves no other clock in milliseconds, and
    // the notice appears.
    ASSERT_EQ(boxes.boxes().size(), 1u) << "the edited clock's own milliseconds do not count";
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith("Notice: Sample rates will be rounded"));
}

}  // namespace
