// The warm-up and periodic output icons: new icons' fields and outputs,
// the net check, the warm-up's millisecond mode, and their dialogs: units,
// limits, the units text of the forced output, the durations' parts
// brought into range on leaving, and the zero checks.

#include "AllIconKinds.h"
#include "PeriodicOutputIcon.h"
#include "PeriodicOutputIconDialog.h"
#include "WarmupIcon.h"
#include "WarmupIconDialog.h"

#include "IconDialogTestSupport.h"
#include "LogicIcons.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"

using namespace dialogtest;
using namespace icondialogtest;
using namespace nettest;

namespace {

using Warmup = CWarmupIconDialog;
using Poi = CPeriodicOutputIconDialog;
constexpr std::uint32_t kWarmupTicksPerHour = 720000;

TEST(WarmupIcon, ANewWarmupHoldsTenSecondsAndTwoOutputs)
{
    IconNet net{AllIconKinds()};
    auto* warmup = Place<CWarmupIcon>(net, 10035);
    ASSERT_TRUE(warmup);
    EXPECT_EQ(warmup->GetName().Bytes(), "Warmup");
    EXPECT_EQ(warmup->GetTime(), 2000u);
    EXPECT_TRUE(warmup->GetTriggerInput().IsVisible());
    EXPECT_EQ(warmup->GetDataInputCount(), 0);
    ASSERT_EQ(warmup->GetOutputCount(), 2);
    EXPECT_EQ(warmup->GetOutput(0).GetPosition(), (CPoint{11, 33}));
    EXPECT_TRUE(warmup->GetOutput(0).IsElbow());
    EXPECT_EQ(warmup->GetOutput(1).GetRole(), CConnector::kRoleOutput);
    EXPECT_FALSE(warmup->GetOutput(1).IsElbow());
    EXPECT_EQ(WriteRecord(*warmup, true).size(), 98u);
    EXPECT_FALSE(warmup->UsesMilliseconds());
    warmup->SetTime(3);
    EXPECT_EQ(net.Doc().ComputeMsClockMode(true), 1);
}

TEST(WarmupIcon, TheNetCheckWantsTheTriggerAndAnOutput)
{
    IconNet net{AllIconKinds()};
    auto& warmup = net.Add<CWarmupIcon>(100, 0);
    EXPECT_EQ(CheckMessage(net, warmup), "Warmup  needs to be connected or deleted  ");
    auto& clock = net.Add<CSampleRateClockIcon>(100, 100);
    Wire(clock, 0, warmup, CDravexIcon::kTriggerIndex);
    EXPECT_EQ(CheckMessage(net, warmup), "'Warmup' Icon needs its Trigger Output, connected to something.");
    auto& gate = net.Add<CNotIcon>(200, 0);
    Wire(warmup, 1, gate, 0);
    EXPECT_EQ(CheckMessage(net, warmup), "") << "either output will do";
}

TEST(PeriodicOutputIcon, ANewInitiatorTicksEverySecond)
{
    IconNet net{AllIconKinds()};
    auto* poi = Place<CPeriodicOutputIcon>(net, 10034);
    ASSERT_TRUE(poi);
    EXPECT_EQ(poi->GetName().Bytes(), "POI");
    EXPECT_EQ(poi->GetTiming(), CPeriodicOutputIcon::Timing{});
    EXPECT_FALSE(poi->GetTriggerInput().IsVisible());
    const auto record = WriteRecord(*poi, true);
    ASSERT_EQ(record.size(), 98u);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 70, record.begin() + 86),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 200, 0, 0, 0, 200, 0, 0, 0, 200, 0, 0}));
    EXPECT_EQ(CheckMessage(net, *poi), "POI  needs to be connected or deleted  ");
    auto& gate = net.Add<CNotIcon>(0, 0);
    Wire(gate, 0, *poi, CDravexIcon::kEnableIndex);
    EXPECT_EQ(CheckMessage(net, *poi), "'POI' Icon needs its Data Output, connected to something.");
}

TEST(PeriodicOutputIcon, DurationsSplitIntoTheirPartsAndBack)
{
    const std::pair<ClockDuration, std::uint32_t> rows[] = {
        {{1, 2, 3, 450}, 1 * 720000 + 2 * 12000 + 3 * 200 + 90},
        {{0, 0, 1, 0}, 200},
        {{99, 59, 59, 995}, 99 * 720000 + 59 * 12000 + 59 * 200 + 199},
        {{0, 0, 0, 5}, 1},
    };
    for (const auto& [duration, ticks] : rows) {
        EXPECT_EQ(DurationTicks(duration), ticks);
        EXPECT_EQ(SplitTicks(ticks), duration);
    }
    EXPECT_EQ(DurationTicks({0, 0, 0, 7}), 1u) << "milliseconds round to the nearest tick";
}

