// Numbers as text for files and peers, under a decimal-comma locale: points
// always, and every double reads back as the value written.

#include "DecimalText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <optional>
#include <random>
#include <string>

namespace {

class DecimalText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the locale de_DE.UTF-8 is missing: scripts/setup generates it";
        char comma[16];
        std::snprintf(comma, sizeof comma, "%.1f", 1.5);
        ASSERT_STREQ(comma, "1,5");
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(DecimalText, WritesPlainDecimalsWithAsManyDigitsAsTheValueNeeds)
{
    const struct {
        double value;
        const char* text;
    } rows[] = {{0.0, "0"},
                {1.5, "1.5"},
                {-20.0, "-20"},
                {0.0000004, "0.0000004"},
                {1234.5678901234, "1234.5678901234"},
                {1e6, "1000000"},
                {0.1, "0.1"},
                {-2.5e-9, "-0.0000000025"},
                {1.0 / 3.0, "0.3333333333333333"}};
    for (const auto& row : rows) {
        EXPECT_EQ(decimal::Format(row.value), row.text);
        EXPECT_EQ(decimal::Parse(row.text), row.value) << row.text;
    }
    EXPECT_EQ(decimal::FormatFixed(1.5, 6), "1.500000");
    EXPECT_EQ(decimal::FormatFixed(-0.0000004, 6), "-0.000000");
    EXPECT_EQ(decimal::FormatFixed(2.25, 0), "2");
}

TEST_F(DecimalText, EveryDoubleReadsBackAsWritten)
{
    const double edges[] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                            std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min(), 9007199254740993.0, 5e-324, 1e308};
    for (const double v : edges)
        EXPECT_EQ(decimal::Parse(decimal::Format(v)), v) << decimal::Format(v);
    std::mt19937_64 bits(7);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(bits());
        const std::string text = decimal::Format(v);
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        const auto back = decimal::Parse(text);
        ASSERT_TRUE(back.has_value()) << text;
        if (std::isnan(v)) {
            EXPECT_TRUE(std::isnan(*back)) << text;
        } else {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(v)) << text;
        }
    }
}

TEST_F(DecimalText, ReadsWholeTextsAndLeadingNumbersAsTheCLocaleDoes)
{
    const struct {
        const char* text;
        bool whole;
        double value;
    } rows[] = {{"1.500000", true, 1.5},   {" +2.5 ", true, 2.5},    {"-1e-3", true, -0.001},
                {"1,5", false, 1.0},       {"", false, 0.0},         {"abc", false, 0.0},
                {"12.5kg", false, 12.5},   {"--1", false, 0.0},      {"+-1", false, 0.0},
                {"1e999", false, 0.0},     {".5", true, 0.5},        {"-inf", true, -INFINITY}};
    for (const auto& row : rows) {
        const auto whole = decimal::Parse(row.text);
        EXPECT_EQ(whole.has_value(), row.whole) << row.text;
        if (whole) {
            EXPECT_EQ(*whole, row.value) << row.text;
        }
        EXPECT_EQ(decimal::Leading(row.text), row.value) << row.text;
    }
    std::size_t used = 0;
    EXPECT_EQ(decimal::Leading("  7.25 s", &used), 7.25);
    EXPECT_EQ(used, 6u);
    EXPECT_EQ(decimal::Leading("x", &used), 0.0);
    EXPECT_EQ(used, 0u);
}

TEST_F(DecimalText, WritesSignificantDigitsAndExponentsAsPrintfDoesInTheCLocale)
{
    const struct {
        double value;
        int digits;
        const char* general;
        const char* exponent;
    } rows[] = {{1.5, 6, "1.5", "1.500000E+00"},
                {31.25, 6, "31.25", "3.125000E+01"},
                {-125.0, 6, "-125", "-1.250000E+02"},
                {12345678.0, 6, "1.23457e+07", "1.234568E+07"},
                {0.00001, 6, "1e-05", "1.000000E-05"},
                {2.5, 0, "2", "2E+00"},
                {1000.0, 1, "1e+03", "1.0E+03"},
                {-INFINITY, 3, "-inf", "-INF"}};
    for (const auto& row : rows) {
        EXPECT_EQ(decimal::FormatGeneral(row.value, row.digits), row.general) << row.value;
        EXPECT_EQ(decimal::FormatExponent(row.value, row.digits), row.exponent) << row.value;
    }
    // Any double at any number of digits, against printf in the C locale.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(c, static_cast<locale_t>(nullptr));
    const auto printfC = [c](const char* format, int digits, double value) {
        const locale_t previous = uselocale(c);
        char text[512];
        std::snprintf(text, sizeof text, format, digits, value);
        uselocale(previous);
        return std::string(text);
    };
    std::mt19937_64 bits(11);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(bits());
        const int digits = static_cast<int>(bits() % 20);
        EXPECT_EQ(decimal::FormatGeneral(v, digits), printfC("%.*g", digits, v)) << digits;
        EXPECT_EQ(decimal::FormatExponent(v, digits), printfC("%.*E", digits, v)) << digits;
    }
    freelocale(c);
}

