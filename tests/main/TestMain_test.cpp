// The tests' main: a program starts in the locale its environment names,
// the tests of Dravex and Ambrel with the C locale's numbers, and one asked
// for a locale the machine lacks fails, naming it (tests/main/CMakeLists.txt).

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace {

TEST(TestMain, StartsInTheLocaleOfItsEnvironment)
{
    const char* asked = std::getenv("LC_ALL");
    ASSERT_TRUE(asked && *asked) << "started without LC_ALL";
    for (const int category : {LC_CTYPE, LC_COLLATE, LC_TIME, LC_MONETARY, LC_MESSAGES})
        EXPECT_STREQ(std::setlocale(category, nullptr), asked) << category;
#ifdef BRACKWEN_TEST_PROGRAM_NUMBERS
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
#else
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), asked);
#endif
}

}  // namespace
