// The net's probe points as real-time trending takes them: which icons
// count as probes with a source, the table filled up to its capacity in
// list order, and each entry's units, flag byte and data type taken from
// the source output the probe is wired to. The same probes registered with
// the display-control library (a recording stand-in for it), described by
// the source's first output, and listed for a page's probe-point check.

#include "AllIconKinds.h"
#include "IconNetTestSupport.h"
#include "ProbeIcon.h"
#include "ProbePointEntry.h"
#include "ProbePointList.h"

#include "ControlLibrary.h"
#include "LoggerTextCases.h"
#include "StubLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using namespace nettest;

namespace {

constexpr std::uint16_t kProbeFlag = CRamIconBase::kProbeFlag;
constexpr std::uint16_t kMemoryFlag = CRamIconBase::kMemoryFlag;
constexpr std::uint16_t kWholeNumberFlag = CRamIconBase::kWholeNumber;

// A source with two outputs: the first an on/off (trigger) output when
// asked, the second a number. Units and flag bytes are set by the test.
class TestSourceIcon final : public CDravexIcon {
public:
    TestSourceIcon(int x, int y, bool triggerFirst) : m_TriggerFirst(triggerFirst)
    {
        SetupIcon(x, y, 0, 2, m_InputEntries.data(), m_OutputEntries.data(), 0x7F0, false, false, false, "Source");
    }

    InputEntry* GetInputEntries() override { return m_InputEntries.data(); }
    OutputEntry* GetOutputEntries() override { return m_OutputEntries.data(); }
    void CreateConnectors() override
    {
        const auto output = [&](int i, std::uint32_t type) {
            return COutput(CConnector::kRoleOutput, true, false, GetConnectorAnchor(i, 2, CConnector::kRoleOutput),
                           type, this);
        };
        m_Outputs[0] = output(1, m_TriggerFirst ? CConnector::kTrigger : 0);
        m_Outputs[1] = output(2, 0);
    }
    void InitRecord() override { CreateConnectors(); }
    int ConvertRecordHeader(RecordIo&) override { return 70; }

