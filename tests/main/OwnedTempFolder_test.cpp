// The sweep a test program makes as it starts (OwnedTempFolder.h): it
// removes a folder a killed run of the tests left, and nothing else of the
// temporary folder: not a folder of a run still going, not a killed run's
// folder copied aside for a look, not a folder of anyone's that happens to
// hold a file of the marker's name or is named almost as the tests name
// theirs; and a folder whose removal was killed part way is still taken.

#include "OwnedTempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder of the test's own, where the sweep runs; removed after it.
class SweptFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Owned.Make(fs::temp_directory_path(), "owned-folder-test")) << m_Owned.Failure();
        m_Base = m_Owned.Path();
    }
    void TearDown() override
    {
        std::error_code ignored;
        if (!m_Base.empty())
            fs::remove_all(m_Base, ignored);
    }

    // What a killed run leaves: a folder made as a test makes its own,
    // whose lock went with its process.
    fs::path LeftByAKilledRun(const std::string& kind)
    {
        OwnedTempFolder folder;
        EXPECT_TRUE(folder.Make(m_Base, kind)) << folder.Failure();
        std::ofstream(folder.Path() / "kept.txt") << "what the run wrote\n";
        return folder.Path();
    }

    OwnedTempFolder m_Owned;
    fs::path m_Base;
};

TEST_F(SweptFolder, TakesOnlyAKilledRunsFolderOfAKindTheTestsMake)
{
    // The folders of runs still going, held until the sweep has run.
    std::vector<std::unique_ptr<OwnedTempFolder>> running;
    const struct {
        const char* name;
        std::function<fs::path()> make;
        bool removed;
    } rows[] = {
        {"a killed run's home", [&] { return LeftByAKilledRun("test-home"); }, true},
        {"a killed run's comms thread folder", [&] { return LeftByAKilledRun("commsthread"); }, true},
        {"a killed run's logger settings", [&] { return LeftByAKilledRun("config-test"); }, true},
        {"a killed run's login log", [&] { return LeftByAKilledRun("login-log"); }, true},
        {"a killed run's keyring", [&] { return LeftByAKilledRun("keyring-test"); }, true},
        {"a killed keyring test's own folder, a keyring's below it",
         [&] {
             const fs::path own = LeftByAKilledRun("keyring-base");
             fs::create_directories(own / "below");
             OwnedTempFolder keyring;
             EXPECT_TRUE(keyring.Make(own / "below", "keyring-test")) << keyring.Failure();
             return own;
         },
         true},
        {"a run's home while it runs",
         [&] {
             running.push_back(std::make_unique<OwnedTempFolder>());
             EXPECT_TRUE(running.back()->Make(m_Base, "test-home")) << running.back()->Failure();
             return running.back()->Path();
         },
         false},
        {"a killed run's home copied aside for a look",
         [&] {
             const fs::path left = LeftByAKilledRun("test-home");
             const fs::path copy = left.string() + ".kept";
             fs::copy(left, copy, fs::copy_options::recursive);
             return copy;
         },
         false},
        {"a killed run's home copied under a name of the user's",
         [&] {
             const fs::path left = LeftByAKilledRun("test-home");
             const fs::path copy = m_Base / "look at this";
             fs::copy(left, copy, fs::copy_options::recursive);
             return copy;
         },
         false},
        {"a folder made by hand that holds a file of the marker's name",
         [&] {
             const fs::path folder = m_Base / "notes";
             fs::create_directory(folder);
             std::ofstream(folder / kOwnedFolderMarker) << "a note\n";
             std::ofstream(folder / "notes.txt") << "more notes\n";
             return folder;
         },
         false},
    };
    std::vector<fs::path> made;
    for (const auto& row : rows)
        made.push_back(row.make());
    // Named almost as the tests name theirs, each with a marker nobody holds.
    const char* const nearNames[] = {
        "test-home-AbC12",  "test-home-AbC1234", "test-home_AbC123",  "test-home-AbC.23", "test-home-AbC1\xc3\xa9",
        "test-home-",       "test-hom-AbC123",   "other-kind-AbC123", "TEST-HOME-AbC123", "-AbC123",
    };
    for (const char* name : nearNames) {
        fs::create_directory(m_Base / name);
        std::ofstream(m_Base / name / kOwnedFolderMarker);
    }

    RemoveLeftOwnedFolders(m_Base);

    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(fs::exists(made[i]), !rows[i].removed) << rows[i].name << ": " << made[i];
    for (const char* name : nearNames)
        EXPECT_TRUE(fs::exists(m_Base / name / kOwnedFolderMarker)) << name;
}

