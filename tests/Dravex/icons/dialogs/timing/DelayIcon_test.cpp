// The delay icon: a new delay's times and connectors, its times shown in
// the largest whole unit, the millisecond clock mode, the net check, and
// its dialog: the unit notices, the checks of OK and what it stores.

#include "AllIconKinds.h"
#include "DelayIcon.h"
#include "DelayIconDialog.h"

#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

using namespace dialogtest;
using namespace icondialogtest;
using namespace nettest;

namespace {

using Dialog = CDelayIconDialog;
using plat::ui::Answer;
constexpr std::uint32_t kTicksPerDay = 200u * 86400u;
constexpr std::uint32_t kTicksPerHour = 720000u;

TEST(DelayIcon, ANewDelayWaitsTenSecondsEachWay)
{
    IconNet net{AllIconKinds()};
    auto* delay = Place<CDelayIcon>(net, 10036);
    ASSERT_TRUE(delay);
    EXPECT_EQ(delay->GetName().Bytes(), "Delay");
    EXPECT_EQ(delay->GetOnDelay(), 2000u);
    EXPECT_EQ(delay->GetOffDelay(), 2000u);
    EXPECT_EQ(delay->GetRecord().length, 78);
    EXPECT_TRUE(delay->GetEnableInput().IsVisible());
    EXPECT_FALSE(delay->GetTriggerInput().IsVisible());
    ASSERT_EQ(delay->GetDataInputCount(), 1);
    EXPECT_EQ(delay->GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
    ASSERT_EQ(delay->GetOutputCount(), 1);
    const COutput& output = delay->GetOutput(0);
    EXPECT_EQ(output.GetRole(), CConnector::kRoleBottomOutput);
    EXPECT_EQ(output.GetPosition(), (CPoint{33, 2})) << "on the right edge";
    EXPECT_FALSE(output.IsElbow());
    EXPECT_EQ(output.GetInputSignalType(), CConnector::kTrigger);
    const auto record = WriteRecord(*delay, true);
    ASSERT_EQ(record.size(), 98u);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 70, record.begin() + 78),
              (std::vector<std::uint8_t>{0, 0, 0x07, 0xD0, 0, 0, 0x07, 0xD0}));
}

TEST(DelayIcon, TimesAreShownInTheLargestWholeUnit)
{
    struct Row {
        std::uint32_t ticks;
        ShownPeriod shown;
    };
    const Row rows[] = {{300, {1500, kTimeUnitMilliseconds}}, {200, {1, kTimeUnitSeconds}},
                        {0, {0, kTimeUnitSeconds}},           {12000, {1, kTimeUnitMinutes}},
                        {3 * kTicksPerDay, {3, kTimeUnitDays}},
                        // Too many milliseconds for 32 bits: shown as 0.
                        {858993461, {0, kTimeUnitMilliseconds}}};
    for (const Row& row : rows) {
        CDelayIcon delay;
        delay.SetOffDelay(row.ticks);
        EXPECT_EQ(delay.GetShownOffDelay(), row.shown) << row.ticks;
    }
}

TEST(DelayIcon, EitherTimeInMillisecondsCountsForTheClockMode)
{
    IconNet net{AllIconKinds()};
    auto& delay = net.Add<CDelayIcon>(0, 0);
    EXPECT_EQ(net.Doc().ComputeMsClockMode(true), 0);
    delay.SetOffDelay(3);
    EXPECT_TRUE(delay.UsesMilliseconds());
    EXPECT_EQ(net.Doc().ComputeMsClockMode(true), 1);
    delay.SetOffDelay(200);
    delay.SetOnDelay(201);
    EXPECT_EQ(net.Doc().ComputeMsClockMode(true), 1);
    delay.SetOnDelay(0);
    EXPECT_FALSE(delay.UsesMilliseconds());
}

TEST(DelayIcon, TheNetCheckWantsItsInputAndOutput)
{
    IconNet net{AllIconKinds()};
    auto& delay = net.Add<CDelayIcon>(100, 0);
    EXPECT_EQ(CheckMessage(net, delay), "Delay  needs to be connected or deleted  ");
    auto& source = net.Add<CNotIcon>(0, 0);
    Wire(source, 0, delay, 0);
    EXPECT_EQ(CheckMessage(net, delay), "'Delay' Icon needs its Data Output, connected to something.");
    auto& consumer = net.Add<CNotIcon>(200, 0);
    Wire(delay, 0, consumer, 0);
    EXPECT_EQ(CheckMessage(net, delay), "");
    net.Delete(source);
    EXPECT_EQ(CheckMessage(net, delay), "'Delay' Icon needs its Data Input, connected to something.");
}

// --- the dialog

class DelayDialog : public IconDialogTest {
protected:
    CDelayIcon& NewDelay() { return *Place<CDelayIcon>(net, CDelayIcon::kPaletteTypeId); }
};

TEST_F(DelayDialog, ANewDelayOpensAsTenSecondsEachWay)
{
    auto& delay = NewDelay();
    auto& source = net.Add<CNotIcon>(0, 40);
    source.SetName(LoggerText::FromLoggersOwnBytes("Door"));
    Wire(source, 0, delay, 0);
    auto dialog = Open<Dialog>(delay);
    EXPECT_EQ(dialog->windowTitle(), "Delay");
    EXPECT_EQ(Text(*dialog, Dialog::IDC_ON_DELAY), "10");
    EXPECT_EQ(Chosen(*dialog, Dialog::IDC_ON_UNIT), kTimeUnitSeconds);
    EXPECT_EQ(Text(*dialog, Dialog::IDC_OFF_DELAY), "10");
    EXPECT_EQ(Chosen(*dialog, Dialog::IDC_OFF_UNIT), kTimeUnitSeconds);
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "Door");
    EXPECT_EQ(Control<QLabel>(*dialog, Dialog::IDC_HIGH_TEXT)->text(), "after [Door] goes HIGH");
    EXPECT_EQ(Control<QLabel>(*dialog, Dialog::IDC_LOW_TEXT)->text(), "after [Door] goes LOW");
    EXPECT_FALSE(Shown(*dialog, CIconDialog::IDC_UNITS));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("delay-dialog")).isEmpty());
    Click(*dialog, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{0x20000 + 293}));
}

