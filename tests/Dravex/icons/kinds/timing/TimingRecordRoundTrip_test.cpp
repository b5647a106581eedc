// Stored records of the clocks, schedules, delays, periodic outputs, stops,
// warm-ups and time accumulators kinds, read through the kind registry and
// written back to the very bytes they came from (RecordRoundTrip.h).

#include "RecordRoundTrip.h"
#include "DelayIcon.h"
#include "PeriodicOutputIcon.h"
#include "SSClockIcon.h"
#include "SampleRateClockIcon.h"
#include "SchedIcon.h"
#include "StopIcon.h"
#include "TaccumIcon.h"
#include "WarmupIcon.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace recordtest;

namespace {

std::vector<RoundTripRow> TimingRoundTripRows()
{
    std::vector<RoundTripRow> rows;

    rows.push_back({"StopWithItsInputWired",
                    {.id = 81, .typeWord = 4, .x = 8, .y = 400, .name = "Stop", .inputs = {{82, 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& stop = As<CStopIcon>(icon);
                        EXPECT_EQ(stop.GetOutputCount(), 0);
                        EXPECT_EQ(stop.GetRecord().length, 78);
                        EXPECT_EQ(stop.GetDisplayTypeId(), 10033);
                    }});

    rows.push_back({"ClockWithItsAlternateRateInputWired",
                    {.id = 2,
                     .typeWord = 2,
                     .x = 40,
                     .y = 40,
                     .name = "Trigger",
                     .kindHeader = ClockHeader(18000, 2000),
                     .inputs = {{21, 1, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& clock = As<CSampleRateClockIcon>(icon);
                        EXPECT_EQ(clock.GetSamplePeriod(), 18000u);
                        EXPECT_EQ(clock.GetAlternatePeriod(), 2000u);
                        EXPECT_EQ(clock.GetShownSamplePeriod(), (ShownPeriod{90, kTimeUnitSeconds}));
                        EXPECT_EQ(clock.GetRecord().inputs[0].sourceId, 21);
                        EXPECT_TRUE(clock.GetOutput(0).IsElbow()) << "the trigger output is on the bottom edge";
                    }});

    rows.push_back({"ClockWithItsAlternateRateInputFree",
                    {.id = 3,
                     .typeWord = 2,
                     .x = 0,
                     .y = 200,
                     .name = "Fast",
                     .kindHeader = ClockHeader(3, 17280000),
                     .inputs = {{0, 0, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& clock = As<CSampleRateClockIcon>(icon);
                        EXPECT_EQ(clock.GetShownSamplePeriod(), (ShownPeriod{15, kTimeUnitMilliseconds}));
                        EXPECT_EQ(clock.GetShownAlternatePeriod(), (ShownPeriod{1, kTimeUnitDays}));
                    }});

    rows.push_back({"DelayOfThreeTicksOnAndOneDayOff",
                    {.id = 60,
                     .typeWord = 264,
                     .x = 64,
                     .y = 96,
                     .name = "Delay",
                     .enable = {2, 0, 0},
                     .kindHeader = TimingFields({{4, 3}, {4, 17280000}}),
                     .inputs = {{12, 0, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& delay = As<CDelayIcon>(icon);
                        EXPECT_EQ(delay.GetShownOnDelay(), (ShownPeriod{15, kTimeUnitMilliseconds}));
                        EXPECT_EQ(delay.GetShownOffDelay(), (ShownPeriod{1, kTimeUnitDays}));
                        EXPECT_TRUE(delay.UsesMilliseconds());
                        EXPECT_EQ(delay.GetOutput(0).GetRole(), CConnector::kRoleBottomOutput);
                    }});

    rows.push_back({"StartStopClockAbsoluteWithAFlagOfItsOwn",
                    {.id = 62,
                     .typeWord = 3,
                     .x = 300,
                     .y = 8,
                     .name = "Night shift",
                     .enable = {4, 0, 0},
                     .kindHeader = TimingFields({{2, 0x8103}, {4, 1721044800}, {4, 1734287400}}),
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& clock = As<CSSClockIcon>(icon);
                        EXPECT_EQ(clock.GetFlags(), 0x8103);
                        EXPECT_EQ(clock.GetStart(), 1721044800u);
                        EXPECT_EQ(clock.GetStop(), 1734287400u);
                        EXPECT_EQ(clock.GetDataInputCount(), 0);
                    }});

    rows.push_back({"SchedulerOnTheSecondTuesdayOfJanuaryAndDecemberKeptOverReset",
                    {.id = 63,
                     .typeWord = 272,
                     .x = 300,
                     .y = 64,
                     .name = "Sched",
                     .kindHeader = TimingFields({{4, 1754049600}, {4, 2145944700}, {4, 7200}, {4, 2}, {1, 0x81},
                                                 {1, 0x04}, {2, 0x0801}}),
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        const auto& s = As<CSchedIcon>(icon).GetSchedule();
                        EXPECT_EQ(s.GetKind(), CSchedIcon::kMonthWeekday);
                        EXPECT_EQ(s.kindFlags & CSchedIcon::kMaintainOverReset, CSchedIcon::kMaintainOverReset);
                        EXPECT_EQ(s.highSeconds, 7200u);
                        EXPECT_EQ(s.months, 0x0801);
                    }});

    rows.push_back({"StopwatchInHours",
                    {.id = 68,
                     .typeWord = 271,
                     .name = "Pump run time",
                     .kindHeader = TimingFields({{2, 0xC00F}}),
                     .inputs = {{24, 0, 0}},
                     .outputs = {{"hr", 0, 2}}},
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CTaccumIcon>(icon).GetFlags(), 0xC00F);
                        EXPECT_EQ(icon.GetUnits(0).Bytes(), "hr");
                    }});

    rows.push_back({"WarmupOfADayWithBothOutputs",
                    {.id = 69,
                     .typeWord = 266,
                     .name = "Heater",
                     .trigger = {2, 0, 0},
                     .kindHeader = TimingFields({{4, 17280000}}),
                     .outputs = {{"", 0, 0}, {"hr", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& warmup = As<CWarmupIcon>(icon);
                        EXPECT_EQ(warmup.GetShownTime(), (ShownPeriod{24, kTimeUnitHours}));
                        EXPECT_TRUE(warmup.GetOutput(0).IsElbow());
                        EXPECT_EQ(warmup.GetUnits(1).Bytes(), "hr");
                    }});

    rows.push_back({"PeriodicOutputSuspendedWithTenCycles",
                    {.id = 70,
                     .typeWord = 268,
                     .name = "Pulse",
                     .kindHeader = TimingFields({{2, 0x8000}, {4, 1}, {4, 744690}, {4, 200}, {2, 10}}),
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        const auto& timing = As<CPeriodicOutputIcon>(icon).GetTiming();
                        EXPECT_EQ(timing.on, 744690u);
                        EXPECT_EQ(timing.cycles, 10);
                        EXPECT_EQ(timing.flags, 0x8000);
                    }});

    return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Timing, IconRecordRoundTrip, testing::ValuesIn(TimingRoundTripRows()), RoundTripRowName);