// A removal stopped part way, its process killed before any entry it
// removes (the marker, removed last, among them), whether the owner removes
// its folder as it ends or the sweep removes a killed run's: the folder
// keeps its marker, and the next sweep takes it.
TEST_F(SweptFolder, AFolderWhoseRemovalWasKilledPartWayIsTakenByTheNextSweep)
{
    // What the folder holds besides its marker, each one entry to remove.
    const auto fill = [](const fs::path& folder) {
        std::ofstream(folder / "kept.txt") << "what the run wrote\n";
        fs::create_directory(folder / "below");
        std::ofstream(folder / "below" / "deeper.txt") << "more\n";
    };
    constexpr int kEntries = 3;  // kept.txt, below and the marker
    // The folders in the test's own, but for its marker.
    const auto folders = [this] {
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(m_Base))
            if (entry.path().filename() != kOwnedFolderMarker)
                left.push_back(entry.path());
        return left;
    };
    for (const bool bySweep : {false, true}) {
        for (int stopped = 0; stopped < kEntries; ++stopped) {
            SCOPED_TRACE(std::string(bySweep ? "the sweep" : "its owner") + " killed before entry " +
                         std::to_string(stopped));
            ASSERT_TRUE(folders().empty());
            if (bySweep)
                fill(LeftByAKilledRun("test-home"));
            const pid_t remover = ::fork();
            ASSERT_GE(remover, 0);
            if (remover == 0) {
                int removing = 0;
                const OwnedFolderRemoving stop = [&removing, stopped](const fs::path&) {
                    if (removing++ == stopped)
                        ::raise(SIGKILL);
                };
                if (bySweep) {
                    RemoveLeftOwnedFolders(m_Base, stop);
                } else {
                    OwnedTempFolder own;
                    if (!own.Make(m_Base, "test-home"))
                        ::_exit(1);
                    fill(own.Path());
                    std::error_code ignored;
                    RemoveOwnedFolder(own.Path(), ignored, stop);
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(remover, &status, 0), remover);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the removal was not stopped there";

            const std::vector<fs::path> left = folders();
            ASSERT_EQ(left.size(), 1u);
            EXPECT_TRUE(fs::exists(left[0] / kOwnedFolderMarker)) << left[0];
            RemoveLeftOwnedFolders(m_Base);
            EXPECT_TRUE(folders().empty()) << left[0] << " stays";
            std::error_code ignored;
            for (const fs::path& folder : folders())
                fs::remove_all(folder, ignored);
        }
    }
}

// A folder of a kind the sweep does not take is never made as the tests'
// own: a killed run would leave it for good.
TEST_F(SweptFolder, NoFolderIsMadeOfAKindTheSweepLeaves)
{
    for (const char* kind : {"keyring", "test-home-AbC123", "scratch", ""}) {
        OwnedTempFolder folder;
        EXPECT_FALSE(folder.Make(m_Base, kind)) << kind;
        EXPECT_NE(folder.Failure().find("kOwnedFolderKinds"), std::string::npos) << folder.Failure();
        EXPECT_TRUE(folder.Path().empty()) << kind;
    }
    for (const std::string_view kind : kOwnedFolderKinds) {
        OwnedTempFolder folder;
        ASSERT_TRUE(folder.Make(m_Base, std::string(kind))) << folder.Failure();
        EXPECT_TRUE(IsOwnedFolderName(folder.Path().filename().native())) << folder.Path();
    }
}

}  // namespace