struct DelayEntryRow {
    std::uint32_t on;
    int onUnit;
    std::uint32_t off;
    int offUnit;
    const char* refusal;  // null: accepted
    std::uint32_t onTicks;
    std::uint32_t offTicks;
};

TEST_F(DelayDialog, OkChecksBothTimesBeforeStoringEither)
{
    const DelayEntryRow rows[] = {
        {248, kTimeUnitDays, 5965, kTimeUnitHours, nullptr, 248 * kTicksPerDay, 5965 * kTicksPerHour},
        {249, kTimeUnitDays, 1, kTimeUnitSeconds, "On Delay must be less than 249 days"},
        {5966, kTimeUnitHours, 1, kTimeUnitSeconds, "On Delay must be less than 5966 hours"},
        {1, kTimeUnitSeconds, 300, kTimeUnitDays, "Off Delay must be less than 249 days"},
        {1, kTimeUnitSeconds, 9999, kTimeUnitHours, "Off Delay must be less than 5966 hours"},
        {1, kTimeUnitMilliseconds, 0, kTimeUnitMinutes, nullptr, 1, 0},
        {1500, kTimeUnitMilliseconds, 2, kTimeUnitMinutes, nullptr, 300, 24000},
    };
    for (const DelayEntryRow& row : rows) {
        auto& delay = NewDelay();
        auto dialog = Open<Dialog>(delay);
        boxes.scriptAnswer(Answer::Ok);
        boxes.scriptAnswer(Answer::Ok);
        SetText(*dialog, Dialog::IDC_ON_DELAY, QString::number(row.on));
        Choose(*dialog, Dialog::IDC_ON_UNIT, row.onUnit);
        SetText(*dialog, Dialog::IDC_OFF_DELAY, QString::number(row.off));
        Choose(*dialog, Dialog::IDC_OFF_UNIT, row.offUnit);
        boxes.clear();
        Click(*dialog, CIconDialog::IDC_OK);
        if (row.refusal) {
            const auto box = OneBox();
            EXPECT_EQ(box.text, row.refusal);
            EXPECT_EQ(box.title, "Icon Configuration Error");
            EXPECT_EQ(box.icon, plat::ui::Icon::Warning);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(delay.GetOnDelay(), 2000u);
            EXPECT_EQ(delay.GetOffDelay(), 2000u);
        } else {
            EXPECT_TRUE(boxes.boxes().empty()) << row.on << " " << row.off;
            EXPECT_EQ(delay.GetOnDelay(), row.onTicks);
            EXPECT_EQ(delay.GetOffDelay(), row.offTicks);
        }
        dialog.reset();
        net.Delete(delay);
    }
}

TEST_F(DelayDialog, AUnitChangeToMillisecondsIsNotedOnceAndCancelPutsItBack)
{
    auto& delay = NewDelay();
    net.Add<CSampleRateClockIcon>(0, 0);
    net.Doc().ComputeMsClockMode(true);
    auto dialog = Open<Dialog>(delay);

    boxes.scriptAnswer(Answer::Cancel);
    Choose(*dialog, Dialog::IDC_OFF_UNIT, kTimeUnitMilliseconds);
    const auto note = OneBox();
    EXPECT_EQ(note.title, "Warning");
    EXPECT_EQ(note.buttons, plat::ui::Buttons::OkCancel);
    EXPECT_TRUE(note.text.startsWith("NOTE: Millisecond Clock Resolution"));
    EXPECT_EQ(Chosen(*dialog, Dialog::IDC_OFF_UNIT), kTimeUnitSeconds);

    // Told once a net, even after Cancel.
    Choose(*dialog, Dialog::IDC_ON_UNIT, kTimeUnitMilliseconds);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(Chosen(*dialog, Dialog::IDC_ON_UNIT), kTimeUnitMilliseconds);
    SetText(*dialog, Dialog::IDC_ON_DELAY, QStringLiteral("7"));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(delay.GetOnDelay(), 1u) << "7 ms is one tick";

    // Back to seconds with no other icon in milliseconds: the rounding notice.
    auto again = Open<Dialog>(delay);
    EXPECT_EQ(Text(*again, Dialog::IDC_ON_DELAY), "5");
    boxes.scriptAnswer(Answer::Ok);
    Choose(*again, Dialog::IDC_ON_UNIT, kTimeUnitSeconds);
    EXPECT_TRUE(OneBox().text.startsWith("Notice: Sample rates will be rounded"));
    EXPECT_EQ(Chosen(*again, Dialog::IDC_ON_UNIT), kTimeUnitSeconds);
}

TEST_F(DelayDialog, ADoubleClickRunsTheDialog)
{
    auto& delay = NewDelay();
    net.Doc().setModified(false);
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        SetText(*dialog, Dialog::IDC_ON_DELAY, QStringLiteral("3"));
        Click(*dialog, CIconDialog::IDC_OK);
    });
    delay.OnOpen(nullptr);
    EXPECT_TRUE(net.Doc().isModified());
    EXPECT_EQ(delay.GetOnDelay(), 600u);
}

}  // namespace
