// The scan buffer, the probe points and the latest values of the library
// object.

#include "LibraryFixture.h"

#include <string>
#include <vector>

using tsctest::FloatBits;
using tsctest::LibraryFixture;

namespace {

// Feeds scans, probe points and latest values straight into the library object and reads them back
// through its look-ups. A scan is opened with its time and number of pairs, filled pair by pair
// and closed, and it counts only once closed. Complete scans are addressed by position, with the
// oldest at 0. Probe points and latest values are kept apart from the scans, so a flush leaves the
// latest values in place.
class ProbeData : public LibraryFixture {};

TEST_F(ProbeData, ASecondStartWhileAScanIsOpenIsRefusedAndTheOpenScanKeepsItsPairs)
{
    ASSERT_EQ(m_app.StartOfProbeData(0, 100, 2), 0);
    ASSERT_EQ(m_app.AddProbeData(5, 11), 0);
    // The refused start must change nothing: neither the time 100 nor the pairs already written
    // may be replaced.
    EXPECT_EQ(m_app.StartOfProbeData(0, 200, 7), 4);
    ASSERT_EQ(m_app.AddProbeData(6, 12), 0);
    ASSERT_EQ(m_app.EndOfProbeData(0), 0);

    EXPECT_EQ(m_app.GetScanCount(), 1);
    EXPECT_EQ(m_app.GetScanTime(0), 100);
    int raw = 0;
    EXPECT_EQ(m_app.FindProbeValueInScan(0, 5, &raw), 0);
    EXPECT_EQ(raw, 11);
    // The answer is the position of the pair within the scan, so the second pair gives 1, and the
    // value comes back through the pointer.
    EXPECT_EQ(m_app.FindProbeValueInScan(0, 6, &raw), 1);
    EXPECT_EQ(raw, 12);
}

TEST_F(ProbeData, AnEndWithoutAnOpenScanIsRefusedAndCountsNothing)
{
    Feed(100, {{5, 1}});
    EXPECT_EQ(m_app.EndOfProbeData(0), 4);
    EXPECT_EQ(m_app.GetScanCount(), 1);
    // The counter did not go below zero: the next scan opens.
    EXPECT_EQ(m_app.StartOfProbeData(0, 101, 1), 0);
}

TEST_F(ProbeData, AScanTakesTheAnnouncedNumberOfPairsAndNoMore)
{
    ASSERT_EQ(m_app.StartOfProbeData(0, 100, 3), 0);
    EXPECT_EQ(m_app.AddProbeData(1, 1), 0);
    EXPECT_EQ(m_app.AddProbeData(2, 2), 0);
    EXPECT_EQ(m_app.AddProbeData(3, 3), 0);
    EXPECT_EQ(m_app.AddProbeData(4, 4), 4);
    ASSERT_EQ(m_app.EndOfProbeData(0), 0);
    // The value pointer may be null when only the presence of a probe matters.
    EXPECT_EQ(m_app.FindProbeValueInScan(0, 4, nullptr), -1);
}

TEST_F(ProbeData, AScanClosedEarlyIsCompleteAndItsUnwrittenPairsMatchNothing)
{
    ASSERT_EQ(m_app.StartOfProbeData(0, 100, 3), 0);
    ASSERT_EQ(m_app.AddProbeData(9, 90), 0);
    ASSERT_EQ(m_app.EndOfProbeData(0), 0);
    EXPECT_EQ(m_app.GetScanCount(), 1);
    int raw = -5;
    // The scan announced three pairs and got one. Looking up id 0 must not hit the two unwritten
    // ones, and a miss leaves the caller's value at -5.
    EXPECT_EQ(m_app.FindProbeValueInScan(0, 0, &raw), -1);
    EXPECT_EQ(raw, -5);
}

TEST_F(ProbeData, PairsOutsideAnOpenScanAreRefusedAlsoOnceTheBufferHasWrapped)
{
    EXPECT_EQ(m_app.AddProbeData(1, 1), 4);
    // More scans than the 9999 that are kept, so the entry the next scan would use has been filled
    // before.
    for (int i = 0; i < 10001; ++i)
        Feed(i, {{1, i}});
    // The entry for the next scan held the oldest scan's pairs.
    EXPECT_EQ(m_app.AddProbeData(1, 1), 4);
}

struct DropCase {
    int scansFed;
    int expectedCount;
    int firstScan;  // the scan (1-based, in feeding order) at entry 0
};

class ScanBufferDrop : public LibraryFixture, public ::testing::WithParamInterface<DropCase> {};

// Scan i carries time 1000 + i and value i, so both tell which scan lies at a position. After
// 10005 scans the oldest kept is 10005 - 9999 + 1 = 7, with time 1007 and value 7.
TEST_P(ScanBufferDrop, KeepsAtMost9999ScansAndDropsTheOldestFirst)
{
    const DropCase c = GetParam();
    for (int i = 1; i <= c.scansFed; ++i)
        Feed(1000 + i, {{7, i}});
    EXPECT_EQ(m_app.GetScanCount(), c.expectedCount);
    EXPECT_EQ(m_app.GetScanTime(0), 1000 + c.firstScan);
    int raw = 0;
    ASSERT_EQ(m_app.FindProbeValueInScan(0, 7, &raw), 0);
    EXPECT_EQ(raw, c.firstScan);
    // The newest complete scan is always the last entry.
    EXPECT_EQ(m_app.GetScanTime(c.expectedCount - 1), 1000 + c.scansFed);
    // The position just past the newest scan has no time, even when the buffer is full.
    EXPECT_EQ(m_app.GetScanTime(c.expectedCount), -1);
}

// The first two cases sit on either side of the limit: 9999 scans all stay, and one more drops
// scan 1. The last goes round the buffer more than twice: 25000 - 9999 + 1 = 15002.
INSTANTIATE_TEST_SUITE_P(Counts, ScanBufferDrop,
                         ::testing::Values(DropCase{9999, 9999, 1}, DropCase{10000, 9999, 2},
                                           DropCase{10005, 9999, 7}, DropCase{25000, 9999, 15002}));

TEST_F(ProbeData, TheLastPairOfAProbeInAScanWins)
{
    Feed(100, {{7, 1}, {7, 2}});
    int raw = 0;
    // Position 1, not 0, shows that the later of the two pairs was matched.
    EXPECT_EQ(m_app.FindProbeValueInScan(0, 7, &raw), 1);
    EXPECT_EQ(raw, 2);
}

TEST_F(ProbeData, LookUpsOutsideTheBufferAnswerMinusOne)
{
    Feed(100, {{7, 1}});
    int raw = 0;
    EXPECT_EQ(m_app.FindProbeValueInScan(0, 0, &raw), -1);
    EXPECT_EQ(m_app.FindProbeValueInScan(0, -1, &raw), -1);
    EXPECT_EQ(m_app.FindProbeValueInScan(1, 7, &raw), -1);
    EXPECT_EQ(m_app.FindProbeValueInScan(-1, 7, &raw), -1);
    EXPECT_EQ(m_app.GetScanTime(-1), -1);
}

TEST_F(ProbeData, ScansAreFoundByTimeFromEitherEnd)
{
    Feed(100, {{1, 1}});
    Feed(200, {{1, 2}});
    Feed(100, {{1, 3}});
    // With true the search prefers the newest scan of that time, with false the oldest. Time 100
    // occurs at positions 0 and 2, so the two answers differ.
    EXPECT_EQ(m_app.FindScanByTime(100, true), 2);
    EXPECT_EQ(m_app.FindScanByTime(100, false), 0);
    EXPECT_EQ(m_app.FindScanByTime(300, true), -1);
}

TEST_F(ProbeData, AFlushWhileAScanIsOpenKeepsItOpenAndItsEndCompletesAnEmptyFirstScan)
{
    Feed(100, {{1, 1}});
    ASSERT_EQ(m_app.StartOfProbeData(0, 200, 2), 0);
    ASSERT_EQ(m_app.AddProbeData(1, 5), 0);
    // The flush drops the complete scan and the pair of the open one, but not the open state. That
    // is why the next start is still refused and the end still succeeds, completing a scan without
    // pairs.
    EXPECT_EQ(m_app.FlushProbeData(), 0);
    EXPECT_EQ(m_app.GetScanCount(), 0);
    EXPECT_EQ(m_app.StartOfProbeData(0, 300, 1), 4);
    ASSERT_EQ(m_app.EndOfProbeData(0), 0);
    EXPECT_EQ(m_app.GetScanCount(), 1);
    EXPECT_EQ(m_app.FindProbeValueInScan(0, 1, nullptr), -1);
}

TEST_F(ProbeData, WithoutAScanBufferScansAreRefused)
{
    m_app.DiscardScanBuffer();
    // A missing buffer has its own code, 3, rather than the 4 of a scan already open. The refused
    // start leaves no scan open, so adding a pair and ending are refused too.
    EXPECT_EQ(m_app.StartOfProbeData(0, 100, 1), 3);
    EXPECT_EQ(m_app.AddProbeData(1, 1), 4);
    EXPECT_EQ(m_app.EndOfProbeData(0), 4);
    EXPECT_EQ(m_app.FindScanByTime(100, true), -1);
    EXPECT_EQ(m_app.FlushProbeData(), 0);
}

TEST_F(ProbeData, ProbePointsAreUniqueByIdAboveZero)
{
    EXPECT_EQ(m_app.AddProbePoint(5, "Flow", "l/s", 2), 0);
    EXPECT_EQ(m_app.AddProbePoint(5, "Other", "", 3), 7);
    // Id 0 may be registered repeatedly and each entry counts, but it cannot be found by id. Only
    // ids above zero are checked for duplicates.
    EXPECT_EQ(m_app.AddProbePoint(0, "A", "", 0), 0);
    EXPECT_EQ(m_app.AddProbePoint(0, "B", "", 0), 0);
    EXPECT_EQ(m_app.GetProbePointCount(), 3);
    EXPECT_EQ(m_app.FindProbePoint(0), -1);

    std::string name;
    unsigned type = 99;
    EXPECT_EQ(m_app.GetProbePointInfoById(5, &name, &type), 0);
    EXPECT_EQ(name, "Flow");
    EXPECT_EQ(type, 2u);
    EXPECT_EQ(m_app.SetProbePointValue(5, 1.5), 0);
    EXPECT_EQ(m_app.ProbePointValue(5), 1.5);
    EXPECT_EQ(m_app.SetProbePointValue(6, 1.5), 4);

    std::vector<tsc::ProbePointListEntry> list;
    m_app.ProbePointList(true, 0, list);
    EXPECT_EQ(list.size(), 3u);

    EXPECT_EQ(m_app.RemoveAllProbePoints(), 0);
    EXPECT_EQ(m_app.GetProbePointCount(), 0);
    EXPECT_EQ(m_app.GetProbePointInfoById(5, &name, &type), 4);
}

TEST_F(ProbeData, InfoForAPositionPastTheEndIsEmpty)
{
    ASSERT_EQ(m_app.AddProbePoint(3, "A", "V", 2), 0);
    int id = 9, type = 9;
    std::string name = "x", units = "y";
    // Position 1 is one past the only entry. The refusal also overwrites the caller's old values
    // with zeros and empty texts, so nothing stale is left to show.
    EXPECT_EQ(m_app.GetProbePointInfo(1, &id, &name, &type, &units), 4);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(name, "");
    EXPECT_EQ(units, "");
}

TEST_F(ProbeData, TheProbePointListSelectsTheGivenIdOrTheFirstEntry)
{
    std::vector<tsc::ProbePointListEntry> list;
    // An empty list has nothing to select, hence -1 rather than the first position.
    EXPECT_EQ(m_app.ProbePointList(true, 9, list), -1);
    EXPECT_TRUE(list.empty());

    ASSERT_EQ(m_app.AddProbePoint(3, "Tank", "m", 2), 0);
    ASSERT_EQ(m_app.AddProbePoint(9, "Pump", "", 0), 0);
    ASSERT_EQ(m_app.AddProbePoint(12, "Flow", "l/s", 3), 0);
    EXPECT_EQ(m_app.ProbePointList(true, 9, list), 1);
    // Id 4 is not registered, so the selection falls back to position 0, while id 9 was found at
    // position 1.
    EXPECT_EQ(m_app.ProbePointList(true, 4, list), 0);
    // Still three entries after two calls: each call refills the list instead of appending to it.
    ASSERT_EQ(list.size(), 3u);
    // Ids are padded on the left to two places, so 3 lines up with 12. The last part is the units
    // when the flag is true and the data type when it is false.
    EXPECT_EQ(list[0].text, " 3  Tank  m");
    EXPECT_EQ(list[2].text, "12  Flow  l/s");
    EXPECT_EQ(list[2].id, 12);
    m_app.ProbePointList(false, 4, list);
    EXPECT_EQ(list[2].text, "12  Flow  3");
}

TEST_F(ProbeData, LatestValuesSurviveAFlush)
{
    EXPECT_EQ(m_app.SetLatestValue(12, 77, 2), 0);
    EXPECT_EQ(m_app.FlushProbeData(), 0);
    int raw = 0, type = 0;
    EXPECT_EQ(m_app.GetLatestValue(12, &raw, &type), 0);
    EXPECT_EQ(raw, 77);
    EXPECT_EQ(type, 2);
}

TEST_F(ProbeData, LatestValuesOutsideTheTableReadAsZeroAndAreNotStored)
{
    // Ids 0 and 1023 are the two ends of the table. They are filled first, so that the ids outside
    // it can be shown not to overwrite them.
    ASSERT_EQ(m_app.SetLatestValue(1023, 5, 3), 0);
    ASSERT_EQ(m_app.SetLatestValue(0, 6, 3), 0);
    for (int probe : {1024, 5000, -1, -1000}) {
        // Storing outside the table still answers 0, and so does reading. Only the zeros, written
        // over the -7 put in beforehand, show that 99 was not kept.
        EXPECT_EQ(m_app.SetLatestValue(probe, 99, 2), 0) << probe;
        int raw = -7, type = -7;
        EXPECT_EQ(m_app.GetLatestValue(probe, &raw, &type), 0) << probe;
        EXPECT_EQ(raw, 0) << probe;
        EXPECT_EQ(type, 0) << probe;
    }
    int raw = 0, type = 0;
    m_app.GetLatestValue(1023, &raw, &type);
    EXPECT_EQ(raw, 5);
    m_app.GetLatestValue(0, &raw, &type);
    EXPECT_EQ(raw, 6);
}

}  // namespace
