// The main of every test program. It starts in the locale its environment
// names (setlocale(LC_ALL, "")), as the programs do once Qt's application
// object has handed the user's locale to the C library, so that a suite run
// under LC_ALL=tr_TR.UTF-8 reaches the code its tests drive without an
// application object too. The tests of Dravex and Ambrel then put the
// numbers back to the C locale's, as those programs do as they start
// (decimal::KeepProgramNumbersInTheCLocale); the tests of the libraries and
// the platform keep the whole locale, as a host program of theirs may.
// The tests' servers and peers are on this machine: a proxy the host's
// environment names is not theirs, and a test that wants one sets it.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::setlocale(LC_ALL, "")) {
        // As a program starts when the locale its environment names is
        // missing: in "C". But a run that asks for one by LC_ALL would pass
        // under "C" for one under it: it fails, naming it.
        if (const char* all = std::getenv("LC_ALL"); all && *all) {
            std::fprintf(stderr, "%s: the locale LC_ALL=%s is not installed: scripts/setup generates the tests' locales\n",
                         argc > 0 ? argv[0] : "test", all);
            return 1;
        }
    }
    for (const char* proxy : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                              "ALL_PROXY", "NO_PROXY"})
        ::unsetenv(proxy);
#ifdef BRACKWEN_TEST_PROGRAM_NUMBERS
    std::setlocale(LC_NUMERIC, "C");
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
