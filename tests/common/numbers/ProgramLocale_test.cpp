// The programs' rule for the C library's numbers: once the application
// object has handed the C library the user's locale, the numbers go back to
// the C locale's and everything else stays the user's.

#include "ProgramLocale.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

TEST(ProgramLocale, NumbersGoBackToTheCLocaleAndTheRestStaysTheUsers)
{
    const ScopedLocale user;
    ASSERT_TRUE(user.IsSet()) << kMissingLocale;
    decimal::KeepProgramNumbersInTheCLocale();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    for (const int category : {LC_CTYPE, LC_COLLATE, LC_TIME, LC_MONETARY, LC_MESSAGES})
        EXPECT_STREQ(std::setlocale(category, nullptr), kDecimalCommaLocale) << category;
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 24.1);
    EXPECT_STREQ(text, "24.10");
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
    EXPECT_EQ(std::atof("2.25"), 2.25);
    double read = 0.0;
    ASSERT_EQ(std::sscanf("3.75", "%lf", &read), 1);
    EXPECT_EQ(read, 3.75);
}

}  // namespace
