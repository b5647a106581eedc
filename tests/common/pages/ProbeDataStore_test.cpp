// The probe data store against the recording stand-in for TSControls: what
// it keeps of a stream, when it pushes a block, and the calls a push makes.

#include "ProbeDataStore.h"

#include "ControlLibrary.h"
#include "ScopedTimeZone.h"
#include "StubLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ProbeDataStoreEntries = std::vector<std::pair<std::uint16_t, std::uint32_t>>;

// The stream a new store expects: its blocks flush nothing.
constexpr std::uint32_t kStream = 0;

// A stream block of exactly the header and its entries, unless given a
// length of its own (the bytes past the entries are zero).
std::vector<std::uint8_t> Block(std::uint32_t stream, std::uint32_t time, std::uint16_t number, const ProbeDataStoreEntries& entries,
                                std::size_t length = 0)
{
    std::vector<std::uint8_t> b(length ? length : kProbeHeaderSize + entries.size() * kProbeEntrySize, 0);
    std::memcpy(b.data(), &stream, 4);
    std::memcpy(b.data() + 4, &time, 4);
    std::memcpy(b.data() + 8, &number, 2);
    for (std::size_t i = 0; i < entries.size() && kProbeHeaderSize + (i + 1) * kProbeEntrySize <= b.size(); ++i) {
        std::memcpy(b.data() + kProbeHeaderSize + i * kProbeEntrySize, &entries[i].first, 2);
        std::memcpy(b.data() + kProbeHeaderSize + i * kProbeEntrySize + 2, &entries[i].second, 4);
    }
    return b;
}

int Add(CProbeDataStore& store, const std::vector<std::uint8_t>& block, int count)
{
    return store.AddValues(block.data(), block.size(), count);
}

int Add(CProbeDataStore& store, std::uint32_t stream, std::uint32_t time, std::uint16_t number, const ProbeDataStoreEntries& entries)
{
    return Add(store, Block(stream, time, number, entries), static_cast<int>(entries.size()));
}

std::string Int(std::int64_t v)
{
    return std::to_string(v);
}

// The calls one push makes: the data type is the registered one, else 0.
std::vector<std::string> Push(std::int64_t start, std::int64_t time, const ProbeDataStoreEntries& entries,
                              const std::map<int, unsigned>& types = {})
{
    std::vector<std::string> calls{"StartOfProbeData(" + Int(start) + "," + Int(time) + "," + Int(entries.size()) + ")"};
    for (const auto& [probe, value] : entries) {
        const std::string raw = Int(static_cast<std::int32_t>(value));
        const auto type = types.find(probe);
        calls.push_back("AddProbeData(" + Int(probe) + "," + raw + ")");
        // The name's buffer holds a logger's 22 characters in UTF-8.
        calls.push_back("GetProbePointInfoByIconNo(" + Int(probe) + ",&,67,&)");
        calls.push_back("UpdateLatestValueForProbe(" + Int(probe) + "," + raw + "," +
                        Int(type == types.end() ? 0 : type->second) + ")");
    }
    calls.push_back("EndOfProbeData(20000)");
    calls.push_back("UpdateControlValues(" + Int(time) + ")");
    return calls;
}

std::vector<std::string> Calls()
{
    std::vector<std::string> calls = std::move(Stub().calls);
    Stub().calls.clear();
    return calls;
}

class ProbeDataStoreTest : public StubLibraryTest {
protected:
    void SetUp() override
    {
        StubLibraryTest::SetUp();
        m_Zone.emplace("UTC0");
        ASSERT_EQ(library.Load(), 0);
        store.SetLibrary(&library);
    }
    void TearDown() override { m_Zone.reset(); }

    // Started and released: blocks are stored and pushed.
    void Run()
    {
        store.Start();
        store.Release();
    }

    CControlLibrary library{kRecordingStub};
    CProbeDataStore store;

private:
    std::optional<ScopedTimeZone> m_Zone;
};