    void SetOutput(int index, const char* units, std::uint8_t flags)
    {
        OutputEntry& entry = m_OutputEntries[static_cast<std::size_t>(index)];
        entry.units.fill(0);
        std::memcpy(entry.units.data(), units, std::min(std::strlen(units), entry.units.size()));
        entry.flags = flags;
    }

private:
    bool m_TriggerFirst;
    std::array<InputEntry, IconRecord::kMaxInputs> m_InputEntries{};
    std::array<OutputEntry, IconRecord::kMaxOutputs> m_OutputEntries{};
};

TestSourceIcon& AddSource(IconNet& net, bool triggerFirst = false)
{
    auto& source = net.Add<TestSourceIcon>(0, 0, triggerFirst);
    source.SetOutput(0, "degC", 0x11);
    source.SetOutput(1, "12345678", 0x22);
    return source;
}

// A probe, or with the memory flag a memory icon, holding flags (the list
// position and format bits as given).
CRamIconBase& AddProbe(IconNet& net, TestSourceIcon* source, int output, std::uint16_t flags = kProbeFlag,
                       const std::string& name = "Probe")
{
    CRamIconBase& probe = (flags & kProbeFlag) ? static_cast<CRamIconBase&>(net.Add<CProbeIcon>(200, 0))
                                               : net.Add<CRamIcon>(200, 0);
    probe.SetFlags(flags);
    probe.SetName(LoggerText::FromLoggersOwnBytes(name));
    if (source)
        Wire(*source, output, probe, 0);
    return probe;
}

std::string NetProbeQueriesText(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

std::vector<std::uint16_t> NetProbeQueriesIds(const ProbePointEntry* table, std::uint16_t count)
{
    std::vector<std::uint16_t> ids;
    for (std::uint16_t i = 0; i < count; ++i)
        ids.push_back(table[i].id);
    return ids;
}

struct EntryRow {
    const char* what;
    bool triggerFirst;  // the source's first output is on/off
    int output;         // the source output the probe is wired to
    std::uint16_t probeFlags;
    std::string name;
    const char* entryName;
    const char* units;
    std::uint8_t flags;
    std::uint8_t dataType;
};

void PrintTo(const EntryRow& row, std::ostream* out) { *out << row.what; }

class ProbePointEntries : public testing::TestWithParam<EntryRow> {};

TEST_P(ProbePointEntries, DescribeTheWiredSourceOutput)
{
    const EntryRow& row = GetParam();
    IconNet net{AllIconKinds()};
    auto& source = AddSource(net, row.triggerFirst);
    auto& probe = AddProbe(net, &source, row.output, row.probeFlags, row.name);
    const auto sourceRecord = WriteRecord(source, true);
    const auto probeRecord = WriteRecord(probe, true);

    EXPECT_EQ(net.Doc().CountProbePoints(), 1) << row.what;
    std::array<ProbePointEntry, 2> table{};
    for (ProbePointEntry& stale : table) {
        stale.id = 0x5A5A;
        stale.name.fill('Z');
        stale.units.fill('Z');
    }
    std::uint16_t count = 2;
    ASSERT_EQ(net.Doc().FillProbePointTable(&count, table.data()), 1) << row.what;
    ASSERT_EQ(count, 1) << row.what;

    const ProbePointEntry& entry = table[0];
    EXPECT_EQ(entry.id, probe.GetId()) << row.what;
    EXPECT_EQ(NetProbeQueriesText(entry.name.data(), entry.name.size()), row.entryName) << row.what;
    EXPECT_EQ(NetProbeQueriesText(entry.units.data(), entry.units.size()), row.units) << row.what;
    // Terminated, and nothing of the caller's old bytes behind the text.
    EXPECT_EQ(entry.name.back(), 0) << row.what;
    EXPECT_EQ(entry.units.back(), 0) << row.what;
    EXPECT_EQ(entry.flags, row.flags) << row.what;
    EXPECT_EQ(entry.dataType, row.dataType) << row.what;
    EXPECT_EQ(table[1].id, 0x5A5A) << row.what << ": the row after the last filled is left alone";

    EXPECT_EQ(WriteRecord(source, true), sourceRecord) << row.what << ": the queries change no record";
    EXPECT_EQ(WriteRecord(probe, true), probeRecord) << row.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ProbePointEntries,
    testing::Values(
        EntryRow{"a number", false, 0, kProbeFlag, "Tank", "Tank", "degC", 0x11, ProbePointEntry::kDecimal},
        EntryRow{"whole number format", false, 0, kProbeFlag | kWholeNumberFlag, "Tank", "Tank", "degC", 0x11,
                 ProbePointEntry::kWholeNumber},
        EntryRow{"the second output: its units and flag, eight units characters", false, 1, kProbeFlag, "Tank",
                 "Tank", "12345678", 0x22, ProbePointEntry::kDecimal},
        EntryRow{"first output on/off", true, 0, kProbeFlag | kWholeNumberFlag, "Tank", "Tank", "degC", 0x11,
                 ProbePointEntry::kOnOff},
        EntryRow{"first output on/off decides though the wired one is a number", true, 1,
                 kProbeFlag | kWholeNumberFlag, "Tank", "Tank", "12345678", 0x22, ProbePointEntry::kOnOff},
        EntryRow{"first output on/off, decimal format", true, 1, kProbeFlag, "Tank", "Tank", "12345678", 0x22,
                 ProbePointEntry::kOnOff},
        EntryRow{"a name cut to the record's twenty characters", false, 0, kProbeFlag | 0x01FF,
                 "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST", "degC", 0x11, ProbePointEntry::kDecimal}));

struct LeftOutRow {
    const char* what;
    std::uint16_t flags;
    bool wired;
    bool removeSource;  // the source leaves the net, its id still named
    int badOutput;      // a stored output index the source has not, or -1
};

void PrintTo(const LeftOutRow& row, std::ostream* out) { *out << row.what; }

class ProbesWithoutSource : public testing::TestWithParam<LeftOutRow> {};

TEST_P(ProbesWithoutSource, AreCountedByNoQuery)
{
    const LeftOutRow& row = GetParam();
    IconNet net{AllIconKinds()};
    auto& source = AddSource(net);
    auto& probe = AddProbe(net, row.wired ? &source : nullptr, 0, row.flags);
    if (row.badOutput >= 0)
        probe.GetRecord().inputs[0].sourceOutput = static_cast<std::uint8_t>(row.badOutput);
    if (row.removeSource) {
        const std::uint16_t id = source.GetId();
        net.Doc().RemoveObject(&source);
        ASSERT_EQ(probe.GetRecord().inputs[0].sourceId, id);
    }

    EXPECT_EQ(net.Doc().CountProbePoints(), 0) << row.what;
    std::array<ProbePointEntry, 2> table{};
    std::uint16_t count = 2;
    EXPECT_EQ(net.Doc().FillProbePointTable(&count, table.data()), 1) << row.what << ": the net is not empty";
    EXPECT_EQ(count, 0) << row.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ProbesWithoutSource,
    testing::Values(LeftOutRow{"unwired", kProbeFlag, false, false, -1},
                    LeftOutRow{"its source gone", kProbeFlag, true, true, -1},
                    LeftOutRow{"a memory icon, not a probe", kMemoryFlag | kWholeNumberFlag, true, false, -1},
                    LeftOutRow{"wired to an output the source has not", kProbeFlag, true, false, 2},
                    LeftOutRow{"wired to an output index past every output", kProbeFlag, true, false, 255}));

TEST(ProbePointTable, FillsUpToItsCapacityInListOrder)
{
    IconNet net{AllIconKinds()};
    auto& source = AddSource(net);
    AddProbe(net, nullptr, 0, kProbeFlag, "Unwired");
    auto& first = AddProbe(net, &source, 0, kProbeFlag, "First");
    AddProbe(net, &source, 1, kMemoryFlag, "Memory");
    auto& second = AddProbe(net, &source, 1, kProbeFlag, "Second");
    auto& third = AddProbe(net, &source, 0, kProbeFlag, "Third");
    ASSERT_EQ(net.Doc().CountProbePoints(), 3);

    std::array<ProbePointEntry, 3> table{};
    std::uint16_t count = 2;
    EXPECT_EQ(net.Doc().FillProbePointTable(&count, table.data()), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(NetProbeQueriesIds(table.data(), 3), (std::vector<std::uint16_t>{first.GetId(), second.GetId(), 0}))
        << "the probe beyond the capacity is skipped";
    EXPECT_EQ(NetProbeQueriesText(table[1].name.data(), table[1].name.size()), "Second");

    // Room for more than there are.
    std::array<ProbePointEntry, 5> roomy{};
    count = 5;
    EXPECT_EQ(net.Doc().FillProbePointTable(&count, roomy.data()), 1);
    EXPECT_EQ(NetProbeQueriesIds(roomy.data(), count), (std::vector<std::uint16_t>{first.GetId(), second.GetId(), third.GetId()}));
}

TEST(ProbePointTable, EachNetAnswersForItself)
{
    IconNet other{AllIconKinds()};
    auto& source = AddSource(other);
    auto& probe = AddProbe(other, &source, 1);
    // The net made last holds no probe; the source is looked up in the net asked.
    IconNet current{AllIconKinds()};
    AddSource(current);

    EXPECT_EQ(other.Doc().CountProbePoints(), 1);
    EXPECT_EQ(current.Doc().CountProbePoints(), 0);
    std::array<ProbePointEntry, 1> table{};
    std::uint16_t count = 1;
    EXPECT_EQ(other.Doc().FillProbePointTable(&count, table.data()), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(table[0].id, probe.GetId());
    EXPECT_EQ(NetProbeQueriesText(table[0].units.data(), table[0].units.size()), "12345678");
}

struct RefusedRow {
    const char* what;
    bool withTable;
    std::uint16_t capacity;
    bool emptyNet;
};

void PrintTo(const RefusedRow& row, std::ostream* out) { *out << row.what; }

class ProbePointTableRefused : public testing::TestWithParam<RefusedRow> {};

TEST_P(ProbePointTableRefused, AnswersZeroWithNothingFilled)
{
    const RefusedRow& row = GetParam();
    IconNet net{AllIconKinds()};
    if (!row.emptyNet)
        AddProbe(net, &AddSource(net), 0);
    std::array<ProbePointEntry, 2> table{};
    table[0].id = 0xBEEF;
    std::uint16_t count = row.capacity;
    EXPECT_EQ(net.Doc().FillProbePointTable(&count, row.withTable ? table.data() : nullptr), 0) << row.what;
    EXPECT_EQ(count, 0) << row.what;
    EXPECT_EQ(table[0].id, 0xBEEF) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, ProbePointTableRefused,
                         testing::Values(RefusedRow{"no table", false, 2, false},
                                         RefusedRow{"no room", true, 0, false},
                                         RefusedRow{"an empty net", true, 2, true}));

TEST(ProbePointTable, WithoutACountFillsNothing)
{
    IconNet net{AllIconKinds()};
    AddProbe(net, &AddSource(net), 0);
    std::array<ProbePointEntry, 1> table{};
    EXPECT_EQ(net.Doc().FillProbePointTable(nullptr, table.data()), 0);
    EXPECT_EQ(table[0].id, 0);
}

// --- registration with the display-control library

class ProbePointsToDisplay : public StubLibraryTest {
protected:
    void SetUp() override
    {
        StubLibraryTest::SetUp();
        ASSERT_EQ(m_Library.Load(), 0);
    }

    static std::string Registered(std::uint16_t id, const char* name, const char* units, int dataType, int flags)
    {
        return "AddProbePoint(" + std::to_string(id) + ",\"" + name + "\",\"" + units + "\"," +
               std::to_string(dataType) + "," + std::to_string(flags) + ")";
    }

    CControlLibrary m_Library{kRecordingStub};
};

TEST_F(ProbePointsToDisplay, EachProbeWithASourceIsRegisteredWithItsSourcesFirstOutput)
{
    IconNet net{AllIconKinds()};
    auto& source = AddSource(net);
    auto& onOffSource = AddSource(net, true);
    AddProbe(net, nullptr, 0, kProbeFlag, "Unwired");
    auto& first = AddProbe(net, &source, 0, kProbeFlag, "First");
    AddProbe(net, &source, 1, kMemoryFlag, "Memory");
    auto& second = AddProbe(net, &source, 1, kProbeFlag | kWholeNumberFlag, "Second");
    auto& onOff = AddProbe(net, &onOffSource, 1, kProbeFlag | kWholeNumberFlag, "Switch");
    auto& longName = AddProbe(net, &source, 0, kProbeFlag, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    // Eight units characters, the whole field, without a terminator.
    onOffSource.SetOutput(0, "ABCDEFGH", 0x33);

    EXPECT_EQ(net.Doc().SendProbePointsToDisplay(&m_Library), 0);
    EXPECT_EQ(Stub().calls,
              (std::vector<std::string>{
                  Registered(first.GetId(), "First", "degC", ProbePointEntry::kDecimal, 0x11),
                  // Wired to the second output: the first output's units and flag all the same.
                  Registered(second.GetId(), "Second", "degC", ProbePointEntry::kWholeNumber, 0x11),
                  Registered(onOff.GetId(), "Switch", "ABCDEFGH", ProbePointEntry::kOnOff, 0x33),
                  Registered(longName.GetId(), "ABCDEFGHIJKLMNOPQRST", "degC", ProbePointEntry::kDecimal, 0x11)}));
    EXPECT_EQ(m_Library.GetProbePointCount(), 4);

    // The table trending fills describes the wired output instead.
    std::array<ProbePointEntry, 4> table{};
    std::uint16_t count = 4;
    ASSERT_EQ(net.Doc().FillProbePointTable(&count, table.data()), 1);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(table[1].id, second.GetId());
    EXPECT_EQ(NetProbeQueriesText(table[1].units.data(), table[1].units.size()), "12345678");
    EXPECT_EQ(table[1].flags, 0x22);
}

// The net keeps its probes' names and units as the logger does
// (Windows-1252); the display library is handed them in its UTF-8, and the
// page check's net list keeps the net's own bytes.
TEST_F(ProbePointsToDisplay, TheNetsNamesAndUnitsAreHandedOverInUtf8)
{
    IconNet net{AllIconKinds()};
    auto& source = AddSource(net);
    source.SetOutput(0, "\xB0" "C", 0x11);
    std::vector<std::string> expected;
    std::vector<CRamIconBase*> probes;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        CRamIconBase& probe = AddProbe(net, &source, 0, kProbeFlag);
        // The record's name as a net file or the logger holds it.
        IconRecord& record = probe.GetRecord();
        record.name.fill(0);
        std::memcpy(record.name.data(), c.bytes.data(), c.bytes.size());
        expected.push_back(Registered(probe.GetId(), std::string(c.utf8).c_str(), "\xC2\xB0" "C",
                                      ProbePointEntry::kDecimal, 0x11));
        probes.push_back(&probe);
    }

    EXPECT_EQ(net.Doc().SendProbePointsToDisplay(&m_Library), 0);
    EXPECT_EQ(Stub().calls, expected);
    CProbePointList list;
    ASSERT_EQ(net.Doc().AssignProbePoints(list), 0);
    ASSERT_EQ(list.GetNetList().size(), std::size(loggertext::kKeptTexts));
    for (std::size_t i = 0; i < list.GetNetList().size(); ++i) {
        EXPECT_EQ(list.GetNetList()[i].m_Name.Bytes(), loggertext::kKeptTexts[i].bytes);
        EXPECT_EQ(list.GetNetList()[i].m_Units.Bytes(), "\xB0" "C");
    }
}

TEST_F(ProbePointsToDisplay, RefusedRegistrationsDoNotStopTheWalk)
{
    IconNet net{AllIconKinds()};
    auto& source = AddSource(net);
    AddProbe(net, &source, 0, kProbeFlag, "One");
    AddProbe(net, &source, 1, kProbeFlag, "Two");
    // The library has these ids already.
    Stub().answers["AddProbePoint"] = 7;

    EXPECT_EQ(net.Doc().SendProbePointsToDisplay(&m_Library), 0);
    EXPECT_EQ(Stub().calls.size(), 2u);
    EXPECT_EQ(m_Library.GetProbePointCount(), 2);
}

TEST_F(ProbePointsToDisplay, WithoutALibraryNothingIsRegistered)
{
    IconNet net{AllIconKinds()};
    AddProbe(net, &AddSource(net), 0);

    EXPECT_EQ(net.Doc().SendProbePointsToDisplay(nullptr), 0);
    EXPECT_TRUE(Stub().calls.empty());
    // An empty net registers nothing either.
    IconNet empty{AllIconKinds()};
    EXPECT_EQ(empty.Doc().SendProbePointsToDisplay(&m_Library), 0);
    EXPECT_TRUE(Stub().calls.empty());
}

// --- the net list of a page's probe-point check

TEST(NetProbePointList, EachProbeWithASourceIsListedWithItsSourcesFirstOutput)
{
    IconNet net{AllIconKinds()};
    auto& source = AddSource(net);
    auto& onOffSource = AddSource(net, true);
    AddProbe(net, nullptr, 0, kProbeFlag, "Unwired");
    auto& first = AddProbe(net, &source, 0, kProbeFlag, "First");
    AddProbe(net, &source, 1, kMemoryFlag, "Memory");
    auto& second = AddProbe(net, &source, 1, kProbeFlag | kWholeNumberFlag, "Second");
    auto& onOff = AddProbe(net, &onOffSource, 1, kProbeFlag | kWholeNumberFlag, "Switch");

    CProbePointList list;
    EXPECT_EQ(net.Doc().AssignProbePoints(list), 0);
    const std::vector<CProbePointInfo>& listed = list.GetNetList();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].m_Number, first.GetId());
    EXPECT_EQ(listed[0].m_Name.Bytes(), "First");
    EXPECT_EQ(listed[0].m_Units.Bytes(), "degC");
    EXPECT_EQ(listed[0].m_DataType, ProbePointEntry::kDecimal);
    // Wired to the second output: the first output's units all the same.
    EXPECT_EQ(listed[1].m_Number, second.GetId());
    EXPECT_EQ(listed[1].m_Units.Bytes(), "degC");
    EXPECT_EQ(listed[1].m_DataType, ProbePointEntry::kWholeNumber);
    EXPECT_EQ(listed[2].m_Number, onOff.GetId());
    EXPECT_EQ(listed[2].m_DataType, ProbePointEntry::kOnOff);
    EXPECT_TRUE(list.IsNetProbePoint(second.GetId()));
    EXPECT_TRUE(list.GetPageList().empty());
}

}  // namespace
