#pragma once
// What the frequency and lithium tests read: the logger's frequency of one
// digital input from its trace line, its error against the bench meter, and
// the lithium battery's bit of the logger's state.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The four digital inputs, A to D.
constexpr int kFrequencyChannels = 4;

// The logger's frequency line: "f1:" value, "f2:" value, "f3:" value,
// "f4:" value, one separating character before each tag after the first.
// None when the line does not begin with "f1:". Otherwise the frequency of
// channel (0 to 3): the leading decimal number of the text after its tag up
// to the character before the next tag (the last channel: to the line's
// end); 0 when that tag or the next is missing or the text holds no finite
// number.
std::optional<float> ReadChannelFrequency(std::string_view line, int channel);

// The error of the logger against the meter in percent, (logger - meter) /
// meter × 100. Within ±0.000001 it is 0; beyond ±100, and wherever it is no
// number at all (a meter of 0, as a failed reading gives), it is 100.
double FrequencyErrorPercent(double logger, double meter);
// A channel passes with an error below 0.3 %.
bool FrequencyErrorPasses(double errorPercent);

// The logger state record carries the lithium battery's state in bit 0x2000
// of its status word (offset 48, host order). True when that bit says low;
// none for a record shorter than 120 bytes.
std::optional<bool> ReadLithiumLow(std::span<const std::uint8_t> stateRecord);