// "%g" as the program always wrote it, with more digits only where the
// number needs them to come back as the same number of its type.
TEST_F(DecimalText, WritesGeneralWithEveryDigitTheNumberNeeds)
{
    const struct {
        double value;
        const char* text;
    } doubles[] = {{10.0, "10"},
                   {1e6, "1e+06"},
                   {1e-5, "1e-05"},
                   {101325.5, "101325.5"},
                   {1234567.0, "1234567"},
                   {0.1 + 0.2, "0.30000000000000004"},
                   {0.00012345, "0.00012345"},
                   {-1e-300, "-1e-300"},
                   {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
                   {-INFINITY, "-inf"},
                   // The shortest digits at a power of two, whose lower
                   // neighbour is nearer than its upper: the correctly
                   // rounded ...062e-08 of as many digits reads back as the
                   // neighbour below.
                   {0x1p-24, "5.960464477539063e-08"},
                   {-0x1p-24, "-5.960464477539063e-08"},
                   {std::numeric_limits<double>::denorm_min(), "5e-324"},
                   {-0.0, "-0"},
                   // Where "%g" turns from fixed to exponent notation.
                   {100000.0, "100000"},
                   {123456789012.0, "123456789012"},
                   {1234567890123456.8, "1234567890123456.8"},
                   {1e16, "1e+16"},
                   {1.2345678901234566e17, "1.2345678901234566e+17"},
                   {0.0001, "0.0001"},
                   {0.000123456789, "0.000123456789"},
                   {0.00001234, "1.234e-05"},
                   {1e100, "1e+100"}};
    for (const auto& row : doubles)
        EXPECT_EQ(decimal::FormatGeneralShortest(row.value), row.text) << row.text;
    const struct {
        float value;
        const char* text;
    } floats[] = {{10.0f, "10"},
                  {0.1f, "0.1"},
                  {101325.5f, "101325.5"},
                  {2.345678f, "2.345678"},
                  {123456789.0f, "1.2345679e+08"},
                  {0.0030518509f, "0.003051851"},
                  {-12.3456789f, "-12.345679"},
                  {1e-7f, "1e-07"},
                  {std::numeric_limits<float>::max(), "3.4028235e+38"},
                  {std::numeric_limits<float>::denorm_min(), "1e-45"},
                  {0x1p90f, "1.2379401e+27"},
                  {0x1p-60f, "8.6736174e-19"},
                  {1e10f, "1e+10"},
                  {16777216.0f, "16777216"},
                  {0.0001f, "0.0001"}};
    for (const auto& row : floats)
        EXPECT_EQ(decimal::FormatGeneralShortest(row.value), row.text) << row.text;

    // Any double and any float reads back as itself, bit for bit, in at
    // most 17 and nine significant digits.
    const auto significant = [](const std::string& text) {
        int digits = 0;
        for (const char c : text.substr(0, text.find('e')))
            if (c >= '0' && c <= '9' && (digits > 0 || c != '0'))
                ++digits;
        return digits;
    };
    std::mt19937_64 bits(13);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(bits());
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (std::isfinite(d)) {
            const std::string text = decimal::FormatGeneralShortest(d);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(decimal::Parse(text).value_or(0.5)), std::bit_cast<std::uint64_t>(d))
                << text;
            EXPECT_LE(significant(text), 17) << text;
        }
        if (std::isfinite(f)) {
            const std::string text = decimal::FormatGeneralShortest(f);
            const float read = static_cast<float>(decimal::Parse(text).value_or(0.5));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(f)) << text;
            EXPECT_LE(significant(text), 9) << text;
        }
    }
}

