// The sample-rate clock: a new clock's periods, connectors and name, its
// periods shown in the largest whole unit and set from a unit, and the
// alternate-rate input that the net image carries only while it is wired.

#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "SampleRateClockIcon.h"

#include <gtest/gtest.h>

using namespace nettest;

namespace {

constexpr std::uint32_t kTicksPerDay = 200u * 86400u;

TEST(SampleRateClockIcon, ANewClockTicksEverySecondAndAlternatelyEveryTenSeconds)
{
    IconNet net;
    const IconKind* kind = IconKindRegistry::Instance().FindByPaletteType(CSampleRateClockIcon::kPaletteTypeId);
    ASSERT_TRUE(kind && kind->place);
    auto* clock = dynamic_cast<CSampleRateClockIcon*>(&net.Adopt(kind->place(40, 40)));
    ASSERT_TRUE(clock);

    EXPECT_EQ(clock->GetName(), "Trigger");
    EXPECT_EQ(clock->GetRecordType(), CSampleRateClockIcon::kRecordType);
    EXPECT_EQ(clock->GetRecord().length, CSampleRateClockIcon::kHeaderLength);
    EXPECT_EQ(clock->GetSamplePeriod(), 200u);
    EXPECT_EQ(clock->GetAlternatePeriod(), 2000u);
    EXPECT_EQ(clock->GetShownSamplePeriod(), (ShownPeriod{1, kTimeUnitSeconds}));
    EXPECT_EQ(clock->GetShownAlternatePeriod(), (ShownPeriod{10, kTimeUnitSeconds}));
    EXPECT_TRUE(clock->IsSampleRateClock());

    EXPECT_TRUE(clock->GetEnableInput().IsVisible());
    EXPECT_FALSE(clock->GetTriggerInput().IsVisible());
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

struct ShownRow {
    std::uint32_t ticks;
    ShownPeriod shown;
};

class ClockPeriodShown : public testing::TestWithParam<ShownRow> {};

TEST_P(ClockPeriodShown, InTheLargestUnitThatHoldsItWhole)
{
    CSampleRateClockIcon clock;
    clock.SetSamplePeriod(GetParam().ticks);
    EXPECT_EQ(clock.GetShownSamplePeriod(), GetParam().shown) << GetParam().ticks << " ticks";
}

INSTANTIATE_TEST_SUITE_P(Ticks, ClockPeriodShown,
                         testing::Values(ShownRow{18000, {90, kTimeUnitSeconds}},
                                         ShownRow{24000, {2, kTimeUnitMinutes}},
                                         ShownRow{200 * 3600, {1, kTimeUnitHours}},
                                         ShownRow{kTicksPerDay, {1, kTimeUnitDays}},
                                         ShownRow{3, {15, kTimeUnitMilliseconds}},
                                         ShownRow{0, {0, kTimeUnitSeconds}},
                                         // Too many milliseconds for 32 bits: shown as 1.
                                         ShownRow{858993461, {1, kTimeUnitMilliseconds}}));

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
    clock.SetAlternatePeriod(777);
    EXPECT_EQ(clock.SetAlternatePeriod(row.value, row.unit), row.accepted);
    EXPECT_EQ(clock.GetAlternatePeriod(), row.accepted ? row.ticks : 777u) << "refused: left as it was";
}

INSTANTIATE_TEST_SUITE_P(Units, ClockPeriodEntered,
                         testing::Values(EnteredRow{7, kTimeUnitMilliseconds, true, 1},
                                         EnteredRow{8, kTimeUnitMilliseconds, true, 2},
                                         EnteredRow{9999, kTimeUnitMilliseconds, true, 2000},
                                         EnteredRow{90, kTimeUnitSeconds, true, 18000},
                                         EnteredRow{248, kTimeUnitDays, true, 248 * kTicksPerDay},
                                         EnteredRow{249, kTimeUnitDays, false, 0},
                                         EnteredRow{5965, kTimeUnitHours, true, 5965u * 720000u},
                                         EnteredRow{5966, kTimeUnitHours, false, 0}));

TEST(SampleRateClockIcon, SevenMillisecondsComeBackAsFive)
{
    CSampleRateClockIcon clock;
    ASSERT_TRUE(clock.SetSamplePeriod(7, kTimeUnitMilliseconds));
    EXPECT_EQ(clock.GetShownSamplePeriod(), (ShownPeriod{5, kTimeUnitMilliseconds}));
    ASSERT_TRUE(clock.SetSamplePeriod(9999, kTimeUnitMilliseconds));
    EXPECT_EQ(clock.GetShownSamplePeriod(), (ShownPeriod{10, kTimeUnitSeconds}));
}

TEST(SampleRateClockIcon, TheNetImageCarriesTheAlternateRateInputOnlyWhileItIsWired)
{
    IconNet net;
    auto& clock = net.Add<CSampleRateClockIcon>(100, 0);
    EXPECT_EQ(WriteRecord(clock, true).size(), 98u);
    const auto image = WriteRecord(clock, false);
    ASSERT_EQ(image.size(), 90u);
    EXPECT_EQ(image[56], 0);
    EXPECT_EQ(clock.GetDataInputCount(), 1) << "the clock keeps its input";

    auto& gate = net.Add<CNotIcon>(0, 0);
    Wire(gate, 0, clock, 0);
    const auto wired = WriteRecord(clock, false);
    ASSERT_EQ(wired.size(), 98u);
    EXPECT_EQ(StoredSources(wired, 78), (std::vector<std::uint16_t>{gate.GetId()}));
}

TEST(SampleRateClockIcon, AClockReadWithoutItsInputGetsItBackUnwired)
{
    CSampleRateClockIcon placed(0, 0);
    const auto image = WriteRecord(placed, false);
    ASSERT_EQ(image.size(), 90u);
    std::unique_ptr<CDravexIcon> clock = IconKindRegistry::Instance().ReadIcon(image);
    ASSERT_TRUE(clock);
    ASSERT_EQ(clock->GetDataInputCount(), 1);
    EXPECT_TRUE(clock->GetDataInput(0).IsVisible());
    EXPECT_EQ(clock->GetRecord().inputs[0].sourceId, 0);
    EXPECT_EQ(WriteRecord(*clock, true).size(), 98u);
}

}  // namespace
