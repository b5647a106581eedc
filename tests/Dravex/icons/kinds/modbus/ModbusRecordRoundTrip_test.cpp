// Stored records of the Modbus kinds, read through the kind registry and
// written back to the very bytes they came from (RecordRoundTrip.h).

#include "RecordRoundTrip.h"
#include "ModbusClientIcon.h"
#include "ModbusServerIcon.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace recordtest;

namespace {

// Builds the rows for the two Modbus kinds: type word 5 is the register list, type word 7 a single
// register that is read or written. Multi-byte numbers in their headers and tails are stored high
// byte first.
std::vector<RoundTripRow> ModbusRoundTripRows()
{
    std::vector<RoundTripRow> rows;

    // Probe points 100 and 104 (ids 20, 21), a remote switch 300 (id 23), a
    // variable 200 (id 22): counts 2, 1, 1, the tail grouped in that order.
    rows.push_back({"ModbusRegisterListGroupedByKind",
                    {.id = 12, .typeWord = 5, .x = 8, .y = 8, .name = "Modbus Register List",
                     .kindHeader = {2, 1, 1, 0},
                     .tail = {0x00, 0x64, 0, 20, 0x00, 0x68, 0, 21, 0x01, 0x2C, 0, 23, 0x00, 0xC8, 0, 22}},
                    [](CDravexIcon& icon) {
                        auto& list = As<CModbusClientIcon>(icon);
                        EXPECT_EQ(list.GetProbeCount(), 2);
                        EXPECT_EQ(list.GetSwitchCount(), 1);
                        EXPECT_EQ(list.GetVariableCount(), 1);
                        // Each tail entry takes four bytes: the register in two, a zero, and the
                        // icon's id. For id 23 the bytes 0x01, 0x2C give 256 + 44 = 300. The
                        // entries carry no kind, so only the counts in the header tell where one
                        // group ends and the next begins.
                        EXPECT_EQ(list.RegisterOf(23), 300);
                        EXPECT_EQ(list.GetDisplayTypeId(), 563) << "the loader's picture";
                        EXPECT_EQ(list.GetDataInputCount() + list.GetOutputCount(), 0);
                    }});

    // With all counts zero the record has no tail, and reading must not expect even one entry.
    rows.push_back({"ModbusRegisterListEmpty",
                    {.id = 13, .typeWord = 5, .name = "Modbus Register List", .kindHeader = {0, 0, 0, 0}},
                    [](CDravexIcon& icon) { EXPECT_TRUE(As<CModbusClientIcon>(icon).GetRegisters().empty()); }});

    // The header is a row of 16-bit words: flags 0x0035, offset 0x0063, slave 0x0011 and a zero.
    // The low four bits of the flags hold format 5, the next four kind 3, a holding register.
    rows.push_back({"ModbusRegisterRead32BitHighFirst",
                    {.id = 93,
                     .typeWord = 7,
                     .x = 200,
                     .y = 200,
                     .name = "Tank Level",
                     .trigger = {3, 0, 0},
                     .kindHeader = {0x00, 0x35, 0x00, 0x63, 0x00, 0x11, 0x00, 0x00},
                     .outputs = {{"mm", 0, 2}},
                     .tail = ModbusNote("Level transmitter")},
                    [](CDravexIcon& icon) {
                        auto& reg = As<CModbusServerIcon>(icon);
                        // The stored offset counts from zero within the kind's range: 40001 + 99 =
                        // 40100.
                        EXPECT_EQ(reg.GetRegisterAddress(), 40100u);
                        EXPECT_EQ(reg.GetFormat(), CModbusServerIcon::kInteger32HighFirst);
                        EXPECT_EQ(reg.GetSlaveAddress(), 17);
                        EXPECT_EQ(reg.GetNote().Bytes(), "Level transmitter");
                        EXPECT_FALSE(reg.IsWrite());
                        EXPECT_TRUE(reg.GetTriggerInput().IsVisible());
                        EXPECT_EQ(reg.GetRecord().length, 154);
                    }});

    // The writing counterpart: a data input takes the place of the output, and no trigger is shown
    // because the input itself has the trigger type. Flags of 0 name a coil, whose range starts at
    // 1, so the stored offset 6 is register 7. The 64-character note must come back uncut.
    rows.push_back({"ModbusCoilWrittenWheneverUpdated",
                    {.id = 94,
                     .typeWord = 7,
                     .name = "Valve",
                     .kindHeader = {0x00, 0x00, 0x00, 0x06, 0x00, 0x03, 0x00, 0x00},
                     .inputs = {{95, 0, 0}},
                     .tail = ModbusNote(std::string(64, 'v'))},
                    [](CDravexIcon& icon) {
                        auto& reg = As<CModbusServerIcon>(icon);
                        EXPECT_EQ(reg.GetRegisterAddress(), 7u);
                        EXPECT_TRUE(reg.IsWrite());
                        EXPECT_FALSE(reg.GetTriggerInput().IsVisible());
                        EXPECT_EQ(reg.GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
                        EXPECT_EQ(reg.GetNote().Bytes(), std::string(64, 'v'));
                        EXPECT_EQ(reg.GetRecord().length, 150);
                    }});

    return rows;
}

}  // namespace

// The rows join the same IconRecordRoundTrip suite as the other kinds, under a prefix of their
// own. Row names have to stay unique within it.
INSTANTIATE_TEST_SUITE_P(Modbus, IconRecordRoundTrip, testing::ValuesIn(ModbusRoundTripRows()), RoundTripRowName);
