#pragma once
// The factory's calibration numbers on their way to the logger: a decimal
// the logger writes in its trace lines (and the page writes of a value it
// worked out), read in the C locale, and a value scaled into one of the
// logger's 16-bit fields, checked before anything is sent. What the user
// types is read as every number field reads it (common/edits/NumberEdit.h),
// by the dialog.

#include <cstdint>
#include <optional>
#include <string_view>

// The text as a finite number: optional spaces around a sign, digits with
// at most one point, and an exponent. None for an empty text, one with
// anything else in it, or one out of range.
std::optional<double> ParseFiniteDecimal(std::string_view text);

// The value times scale, truncated, as an unsigned 16-bit value. None for a
// value below 0, or one whose scaled value is not finite or does not fit
// 65535: a value the logger keeps in 16 bits is never sent cut to its low
// bits.
std::optional<std::uint16_t> ScaleToU16(double value, double scale);
