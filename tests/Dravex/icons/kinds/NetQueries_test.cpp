// The net's queries over its icons: the logger model word of its global
// settings icon, the millisecond clock mode found over its clocks, and the
// notices a clock's dialog shows when a time changes resolution.

#include "AllIconKinds.h"
#include "GlobalIcon.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "SampleRateClockIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nettest;

namespace {

const std::string kMillisecondNote =
    "NOTE: Millisecond Clock Resolution should only be used for sub-second sampling applications, "
    "as battery life will be drastically reduced. "
    "Additionally, ms Rate logging sessions will automatically halt after approximately 248 days "
    "due to an internal counter overflow.   Accept Change?";
const std::string kRoundingNotice =
    "Notice: Sample rates will be rounded to the nearest one-second interval during upload.  "
    "Accept rate change?";

// Unit indexes of the clock dialogs' unit lists.
constexpr int kMsUnit = 0;
constexpr int kSecondsUnit = 1;
constexpr int kMinutesUnit = 2;

// A global settings icon as a stored net holds it, with its model word.
CGlobalIcon& AddGlobal(IconNet& net, std::uint32_t word)
{
    CGlobalIcon placed(0, 0);
    std::vector<std::uint8_t> stored = WriteRecord(placed, true);
    for (std::size_t i = 0; i < 4; ++i)
        stored[94 + i] = static_cast<std::uint8_t>(word >> (8 * i));
    return dynamic_cast<CGlobalIcon&>(net.Adopt(AllIconKinds().ReadIcon(stored)));
}

struct NetQueriesModelRow {
    const char* what;
    std::vector<std::uint32_t> globalWords;  // global icons in list order, after a clock and a gate
    std::uint32_t word;
    int model;
};

class NetLoggerModel : public testing::TestWithParam<NetQueriesModelRow> {};

TEST_P(NetLoggerModel, ComesFromTheFirstGlobalSettingsIcon)
{
    const NetQueriesModelRow& row = GetParam();
    IconNet net{AllIconKinds()};
    net.Add<CSampleRateClockIcon>(0, 0);
    net.Add<CAndIcon>(100, 0);
    for (std::uint32_t word : row.globalWords)
        AddGlobal(net, word);
    EXPECT_EQ(net.Doc().GetLoggerConfigWord(), row.word) << row.what;
    EXPECT_EQ(net.Doc().GetLoggerModel(), row.model) << row.what;
}

INSTANTIATE_TEST_SUITE_P(
    Words, NetLoggerModel,
    testing::Values(NetQueriesModelRow{"no global icon", {}, 0, 0},
                    NetQueriesModelRow{"VE family", {CGlobalIcon::kModelWordVe}, CGlobalIcon::kModelWordVe, 1},
                    NetQueriesModelRow{"VU-Vaze", {CGlobalIcon::kModelWordVu}, CGlobalIcon::kModelWordVu, 2},
                    NetQueriesModelRow{"only bits 24-27 are the model", {0xF2FFFFFF}, 0xF2FFFFFF, 2},
                    NetQueriesModelRow{"an older configuration version", {0x00000102}, 0x00000102, 0},
                    NetQueriesModelRow{"the first of two", {CGlobalIcon::kModelWordVu, CGlobalIcon::kModelWordVe},
                             CGlobalIcon::kModelWordVu, 2}));

TEST(NetLoggerModel, EachNetAnswersForItself)
{
    // The queries read their own document, not the net made last.
    IconNet first{AllIconKinds()};
    AddGlobal(first, CGlobalIcon::kModelWordVu);
    IconNet current{AllIconKinds()};
    AddGlobal(current, CGlobalIcon::kModelWordVe);
    EXPECT_EQ(first.Doc().GetLoggerModel(), 2);
    EXPECT_EQ(current.Doc().GetLoggerModel(), 1);

    // Taking the global icon out leaves the net without a model.
    first.Doc().DeleteObjects(true);
    EXPECT_EQ(first.Doc().GetLoggerConfigWord(), 0u);
    EXPECT_EQ(first.Doc().GetLoggerModel(), 0);
}

struct ClockModeRow {
    const char* what;
    // Sample and alternate periods of each clock, in ticks.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> clocks;
    int excluded;  // index of a clock left out, or -1
    int mode;
};

class MsClockMode : public testing::TestWithParam<ClockModeRow> {};

TEST_P(MsClockMode, IsOneWhileAClockTimeIsNotWholeSeconds)
{
    const ClockModeRow& row = GetParam();
    IconNet net{AllIconKinds()};
    AddGlobal(net, CGlobalIcon::kModelWordVe);
    net.Add<CNotIcon>(0, 100);
    std::vector<CSampleRateClockIcon*> clocks;
    for (const auto& [sample, alternate] : row.clocks) {
        auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
        clock.SetSamplePeriod(sample);
        clock.SetAlternatePeriod(alternate);
        clocks.push_back(&clock);
    }
    const CDravexIcon* excluded = row.excluded >= 0 ? clocks[static_cast<std::size_t>(row.excluded)] : nullptr;
    EXPECT_EQ(net.Doc().ComputeMsClockMode(true, excluded), row.mode) << row.what;
    EXPECT_EQ(net.Doc().ComputeMsClockMode(false, nullptr), row.mode) << row.what << ": kept";
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, MsClockMode,
    testing::Values(ClockModeRow{"no clock", {}, -1, 0},
                    ClockModeRow{"whole seconds and minutes", {{200, 2000}, {12000, 200}}, -1, 0},
                    ClockModeRow{"a sample period of 15 ms", {{3, 2000}}, -1, 1},
                    ClockModeRow{"an alternate period of 1.005 s", {{200, 201}}, -1, 1},
                    ClockModeRow{"a period of 0 counts as seconds", {{0, 0}}, -1, 0},
                    ClockModeRow{"the second of two clocks", {{200, 2000}, {200, 100}}, -1, 1},
                    ClockModeRow{"the millisecond clock left out", {{200, 2000}, {1, 200}}, 1, 0},
                    ClockModeRow{"another clock left out", {{200, 2000}, {1, 200}}, 0, 1}));

TEST(MsClockMode, WithoutRecomputeTheModeIsKept)
{
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
    EXPECT_EQ(net.Doc().ComputeMsClockMode(false, nullptr), 0) << "a new net";
    clock.SetSamplePeriod(7);
    EXPECT_EQ(net.Doc().ComputeMsClockMode(false, nullptr), 0);
    EXPECT_EQ(net.Doc().ComputeMsClockMode(true, nullptr), 1);
    clock.SetSamplePeriod(200);
    EXPECT_EQ(net.Doc().ComputeMsClockMode(false, nullptr), 1);
    EXPECT_EQ(net.Doc().ComputeMsClockMode(true, nullptr), 0);
}

struct NoChangeRow {
    int before;
    int after;
};

class NoResolutionChange : public testing::TestWithParam<NoChangeRow> {};

TEST_P(NoResolutionChange, GivesNoNoticeAndKeepsTheMode)
{
    const NoChangeRow& row = GetParam();
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
    // Neither mode may move: the net has no millisecond time, but the
    // mode says otherwise.
    std::string text = "left over";
    net.Doc().GetClockResolutionNotice(kSecondsUnit, kMsUnit, text, &clock);
    ASSERT_EQ(text, kMillisecondNote);
    net.Doc().GetClockResolutionNotice(row.before, row.after, text, &clock);
    EXPECT_EQ(text, "") << row.before << " to " << row.after;
    EXPECT_EQ(net.Doc().ComputeMsClockMode(false, nullptr), 1);
}

INSTANTIATE_TEST_SUITE_P(Units, NoResolutionChange,
                         testing::Values(NoChangeRow{kMsUnit, kMsUnit}, NoChangeRow{kSecondsUnit, kSecondsUnit},
                                         NoChangeRow{kSecondsUnit, kMinutesUnit}, NoChangeRow{4, kSecondsUnit}));

TEST(ClockResolutionNotice, TheMillisecondNoteIsGivenOncePerNet)
{
    IconNet net{AllIconKinds()};
    auto& first = net.Add<CSampleRateClockIcon>(0, 0);
    auto& second = net.Add<CSampleRateClockIcon>(100, 0);
    std::string text;

    net.Doc().GetClockResolutionNotice(kSecondsUnit, kMsUnit, text, &first);
    EXPECT_EQ(text, kMillisecondNote);
    EXPECT_EQ(net.Doc().ComputeMsClockMode(false, nullptr), 1) << "set before the user answers";
    first.SetSamplePeriod(7, kMsUnit);

    net.Doc().GetClockResolutionNotice(kMinutesUnit, kMsUnit, text, &second);
    EXPECT_EQ(text, "") << "the net already uses milliseconds";
    second.SetAlternatePeriod(250, kMsUnit);

    // One of two back to seconds: the other still needs milliseconds.
    net.Doc().GetClockResolutionNotice(kMsUnit, kSecondsUnit, text, &second);
    EXPECT_EQ(text, "");
    EXPECT_EQ(net.Doc().ComputeMsClockMode(false, nullptr), 1);
    second.SetAlternatePeriod(10, kSecondsUnit);

    // The only one back: its times are rounded, and the next switch to
    // milliseconds is told again.
    net.Doc().GetClockResolutionNotice(kMsUnit, kSecondsUnit, text, &first);
    EXPECT_EQ(text, kRoundingNotice);
    EXPECT_EQ(net.Doc().ComputeMsClockMode(false, nullptr), 0);
    first.SetSamplePeriod(1, kSecondsUnit);

    net.Doc().GetClockResolutionNotice(kSecondsUnit, kMsUnit, text, &second);
    EXPECT_EQ(text, kMillisecondNote);
}

TEST(ClockResolutionNotice, LeavingMillisecondsLooksAtTheOtherIconsOnly)
{
    // The dialog asks before it stores the new time: the edited clock still
    // holds its millisecond period and must not count.
    IconNet net{AllIconKinds()};
    auto& edited = net.Add<CSampleRateClockIcon>(0, 0);
    auto& whole = net.Add<CSampleRateClockIcon>(100, 0);
    edited.SetSamplePeriod(3);
    whole.SetSamplePeriod(400);
    std::string text;
    net.Doc().GetClockResolutionNotice(kMsUnit, kSecondsUnit, text, &edited);
    EXPECT_EQ(text, kRoundingNotice);

    whole.SetSamplePeriod(401);
    net.Doc().GetClockResolutionNotice(kMsUnit, kSecondsUnit, text, &edited);
    EXPECT_EQ(text, "") << "another clock keeps milliseconds";
    EXPECT_EQ(net.Doc().ComputeMsClockMode(false, nullptr), 1);
}

}  // namespace