// A float is read from the text at once, not through a double: a double
// read first may lie on the midpoint between two floats, from where the
// nearer one is lost. What a double reads a float reads, within a float;
// a number too small for any float but a zero is that zero.
TEST_F(DecimalText, ReadsAFloatAsTheFloatNearestTheText)
{
    const struct {
        const char* text;
        std::optional<float> value;
    } rows[] = {{"7.038531e-26", 0x1.5c87fap-84f},   // 0x1.5c87fcp-84 through a double
                {"-7.038531e-26", -0x1.5c87fap-84f},
                {"7.0385310000000000000000000001e-26", 0x1.5c87fap-84f},
                {" +1.5 ", 1.5f},
                {"-2.5e3", -2500.0f},
                {"0.1", 0.1f},
                {"3.4028235e+38", std::numeric_limits<float>::max()},
                {"3.4028235677973362e+38", std::numeric_limits<float>::max()},
                {"1e39", std::nullopt},
                {"-1e39", std::nullopt},
                {"1e400", std::nullopt},
                {"1e-45", std::numeric_limits<float>::denorm_min()},
                {"8e-46", std::numeric_limits<float>::denorm_min()},
                {"7e-46", 0.0f},
                {"1e-400", std::nullopt},  // beyond a double too
                {"-1e-50", -0.0f},
                {"1,5", std::nullopt},
                {"1.5x", std::nullopt},
                {"", std::nullopt},
                {"+-1", std::nullopt}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<float> read = decimal::ParseFloat(row.text);
        ASSERT_EQ(read.has_value(), row.value.has_value());
        if (read) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(*read), std::bit_cast<std::uint32_t>(*row.value));
        }
    }
}

// Every power of two of either type, either sign, the edges of each type
// and a sample of any bits, read back as itself, bit for bit, and laid out
// as printf's "%g" lays out the same count of significant digits in the C
// locale. printf rounds the value afresh: its digits are to_chars' own for a
// normal number whose neighbours lie as far on either side, not always at a
// power of two, whose lower neighbour is nearer (there its text may read
// back as that neighbour), nor for a denormal number, whose few bits more
// digits describe as well.
TEST_F(DecimalText, WritesEveryNumberAsItsShortestTextInTheLayoutOfGeneral)
{
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(c, static_cast<locale_t>(nullptr));
    const auto general = [c](int digits, double value) {
        const locale_t previous = uselocale(c);
        char text[512];
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        uselocale(previous);
        return std::string(text);
    };
    // The digits to_chars finds, and at least six.
    const auto precision = [](auto value) {
        char text[64];
        const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
        int digits = 0;
        for (const char* at = text; at != result.ptr && *at != 'e'; ++at)
            digits += *at >= '0' && *at <= '9';
        return std::max(digits, 6);
    };
    // Whether the value is one whose digits printf gives as to_chars does.
    const auto evenlySpaced = [](auto value) {
        int exponent = 0;
        return std::isnormal(value) && std::fabs(std::frexp(value, &exponent)) != 0.5;
    };
    const auto checkDouble = [&](double value) {
        const std::string text = decimal::FormatGeneralShortest(value);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(decimal::Parse(text).value_or(0.5)), std::bit_cast<std::uint64_t>(value))
            << text;
        if (!std::isnormal(value))
            return;
        const std::string printed = general(precision(value), value);
        if (evenlySpaced(value) || decimal::Parse(printed) == value) {
            EXPECT_EQ(text, printed);
        }
    };
    const auto checkFloat = [&](float value) {
        const std::string text = decimal::FormatGeneralShortest(value);
        const float read = decimal::ParseFloat(text).value_or(0.5f);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value)) << text;
        if (!std::isnormal(value))
            return;
        const std::string printed = general(precision(value), value);
        if (evenlySpaced(value) || decimal::ParseFloat(printed) == value) {
            EXPECT_EQ(text, printed);
        }
    };
    for (int exponent = -1074; exponent <= 1023; ++exponent)
        for (const double sign : {1.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << "double " << sign << " * 2^" << exponent);
            checkDouble(sign * std::ldexp(1.0, exponent));
        }
    for (int exponent = -149; exponent <= 127; ++exponent)
        for (const float sign : {1.0f, -1.0f}) {
            SCOPED_TRACE(testing::Message() << "float " << sign << " * 2^" << exponent);
            checkFloat(sign * std::ldexp(1.0f, exponent));
        }
    for (const double edge : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(), std::nextafter(0x1p-1022, 0.0), 0.0})
        for (const double sign : {1.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << "double " << sign * edge);
            checkDouble(sign * edge);
        }
    // 0x1.5c87fap-84 reads through a double as the float above it.
    for (const float edge : {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                             std::numeric_limits<float>::denorm_min(), std::nextafter(0x1p-126f, 0.0f), 0.0f,
                             0x1.5c87fap-84f})
        for (const float sign : {1.0f, -1.0f}) {
            SCOPED_TRACE(testing::Message() << "float " << sign * edge);
            checkFloat(sign * edge);
        }
    std::mt19937_64 bits(17);
    for (int i = 0; i < 100000; ++i) {
        const double d = std::bit_cast<double>(bits());
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        SCOPED_TRACE(testing::Message() << "bits " << std::bit_cast<std::uint64_t>(d) << " and "
                                        << std::bit_cast<std::uint32_t>(f));
        if (std::isfinite(d))
            checkDouble(d);
        if (std::isfinite(f))
            checkFloat(f);
    }
    freelocale(c);
}

}  // namespace
