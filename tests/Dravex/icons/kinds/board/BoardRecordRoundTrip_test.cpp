// Stored records of the logger board's inputs and outputs kinds, read
// through the kind registry and written back to the very bytes they came
// from (RecordRoundTrip.h).

#include "RecordRoundTrip.h"
#include "BattIcon.h"
#include "EngInputsIcon.h"
#include "EngOutputIcons.h"
#include "GpdiIcon.h"
#include "ParoIcon.h"
#include "PowerManagementIcon.h"
#include "TempBaseIcon.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace recordtest;

namespace {

// Each row pairs a label with a record and a check that runs on the icon read from it. Build lays
// the record out as 70 frame bytes, the kind header, 8 bytes per input and 12 per output. Members
// left out keep their defaults, so the stored counts are the sizes of the two vectors. The
// designated initialisers must keep the member order of StoredRecord. Each check casts with As,
// which throws when the registry made another class, so the class itself is tested as well.
std::vector<RoundTripRow> BoardRoundTripRows()
{
    std::vector<RoundTripRow> rows;

    // The parts of the flags word combine to 0x5ABE. With two floats the kind header takes 10
    // bytes, so the record is 70 + 10 + 12 = 92 bytes long.
    rows.push_back({"CpuThermocoupleInFahrenheitOnChannelB",
                    {.id = 31,
                     .typeWord = 22,
                     .x = 8,
                     .y = 72,
                     .name = "Oven",
                     .trigger = {4, 0, 0},
                     .kindHeader = FlagsAndFloats(0x4000 | 0x1000 | 0x0800 | 0x0280 | 0x0020 | 0x0018 | 6,
                                                  {1.5f, -2.25f}),
                     .outputs = {{"'F", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& input = As<CTCEngIcon>(icon);
                        EXPECT_EQ(input.GetDisplayTypeId(), 407);
                        EXPECT_EQ(input.GetChannel(), 1);
                        // Exact float comparison holds here because 1.5 and -2.25 have exact
                        // binary forms, so the stored bits come back unchanged.
                        EXPECT_EQ(input.GetGain(), 1.5f);
                        EXPECT_EQ(input.GetOffset(), -2.25f);
                        EXPECT_EQ(input.GetRecord().trigger.sourceId, 4);
                        EXPECT_FALSE(input.IsDeletable());
                    }});

    // This is type word 22 again, as in the thermocouple row, but another class must come out, so
    // the type word alone does not settle the class. The flags combine to 0xE00B.
    rows.push_back({"CpuHighLevelOnChannelDWithEightCharacterUnits",
                    {.id = 32,
                     .typeWord = 22,
                     .name = "Supply rail",
                     .enable = {7, 0, 0},
                     .kindHeader = FlagsAndFloats(0xC000 | 0x2000 | 0x0008 | 3, {1.0f, 0.0f}),
                     .outputs = {{"kPascals", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& input = As<CEngVdcHighIcon>(icon);
                        EXPECT_EQ(input.GetDisplayTypeId(), 404);
                        EXPECT_EQ(input.GetChannel(), 3);
                        // Eight characters fill the units field completely, leaving no zero inside
                        // it to end the text. A ninth would make the size subtraction in PutText
                        // wrap around.
                        EXPECT_EQ(input.GetUnits(0).Bytes(), "kPascals");
                    }});

    rows.push_back({"CpuDigitalInputInEventMode",
                    {.id = 33,
                     .typeWord = 19,
                     .name = "CPU Digital In DI_B",
                     .kindHeader = FlagsAndFloats(0x1921, {10.0f}),
                     .outputs = {{"Hi/Low", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& input = As<CGpdiIcon>(icon);
                        EXPECT_EQ(input.GetChannel(), 1);
                        EXPECT_EQ(input.GetDisplayTypeId(), 12005);
                        // The output entry is stored with kind 0, on/off, and must come back as a
                        // trigger signal; the frequency row below stores kind 2 for the same
                        // class.
                        EXPECT_EQ(input.GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
                    }});

    // Same type word and class as the event mode row, but the flags word is 0x6143 and the output
    // is a number, which changes the display type from 12005 to 12006.
    rows.push_back({"CpuDigitalInputMeasuringFrequency",
                    {.id = 34,
                     .typeWord = 19,
                     .x = 200,
                     .y = 8,
                     .name = "Flow",
                     .trigger = {2, 0, 0},
                     .enable = {3, 1, 0},
                     .kindHeader = FlagsAndFloats(0x6000 | 0x0100 | 0x0040 | 3, {0.5f}),
                     .outputs = {{"Hz", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& input = As<CGpdiIcon>(icon);
                        EXPECT_EQ(input.GetChannel(), 3);
                        EXPECT_EQ(input.GetFrequency(), 0.5f);
                        EXPECT_EQ(input.GetDisplayTypeId(), 12006);
                        EXPECT_EQ(input.GetOutput(0).GetInputSignalType(), 1u);
                        // The enable entry {3, 1, 0} names output 1 of icon 3, so this proves that
                        // the output index is kept and not only the source id.
                        EXPECT_EQ(input.GetRecord().enable.sourceOutput, 1);
                    }});

    // The board's outputs, supply, cold junction and power management.
    rows.push_back({"RelayBForcedOnWhileDisabled",
                    {.id = 40, .typeWord = 18, .x = 500, .y = 8, .name = "CPU Relay RO_B", .enable = {2, 0, 0},
                     .kindHeader = {1, 6}, .inputs = {{41, 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& relay = As<CEngRelayIcon>(icon);
                        EXPECT_EQ(relay.GetChannelLetter(), 'B');
                        // The behaviour is the second header byte, at offset 71.
                        EXPECT_EQ(relay.GetBehaviour(), 6);
                        EXPECT_EQ(relay.GetDisplayTypeId(), 414);
                        EXPECT_FALSE(relay.IsDeletable());
                    }});

    // Relay, LED, digital and 5 V rows share type word 18 and differ in the first header byte: 1,
    // 3, 4 and 6. The letter is relative to the class, since relay byte 1 and LED byte 3 both give
    // B.
    rows.push_back({"LedBlinkingAndForcedOff",
                    {.id = 42, .typeWord = 18, .name = "Alarm lamp", .kindHeader = {3, 5}, .inputs = {{43, 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& led = As<CEngLEDIcon>(icon);
                        EXPECT_EQ(led.GetChannelLetter(), 'B');
                        EXPECT_EQ(led.GetBehaviour(), 5);
                        EXPECT_EQ(led.GetDisplayTypeId(), 413);
                    }});

    // Source 0 means the input is not wired, yet the entry is still counted and takes its 8 bytes
    // in the record.
    rows.push_back({"DigitalOutputLinkedToItsLed",
                    {.id = 44, .typeWord = 18, .name = "CPU Digital Out DO_A", .kindHeader = {4, 12},
                     .inputs = {{0, 0, 0}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CEngDigitalIcon>(icon).GetBehaviour(), 12); }});

    rows.push_back({"FiveVoltOutputRetainingItsState",
                    {.id = 45, .typeWord = 18, .name = "CPU +5V Reg. Out", .kindHeader = {6, 2}, .inputs = {{46, 0, 0}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CEng5VoltIcon>(icon).GetDisplayTypeId(), 412); }});

    rows.push_back({"AnalogOutputBRetainingItsVoltage",
                    {.id = 47, .typeWord = 21, .name = "CPU Analog Out AO_B", .kindHeader = {0, 5},
                     .inputs = {{48, 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& dac = As<CEngDACIcon>(icon);
                        EXPECT_EQ(dac.GetFlags(), 5);
                        EXPECT_EQ(dac.GetChannelLetter(), 'B');
                        // Input kind 2, a number, reads as signal type 1, the same value the
                        // frequency output gives.
                        EXPECT_EQ(dac.GetDataInput(0).GetInputSignalType(), 1u);
                    }});

    // With no kind header and no inputs, the single output entry follows the frame directly: 70 +
    // 12 = 82 bytes.
    rows.push_back({"SupplyVoltageOfExactly82Bytes",
                    {.id = 49, .typeWord = 17, .name = "Supply Voltage", .trigger = {3, 0, 0},
                     .outputs = {{"Vdc", 0, 2}}},
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CBattIcon>(icon).GetRecord().length, 82);
                        EXPECT_EQ(icon.GetUnits(0).Bytes(), "Vdc");
                    }});

    rows.push_back({"ColdJunctionInFahrenheit",
                    {.id = 50, .typeWord = 16, .name = "CPU CJC Temperature", .kindHeader = {0, 1},
                     .outputs = {{"'F", 0, 2}}},
                    [](CDravexIcon& icon) {
                        // GetUnits without an argument is the temperature setting from the header
                        // word. GetUnits(0) below is the label stored in the output entry, so the
                        // record has to carry both.
                        EXPECT_EQ(As<CTempBaseIcon>(icon).GetUnits(), CTempBaseIcon::kFahrenheit);
                        EXPECT_EQ(icon.GetUnits(0).Bytes(), "'F");
                    }});

    rows.push_back({"PowerManagementWithItsScheduledInputAndOutput",
                    {.id = 51, .typeWord = 6, .name = "Power Management", .kindHeader = {0x01, 0x0A},
                     .inputs = {{52, 0, 0}}, .outputs = {{"", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& power = As<CPowerManagementIcon>(icon);
                        // Header bytes 0x01 and 0x0A form one big-endian word, 0x010A.
                        EXPECT_EQ(power.GetWord(), 0x010A);
                        EXPECT_EQ(power.GetDataInputCount(), 1);
                        EXPECT_EQ(power.GetOutputCount(), 1);
                        EXPECT_FALSE(power.GetEnableInput().IsVisible());
                    }});

    // The same type word 6 without any entries gives a 72-byte record. The number of outputs
    // therefore comes from the stored counts and is not fixed by the kind.
    rows.push_back({"PowerManagementOfAVuVazeNet",
                    {.id = 53, .typeWord = 6, .name = "Sleep", .kindHeader = {0, 5}},
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CPowerManagementIcon>(icon).GetWord(), 5);
                        EXPECT_EQ(icon.GetOutputCount(), 0);
                    }});

    // Two outputs of different kinds, a number in psi and an on/off one, make the record 70 + 2 +
    // 24 = 96 bytes long.
    rows.push_back({"PressureSensorDefaults",
                    {.id = 128, .typeWord = 34, .name = "Paroscientific", .kindHeader = {0x20, 0x80},
                     .outputs = {{"psi", 0, 2}, {"", 0, 0}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CParoIcon>(icon).GetSettings(), 0x2080); }});

    return rows;
}

}  // namespace

// The labels become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Board, IconRecordRoundTrip, testing::ValuesIn(BoardRoundTripRows()), RoundTripRowName);
