#pragma once
// The factory's accuracy test of a calibrated analog engine, as data and
// plain functions: the names the step log uses, the full scale of each
// range, the test signals the logger drives and the voltages the operator
// applies, and the comparison of the logger's calibrated reading with the
// bench meter's (passed within 0.3 % of full scale).
//
// Ranges 0 to 7 are those of the gain and offset table, 8 is a run done or
// cancelled, 9 the 3.2 V positive range. Inputs 0 to 5 are "Ch A Hi" to
// "Ch C Lo", 6 "None". Test kinds: 0 positive inputs of channels A and B,
// 1 negative, 2 channel C positive, 3 cancelled.

#include "GainOffsetTable.h"

#include <cstdint>
#include <optional>

constexpr int kAccuracyRangeDone = 8;
constexpr int kAccuracyRange3V = 9;
constexpr int kAccuracyLastRange = kAccuracyRange3V;
constexpr int kAccuracyInputNone = 6;
// The last input a run measures; past it the run ends.
constexpr int kAccuracyLastInput = 5;
enum AccuracyTestKind { kAccuracyPositive = 0, kAccuracyNegative = 1, kAccuracy3VPositive = 2, kAccuracyCancelled = 3 };

// An error of this many percent of full scale or more fails.
constexpr double kAccuracyLimitPercent = 0.3;

// The ranges whose readings are compared: 0 to 7 and 9.
bool IsAccuracyRangeMeasured(int range);

// The names of the "Starting Test" line; empty outside their tables.
const char* AccuracyRangeName(int range);
const char* AccuracyInputName(int input);
const char* AccuracyKindName(int kind);

// The full scale of a range in volts: ranges 0 to 7 and 9; 0 for others.
double AccuracyFullScale(int range);

// The hardware test command that drives the test signal of a positive
// test (kinds 0 and 2) for a range and input; none for other kinds and for
// ranges without one (kind 0: ranges 0 to 7; kind 2: any range).
std::optional<std::uint16_t> AccuracyTestCommand(int kind, int range, int input);

// What the operator is asked to apply in a negative test: the 2 mV of the
// low inputs (1 and 3, which may be retried) or the range's voltage;
// none for ranges 8 and 9.
struct AccuracyNegativePrompt {
    const char* message;
    bool retry;
};
std::optional<AccuracyNegativePrompt> AccuracyNegativeVoltagePrompt(int range, int input);

// The channel of the calibrated reading request: 2 (C) for the 3.2 V range,
// 0 (A) for inputs 0 and 1, else 1 (B); and the table group of an input:
// 0 for inputs 0 and 1, else 1.
std::uint8_t AccuracyReadingChannel(int range, int input);
int AccuracyTableGroup(int input);

// The error in percent of full scale: (adjusted - meter) / fullScale × 100.
// Strictly within ±0.000001 it is 0; beyond ±100, and when it is no number
// at all (a gain of 0 with a reading equal to the offset), it is 100.
double AccuracyErrorPercent(double adjusted, double meter, double fullScale);
// An error passes when its absolute value is below 0.3.
bool AccuracyPasses(double errorPercent);

// One comparison: the gain and offset applied (the table's, scaled; 1 and
// 0 for the 3.2 V range, which has no entry and whose reading is taken as
// it is), the adjusted value (reading - offset) / gain, the error and the
// verdict.
struct AccuracyResult {
    double gain = 0;
    double offset = 0;
    double adjusted = 0;
    double errorPercent = 0;
    bool passed = false;
};
// None for a range that is not measured.
std::optional<AccuracyResult> EvaluateAccuracy(const GainOffsetTable& table, int range, int input, float reading,
                                               float meter);
