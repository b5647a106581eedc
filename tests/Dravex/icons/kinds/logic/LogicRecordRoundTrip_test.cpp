// Stored records of the logic gates, flip-flops, comparators, multiplexers,
// constants and counters kinds, read through the kind registry and written
// back to the very bytes they came from (RecordRoundTrip.h).

#include "RecordRoundTrip.h"
#include "ComparatorIcon.h"
#include "ConstIcon.h"
#include "CountIcon.h"
#include "FlipFlopIcon.h"
#include "LogicIcons.h"
#include "MultiplexIcon.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace recordtest;

namespace {

// Builds a table of stored logic records and hands it to the shared IconRecordRoundTrip suite, one
// test per row. Each row couples a test name and the fields of one record with a lambda that
// inspects the icon read from it. As<> in the lambda states which class the record must turn into,
// and the expectations after it tie the getters to the raw numbers in the row. Fields a row leaves
// out keep their defaults, and those it gives must follow the declaration order of the struct, as
// C++20 requires of designated initializers. The rows share no state, so their ids may repeat.
std::vector<RoundTripRow> LogicRoundTripRows()
{
    std::vector<RoundTripRow> rows;

    // Four gate classes share type word 256 and are told apart by the kind header. The first
    // argument of GateHeader ends in the low bits 0 here for CAndIcon, 1 in 0xC1 for COrIcon, 2
    // for CXorIcon and 3 for CNotIcon.
    rows.push_back({"AndGateWithItsSpareInput",
                    {.id = 7,
                     .typeWord = 256,
                     .x = 120,
                     .y = 48,
                     .name = "And",
                     .enable = {3, 0, 0},
                     .kindHeader = GateHeader(0x00, 0),
                     .inputs = {{5, 0, 0}, {6, 1, 0}, {0, 0, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& gate = As<CAndIcon>(icon);
                        EXPECT_EQ(gate.GetId(), 7);
                        EXPECT_EQ(gate.GetName().Bytes(), "And");
                        EXPECT_EQ(gate.GetDisplayTypeId(), 10018);
                        // The third entry has source 0, which means unwired, yet it counts as an
                        // input. Three stored entries therefore give three inputs, and a fourth
                        // would change the bytes written back.
                        EXPECT_EQ(gate.GetDataInputCount(), 3) << "the last input is free: no spare added";
                        EXPECT_EQ(gate.GetOutputCount(), 1);
                        EXPECT_EQ(gate.GetRecord().enable.sourceId, 3);
                        EXPECT_EQ(gate.GetRecord().inputs[1].sourceId, 6);
                        EXPECT_EQ(gate.GetRecord().inputs[1].sourceOutput, 1);
                        // The rectangle starts at the stored 120, 48 and extends 32 units each
                        // way, giving 152 and 80. The size comes from the icon, as the row stores
                        // only the corner.
                        EXPECT_EQ(gate.GetPosition(), (CRect{120, 48, 152, 80}));
                        // The row wires the enable input to source 3 and leaves the trigger out,
                        // so just the enable connector is expected to show.
                        EXPECT_FALSE(gate.GetTriggerInput().IsVisible());
                        EXPECT_TRUE(gate.GetEnableInput().IsVisible());
                    }});

    // The id 0x1234 has two different bytes, so a reader and writer that disagreed on byte order
    // could not hide it, as they could with a value such as 0x1212. The name fills exactly twenty
    // characters and must come back without losing its last one.
    rows.push_back({"OrGateDeMorganInvertedLatchedWithTwentyCharacterName",
                    {.id = 0x1234,
                     .typeWord = 256,
                     .x = -20,
                     .y = 300,
                     .name = "Twenty characters ok",
                     .kindHeader = GateHeader(0xC1, 1),
                     .inputs = {{9, 0, 0}, {0, 0, 0}},
                     .outputs = {{"", 0, 0}, {"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& gate = As<COrIcon>(icon);
                        EXPECT_EQ(gate.GetName().Bytes(), "Twenty characters ok");
                        EXPECT_EQ(gate.GetDisplayTypeId(), 12028);
                        EXPECT_TRUE(gate.IsLatched());
                        EXPECT_TRUE(gate.HasInvertedOutput());
                        // The second output entry goes with the inverted output; the gate rows
                        // without one store a single entry and expect a count of 1.
                        EXPECT_EQ(gate.GetOutputCount(), 2);
                        // The coordinate is signed. Read as an unsigned 16-bit number, -20 would
                        // come back as 65516.
                        EXPECT_EQ(gate.GetRecord().x, -20);
                    }});

    rows.push_back({"XorGateWithEightCharacterUnits",
                    {.id = 30,
                     .typeWord = 256,
                     .x = 10,
                     .y = 10,
                     .name = "Exclusive OR",
                     .kindHeader = GateHeader(0x02, 0),
                     .inputs = {{31, 0, 0}, {32, 0, 0}},
                     .outputs = {{"Volts/ms", 0x5A, 0}}},
                    [](CDravexIcon& icon) {
                        auto& gate = As<CXorIcon>(icon);
                        // The units text is eight characters long, and all eight must survive with
                        // no terminator taking the place of the last.
                        EXPECT_EQ(gate.GetUnits(0).Bytes(), "Volts/ms");
                        // The output flags are expected back as the whole byte 0x5A, with no bit
                        // masked off on reading.
                        EXPECT_EQ(gate.GetRecord().outputs[0].flags, 0x5A);
                        EXPECT_EQ(gate.GetDisplayTypeId(), 10020);
                        // Both inputs are wired here and the count still stays at two, so a gate
                        // with no free input must not be given a spare one in this case.
                        EXPECT_EQ(gate.GetDataInputCount(), 2);
                    }});

    // The type word is 0x9100: the record type 256, which is 0x0100, with the two high bits of
    // 0x9000 set on top. Those bits are not part of the type but have to be in the bytes written
    // back.
    rows.push_back({"NotGateMarkedLastOfANetImage",
                    {.id = 40,
                     .typeWord = 0x9000 | 256,
                     .x = 0,
                     .y = 0,
                     .name = "Invert",
                     .kindHeader = GateHeader(0x03, 0),
                     .inputs = {{41, 0, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& gate = As<CNotIcon>(icon);
                        // The high bits must be stripped before the type is compared or looked up;
                        // 0x9100 itself would match no kind used in these rows.
                        EXPECT_EQ(gate.GetRecordType(), 256);
                        EXPECT_EQ(gate.GetDisplayTypeId(), 10017);
                        EXPECT_EQ(gate.GetDataInputCount(), 1);
                    }});

    // A new flip-flop: level-based, SET and RESET act on HIGH, both asserted force LOW.
    rows.push_back({"FlipFlopAsPlaced",
                    {.id = 70,
                     .typeWord = 257,
                     .x = 64,
                     .y = 96,
                     .name = "FlipFlop",
                     .kindHeader = {0xC0, 0x00},
                     .inputs = {{71, 0, 0}, {72, 1, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& flipFlop = As<CFlipFlopIcon>(icon);
                        // The two header bytes form one big-endian word, so 0xC0, 0x00 reads as
                        // 0xC000. Taken the other way round it would be 0x00C0.
                        EXPECT_EQ(flipFlop.GetFlags(), 0xC000);
                        EXPECT_EQ(flipFlop.GetDataInputCount(), 2);
                        // The icon stands at 64, 96, yet the connector is at -9, 18: connector
                        // positions are relative to the icon, and a negative one lies left of its
                        // edge.
                        EXPECT_EQ(flipFlop.GetDataInput(1).GetPosition(), (CPoint{-9, 18}));
                        EXPECT_FALSE(flipFlop.GetTriggerInput().IsVisible());
                        EXPECT_FALSE(flipFlop.GetEnableInput().IsVisible());
                        EXPECT_EQ(flipFlop.GetDisplayTypeId(), 10021);
                    }});

    // The whole word 0x285A is compared, low byte 0x5A included. Clearing bits the icon has no use
    // for would alter a stored record merely by loading and saving it.
    rows.push_back({"EdgeFlipFlopWithItsUnusedBitsKept",
                    {.id = 73, .typeWord = 257, .name = "Pump latch", .kindHeader = {0x28, 0x5A},
                     .inputs = {{0, 0, 0}, {74, 0, 0}}, .outputs = {{"On/Off", 0, 0}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CFlipFlopIcon>(icon).GetFlags(), 0x285A); }});

    // A latch has the same type word, 257, as the flip-flops above. What differs in the record is
    // the flag word 0x5000 and the single input entry, and the result must be a CLatchIcon.
    rows.push_back({"LatchWithItsTriggerWired",
                    {.id = 75,
                     .typeWord = 257,
                     .x = 200,
                     .y = 40,
                     .name = "Latch",
                     .trigger = {2, 0, 0},
                     .kindHeader = {0x50, 0x00},
                     .inputs = {{76, 0, 0}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& latch = As<CLatchIcon>(icon);
                        EXPECT_EQ(latch.GetFlags(), 0x5000);
                        EXPECT_TRUE(latch.GetTriggerInput().IsVisible());
                        EXPECT_FALSE(latch.GetEnableInput().IsVisible());
                        EXPECT_EQ(latch.GetRecord().trigger.sourceId, 2);
                        EXPECT_EQ(latch.GetDataInputCount(), 1);
                        EXPECT_EQ(latch.GetDisplayTypeId(), 10037);
                    }});

    // The select input's entry first, then inputs A and B.
    rows.push_back({"MultiplexerWithSelectAAndB",
                    {.id = 77,
                     .typeWord = 265,
                     .x = 300,
                     .y = 120,
                     .name = "Mux",
                     .enable = {3, 0, 0},
                     .inputs = {{78, 0, 0}, {79, 0, 2}, {80, 1, 2}},
                     .outputs = {{"degC", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& mux = As<CMultiplexIcon>(icon);
                        // The record has three input entries, but the data input count covers just
                        // A and B. GetDataInput counts the select input too: index 0 is the
                        // select, 1 is A and 2 is B, so a loop bounded by GetDataInputCount alone
                        // would stop before B.
                        EXPECT_EQ(mux.GetSelectInputCount(), 1);
                        EXPECT_EQ(mux.GetDataInputCount(), 2);
                        EXPECT_EQ(mux.GetRecord().inputs[0].sourceId, 78);
                        EXPECT_EQ(mux.GetDataInput(0).GetRole(), CConnector::kRoleSelect);
                        // The stored signal number and the one in memory differ: an entry ending
                        // in 2 is read as signal type 1. Comparing the two directly would give
                        // wrong answers.
                        EXPECT_EQ(mux.GetDataInput(1).GetInputSignalType(), 1u) << "numeric";
                        EXPECT_EQ(mux.GetOutput(0).GetInputSignalType(), 1u);
                        EXPECT_EQ(mux.GetUnits(0).Bytes(), "degC");
                        EXPECT_TRUE(mux.GetEnableInput().IsVisible());
                    }});

    // Two input entries make the plain comparator. The window form further down has the same type
    // word and class, so IsWindow and the display id 10005 are what tell the two apart.
    rows.push_back({"ComparatorAsPlaced",
                    {.id = 83,
                     .typeWord = 261,
                     .name = "Compare",
                     .kindHeader = FlagsAndFloats(0x2000, {0.0f}),
                     .inputs = {{84, 0, 2}, {85, 0, 2}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& comparator = As<CComparatorIcon>(icon);
                        EXPECT_FALSE(comparator.IsWindow());
                        EXPECT_EQ(comparator.GetDisplayTypeId(), 10005);
                        EXPECT_EQ(comparator.GetFlags(), 0x2000);
                        EXPECT_EQ(comparator.GetDataInput(1).GetPosition(), (CPoint{-9, 18}));
                    }});

    rows.push_back({"ComparatorWithHysteresisAndItsLatchBit",
                    {.id = 86, .typeWord = 261, .name = "Overheat", .kindHeader = FlagsAndFloats(0x2241, {2.5f}),
                     .inputs = {{0, 0, 2}, {87, 0, 2}}, .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& comparator = As<CComparatorIcon>(icon);
                        // Values such as 2.5 and 0.125 have an exact binary form, which is why the
                        // float can be compared with EXPECT_EQ and no tolerance.
                        EXPECT_EQ(comparator.GetHysteresis(), 2.5f);
                        EXPECT_EQ(comparator.GetFlags(), 0x2241);
                    }});

    // Three input entries make the window form.
    rows.push_back({"WindowComparatorAsPlaced",
                    {.id = 88,
                     .typeWord = 261,
                     .name = "Compare",
                     .kindHeader = FlagsAndFloats(0x8480, {0.0f}),
                     .inputs = {{89, 0, 2}, {90, 0, 2}, {0, 0, 2}},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& window = As<CComparatorIcon>(icon);
                        // The third entry is unwired, with source 0, and the icon is still a
                        // window comparator: the number of entries decides, not the number of
                        // wires.
                        EXPECT_TRUE(window.IsWindow());
                        EXPECT_EQ(window.GetDisplayTypeId(), 10006);
                        EXPECT_EQ(window.GetPaletteTypeId(), 10006);
                        EXPECT_EQ(window.GetDataInputCount(), 3);
                        // In the window form the last connector sits at 22, while the second
                        // connector of the two-input form is at 18. Connector layout therefore
                        // depends on the form.
                        EXPECT_EQ(window.GetDataInput(2).GetPosition(), (CPoint{-9, 22}));
                    }});

    rows.push_back({"WindowComparatorLowWithHysteresis",
                    {.id = 91, .typeWord = 261, .name = "Band", .kindHeader = FlagsAndFloats(0x3200, {0.125f}),
                     .inputs = {{92, 0, 2}, {93, 0, 2}, {94, 0, 2}}, .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CComparatorIcon>(icon).GetHysteresis(), 0.125f);
                    }});

    // The header is a flag word followed by a big-endian float. The bytes 40 20 00 00 have
    // exponent 128, so 2 to the power 1, and fraction 1.25, which gives 2.5.
    rows.push_back({"VariableOfTwoAndAHalf",
                    {.id = 70,
                     .typeWord = 260,
                     .x = 40,
                     .y = 300,
                     .name = "Setpoint",
                     .enable = {3, 0, 0},
                     .kindHeader = {0x80, 0x00, 0x40, 0x20, 0x00, 0x00},
                     .outputs = {{"degC", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& variable = As<CConstIcon>(icon);
                        EXPECT_EQ(variable.GetPaletteTypeId(), 10008);
                        EXPECT_EQ(variable.GetValue(), 2.5f);
                        // The length is in bytes. It fits 70 bytes common to the records, 6 of
                        // kind header and 12 for the one output entry: 70 + 6 + 12 = 88.
                        EXPECT_EQ(variable.GetRecord().length, 88);
                    }});

    // A switch is stored with the type word of a constant and becomes the same class. Its last
    // four bytes, 01 00 00 00, are not a useful number as a float, so callers should ask for
    // GetState here and not for the value.
    rows.push_back({"SwitchSetHighResetOnEnable",
                    {.id = 71,
                     .typeWord = 260,
                     .name = "Pump",
                     .kindHeader = {0xE0, 0x00, 0x01, 0x00, 0x00, 0x00},
                     .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& remote = As<CConstIcon>(icon);
                        EXPECT_TRUE(remote.IsSwitch());
                        EXPECT_TRUE(remote.GetState());
                        EXPECT_TRUE(remote.ResetsOnEnable());
                        // An output entry ending in 0 is an on/off signal and reads as kTrigger,
                        // whereas the variable and constant rows store 2 for a number.
                        EXPECT_EQ(remote.GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
                    }});

    // The bytes C1 48 00 00 have the sign bit set, exponent 130, so 2 to the power 3, and fraction
    // 1.5625: 8 * 1.5625 = 12.5, negated.
    rows.push_back({"NegativeConstant",
                    {.id = 72,
                     .typeWord = 260,
                     .name = "Const",
                     .kindHeader = {0x00, 0x00, 0xC1, 0x48, 0x00, 0x00},
                     .outputs = {{"", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& constant = As<CConstIcon>(icon);
                        EXPECT_EQ(constant.GetValue(), -12.5f);
                        EXPECT_FALSE(constant.GetEnableInput().IsVisible());
                    }});

    rows.push_back({"CounterOfFallingEdgesEveryHundred",
                    {.id = 66,
                     .typeWord = 263,
                     .name = "Count",
                     .kindHeader = TimingFields({{2, 0x15}, {4, 100}}),
                     .inputs = {{23, 0, 0}},
                     .outputs = {{"pulses", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& count = As<CCountIcon>(icon);
                        EXPECT_TRUE(count.IsCounter());
                        // The 100 in the second pair of TimingFields is the count, while 0x15 in
                        // the first pair holds the options.
                        EXPECT_EQ(count.GetCount(), 100u);
                        EXPECT_FALSE(count.GetTriggerInput().IsVisible());
                    }});

    rows.push_back({"TimedCounterWithItsTrigger",
                    {.id = 67,
                     .typeWord = 263,
                     .name = "Timed Count",
                     .trigger = {2, 0, 0},
                     .kindHeader = TimingFields({{2, 0x0A}, {4, 0}}),
                     .inputs = {{23, 0, 0}},
                     .outputs = {{"", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& count = As<CCountIcon>(icon);
                        // Both count rows give a CCountIcon from type word 263. The option word
                        // 0x0A in place of 0x15 makes this one the timed entry of the palette,
                        // 10031.
                        EXPECT_EQ(count.GetPaletteTypeId(), 10031);
                        EXPECT_TRUE(count.GetTriggerInput().IsVisible());
                    }});

    return rows;
}

}  // namespace

// ValuesIn copies the rows, so the temporary vector may go away. The prefix Logic keeps these
// tests apart from other instances of the same suite. Googletest accepts just letters, digits and
// underscores in the names RoundTripRowName returns, and no duplicates, so give a new row a
// distinct name of that form.
INSTANTIATE_TEST_SUITE_P(Logic, IconRecordRoundTrip, testing::ValuesIn(LogicRoundTripRows()), RoundTripRowName);
