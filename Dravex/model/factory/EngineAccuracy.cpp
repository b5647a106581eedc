/*
 * Looks up the signals, prompts and names of an accuracy step by range, input and kind, and judges
 * the reading taken in that step. Nothing is kept between calls: the caller passes the same range
 * and input to the command or prompt lookup, to AccuracyReadingChannel and, with the reading and
 * the meter value, to EvaluateAccuracy. That last one corrects the reading, then hands it to
 * AccuracyErrorPercent and AccuracyPasses. The tables are indexed directly by range, so their
 * order has to match the range numbers.
 */
#include "EngineAccuracy.h"

#include <cmath>

namespace {

const char* const kAccuracyRangeNames[] = {"-1.2V to 2V",    "-600mV to 1V",  "-300mV to 500mV", "-120mV to 200mV",
                                           "-60mV to 100mV", "-45 to 80mV",   "-35 mV to 60mV",  "-10mV to 20mV",
                                           "DONE",           "3V"};
const char* const kAccuracyInputNames[] = {"Ch A Hi", "Ch A Lo", "Ch B Hi", "Ch B Lo", "Ch C Hi", "Ch C Lo", "None"};
const char* const kAccuracyKindNames[] = {"AB Pos", "AB Neg", "C Pos"};

// Each value is the width of the span named above, in volts: -1.2 V to 2 V is 3.2. The 0.3 % limit
// is therefore 9.6 mV in range 0 but only 0.09 mV in range 7.
constexpr double kAccuracyFullScales[kGainOffsetRanges] = {3.2, 1.6, 0.8, 0.32, 0.16, 0.125, 0.095, 0.03};
constexpr double kAccuracyFullScale3V = 3.2;

// The positive test signals by range: the high inputs (0 and 2) get the
// range's level, the others a level near 0. The low byte is the level in
// 255ths of 10 V.
constexpr std::uint16_t kAccuracyHighCommands[kGainOffsetRanges] = {0x0F5F, 0x0F2D, 0x0F17, 0x0F09,
                                                                    0x0F04, 0x0F03, 0x0F0D, 0x0F04};
constexpr std::uint16_t kAccuracyLowCommands[kGainOffsetRanges] = {0x0F00, 0x0F00, 0x0F00, 0x0F00,
                                                                   0x0F00, 0x0F00, 0x0F01, 0x0F01};
constexpr std::uint16_t kAccuracy3VHighCommand = 0x0F4F;
constexpr std::uint16_t kAccuracy3VLowCommand = 0x0F03;

const char* const kAccuracyNegativePrompts[kGainOffsetRanges] = {
    "Set Negative input voltage to 1.2VDC and click ok", "Set Negative input voltage to 600mV and click ok",
    "Set Negative input voltage to 300mV and click ok",  "Set Negative input voltage to 120mV and click ok",
    "Set Negative input voltage to 60mV and click ok",   "Set Negative input voltage to 45mV and click ok",
    "Set Negative input voltage to 35mV and click ok",   "Set Negative input voltage to 10mV and click ok"};

// Below this the error is taken as none.
constexpr double kAccuracyZeroPercent = 0.000001;
constexpr double kAccuracyMaxPercent = 100.0;

template <class T, std::size_t N>
const char* NameAt(const T (&names)[N], int index)
{
    // Any index outside the table gives an empty string, not null; kind 3, which has no name, ends
    // here.
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : "";
}

bool IsTableRange(int range)
{
    // Guards the arrays of kGainOffsetRanges elements; ranges 8 and 9 have names but no element
    // there.
    return range >= 0 && range < kGainOffsetRanges;
}

}  // namespace

bool IsAccuracyRangeMeasured(int range)
{
    return IsTableRange(range) || range == kAccuracyRange3V;
}

const char* AccuracyRangeName(int range)
{
    return NameAt(kAccuracyRangeNames, range);
}

const char* AccuracyInputName(int input)
{
    return NameAt(kAccuracyInputNames, input);
}