TEST_F(ProbeDataStoreTest, ANewStoreIsIdleAndHeldAndRefusesValues)
{
    EXPECT_TRUE(store.IsIdle());
    EXPECT_TRUE(store.IsHeld());
    EXPECT_EQ(Add(store, kStream, 1000, 0, {{1, 10}}), CProbeDataStore::kIdle);
    EXPECT_EQ(store.GetBlockCount(), 0);
    store.Start();
    EXPECT_FALSE(store.IsIdle());
    EXPECT_EQ(Add(store, kStream, 1000, 0, {{1, 10}}), 0);
    store.Reset();
    EXPECT_TRUE(store.IsIdle());
    EXPECT_EQ(store.GetBlockCount(), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"FlushProbeData()"});
}

TEST_F(ProbeDataStoreTest, TheFirstBlockWaitsAndEachNewBlockIsPushedWithTheValuesThatStartedIt)
{
    Run();
    Stub().probeTypes[1] = 2;
    const std::map<int, unsigned> types{{1, 2}};
    EXPECT_EQ(Add(store, kStream, 1000, 0, {{1, 10}, {2, 20}}), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{});

    // Another number at the same time is another block.
    EXPECT_EQ(Add(store, kStream, 1000, 1, {{1, 11}}), 0);
    EXPECT_EQ(Calls(), Push(1000, 1000, {{1, 11}}, types));
    // More of the same block joins it and waits.
    EXPECT_EQ(Add(store, kStream, 1000, 1, {{2, 21}}), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    ASSERT_EQ(store.GetBlockCount(), 2);
    EXPECT_EQ(store.GetBlock(1)->GetCount(), 2);

    EXPECT_EQ(Add(store, kStream, 1001, 1, {{2, 22}, {1, 12}}), 0);
    EXPECT_EQ(Calls(), Push(1000, 1001, {{2, 22}, {1, 12}}, types));

    // The first block, whole, when the page asks for it.
    EXPECT_EQ(store.PushFirstBlock(), 0);
    EXPECT_EQ(Calls(), Push(1000, 1000, {{1, 10}, {2, 20}}, types));
}

TEST_F(ProbeDataStoreTest, AHeldStoreKeepsBlocksWithoutPushingThem)
{
    store.Start();
    EXPECT_EQ(Add(store, kStream, 1000, 0, {{1, 10}}), 0);
    EXPECT_EQ(Add(store, kStream, 1001, 1, {{1, 11}}), 0);
    store.Hold();
    EXPECT_EQ(Add(store, kStream, 1002, 2, {{1, 12}}), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    store.Release();
    EXPECT_EQ(Add(store, kStream, 1003, 3, {{1, 13}}), 0);
    EXPECT_EQ(Calls(), Push(1000, 1003, {{1, 13}}));
}

TEST_F(ProbeDataStoreTest, ANewStreamIdClearsTheStoreAndFlushesTheLibrary)
{
    Run();
    Add(store, 5, 1000, 0, {{1, 10}});
    EXPECT_EQ(Calls(), std::vector<std::string>{"FlushProbeData()"});  // 5 after the initial 0
    Add(store, 5, 1001, 1, {{1, 11}});
    EXPECT_EQ(Calls(), Push(1000, 1001, {{1, 11}}));
    EXPECT_EQ(Add(store, 6, 2000, 7, {{3, 30}}), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"FlushProbeData()"});  // not pushed: the new stream's first
    ASSERT_EQ(store.GetBlockCount(), 1);
    EXPECT_EQ(store.GetStreamStartTime(), 2000);
    EXPECT_EQ(store.GetBlock(0)->GetBlockNumber(), 7u);
    EXPECT_EQ(Add(store, 6, 2001, 8, {{3, 31}}), 0);
    EXPECT_EQ(Calls(), Push(2000, 2001, {{3, 31}}));
}

// Clearing the latest values drops the blocks, flushes the scans and sets
// back each probe the store gave a value, once; then there is none to set.
TEST_F(ProbeDataStoreTest, ClearingTheLatestValuesSetsBackEachProbeGivenOnce)
{
    Run();
    Add(store, kStream, 1000, 0, {{7, 70}, {1024, 5}});
    Add(store, kStream, 1001, 1, {{7, 71}, {1024, 6}});
    Add(store, kStream, 1002, 2, {{9, 90}, {7, 72}});
    EXPECT_EQ(store.PushFirstBlock(), 0);
    Calls();
    store.ClearLatestValues();
    EXPECT_EQ(store.GetBlockCount(), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"FlushProbeData()", "UpdateLatestValueForProbe(7,0,0)",
                                                 "UpdateLatestValueForProbe(1024,0,0)",
                                                 "UpdateLatestValueForProbe(9,0,0)"}));
    store.ClearLatestValues();
    EXPECT_EQ(Calls(), std::vector<std::string>{"FlushProbeData()"});
    // A stored block not yet pushed gave nothing.
    Add(store, kStream, 1003, 3, {{4, 40}});
    store.ClearLatestValues();
    EXPECT_EQ(Calls(), std::vector<std::string>{"FlushProbeData()"});
}

