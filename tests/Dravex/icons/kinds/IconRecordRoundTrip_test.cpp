// Stored icon records of every kind: read through the kind registry and
// written back (all inputs kept) they give the very bytes they came from;
// malformed records (truncated, a length field that disagrees, counts
// beyond the connector slots or the kind's own) make no icon and are never
// read past their end. The rows are each family's, in its folder
// (<family>/<Family>RecordRoundTrip_test.cpp): a new kind joins by adding
// rows there; the count table below holds a record of each kind.

#include "RecordRoundTrip.h"
#include "GlobalIcon.h"
#include "LogicIcons.h"

#include <gtest/gtest.h>

#include <string>

using namespace recordtest;

namespace {

TEST_P(IconRecordRoundTrip, WritesBackTheBytesItWasReadFrom)
{
    const Bytes stored = Stored();
    std::unique_ptr<CDravexIcon> icon = ReadStoredRecord(stored);
    ASSERT_TRUE(icon);
    // Bytes the writer skips would keep this filler.
    Bytes written(stored.size() + 16, 0xEE);
    ASSERT_EQ(icon->ExchangeRecord(false, written, true), static_cast<int>(stored.size()));
    written.resize(stored.size());
    EXPECT_EQ(written, stored);
    GetParam().check(*icon);
}

// The record a save, the clipboard and a dialog's check of what changed
// hold for every icon of a net: its bytes and no more memory than they take.
TEST_P(IconRecordRoundTrip, TheNetFileRecordHoldsItsBytesAlone)
{
    const Bytes stored = Stored();
    std::unique_ptr<CDravexIcon> icon = ReadStoredRecord(stored);
    ASSERT_TRUE(icon);
    const std::vector<std::uint8_t> record = icon->NetFileRecord();
    EXPECT_EQ(record, stored);
    EXPECT_EQ(record.capacity(), record.size());
}

TEST_P(IconRecordRoundTrip, ReadsARecordFollowedByOthers)
{
    const Bytes stored = Stored();
    const Bytes stream = Join({stored, stored});
    std::unique_ptr<CDravexIcon> icon = ReadStoredRecord(stream);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->GetRecord().length, stored.size());
}