class WarmupDialog : public IconDialogTest {};

TEST_F(WarmupDialog, OpensInSecondsAndStoresMillisecondsAsTicks)
{
    auto& warmup = *Place<CWarmupIcon>(net, CWarmupIcon::kPaletteTypeId);
    auto dialog = Open<Warmup>(warmup);
    EXPECT_EQ(dialog->windowTitle(), "Warm-Up");
    EXPECT_EQ(Text(*dialog, Warmup::IDC_TIME), "10");
    EXPECT_EQ(Chosen(*dialog, Warmup::IDC_UNIT), kTimeUnitSeconds);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("warm-up-dialog")).isEmpty());

    boxes.scriptAnswer(plat::ui::Answer::Ok);
    Choose(*dialog, Warmup::IDC_UNIT, kTimeUnitMilliseconds);
    EXPECT_TRUE(OneBox().text.startsWith("NOTE: Millisecond Clock Resolution"));
    SetText(*dialog, Warmup::IDC_TIME, QStringLiteral("7"));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(warmup.GetTime(), 1u);
    EXPECT_EQ(warmup.GetUnits(1).Bytes(), "5ms tick") << "cut to the units field";
}

TEST_F(WarmupDialog, ChecksHoursAndZero)
{
    const struct {
        const char* value;
        int unit;
        const char* refusal;
        std::uint32_t ticks;
        const char* units;
    } rows[] = {{"5966", kTimeUnitHours, "Warmup Time must be less than 5966 hours"},
                {"0", kTimeUnitMinutes, "Warmup Time must be greater than zero"},
                {"5965", kTimeUnitHours, nullptr, 5965 * kWarmupTicksPerHour, "hr"},
                {"3", kTimeUnitMinutes, nullptr, 36000, "min"}};
    for (const auto& row : rows) {
        auto& warmup = *Place<CWarmupIcon>(net, CWarmupIcon::kPaletteTypeId);
        auto dialog = Open<Warmup>(warmup);
        SetText(*dialog, Warmup::IDC_TIME, QString::fromLatin1(row.value));
        Choose(*dialog, Warmup::IDC_UNIT, row.unit);
        Click(*dialog, CIconDialog::IDC_OK);
        if (row.refusal) {
            const auto box = OneBox();
            EXPECT_EQ(box.text, row.refusal);
            EXPECT_EQ(box.title, "Icon Configuration Error");
            EXPECT_EQ(box.icon, plat::ui::Icon::Warning);
            EXPECT_EQ(warmup.GetTime(), 2000u);
            EXPECT_EQ(warmup.GetUnits(1).Bytes(), "");
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(warmup.GetTime(), row.ticks);
            EXPECT_EQ(warmup.GetUnits(1).Bytes(), row.units);
        }
        dialog.reset();
        net.Delete(warmup);
    }
}

TEST_F(WarmupDialog, AWholeNumberOfDaysOpensInHoursAndIsStoredUnchanged)
{
    auto& warmup = *Place<CWarmupIcon>(net, CWarmupIcon::kPaletteTypeId);
    const std::uint32_t ticks = 248u * 24u * kWarmupTicksPerHour;
    warmup.SetTime(ticks);
    auto dialog = Open<Warmup>(warmup);
    EXPECT_EQ(Text(*dialog, Warmup::IDC_TIME), "5952");
    EXPECT_EQ(Chosen(*dialog, Warmup::IDC_UNIT), kTimeUnitHours);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(warmup.GetTime(), ticks);
}

class PoiDialog : public IconDialogTest {};

TEST_F(PoiDialog, ANewInitiatorOpensWithOneSecondEach)
{
    auto& poi = *Place<CPeriodicOutputIcon>(net, CPeriodicOutputIcon::kPaletteTypeId);
    auto dialog = Open<Poi>(poi);
    EXPECT_EQ(dialog->windowTitle(), "Periodic Output");
    for (const auto& ids : {std::array{Poi::IDC_DELAY_HOURS, Poi::IDC_DELAY_MINUTES, Poi::IDC_DELAY_SECONDS,
                                       Poi::IDC_DELAY_MILLISECONDS},
                            std::array{Poi::IDC_ON_HOURS, Poi::IDC_ON_MINUTES, Poi::IDC_ON_SECONDS,
                                       Poi::IDC_ON_MILLISECONDS},
                            std::array{Poi::IDC_OFF_HOURS, Poi::IDC_OFF_MINUTES, Poi::IDC_OFF_SECONDS,
                                       Poi::IDC_OFF_MILLISECONDS}}) {
        EXPECT_EQ(Text(*dialog, ids[0]), "00");
        EXPECT_EQ(Text(*dialog, ids[1]), "00");
        EXPECT_EQ(Text(*dialog, ids[2]), "01");
        EXPECT_EQ(Text(*dialog, ids[3]), "000");
    }
    EXPECT_EQ(Text(*dialog, Poi::IDC_CYCLES), "0");
    EXPECT_TRUE(Checked(*dialog, Poi::IDC_RESET));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("periodic-output-dialog")).isEmpty());
}

