#pragma once
// The bench meter's answer to "READ?": one line of text such as
// "+1.23456789E+00\n", read into a 32-byte buffer.

#include <cstddef>
#include <optional>
#include <string_view>

// The response buffer; a response that fills it did not fit.
constexpr std::size_t kMeterResponseMax = 32;
// The ERR bit of the transfer status.
constexpr int kMeterStatusErr = 0x8000;

// A transfer of `count` bytes with `status` holds a response: some bytes,
// fewer than kMeterResponseMax, and no ERR.
bool MeterResponseUsable(std::size_t count, int status);

// The reading a response stands for: none when it is not usable; otherwise its
// last byte (the meter's line end) is dropped and the leading decimal number
// of the text is the reading (blanks, optional sign, digits with an optional
// point, optional exponent), read in the C locale. "nan", "inf", hexadecimal
// numbers, a text without a leading number and a number beyond the range of
// a 32-bit float, which the callers keep, are no reading.
std::optional<double> MeterReadingValue(std::string_view response, int status);

// The same with 0 for no reading, the value a failed reading counts as.
double ParseMeterReading(std::string_view response, int status);
