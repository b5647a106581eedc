#include "plat/ErrorText.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <locale.h>
#include <string>
#include <thread>

using plat::errorText;

namespace {

// Error numbers whose German words hold letters past ASCII ("groß",
// "Gerät", "verfügbar"), one in ASCII, and one the C library does not know.
constexpr int kErrors[] = {EFBIG, ENOSPC, EINVAL, EACCES, 123456};

// What a locale's own UTF-8 form says of err.
std::string Utf8TwinText(const char* twin, int err)
{
    const ScopedLocale locale(twin);
    EXPECT_TRUE(locale.IsSet()) << "the locale " << twin << " is missing: scripts/setup generates it";
    return std::strerror(err);
}

}  // namespace

// The user's language in UTF-8 whatever the locale's character set: under
// German in ISO-8859-1 the German words, not its bytes read as UTF-8 ("Die
// Datei ist zu gro\xDF") nor English.
TEST(ErrorText, SaysWhatTheLocaleSaysInUtf8)
{
    const struct {
        const char* locale;
        const char* twin;   // the same language in UTF-8 (C: itself)
    } cases[] = {{"C", "C"},
                 {kDecimalCommaLocale, kDecimalCommaLocale},
                 {kLatin1Locale, kDecimalCommaLocale},
                 {kTurkishLocale, kTurkishLocale}};
    for (const auto& c : cases) {
        for (const int err : kErrors) {
            SCOPED_TRACE(std::string(c.locale) + ", error " + std::to_string(err));
            const std::string expected = Utf8TwinText(c.twin, err);
            const ScopedLocale locale(c.locale);
            ASSERT_TRUE(locale.IsSet()) << "the locale " << c.locale << " is missing: scripts/setup generates it";
            EXPECT_EQ(errorText(err), expected);
        }
    }
    const ScopedLocale latin1(kLatin1Locale);
    ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
    EXPECT_NE(errorText(EFBIG), Utf8TwinText("C", EFBIG)) << "German, not English";
}

// A thread that runs in a locale of its own (uselocale) reads its own
// language in UTF-8, while the program runs in another.
TEST(ErrorText, FollowsTheThreadsOwnLocale)
{
    const std::string expected = Utf8TwinText(kDecimalCommaLocale, EFBIG);
    const ScopedLocale program("C");
    const locale_t latin1 = newlocale(LC_ALL_MASK, kLatin1Locale, static_cast<locale_t>(nullptr));
    ASSERT_NE(latin1, static_cast<locale_t>(nullptr)) << kMissingLatin1Locale;
    std::string told;
    std::thread([&] {
        uselocale(latin1);
        told = errorText(EFBIG);
        uselocale(LC_GLOBAL_LOCALE);
    }).join();
    freelocale(latin1);
    EXPECT_EQ(told, expected);
    EXPECT_EQ(errorText(EFBIG), Utf8TwinText("C", EFBIG)) << "the program's own locale stays C";
}