TEST_F(PoiDialog, LeavingAPartBringsItIntoRangeWithANotice)
{
    auto& poi = *Place<CPeriodicOutputIcon>(net, CPeriodicOutputIcon::kPaletteTypeId);
    auto dialog = Open<Poi>(poi);
    FakeMainWindow main;
    SetText(*dialog, Poi::IDC_ON_MILLISECONDS, QStringLiteral("1"));
    Q_EMIT Control<QLineEdit>(*dialog, Poi::IDC_ON_MILLISECONDS)->editingFinished();
    EXPECT_EQ(Text(*dialog, Poi::IDC_ON_MILLISECONDS), "000");
    SetText(*dialog, Poi::IDC_OFF_MINUTES, QStringLiteral("75"));
    Q_EMIT Control<QLineEdit>(*dialog, Poi::IDC_OFF_MINUTES)->editingFinished();
    EXPECT_EQ(Text(*dialog, Poi::IDC_OFF_MINUTES), "59");
    EXPECT_EQ(main.notices(),
              (std::vector<std::string>{"Rounding 1 to the nearest 5 ms",
                                        "Requested number (75) was automatically changed to be between 0 and 59"}));
}

TEST_F(PoiDialog, OkChecksTheCyclesAndZeroTimesThenStoresTicks)
{
    const struct {
        const char* on[4];
        const char* off[4];
        const char* cycles;
        const char* refusal;
        const char* title;
    } rows[] = {
        {{"0", "0", "0", "0"}, {"0", "0", "0", "0"}, "0", "On Time can not be Zero", "Periodic Output"},
        {{"0", "0", "0", "5"}, {"0", "0", "0", "0"}, "0", "Off Time can not be Zero", "Periodic Output"},
        {{"1", "2", "3", "450"}, {"0", "0", "1", "0"}, "65536", "Number of Cycles to Repeat must be between 0 and 65535",
         "Configuration Error"},
        {{"1", "2", "3", "450"}, {"0", "0", "1", "0"}, "65535", nullptr, nullptr},
    };
    const int onIds[] = {Poi::IDC_ON_HOURS, Poi::IDC_ON_MINUTES, Poi::IDC_ON_SECONDS, Poi::IDC_ON_MILLISECONDS};
    const int offIds[] = {Poi::IDC_OFF_HOURS, Poi::IDC_OFF_MINUTES, Poi::IDC_OFF_SECONDS, Poi::IDC_OFF_MILLISECONDS};
    for (const auto& row : rows) {
        auto& poi = *Place<CPeriodicOutputIcon>(net, CPeriodicOutputIcon::kPaletteTypeId);
        auto dialog = Open<Poi>(poi);
        for (int part = 0; part < 4; ++part) {
            SetText(*dialog, onIds[part], QString::fromLatin1(row.on[part]));
            SetText(*dialog, offIds[part], QString::fromLatin1(row.off[part]));
        }
        SetText(*dialog, Poi::IDC_CYCLES, QString::fromLatin1(row.cycles));
        Click(*dialog, Poi::IDC_SUSPEND);
        Click(*dialog, CIconDialog::IDC_OK);
        if (row.refusal) {
            const auto box = OneBox();
            EXPECT_EQ(box.text, row.refusal);
            EXPECT_EQ(box.title, row.title);
            EXPECT_EQ(poi.GetTiming(), CPeriodicOutputIcon::Timing{}) << "nothing stored";
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            const auto& timing = poi.GetTiming();
            EXPECT_EQ(timing.on, 744690u);
            EXPECT_EQ(timing.off, 200u);
            EXPECT_EQ(timing.delay, 200u);
            EXPECT_EQ(timing.cycles, 65535);
            EXPECT_EQ(timing.flags, 0x8000);
        }
        dialog.reset();
        net.Delete(poi);
    }
}

}  // namespace
