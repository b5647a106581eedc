// Stored records of the module and wireless kinds, read through the kind
// registry and written back to the very bytes they came from
// (RecordRoundTrip.h).

#include "RecordRoundTrip.h"
#include "Tsim2Icons.h"
#include "Tsim7InputsIcon.h"
#include "WirelessIcon.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace recordtest;

namespace {

std::vector<RoundTripRow> ModulesRoundTripRows()
{
    std::vector<RoundTripRow> rows;

    // The module channels, the wireless channel and the pressure sensor.
    rows.push_back({"Tsim7FahrenheitLimitedTypeKThermocouple",
                    {.id = 120, .typeWord = 32, .name = "Flue", .trigger = {3, 0, 0},
                     .kindHeader = {2, 6, 0x04, 0x39, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD},
                     .outputs = {{"'F", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& input = As<CTSM_7inputsIcon>(icon);
                        EXPECT_EQ(input.GetDisplayTypeId(), 411);
                        EXPECT_EQ(input.GetModuleAddress(), 2);
                        EXPECT_EQ(input.GetChannel(), 6);
                        EXPECT_EQ(input.GetReserved(), 0xABCD) << "kept as read";
                        EXPECT_FALSE(input.IsDeletable());
                    }});

    rows.push_back({"Tsim7ColdJunction",
                    {.id = 121, .typeWord = 32, .name = "TSIM-7_2_CJC",
                     .kindHeader = {2, 255, 0x00, 0x29, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0},
                     .outputs = {{"'C", 0, 2}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CTSM_7inputsIcon>(icon).GetDisplayTypeId(), 403); }});

    rows.push_back({"Tsim2CounterOnChannelK",
                    {.id = 122, .typeWord = 33, .name = "Pulses", .kindHeader = {5, 18, 0x4E, 0x40},
                     .outputs = {{"Counts", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& channel = As<CTSIM2EventCountTTLIcon>(icon);
                        EXPECT_EQ(channel.GetDisplayTypeId(), 12020);
                        EXPECT_EQ(channel.GetOutput(0).GetInputSignalType(), 1u);
                    }});

    rows.push_back({"Tsim2FrequencyOutputWired",
                    {.id = 123, .typeWord = 33, .name = "Pump", .enable = {9, 0, 0},
                     .kindHeader = {5, 27, 0x80, 0x30}, .inputs = {{124, 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& channel = As<CTSIM2FreqOutIcon>(icon);
                        EXPECT_EQ(channel.GetDisplayTypeId(), 12019);
                        EXPECT_FALSE(channel.GetTriggerInput().IsVisible());
                    }});

    rows.push_back({"Tsim2ExcitationOutput",
                    {.id = 125, .typeWord = 33, .name = "TSIM2_5 5V Out", .kindHeader = {5, 29, 0xC0, 0x10},
                     .inputs = {{0, 0, 0}}},
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CTSIM25VoltIcon>(icon).GetDisplayTypeId(), 12017); }});

    rows.push_back({"WirelessOutputChannelOfModule4",
                    {.id = 126, .typeWord = 35, .name = "Gate", .kindHeader = {1, 4, 3, 5, 0, 0},
                     .inputs = {{127, 0, 0}}},
                    [](CDravexIcon& icon) {
                        auto& wireless = As<CWirelessIcon>(icon);
                        EXPECT_EQ(wireless.GetAddress(), 4);
                        EXPECT_EQ(wireless.GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
                        EXPECT_TRUE(wireless.GetTriggerInput().IsVisible());
                    }});

    return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Modules, IconRecordRoundTrip, testing::ValuesIn(ModulesRoundTripRows()), RoundTripRowName);
