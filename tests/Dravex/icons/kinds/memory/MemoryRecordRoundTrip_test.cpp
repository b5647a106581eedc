// Stored records of the memory, scratchpad, data buffer and probe kinds,
// read through the kind registry and written back to the very bytes they
// came from (RecordRoundTrip.h).

#include "RecordRoundTrip.h"
#include "DataBufferIcon.h"
#include "ProbeIcon.h"
#include "RamIcon.h"
#include "ScratchPadIcon.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace recordtest;

namespace {

// Builds the table of stored records for the kinds that hold or show values and runs it through
// the IconRecordRoundTrip suite. Each row gives the raw fields of one record, and its lambda
// checks the class, the decoded header and which connectors are visible. The rows concentrate on
// cases where the stored entries and the visible icon differ, such as unwired inputs and terminals
// hidden by a mode.
std::vector<RoundTripRow> MemoryRoundTripRows()
{
    std::vector<RoundTripRow> rows;

    // Memories and probes share type word 112. The first header byte holds the flags, with 0x40
    // set in both probe rows and clear in 0x88 here; the second byte is the position in the list.
    rows.push_back({"MemoryAtPosition5InWholeNumbers",
                    {.id = 60,
                     .typeWord = 112,
                     .x = 300,
                     .y = 120,
                     .name = "Boiler",
                     .enable = {2, 0, 0},
                     .kindHeader = {0x88, 0x05},
                     .inputs = {{61, 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& memory = As<CRamIcon>(icon);
                        EXPECT_EQ(memory.GetListIndex(), 5);
                        EXPECT_TRUE(memory.IsWholeNumber());
                        EXPECT_FALSE(memory.IsProbePoint());
                        EXPECT_EQ(memory.GetDisplayTypeId(), 10002);
                        EXPECT_EQ(memory.GetRecord().length, 80);
                    }});

    rows.push_back({"ProbeOnAnOnOffSource",
                    {.id = 62, .typeWord = 112, .name = "Door", .kindHeader = {0x40, 0x02}, .inputs = {{63, 1, 0}}},
                    [](CDravexIcon& icon) {
                        auto& probe = As<CProbeIcon>(icon);
                        EXPECT_TRUE(probe.IsProbePoint());
                        EXPECT_EQ(probe.GetListIndex(), 2);
                        EXPECT_EQ(probe.GetDisplayTypeId(), 10003);
                        // The probe takes its signal type from what is wired to it: an entry
                        // ending in 0, an on/off source, gives type 6.
                        EXPECT_EQ(probe.GetDataInput(0).GetInputSignalType(), 6u);
                    }});

    rows.push_back({"UnwiredProbe",
                    {.id = 64, .typeWord = 112, .name = "Probe", .kindHeader = {0x40, 0x00}, .inputs = {{0, 0, 2}}},
                    [](CDravexIcon& icon) {
                        // With source 0 there is nothing to adapt to, so the type stays kAdaptive
                        // even though the stored entry ends in 2. That 2 still has to be written
                        // back.
                        EXPECT_EQ(As<CProbeIcon>(icon).GetDataInput(0).GetInputSignalType(), CConnector::kAdaptive);
                    }});

    rows.push_back({"LogicDataBufferWiredInAndOut",
                    {.id = 100,
                     .typeWord = 275,
                     .x = 240,
                     .y = 160,
                     .name = "Data Buffer",
                     .enable = {4, 0, 0},
                     .kindHeader = {2, 0},
                     .inputs = {{101, 0, 0}},
                     .outputs = {{"", 0, 0}, {"", 0, 0}, {"", 0, 0}, {"", 0, 0},
                                 {"", 0, 0}, {"", 0, 0}, {"", 0, 0}, {"On/Off", 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& buffer = As<CDataBufferIcon>(icon);
                        // The first header byte, 2, selects the logic data type, and the outputs
                        // then carry on/off signals.
                        EXPECT_EQ(buffer.GetDataType(), CDataBufferIcon::kLogic);
                        EXPECT_EQ(buffer.GetOutput(5).GetInputSignalType(), CConnector::kTrigger);
                        // Units are given for the last of the eight outputs alone, so an offset
                        // that slipped along the entries would be noticed here.
                        EXPECT_EQ(buffer.GetUnits(7).Bytes(), "On/Off");
                        // A data buffer is 32 wide but 64 high, from 160 to 224, twice the height
                        // of a gate.
                        EXPECT_EQ(buffer.GetPosition(), (CRect{240, 160, 272, 224}));
                    }});

    rows.push_back({"ScratchpadWritingRegister15BoundedByItsMaxTerminal",
                    {.id = 110,
                     .typeWord = 277,
                     .x = 320,
                     .y = 240,
                     .name = "Peak",
                     .kindHeader = {0x60, 15, 0x42, 0xC8, 0x00, 0x00},
                     .inputs = {{111, 0, 2}, {0, 0, 2}, {112, 0, 2}},
                     .outputs = {{"", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& pad = As<CScratchPadIcon>(icon);
                        EXPECT_EQ(pad.GetRegister(), 15);
                        // The header is a flag byte, the register number and a big-endian float:
                        // 42 C8 00 00 is 64 * 1.5625 = 100.
                        EXPECT_EQ(pad.GetInitialValue(), 100.0f);
                        EXPECT_EQ(pad.GetFlags(), CScratchPadIcon::kRetain | CScratchPadIcon::kBounded)
                            << "written again with its Max terminal wired";
                        // While writing, the pad hides its output but keeps the output entry in
                        // the record.
                        EXPECT_FALSE(pad.GetOutput(0).IsVisible());
                    }});

    // The flag byte 0x80 puts the pad in read mode. Its three input entries are stored as in the
    // writing row, though the third connector is hidden, so the number of entries must not be
    // taken from what is visible.
    rows.push_back({"ScratchpadReading",
                    {.id = 113,
                     .typeWord = 277,
                     .name = "Scratchpad",
                     .trigger = {114, 0, 0},
                     .kindHeader = {0x80, 2, 0, 0, 0, 0},
                     .inputs = {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}},
                     .outputs = {{"", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& pad = As<CScratchPadIcon>(icon);
                        EXPECT_TRUE(pad.IsReadMode());
                        EXPECT_TRUE(pad.GetTriggerInput().IsVisible());
                        EXPECT_EQ(pad.GetRecord().trigger.sourceId, 114);
                        EXPECT_FALSE(pad.GetDataInput(2).IsVisible());
                    }});

    return rows;
}

}  // namespace

// The prefix must differ from that of any other instance of this suite linked into the same test
// program.
INSTANTIATE_TEST_SUITE_P(Memory, IconRecordRoundTrip, testing::ValuesIn(MemoryRoundTripRows()), RoundTripRowName);
