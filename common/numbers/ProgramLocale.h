#pragma once
// The C library's numbers in Dravex and Ambrel. Qt's application object
// hands the user's locale to the C library (setlocale(LC_ALL, "")), after
// which printf's %f and %g, strtod, atof and sscanf write and read a
// decimal comma under a locale such as de_DE. Each program calls this once
// as it starts, after the application object is made and before any thread
// of its own runs: LC_NUMERIC goes back to "C", as a C program starts,
// while the character set, collation and dates stay the user's.
//
// A library never calls it: its host's locale belongs to the host, so the
// libraries' own numbers go through DecimalText whatever the locale is.

namespace decimal {

void KeepProgramNumbersInTheCLocale();

}  // namespace decimal