TEST_F(ProbeDataStoreTest, PushAnswers)
{
    EXPECT_EQ(store.PushFirstBlock(), CProbeDataStore::kNotStored);
    EXPECT_EQ(store.PushValuesToControls(-1), CProbeDataStore::kNotStored);
    EXPECT_EQ(store.PushValuesToControls(0), CProbeDataStore::kNotStored);
    store.Start();
    Add(store, kStream, 1000, 0, {{1, 10}});
    EXPECT_EQ(store.PushValuesToControls(-1), CProbeDataStore::kNotStored);
    EXPECT_EQ(store.PushValuesToControls(1), CProbeDataStore::kNotStored);

    CProbeDataStore alone;
    alone.Start();
    Add(alone, kStream, 1000, 0, {{1, 10}});
    EXPECT_EQ(alone.PushFirstBlock(), CProbeDataStore::kNoLibrary);
    EXPECT_EQ(alone.PushValuesToControls(-1), CProbeDataStore::kNotStored);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

TEST_F(ProbeDataStoreTest, AScanLeftOpenFailsThePushAtOnceAndTheBlockStays)
{
    Run();
    Add(store, kStream, 1000, 0, {{1, 10}});
    Stub().answers["StartOfProbeData"] = 4;
    EXPECT_EQ(store.PushFirstBlock(), CProbeDataStore::kNotStored);
    EXPECT_EQ(Calls(), std::vector<std::string>{"StartOfProbeData(1000,1000,1)"});
    EXPECT_EQ(Add(store, kStream, 1001, 1, {{1, 11}}), 0);  // its push fails the same way
    EXPECT_EQ(Calls().size(), 1u);
    ASSERT_EQ(store.GetBlockCount(), 2);

    Stub().answers.clear();
    EXPECT_EQ(store.PushFirstBlock(), 0);
    EXPECT_EQ(Calls(), Push(1000, 1000, {{1, 10}}));
    // Any other answer goes on with the scan.
    Stub().answers["StartOfProbeData"] = 3;
    EXPECT_EQ(store.PushValuesToControls(1), 0);
    EXPECT_EQ(Calls().size(), Push(1000, 1001, {{1, 11}}).size());
}

TEST_F(ProbeDataStoreTest, BlocksHoldWhatArrivesWhateverTheirCapacity)
{
    Run();
    store.SetBlockCapacity(0);  // as after a scan of a net without probes
    const ProbeDataStoreEntries five{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    EXPECT_EQ(Add(store, kStream, 1000, 0, five), 0);
    EXPECT_EQ(store.GetBlock(0)->GetCount(), 5);
    store.SetBlockCapacity(2);
    EXPECT_EQ(Add(store, kStream, 1001, 1, {{1, 6}, {2, 7}, {3, 8}}), 0);
    EXPECT_EQ(Calls(), Push(1000, 1001, {{1, 6}, {2, 7}, {3, 8}}));
    EXPECT_EQ(Add(store, kStream, 1001, 1, five), 0);
    EXPECT_EQ(store.GetBlock(1)->GetCount(), 8);
}

TEST_F(ProbeDataStoreTest, EntriesPastTheBlockLengthAreNeverRead)
{
    const ProbeDataStoreEntries three{{1, 10}, {2, 20}, {3, 30}};
    const std::size_t whole = kProbeHeaderSize + 3 * kProbeEntrySize;
    struct Case {
        std::size_t length;
        int count;
        int answer;
        int stored;  // entries in the block afterwards, -1 for no block
    };
    const Case cases[] = {
        {whole, 3, 0, 3},
        {whole, 2, 0, 2},
        {whole, 0, 0, 0},           // a scan without values
        {whole, 5, 2, 3},           // the count says more than the block holds
        {whole + 5, 4, 2, 3},       // part of a fourth entry
        {kProbeHeaderSize, 2, 2, 0},
        {kProbeHeaderSize - 1, 0, 2, -1},
        {whole, -1, 2, -1},
    };
    for (const Case& c : cases) {
        CProbeDataStore fresh;
        fresh.Start();
        // Exactly length bytes on the heap, so that a read past them is seen.
        const auto bytes = Block(5, 1000, 0, three, whole);
        std::vector<std::uint8_t> block(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(c.length, whole)));
        block.resize(c.length);
        EXPECT_EQ(Add(fresh, block, c.count), c.answer) << c.length << " " << c.count;
        if (c.stored < 0) {
            EXPECT_EQ(fresh.GetBlockCount(), 0);
            continue;
        }
        ASSERT_EQ(fresh.GetBlockCount(), 1);
        EXPECT_EQ(fresh.GetBlock(0)->GetCount(), c.stored);
    }
    EXPECT_EQ(store.AddValues(nullptr, 100, 1), CProbeDataStore::kIdle);
    store.Start();
    EXPECT_EQ(store.AddValues(nullptr, 100, 1), CProbeDataStore::kNotStored);

    // A block as the comms thread posts it holds 169 entries at most.
    std::vector<std::uint8_t> posted = Block(5, 1000, 0, {}, kProbeBlockSize);
    EXPECT_EQ(store.AddValues(posted.data(), 5000), CProbeDataStore::kNotStored);
    EXPECT_EQ(store.GetBlock(0)->GetCount(), static_cast<int>(kMaxProbeEntries));
}

TEST_F(ProbeDataStoreTest, ARunningStreamKeepsOnlyItsFirstAndNewestBlock)
{
    Run();
    for (std::uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(Add(store, kStream, 1000 + i / 4, static_cast<std::uint16_t>(i), {{1, i}}), 0);
    ASSERT_EQ(store.GetBlockCount(), 2);
    EXPECT_EQ(store.GetBlock(0)->GetBlockNumber(), 0u);
    EXPECT_EQ(store.GetBlock(0)->GetEntry(0).value, 0u);
    EXPECT_EQ(store.GetBlock(1)->GetBlockNumber(), 999u);
    EXPECT_EQ(store.GetBlock(1)->GetBlockTime(), 1249);
    const auto calls = Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("StartOfProbeData(", 0) == 0; }),
              999);
}

