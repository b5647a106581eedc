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
// Nor is the user's home theirs: before anything reads it, HOME, the XDG
// folders below it and the runtime folder point into a folder of the
// program's own in the temporary folder, removed as it ends, so that what
// the code under test keeps per user (Qt's file dialog history, the
// programs' settings, caches and sockets) never reads or writes the user's
// own; and the session bus is one a test starts, or none, never the
// user's keyring. A program killed before it could remove that folder (or
// another of its own, OwnedTempFolder.h) leaves it to the next one, which
// removes it as it starts.

#include "BusAddress.h"
#include "OwnedTempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace {

// GoogleTest starts a death test's child again with this main: it keeps
// the home of the program that started it, and what its test set.
bool IsDeathTestChild(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test"))
            return true;
    return false;
}

class PrivateHome {
public:
    // Whether it was made; if not, the reason is in Failure().
    bool Make()
    {
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        if (error) {
            m_Failure = "no temporary folder: " + error.message();
            return false;
        }
        RemoveLeftOwnedFolders(temp);
        if (!m_Owned.Make(temp, "test-home")) {
            m_Failure = m_Owned.Failure();
            return false;
        }
        m_Root = m_Owned.Path();
        const std::filesystem::path home = m_Root / "home";
        const std::filesystem::path run = m_Root / "run";
        std::filesystem::create_directory(home, error);
        if (!error && ::mkdir(run.c_str(), 0700) != 0)
            error.assign(errno, std::generic_category());
        if (error) {
            m_Failure = "cannot make the folders of " + m_Root.string() + ": " + error.message();
            return false;
        }
        const std::pair<const char*, std::string> variables[] = {
            {"HOME", home.string()},
            {"XDG_CONFIG_HOME", (home / ".config").string()},
            {"XDG_CACHE_HOME", (home / ".cache").string()},
            {"XDG_DATA_HOME", (home / ".local/share").string()},
            {"XDG_STATE_HOME", (home / ".local/state").string()},
            {"XDG_RUNTIME_DIR", run.string()},
            // Where the runtime folder's bus would be: none listens there.
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + BusAddressValue((run / "bus").string())},
        };
        for (const auto& [name, value] : variables)
            ::setenv(name, value.c_str(), 1);
        return true;
    }
    // Whether it is gone; if not, the reason is in Failure().
    bool Remove()
    {
        if (m_Root.empty())
            return true;
        std::error_code error;
        if (RemoveOwnedFolder(m_Root, error))
            return true;
        m_Failure = "cannot remove " + m_Root.string() + ": " + error.message();
        return false;
    }
    const std::string& Failure() const { return m_Failure; }

private:
    OwnedTempFolder m_Owned;
    std::filesystem::path m_Root;
    std::string m_Failure;
};

}  // namespace

int main(int argc, char** argv)
{
    const char* program = argc > 0 ? argv[0] : "test";
    if (!std::setlocale(LC_ALL, "")) {
        // As a program starts when the locale its environment names is
        // missing: in "C". But a run that asks for one by LC_ALL would pass
        // under "C" for one under it: it fails, naming it.
        if (const char* all = std::getenv("LC_ALL"); all && *all) {
            std::fprintf(stderr, "%s: the locale LC_ALL=%s is not installed: scripts/setup generates the tests' locales\n",
                         program, all);
            return 1;
        }
    }
    for (const char* proxy : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                              "ALL_PROXY", "NO_PROXY"})
        ::unsetenv(proxy);
#ifdef BRACKWEN_TEST_PROGRAM_NUMBERS
    std::setlocale(LC_NUMERIC, "C");
#endif
    PrivateHome home;
    if (!IsDeathTestChild(argc, argv) && !home.Make()) {
        std::fprintf(stderr, "%s: no home of its own for the tests: %s\n", program, home.Failure().c_str());
        home.Remove();
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!home.Remove()) {
        std::fprintf(stderr, "%s: the tests' home is left: %s\n", program, home.Failure().c_str());
        return 1;
    }
    return result;
}
