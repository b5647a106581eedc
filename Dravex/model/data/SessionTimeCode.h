#pragma once
// The 8-character time codes of session and data file names: one base-36
// digit per UTC calendar field (year - 2000, month, day, hour, minute tens,
// minute units, second tens, second units). Sorting names by code sorts them
// by time; letters of either case read the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t kTimeCodeLength = 8;
constexpr std::size_t kDataFileNameLength = 12;   // code, ".", extension

// A character's base-36 value; 0 for anything but a digit or letter.
int timeCodeValue(char c);

// The UTC time (seconds since 1970) the first 8 characters of code encode;
// characters missing from a shorter code count as "0".
std::int64_t fileCodeToTime(std::string_view code);

// The code of a UTC time from 2000 to 2035 into out (8 characters and a NUL);
// false, leaving out untouched, for a time outside those years.
bool timeToFileCode(std::int64_t seconds, char out[kTimeCodeLength + 1]);

// Compares at most n characters without regard to case; the sign of the
// first difference, 0 when equal (as strncasecmp).
int compareNoCase(const char* a, const char* b, std::size_t n);
