#pragma once
// Numbers written to files, handed across the library boundary or sent to a
// peer: always with a decimal point, whatever locale the user runs, and read
// back to the value that was written. The C library's printf and strtod
// family follow LC_NUMERIC, so a page written under a decimal-comma locale
// would hold "1,5", which another machine reads as 1.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace decimal {

// Plain decimal notation with as few digits as read back to the same double
// ("0.0000004", "1.5", "-20", "1000000"); "nan", "inf", "-inf" otherwise.
std::string Format(double value);
// A set number of decimals, as "%.<decimals>f" in the C locale.
std::string FormatFixed(double value, int decimals);
// A set number of significant digits, as "%.<digits>g" in the C locale:
// fixed or exponent notation, whichever printf's rule picks, trailing
// zeros dropped ("1.5", "2.25", "1e+07").
std::string FormatGeneral(double value, int digits);
// The shortest text that reads back as the same number of its type: the
// digits std::to_chars finds for it, a double's up to 17
// ("0.30000000000000004"), a float's up to nine, its own and not those of
// the double it widens to ("101325.5", "1.2345679e+08"), laid out as
// printf's "%g" lays out that many significant digits and at least its six
// ("10", "1e-05", "1e+06", "1234567"). What is written so reads back as the
// number itself, a float's as a float, a power of two's too.
std::string FormatGeneralShortest(double value);
std::string FormatGeneralShortest(float value);
// Exponent notation with a set number of decimals, as "%.<decimals>E" in
// the C locale ("1.50E+03").
std::string FormatExponent(double value, int decimals);
// The whole text as a number: fixed or exponent notation with an optional
// sign, spaces around it allowed. Nothing when anything else is in it or the
// value is beyond a double.
std::optional<double> Parse(std::string_view text);
// The same for a float: the float nearest the text, read at once and not
// through a double, whose rounding first may land on the midpoint of two
// floats and then go to the even one rather than the nearer
// ("7.038531e-26"); a zero of its sign for a number too small for any
// other float that a double still holds; nothing beyond the largest float,
// nor for a number too small for a double ("1e-400"), as Parse.
std::optional<float> ParseFloat(std::string_view text);
// The number the text starts with, as atof reads it in the C locale: leading
// spaces, a sign, then as much as makes a number; 0 when it starts with none
// or is beyond a double. `used` receives the characters read (0 for none).
double Leading(std::string_view text, std::size_t* used = nullptr);

}  // namespace decimal
