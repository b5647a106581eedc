#pragma once
// The numbers a user types, as every road of a typed number is tested with
// them: the number fields' reading of each (common/edits/NumberEdit.h)
// under a user's locale of a decimal point and two that write a decimal
// comma and group thousands with a point, where "1.500" is fifteen hundred
// as the locale writes it and one and a half as a point reads it, and is
// neither. A dialog that reads a typed number for a device or a file reads
// it as the fields do: the same refusals, the same number sent.

#include <cstdint>
#include <optional>

namespace typednumber {

// The user's locales (QLocale's, ScopedUserLocale) a typed number is tried
// under.
inline constexpr const char* kLocales[] = {"de_DE", "tr_TR", "C"};

struct TypedNumber {
    const char* text;                  // as typed, UTF-8
    std::optional<double> point;       // read under a decimal point (C)
    std::optional<double> comma;       // read under a decimal comma and a thousands point
    std::optional<std::int64_t> whole; // read as a whole number, under any locale
};

inline constexpr TypedNumber kTypedNumbers[] = {
    // Fifteen hundred as the locale writes it, or one and a half.
    {"1.500", 1.5, std::nullopt, std::nullopt},
    {"-12.000", -12, std::nullopt, std::nullopt},
    {" +999.999 ", 999.999, std::nullopt, std::nullopt},
    // The locale's own decimal comma.
    {"1,5", std::nullopt, 1.5, std::nullopt},
    {"1,500", std::nullopt, 1.5, std::nullopt},
    {" -2,5E-2 ", std::nullopt, -0.025, std::nullopt},
    // A point no thousands are written with.
    {"2.5", 2.5, 2.5, std::nullopt},
    {"0.250", 0.25, 0.25, std::nullopt},
    {"1.5000", 1.5, 1.5, std::nullopt},
    {"1000.000", 1000, 1000, std::nullopt},
    {"6.5535", 6.5535, 6.5535, std::nullopt},
    {"6.5536", 6.5536, 6.5536, std::nullopt},
    {"1.5e3", 1500, 1500, std::nullopt},
    {"3.4028235e+38", 3.4028235e+38, 3.4028235e+38, std::nullopt},
    {"1e39", 1e39, 1e39, std::nullopt},
    // Whole numbers.
    {"12", 12, 12, 12},
    {" -7 ", -7, -7, -7},
    {"+3", 3, 3, 3},
    {"0", 0, 0, 0},
    {"-0", -0.0, -0.0, 0},
    {"1500", 1500, 1500, 1500},
    {"65535", 65535, 65535, 65535},
    {"65536", 65536, 65536, 65536},
    {"2147483647", 2147483647.0, 2147483647.0, 2147483647},
    {"2147483648", 2147483648.0, 2147483648.0, 2147483648},
    {"4294967295", 4294967295.0, 4294967295.0, 4294967295},
    {"4294967296", 4294967296.0, 4294967296.0, 4294967296},
    {"9223372036854775807", 9223372036854775807.0, 9223372036854775807.0, 9223372036854775807},
    // At and one past the edges of a byte, a 16-bit and a 32-bit number of
    // either sign convention (kWholeWidths), and 64 bits' least.
    {"127", 127, 127, 127},
    {"128", 128, 128, 128},
    {"255", 255, 255, 255},
    {"256", 256, 256, 256},
    {"-1", -1, -1, -1},
    {"-128", -128, -128, -128},
    {"-129", -129, -129, -129},
    {"32767", 32767, 32767, 32767},
    {"32768", 32768, 32768, 32768},
    {"-32768", -32768, -32768, -32768},
    {"-32769", -32769, -32769, -32769},
    {"70000", 70000, 70000, 70000},
    {"-2147483648", -2147483648.0, -2147483648.0, -2147483648LL},
    {"-2147483649", -2147483649.0, -2147483649.0, -2147483649LL},
    {"-9223372036854775808", -9223372036854775808.0, -9223372036854775808.0, INT64_MIN},
    // No number at all, or not as a whole.
    {"1.500,5", std::nullopt, std::nullopt, std::nullopt},
    {"1,500.5", std::nullopt, std::nullopt, std::nullopt},
    {"1.500.000", std::nullopt, std::nullopt, std::nullopt},
    {"1 500", std::nullopt, std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt, std::nullopt},
    {"-", std::nullopt, std::nullopt, std::nullopt},
    {"abc", std::nullopt, std::nullopt, std::nullopt},
    {"12abc", std::nullopt, std::nullopt, std::nullopt},
    {"0x10", std::nullopt, std::nullopt, std::nullopt},
    {"inf", std::nullopt, std::nullopt, std::nullopt},
    {"-inf", std::nullopt, std::nullopt, std::nullopt},
    {"nan", std::nullopt, std::nullopt, std::nullopt},
    {"infinity", std::nullopt, std::nullopt, std::nullopt},
    {"1e400", std::nullopt, std::nullopt, std::nullopt},
    {"9223372036854775808", 9223372036854775808.0, 9223372036854775808.0, std::nullopt},
    {"99999999999999999999", 1e20, 1e20, std::nullopt},
    {"-9223372036854775809", -9223372036854775808.0, -9223372036854775808.0, std::nullopt},
    // Digits of another script: an Arabic-Indic three, a full-width seven.
    {"\xD9\xA3", std::nullopt, std::nullopt, std::nullopt},
    {"\xEF\xBC\x97", std::nullopt, std::nullopt, std::nullopt},
};

// The widths a typed whole number is given to: what each holds, least to
// greatest. A number of either sign convention is what a register takes
// whose sign the device alone knows.
struct WholeWidth {
    const char* name;
    std::int64_t least;
    std::int64_t greatest;
};

inline constexpr WholeWidth kWholeWidths[] = {
    {"unsigned 8 bits", 0, 255},
    {"signed 8 bits", -128, 127},
    {"unsigned 16 bits", 0, 65535},
    {"signed 16 bits", -32768, 32767},
    {"16 bits of either sign", -32768, 65535},
    {"unsigned 32 bits", 0, 4294967295},
    {"signed 32 bits", -2147483648LL, 2147483647},
    {"32 bits of either sign", -2147483648LL, 4294967295},
};

}  // namespace typednumber