const char* AccuracyKindName(int kind)
{
    return NameAt(kAccuracyKindNames, kind);
}

double AccuracyFullScale(int range)
{
    if (IsTableRange(range))
        return kAccuracyFullScales[range];
    return range == kAccuracyRange3V ? kAccuracyFullScale3V : 0;
}

std::optional<std::uint16_t> AccuracyTestCommand(int kind, int range, int input)
{
    const bool high = input == 0 || input == 2;
    // A table range is required here, so this kind with range 8 or 9 falls through to no command.
    if (kind == kAccuracyPositive && IsTableRange(range))
        return high ? kAccuracyHighCommands[range] : kAccuracyLowCommands[range];
    // The range is not looked at for this kind; input 4 alone gets the high level.
    if (kind == kAccuracy3VPositive)
        return input == 4 ? kAccuracy3VHighCommand : kAccuracy3VLowCommand;
    return std::nullopt;
}

std::optional<AccuracyNegativePrompt> AccuracyNegativeVoltagePrompt(int range, int input)
{
    // The low inputs are tested before the range, so their 2 mV prompt is the same whatever the
    // range is.
    if (input == 1 || input == 3)
        return AccuracyNegativePrompt{"Set Negative input voltage to 2mV and click ok", true};
    if (IsTableRange(range))
        return AccuracyNegativePrompt{kAccuracyNegativePrompts[range], false};
    return std::nullopt;
}

std::uint8_t AccuracyReadingChannel(int range, int input)
{
    // Tested before the input, since this range is read on channel 2 whichever input is given.
    if (range == kAccuracyRange3V)
        return 2;
    return input == 0 || input == 1 ? 0 : 1;
}

int AccuracyTableGroup(int input)
{
    // Has to split the inputs as AccuracyReadingChannel does for the table ranges, or a reading
    // would be corrected with the other channel's gain and offset.
    return input == 0 || input == 1 ? 0 : 1;
}

double AccuracyErrorPercent(double adjusted, double meter, double fullScale)
{
    const double error = (adjusted - meter) / fullScale * 100;
    // NaN compares false with everything, so without this test it would pass both checks below and
    // be returned as it is.
    if (std::isnan(error))
        return kAccuracyMaxPercent;
    if (error > -kAccuracyZeroPercent && error < kAccuracyZeroPercent)
        return 0;
    // The sign is lost at the cap: -250 is returned as +100. An infinite error, as from a gain of
    // 0, ends here too.
    if (error > kAccuracyMaxPercent || error < -kAccuracyMaxPercent)
        return kAccuracyMaxPercent;
    return error;
}

bool AccuracyPasses(double errorPercent)
{
    // Exactly 0.3 fails, and so does the 100 that stands for an unusable error.
    return std::fabs(errorPercent) < kAccuracyLimitPercent;
}

std::optional<AccuracyResult> EvaluateAccuracy(const GainOffsetTable& table, int range, int input, float reading,
                                               float meter)
{
    AccuracyResult result;
    if (IsTableRange(range)) {
        const GainOffsetEntry entry = table.Entry(AccuracyTableGroup(input), range);
        result.gain = entry.gain / kGainOffsetGainScale;
        result.offset = entry.offset / kGainOffsetOffsetScale;
        // The offset is taken off before the division: a reading of 1.02 with offset 0.02 and gain
        // 0.5 gives 2.0.
        result.adjusted = (reading - result.offset) / result.gain;
    } else if (range == kAccuracyRange3V) {
        result.gain = 1;
        result.offset = 0;
        result.adjusted = reading;
    } else {
        return std::nullopt;
    }
    // Ranges with a full scale of 0 have returned by now, so this does not divide by 0. In range
    // 0, 1.005 adjusted against 1.0 on the meter is 0.005 / 3.2 × 100, about 0.156 %, which
    // passes.
    result.errorPercent = AccuracyErrorPercent(result.adjusted, meter, AccuracyFullScale(range));
    result.passed = AccuracyPasses(result.errorPercent);
    return result;
}