TEST_F(ProbeDataStoreTest, ValuesAndProbeIdsPassUnchanged)
{
    Run();
    Stub().probeTypes[2000] = 3;
    Add(store, kStream, 1000, 0, {});
    // Ids past the library's latest-value table go to it all the same.
    const ProbeDataStoreEntries entries{{2000, 0xFFFFFFFE}, {65535, 0x80000000}, {0, 0x3FC00000}};
    Add(store, kStream, 1001, 1, entries);
    EXPECT_EQ(Calls(), Push(1000, 1001, entries, {{2000, 3}}));
}

TEST_F(ProbeDataStoreTest, TheFirstLibraryStaysUntilItIsForgotten)
{
    Run();
    CControlLibrary other(kRecordingStub);  // never loaded: answers 3
    store.SetLibrary(&other);
    Add(store, kStream, 1000, 0, {{1, 10}});
    EXPECT_EQ(store.PushFirstBlock(), 0);
    EXPECT_EQ(Calls(), Push(1000, 1000, {{1, 10}}));

    store.ForgetLibrary(&other);  // not the store's: nothing changes
    EXPECT_EQ(store.PushFirstBlock(), 0);
    EXPECT_EQ(Calls().size(), Push(1000, 1000, {{1, 10}}).size());

    store.ForgetLibrary(&library);
    EXPECT_EQ(store.PushFirstBlock(), CProbeDataStore::kNoLibrary);
    store.Reset();
    EXPECT_EQ(Calls(), std::vector<std::string>{});  // nothing flushed

    // Destroyed, a store forgets its library before it lets its blocks go.
    {
        CProbeDataStore last;
        last.SetLibrary(&library);
        last.Start();
        Add(last, kStream, 1000, 0, {{1, 10}});
    }
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

// Block times are the logger's wall time: the store gives TSControls UTC,
// read with the offset in effect on that date.
struct ZoneCase {
    const char* tz;
    std::uint32_t loggerTime;
    std::int64_t utc;
};

class ProbeDataStoreTimeTest : public StubLibraryTest, public testing::WithParamInterface<ZoneCase> {};

// 2024-07-15 12:00:00 and 2024-01-15 12:00:00 as the logger counts them.
constexpr std::uint32_t kProbeDataStoreSummerNoon = 1721044800u;
constexpr std::uint32_t kProbeDataStoreWinterNoon = 1705320000u;
constexpr std::int64_t kHour = 3600;

TEST_P(ProbeDataStoreTimeTest, BlockTimesReachTheControlsInUtc)
{
    const ZoneCase& c = GetParam();
    ScopedTimeZone zone(c.tz);
    CControlLibrary library(kRecordingStub);
    ASSERT_EQ(library.Load(), 0);
    CProbeDataStore store;
    store.SetLibrary(&library);
    store.Start();
    store.Release();
    Add(store, kStream, c.loggerTime, 0, {{1, 10}});
    Add(store, kStream, c.loggerTime + 1, 1, {{1, 11}});
    EXPECT_EQ(store.GetStreamStartTime(), c.utc);
    EXPECT_EQ(store.GetBlock(0)->GetBlockTime(), c.utc);
    EXPECT_EQ(store.GetBlock(1)->GetBlockTime(), c.utc + 1);
    EXPECT_EQ(Calls(), Push(c.utc, c.utc + 1, {{1, 11}}));
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ProbeDataStoreTimeTest,
    testing::Values(ZoneCase{"UTC0", kProbeDataStoreSummerNoon, kProbeDataStoreSummerNoon}, ZoneCase{"UTC0", kProbeDataStoreWinterNoon, kProbeDataStoreWinterNoon},
                    // Five hours west, summer time from March to November.
                    ZoneCase{"EST5EDT,M3.2.0,M11.1.0", kProbeDataStoreSummerNoon, kProbeDataStoreSummerNoon + 4 * kHour},
                    ZoneCase{"EST5EDT,M3.2.0,M11.1.0", kProbeDataStoreWinterNoon, kProbeDataStoreWinterNoon + 5 * kHour},
                    // One hour east, summer time from March to October.
                    ZoneCase{"CET-1CEST,M3.5.0,M10.5.0/3", kProbeDataStoreSummerNoon, kProbeDataStoreSummerNoon - 2 * kHour},
                    ZoneCase{"CET-1CEST,M3.5.0,M10.5.0/3", kProbeDataStoreWinterNoon, kProbeDataStoreWinterNoon - kHour}));

}  // namespace
