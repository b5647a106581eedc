#pragma once
// Decimal texts typed into the factory's calibration dialogs, read in the C
// locale and checked before anything goes to the logger.

#include <cstdint>
#include <optional>
#include <string_view>

// The text as a finite number: optional spaces around a sign, digits with
// at most one point, and an exponent. None for an empty text, one with
// anything else in it, or one out of range.
std::optional<double> ParseFiniteDecimal(std::string_view text);

// The text's value times scale, truncated, as an unsigned 16-bit value.
// None when the text is no finite number (ParseFiniteDecimal) or the scaled
// value does not fit 0 to 65535: a value the logger keeps in 16 bits is
// never sent cut to its low bits.
std::optional<std::uint16_t> ScaleDecimalToU16(std::string_view text, double scale);
