// Stored records of the math, statistics, filters, histograms, rates of
// change, deltas and duty cycles kinds, read through the kind registry and
// written back to the very bytes they came from (RecordRoundTrip.h).

#include "RecordRoundTrip.h"
#include "DCintIcon.h"
#include "DeltaIcon.h"
#include "FilterIcons.h"
#include "HistogramIcon.h"
#include "MathIcon.h"
#include "RateOfChangeIcon.h"
#include "StatisticsIcons.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace recordtest;

namespace {

// Builds the table of stored records for the computing kinds and feeds it to the
// IconRecordRoundTrip suite. Rows either spell out their fields or take them from a helper such as
// MathRecord or StatisticsRecord, whose arguments are the parts that vary. The lambda of each row
// then checks the class chosen for the record and the values decoded from it. Several rows share a
// type word or a helper and differ in flag bits alone, so together they pin down how a class is
// picked.
std::vector<RoundTripRow> MathRoundTripRows()
{
    std::vector<RoundTripRow> rows;

    // Join puts the header together from two parts, in this order: the flag word with the change
    // as a float, then the sample count.
    rows.push_back({"DeltaPassingWhileDisabledWithoutSampleCount",
                    {.id = 61,
                     .typeWord = 262,
                     .name = "Flow change",
                     .kindHeader = Join({FlagsAndFloats(0x8000, {-0.25f}), TimingFields({{2, 0}})}),
                     .inputs = {{14, 1, 2}},
                     .outputs = {{"l/min", 0x03, 2}}},
                    [](CDravexIcon& icon) {
                        auto& delta = As<CDeltaIcon>(icon);
                        EXPECT_EQ(delta.GetFlags(), 0x8000);
                        EXPECT_EQ(delta.GetChange(), -0.25f);
                        // Zero is a stored value like any other and must not be raised to a
                        // minimum on reading, or the bytes written back would differ.
                        EXPECT_EQ(delta.GetSampleCount(), 0);
                        EXPECT_EQ(delta.GetUnits(0).Bytes(), "l/min");
                    }});

    // The integral and the duty cycle below are one class with one type word, 267. The option word
    // separates them, 0x8800 here against 0x3000 there, and with it the palette id.
    rows.push_back({"TimeIntegralPerHour",
                    {.id = 64,
                     .typeWord = 267,
                     .name = "Volume",
                     .trigger = {2, 0, 0},
                     .kindHeader = TimingFields({{2, 0x8800}}),
                     .inputs = {{21, 0, 2}},
                     .outputs = {{"gal", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& integral = As<CDCintIcon>(icon);
                        EXPECT_TRUE(integral.IsIntegral());
                        EXPECT_EQ(integral.GetPaletteTypeId(), 10023);
                        EXPECT_EQ(integral.GetDataInput(0).GetInputSignalType(), 1u);
                    }});

    rows.push_back({"DutyCycleOfTheLowStateInPercent",
                    {.id = 65,
                     .typeWord = 267,
                     .name = "Duty",
                     .kindHeader = TimingFields({{2, 0x3000}}),
                     .inputs = {{22, 0, 0}},
                     .outputs = {{"%", 0, 2}}},
                    [](CDravexIcon& icon) {
                        auto& duty = As<CDCintIcon>(icon);
                        EXPECT_FALSE(duty.IsIntegral());
                        EXPECT_EQ(duty.GetPaletteTypeId(), 10025);
                        // The duty cycle takes an on/off signal, stored as 0 in its input entry,
                        // while the integral takes a number, stored as 2.
                        EXPECT_EQ(duty.GetDataInput(0).GetInputSignalType(), CConnector::kTrigger);
                    }});

    rows.push_back({"MathEquationWithItsCode",
                    MathRecord(4, {0x01, 0x40, 0, 0, 0, 0x02, 0x12, 0x01, 0x3F, 0, 0, 0, 0x10, 0x00},
                               "(2 * w) + 0.5 "),
                    [](CDravexIcon& icon) {
                        auto& math = As<CMathIcon>(icon);
                        // The spaces belong to the stored text, the one at the end included.
                        // Trimming the equation would shorten it from 14 characters to 13 and
                        // change the record.
                        EXPECT_EQ(math.GetEquation().Bytes(), "(2 * w) + 0.5 ");
                        EXPECT_EQ(math.GetOutputWhen(), 0xF000);
                        EXPECT_EQ(math.GetCode().size(), 14u);
                        EXPECT_EQ(math.GetDataInputCount(), 4);
                        EXPECT_EQ(math.GetRecord().inputs[0].sourceId, 61);
                    }});

    // The code is 3 bytes long, against 14 in the row above. The equation must still come back as
    // exactly two characters, with no byte gained from or lost to a neighbouring field.
    rows.push_back({"MathWithAnOddCodeLength", MathRecord(4, {0x02, 0x14, 0x00}, "-w"),
                    [](CDravexIcon& icon) {
                        EXPECT_EQ(As<CMathIcon>(icon).GetEquation().Bytes(), "-w");
                    }});

    // Empty code and empty text together are a valid record, which reads as an empty equation and
    // not as a failure.
    rows.push_back({"MathWithNoEquation", MathRecord(4, {}, ""),
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CMathIcon>(icon).GetEquation().Bytes(), ""); }});

    rows.push_back({"SumOf118Bytes", StatisticsRecord(0x1007, 10, 1, 3), [](CDravexIcon& icon) {
                        auto& sum = As<CSumIcon>(icon);
                        EXPECT_EQ(sum.GetFlags(), 0x1007);
                        EXPECT_EQ(sum.GetSamples(), 10);
                        // The length fits 70 common bytes, 4 of header, 8 for one input and 12 for
                        // each of three outputs: 70 + 4 + 8 + 36 = 118.
                        EXPECT_EQ(sum.GetRecord().length, 118);
                        EXPECT_FALSE(sum.GetTriggerInput().IsVisible());
                    }});

    // Here a sample count of 0 goes with accumulation, and the trigger connector shows, unlike in
    // the sum above with its 10 samples.
    rows.push_back({"AccumulatedAverage", StatisticsRecord(0x800F, 0, 1, 3), [](CDravexIcon& icon) {
                        auto& average = As<CAverageIcon>(icon);
                        EXPECT_EQ(average.GetSamples(), 0);
                        EXPECT_TRUE(average.GetTriggerInput().IsVisible());
                    }});

    // The sample count 65535 is the largest a 16-bit word can hold; kept in a signed word it would
    // turn into -1. The fourth output entry adds 12 bytes to the 118 of the sum.
    rows.push_back({"MinMaxOf130Bytes", StatisticsRecord(0x6007, 65535, 1, 4), [](CDravexIcon& icon) {
                        auto& minMax = As<CMinMaxIcon>(icon);
                        EXPECT_EQ(minMax.GetRecord().length, 130);
                        EXPECT_TRUE(minMax.GetOutput(1).IsVisible());
                        // The record stores an entry for this output although its connector is
                        // hidden, so hidden outputs still have to be written.
                        EXPECT_FALSE(minMax.GetOutput(2).IsVisible());
                    }});

    // 0x7001 combines the 0x6000 of the min/max row with the 0x1000 of the sum row. Min/max has to
    // win, so its bits must be tested before the one for the sum.
    rows.push_back({"MinMaxAndSumBitsReadAsMinMax", StatisticsRecord(0x7001, 3, 1, 4),
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CMinMaxIcon>(icon).GetPaletteTypeId(), 10028); }});

    rows.push_back({"RateOfChangeOf94Bytes", RateOfChangeRecord(0xC000, 16, 1), [](CDravexIcon& icon) {
                        auto& rate = As<CRateOfChangeIcon>(icon);
                        EXPECT_EQ(rate.GetUnitWord(), 0xC000);
                        EXPECT_EQ(rate.GetIntervals(), 16);
                        EXPECT_EQ(rate.GetRecord().length, 94);
                        EXPECT_FALSE(rate.GetEnableInput().IsVisible());
                        // One bit is masked out and tested, so other text flags may be set without
                        // failing the row.
                        EXPECT_EQ(rate.GetTextFlags() & CDravexIcon::kKeepSetUnits, 0);
                    }});

    // The four range limits 1, 10, 2 and 8 all differ, so mixing up the axes, or a minimum with a
    // maximum, would show.
    rows.push_back({"HistogramWithItsRangesBigEndian", HistogramRecord(1), [](CDravexIcon& icon) {
                        auto& histogram = As<CHistogramIcon>(icon);
                        EXPECT_EQ(histogram.GetFlags(), 0xC5);
                        EXPECT_EQ(histogram.GetX().bins, 6u);
                        EXPECT_EQ(histogram.GetX().minimum, 1.0f);
                        EXPECT_EQ(histogram.GetX().maximum, 10.0f);
                        EXPECT_EQ(histogram.GetY().minimum, 2.0f);
                        EXPECT_EQ(histogram.GetY().maximum, 8.0f);
                        EXPECT_EQ(histogram.GetSamples(), 100);
                        EXPECT_EQ(histogram.GetOutputCount(), 0);
                        EXPECT_TRUE(histogram.GetTriggerInput().IsVisible());
                    }});

    rows.push_back({"HistogramWithItsSecondEntry", HistogramRecord(2),
                    [](CDravexIcon& icon) { EXPECT_EQ(As<CHistogramIcon>(icon).GetDataInputCount(), 2); }});

    rows.push_back({"LowPassFilterOf94Bytes", FilterRecord(274, {0x80, 0x00, 99, 0}, 1), [](CDravexIcon& icon) {
                        auto& filter = As<CFilterIcon>(icon);
                        EXPECT_EQ(filter.GetMode(), CFilterIcon::kLowPass);
                        // The value is the third header byte by itself. Read as a big-endian word
                        // with the zero after it, 99 would become 25344.
                        EXPECT_EQ(filter.GetValue(), 99);
                        EXPECT_EQ(filter.GetRecord().length, 94);
                    }});

    // The header is a duration word, 00 05, and a big-endian float, 41 20 00 00, which is 8 * 1.25
    // = 10. It is two bytes longer than the header of the low-pass filter, hence 96 bytes and not
    // 94.
    rows.push_back({"TransientFilterOf96Bytes", FilterRecord(276, {0x00, 0x05, 0x41, 0x20, 0, 0}, 1),
                    [](CDravexIcon& icon) {
                        auto& filter = As<CSpikeBlockerIcon>(icon);
                        EXPECT_EQ(filter.GetDuration(), 5);
                        EXPECT_EQ(filter.GetMagnitude(), 10.0f);
                        EXPECT_EQ(filter.GetRecord().length, 96);
                    }});

    return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Math, IconRecordRoundTrip, testing::ValuesIn(MathRoundTripRows()), RoundTripRowName);