TEST_P(IconRecordRoundTrip, EveryTruncatedCopyIsRefused)
{
    const Bytes stored = Stored();
    for (std::size_t n = 0; n < stored.size(); ++n) {
        // A buffer of exactly n bytes: a read past it is caught by the sanitizer.
        const Bytes prefix(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(ReadStoredRecord(prefix)) << n << " of " << stored.size() << " bytes";
    }
}

TEST_P(IconRecordRoundTrip, ALengthFieldThatDisagreesIsRefused)
{
    const Bytes stored = Stored();
    for (const int delta : {-2, -1, 1, 2}) {
        Bytes changed = stored;
        changed.resize(changed.size() + 4, 0);  // room for a claimed longer record
        const int length = static_cast<int>(stored.size()) + delta;
        changed[0] = static_cast<std::uint8_t>(length >> 8);
        changed[1] = static_cast<std::uint8_t>(length);
        EXPECT_FALSE(ReadStoredRecord(changed)) << "length field " << length << " for " << stored.size() << " bytes";
    }
}

TEST_P(IconRecordRoundTrip, CountsBeyondTheConnectorSlotsAreRefused)
{
    const Bytes stored = Stored();
    constexpr std::pair<std::size_t, int> kCounts[] = {{56, 25}, {56, 26}, {56, 255}, {57, 24}, {57, 25}, {57, 255}};
    for (const auto& [offset, count] : kCounts) {
        Bytes changed = stored;
        changed.resize(changed.size() + 25 * 12, 0);
        changed[offset] = static_cast<std::uint8_t>(count);
        EXPECT_FALSE(ReadStoredRecord(changed)) << "byte " << offset << " = " << count;
    }
}

// Records whose entries are all there and agree with their length field:
// whether they are read depends on the counts alone.
struct CountRow {
    const char* label;
    StoredRecord record;
    bool readable;
};

StoredRecord GateWith(std::uint8_t variant, int inputs, int outputs)
{
    StoredRecord r{.id = 50, .typeWord = 256, .name = "Gate", .kindHeader = GateHeader(variant, 0)};
    for (int i = 0; i < inputs; ++i)
        r.inputs.push_back({static_cast<std::uint16_t>(100 + i), 0, 0});
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord ClockWith(int inputs, int outputs)
{
    StoredRecord r{.id = 51, .typeWord = 2, .name = "Trigger", .kindHeader = ClockHeader(200, 2000)};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord WebWith(int inputs, int outputs)
{
    StoredRecord r{.id = 53, .typeWord = 69, .name = "Web53", .kindHeader = WebHeader(0), .tail = {0, 0, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord GlobalWith(int inputs, int outputs)
{
    StoredRecord r{.id = 52, .typeWord = 1, .name = "Global", .kindHeader = GlobalHeader({}), .tail = {0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

// A board input: type 22 (flags, gain, offset) or type 19 (flags, frequency).
StoredRecord BoardInputWith(std::uint16_t type, int inputs, int outputs)
{
    StoredRecord r{.id = 54, .typeWord = type, .name = "Input",
                   .kindHeader = type == 22 ? FlagsAndFloats(0, {1.0f, 0.0f}) : FlagsAndFloats(0x1920, {10.0f})};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

// A record of the type with that kind header (the count rows of the
// switching and timing kinds).
StoredRecord KindRecordWith(std::uint16_t type, Bytes header, int inputs, int outputs)
{
    StoredRecord r{.id = 55, .typeWord = type, .name = "Kind", .kindHeader = std::move(header)};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord MemoryWith(std::uint8_t flagsHigh, int inputs, int outputs)
{
    StoredRecord r{.id = 55, .typeWord = 112, .name = "Memory", .kindHeader = {flagsHigh, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord ConstWith(int inputs, int outputs)
{
    StoredRecord r{.id = 56, .typeWord = 260, .name = "Const", .kindHeader = {0, 0, 0, 0, 0, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord WarningWith(int inputs, int outputs)
{
    StoredRecord r{.id = 57, .typeWord = 65, .name = "Warning", .kindHeader = {0, 0, 50, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord NoteWith(int inputs, int outputs)
{
    StoredRecord r{.id = 58, .typeWord = 270, .name = "Notes", .kindHeader = {0, 0}, .tail = {0, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord DataBufferWith(int inputs, int outputs)
{
    StoredRecord r{.id = 59, .typeWord = 275, .name = "Data Buffer", .kindHeader = {1, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs));
    r.outputs.resize(static_cast<std::size_t>(outputs), {"", 0, 2});
    return r;
}

StoredRecord ScratchPadWith(int inputs, int outputs)
{
    StoredRecord r{.id = 60, .typeWord = 277, .name = "Scratchpad", .kindHeader = {0, 0, 0, 0, 0, 0}};
    r.inputs.resize(static_cast<std::size_t>(inputs), {0, 0, 2});
    r.outputs.resize(static_cast<std::size_t>(outputs), {"", 0, 2});
    return r;
}

StoredRecord LcdWith(std::uint8_t variant, int inputs, int outputs)
{
    const Bytes tail = variant ? Join({RecordRoundTripText(""), RecordRoundTripText(""), RecordRoundTripText("SELECT = Clear Msg  "), Bytes(4, 0)}) : Bytes(9, 0);
    StoredRecord r = LcdRecord(variant, {255, 255, 255, 255}, {}, tail);
    r.inputs.resize(static_cast<std::size_t>(inputs), {0, 0, 2});
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

StoredRecord ModbusWith(int inputs, int outputs)
{
    StoredRecord r{.id = 61, .typeWord = 7, .name = "Modbus", .kindHeader = {0, 0x30, 0, 0, 0, 1, 0, 0},
                   .tail = Bytes(64, 0)};
    r.inputs.resize(static_cast<std::size_t>(inputs), {0, 0, 2});
    r.outputs.resize(static_cast<std::size_t>(outputs), {"", 0, 2});
    return r;
}

class IconRecordCounts : public testing::TestWithParam<CountRow> {};

TEST_P(IconRecordCounts, AreReadOnlyWithinTheKindsConnectors)
{
    const Bytes stored = Build(GetParam().record);
    EXPECT_EQ(ReadStoredRecord(stored) != nullptr, GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IconRecordCounts,
    testing::Values(CountRow{"AndGateWith24Inputs", GateWith(0, 24, 1), true},
                    CountRow{"AndGateWith25Inputs", GateWith(0, 25, 1), false},
                    CountRow{"OrGateWith26Inputs", GateWith(1, 26, 1), false},
                    CountRow{"XorGateWith3Inputs", GateWith(2, 3, 1), false},
                    CountRow{"NotGateWith2Inputs", GateWith(3, 2, 1), false},
                    CountRow{"AndGateWith3Outputs", GateWith(0, 2, 3), false},
                    CountRow{"AndGateWith24Outputs", GateWith(0, 2, 24), false},
                    CountRow{"ClockWith2Inputs", ClockWith(2, 1), false},
                    CountRow{"ClockWith25Inputs", ClockWith(25, 1), false},
                    CountRow{"ClockWith2Outputs", ClockWith(1, 2), false},
                    CountRow{"GlobalWithAnInput", GlobalWith(1, 0), false},
                    CountRow{"GlobalWithAnOutput", GlobalWith(0, 1), false},
                    CountRow{"CpuAnalogInputWithItsOutput", BoardInputWith(22, 0, 1), true},
                    CountRow{"StatisticsWithNoVariant", StatisticsRecord(0x0007, 10, 1, 3), false},
                    CountRow{"MinMaxWith5Outputs", StatisticsRecord(0x6007, 10, 1, 5), false},
                    CountRow{"SumWith2Inputs", StatisticsRecord(0x1007, 10, 2, 3), false},
                    CountRow{"RateOfChangeWith2Inputs", RateOfChangeRecord(0, 10, 2), false},
                    CountRow{"HistogramWith3Inputs", HistogramRecord(3), false},
                    CountRow{"FilterWith2Inputs", FilterRecord(274, {0, 0, 10, 0}, 2), false},
                    CountRow{"MathWith5Inputs", MathRecord(5, {0x02, 0x00}, "w"), false},
                    CountRow{"CpuAnalogInputWithAnInput", BoardInputWith(22, 1, 1), false},
                    CountRow{"CpuAnalogInputWith2Outputs", BoardInputWith(22, 0, 2), false},
                    CountRow{"CpuDigitalInputWithoutOutput", BoardInputWith(19, 0, 0), true},
                    CountRow{"CpuDigitalInputWithAnInput", BoardInputWith(19, 1, 1), false},
                    CountRow{"CpuDigitalInputWith2Outputs", BoardInputWith(19, 0, 2), false},
                    CountRow{"WebPageWithNoEntries", WebWith(0, 0), true},
                    CountRow{"WebPageWithAnInput", WebWith(1, 0), false},
                    CountRow{"WebPageWithAnOutput", WebWith(0, 1), false},
                    CountRow{"MemoryWithItsInput", MemoryWith(0x80, 1, 0), true},
                    CountRow{"MemoryWith2Inputs", MemoryWith(0x80, 2, 0), false},
                    CountRow{"ProbeWithAnOutput", MemoryWith(0x40, 1, 1), false},
                    CountRow{"ConstWithItsOutput", ConstWith(0, 1), true},
                    CountRow{"ConstWithAnInput", ConstWith(1, 1), false},
                    CountRow{"ConstWith2Outputs", ConstWith(0, 2), false},
                    CountRow{"WarningWithItsTwoOutputs", WarningWith(0, 2), true},
                    CountRow{"WarningWith3Outputs", WarningWith(0, 3), false},
                    CountRow{"WarningWithAnInput", WarningWith(1, 2), false},
                    CountRow{"NoteWithNoEntries", NoteWith(0, 0), true},
                    CountRow{"NoteWithAnInput", NoteWith(1, 0), false},
                    CountRow{"NoteWithAnOutput", NoteWith(0, 1), false},
                    CountRow{"DataBufferWithItsEntries", DataBufferWith(1, 8), true},
                    CountRow{"DataBufferWith2Inputs", DataBufferWith(2, 8), false},
                    CountRow{"DataBufferWith9Outputs", DataBufferWith(1, 9), false},
                    CountRow{"ScratchpadWithItsEntries", ScratchPadWith(3, 1), true},
                    CountRow{"ScratchpadWith4Inputs", ScratchPadWith(4, 1), false},
                    CountRow{"ScratchpadWith2Outputs", ScratchPadWith(3, 2), false},
                    CountRow{"DelayWithoutInput", KindRecordWith(264, Bytes(8, 0), 0, 1), true},
                    CountRow{"DelayWith2Inputs", KindRecordWith(264, Bytes(8, 0), 2, 1), false},
                    CountRow{"DeltaWith2Outputs", KindRecordWith(262, Bytes(8, 0), 1, 2), false},
                    CountRow{"StartStopClockWithAnInput", KindRecordWith(3, Bytes(10, 0), 1, 1), false},
                    CountRow{"StartStopClockWithoutOutput", KindRecordWith(3, Bytes(10, 0), 0, 0), true},
                    CountRow{"SchedulerWithAnInput", KindRecordWith(272, Bytes(20, 0), 1, 1), false},
                    CountRow{"SchedulerWith2Outputs", KindRecordWith(272, Bytes(20, 0), 0, 2), false},
                    CountRow{"DutyCycleWith2Inputs", KindRecordWith(267, Bytes(2, 0), 2, 1), false},
                    CountRow{"DutyCycleWithoutInput", KindRecordWith(267, Bytes(2, 0), 0, 1), true},
                    CountRow{"CounterWith2Inputs", KindRecordWith(263, Bytes(6, 0), 2, 1), false},
                    CountRow{"StopwatchWith2Outputs", KindRecordWith(271, Bytes(2, 0), 1, 2), false},
                    CountRow{"WarmupWithAnInput", KindRecordWith(266, Bytes(4, 0), 1, 2), false},
                    CountRow{"WarmupWith3Outputs", KindRecordWith(266, Bytes(4, 0), 0, 3), false},
                    CountRow{"PeriodicOutputWith2Outputs", KindRecordWith(268, Bytes(16, 0), 0, 2), false},
                    CountRow{"ModbusListWithNoEntries", KindRecordWith(5, Bytes(4, 0), 0, 0), true},
                    CountRow{"ModbusListWithAnInput", KindRecordWith(5, Bytes(4, 0), 1, 0), false},
                    CountRow{"ModbusListWithAnOutput", KindRecordWith(5, Bytes(4, 0), 0, 1), false},
                    CountRow{"LcdLatchedWith2Inputs", LcdWith(1, 2, 0), true},
                    CountRow{"LcdLatchedWith3Inputs", LcdWith(1, 3, 0), false},
                    CountRow{"LcdConditionalWith4Inputs", LcdWith(0, 4, 0), true},
                    CountRow{"LcdConditionalWith5Inputs", LcdWith(0, 5, 0), false},
                    CountRow{"LcdWithAnOutput", LcdWith(1, 2, 1), false},
                    CountRow{"ModbusRegisterReadWithItsOutput", ModbusWith(0, 1), true},
                    CountRow{"ModbusRegisterWrittenWithItsInput", ModbusWith(1, 0), true},
                    CountRow{"ModbusRegisterWithInputAndOutput", ModbusWith(1, 1), false},
                    CountRow{"ModbusRegisterWithNeither", ModbusWith(0, 0), false},
                    CountRow{"ModbusRegisterWith2Outputs", ModbusWith(0, 2), false}),
    [](const testing::TestParamInfo<CountRow>& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    SwitchingKinds, IconRecordCounts,
    testing::Values(CountRow{"FlipFlopWith2Inputs", KindRecordWith(257, {0xC0, 0}, 2, 1), true},
                    CountRow{"FlipFlopWith3Inputs", KindRecordWith(257, {0xC0, 0}, 3, 1), false},
                    CountRow{"FlipFlopWith2Outputs", KindRecordWith(257, {0xC0, 0}, 2, 2), false},
                    CountRow{"LatchWith1Input", KindRecordWith(257, {0x50, 0}, 1, 1), true},
                    CountRow{"LatchWith2Inputs", KindRecordWith(257, {0x50, 0}, 2, 1), false},
                    CountRow{"MultiplexerWith3Inputs", KindRecordWith(265, {}, 3, 1), true},
                    CountRow{"MultiplexerWith4Inputs", KindRecordWith(265, {}, 4, 1), false},
                    CountRow{"MultiplexerWith2Outputs", KindRecordWith(265, {}, 3, 2), false},
                    CountRow{"StopWith1Input", KindRecordWith(4, {}, 1, 0), true},
                    CountRow{"StopWith2Inputs", KindRecordWith(4, {}, 2, 0), false},
                    CountRow{"StopWithAnOutput", KindRecordWith(4, {}, 1, 1), false},
                    CountRow{"ComparatorWith2Inputs", KindRecordWith(261, FlagsAndFloats(0x2000, {0}), 2, 1), true},
                    CountRow{"WindowWith3Inputs", KindRecordWith(261, FlagsAndFloats(0x8480, {0}), 3, 1), true},
                    CountRow{"ComparatorWith4Inputs", KindRecordWith(261, FlagsAndFloats(0x2000, {0}), 4, 1), false},
                    CountRow{"ComparatorWith2Outputs", KindRecordWith(261, FlagsAndFloats(0x2000, {0}), 2, 2),
                             false}),
    [](const testing::TestParamInfo<CountRow>& info) { return std::string(info.param.label); });

StoredRecord TransferWith(std::uint16_t type, int inputs, int outputs)
{
    StoredRecord r = type == 67 ? EmailRecord(0, {}, Join({{0, 0}, RecordRoundTripText("Subject"), {0}, {0}, {0}}))
                                : StoredRecord{.id = 95, .typeWord = 68, .name = "FTP",
                                               .kindHeader = FtpHeader(0x8D00, 0, 21), .tail = Bytes(6, 0)};
    r.inputs.resize(static_cast<std::size_t>(inputs), {0, 0, 2});
    r.outputs.resize(static_cast<std::size_t>(outputs));
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    TransferKinds, IconRecordCounts,
    testing::Values(CountRow{"EmailWith24Inputs", TransferWith(67, 24, 1), true},
                    CountRow{"EmailWith25Inputs", TransferWith(67, 25, 1), false},
                    CountRow{"EmailWith2Outputs", TransferWith(67, 1, 2), false},
                    CountRow{"FtpWithItsOutput", TransferWith(68, 0, 1), true},
                    CountRow{"FtpWithAnInput", TransferWith(68, 1, 1), false},
                    CountRow{"FtpWith2Outputs", TransferWith(68, 0, 2), false}),
    [](const testing::TestParamInfo<CountRow>& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    ModuleKinds, IconRecordCounts,
    testing::Values(CountRow{"Tsim7WithAnInput", KindRecordWith(32, Bytes(14, 0), 1, 1), false},
                    CountRow{"Tsim7With2Outputs", KindRecordWith(32, Bytes(14, 0), 0, 2), false},
                    CountRow{"Tsim2WithAnInputAndAnOutput", KindRecordWith(33, {0, 0, 0, 0}, 1, 1), true},
                    CountRow{"Tsim2With2Inputs", KindRecordWith(33, {0, 0, 0, 0}, 2, 0), false},
                    CountRow{"Tsim2OfNoMode", KindRecordWith(33, {0, 0, 0xE0, 0}, 0, 1), false},
                    CountRow{"PressureSensorWith3Outputs", KindRecordWith(34, {0x20, 0x80}, 0, 3), false},
                    CountRow{"PressureSensorWithAnInput", KindRecordWith(34, {0x20, 0x80}, 1, 2), false},
                    CountRow{"WirelessWith2Inputs", KindRecordWith(35, Bytes(6, 0), 2, 0), false}),
    [](const testing::TestParamInfo<CountRow>& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    BoardOutputAndSystemKinds, IconRecordCounts,
    testing::Values(CountRow{"RelayWithItsInput", KindRecordWith(18, {0, 4}, 1, 0), true},
                    CountRow{"RelayWith2Inputs", KindRecordWith(18, {0, 4}, 2, 0), false},
                    CountRow{"LedWithAnOutput", KindRecordWith(18, {2, 4}, 1, 1), false},
                    CountRow{"AnalogOutputWith2Inputs", KindRecordWith(21, {0, 0}, 2, 0), false},
                    CountRow{"AnalogOutputWithAnOutput", KindRecordWith(21, {0, 0}, 1, 1), false},
                    CountRow{"SupplyWithAnInput", KindRecordWith(17, {}, 1, 1), false},
                    CountRow{"SupplyWith2Outputs", KindRecordWith(17, {}, 0, 2), false},
                    CountRow{"ColdJunctionWith2Outputs", KindRecordWith(16, {0, 0}, 0, 2), false},
                    CountRow{"PowerManagementWithBothConnectors", KindRecordWith(6, {1, 5}, 1, 1), true},
                    CountRow{"PowerManagementWith2Inputs", KindRecordWith(6, {1, 5}, 2, 1), false},
                    CountRow{"PowerManagementWith2Outputs", KindRecordWith(6, {0, 5}, 0, 2), false}),
    [](const testing::TestParamInfo<CountRow>& info) { return std::string(info.param.label); });

TEST(IconRecordRefusal, SelectorsBeyondTheFiveVoltOutputNameNoOutput)
{
    for (const std::uint8_t selector : {7, 8, 0x80, 0xFF})
        EXPECT_FALSE(ReadStoredRecord(Build(KindRecordWith(18, {selector, 4}, 1, 0)))) << int{selector};
}

TEST(IconRecordRefusal, GateVariantsBeyondNotNameNoGate)
{
    for (std::uint8_t variant = 4; variant <= 7; ++variant)
        EXPECT_FALSE(ReadStoredRecord(Build(GateWith(variant, 2, 1)))) << int{variant};
    EXPECT_TRUE(ReadStoredRecord(Build(GateWith(3 | CLogicIcon::kDeMorgan, 1, 1))));
}

TEST(IconRecordRefusal, AnUnknownRecordTypeMakesNoIcon)
{
    StoredRecord r = ClockWith(1, 1);
    r.typeWord = 0x0FFE;
    EXPECT_FALSE(ReadStoredRecord(Build(r)));
    EXPECT_FALSE(ReadStoredRecord(Bytes{0, 6, 0, 1, 0}));
}

TEST(IconRecordRefusal, GlobalMarkersBeyondWhatTheTailHolds)
{
    // A marker text of 20 characters, and a 33rd marker.
    StoredRecord longMarker = GlobalWith(0, 0);
    longMarker.tail = Join({RecordRoundTripText("Twenty characters ok"), {0}});
    EXPECT_FALSE(ReadStoredRecord(Build(longMarker)));

    StoredRecord many = GlobalWith(0, 0);
    many.tail.clear();
    for (int i = 0; i < 33; ++i)
        many.tail = Join({many.tail, RecordRoundTripText("M" + std::to_string(i))});
    many.tail.push_back(0);
    EXPECT_FALSE(ReadStoredRecord(Build(many)));

    // 32 markers and the closing zero are what the writer stores at most.
    many.tail.erase(many.tail.end() - 5, many.tail.end() - 1);
    std::unique_ptr<CDravexIcon> icon = ReadStoredRecord(Build(many));
    ASSERT_TRUE(icon);
    EXPECT_EQ(dynamic_cast<CGlobalIcon&>(*icon).GetMarker(31).Bytes(), "M31");
}

}  // namespace
