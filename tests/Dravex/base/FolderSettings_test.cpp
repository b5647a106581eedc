#include "FolderSettings.h"
#include "RegistryKey.h"
#include "SerialTestSupport.h"
#include "ShellTestFolders.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

std::string registryText(const char* name)
{
    CRegistryKey key(0);
    if (!key.Open("Software\\Brackwen\\Dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        return "<no key>";
    return key[name].Exists() ? key[name].GetString() : "<missing>";
}

}  // namespace

class FolderSettingsTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        // A home of the test's own, with a documents folder and no
        // user-dirs.dirs to name another.
        m_home = std::make_unique<serialtest::ScopedEnv>("HOME", m_root + "/home");
        m_config = std::make_unique<serialtest::ScopedEnv>("XDG_CONFIG_HOME", m_root + "/home/.config");
        std::filesystem::create_directories(documents());
    }
    void TearDown() override
    {
        m_config.reset();
        m_home.reset();
        ShellTestFolders::TearDown();
    }
    std::string start() const { return m_root + "/start"; }
    std::string documents() const { return m_root + "/home/Documents"; }

private:
    std::unique_ptr<serialtest::ScopedEnv> m_home;
    std::unique_ptr<serialtest::ScopedEnv> m_config;
};

TEST_F(FolderSettingsTest, AFirstRunUsesTheStartFolderAndTheDocumentsForFirmware)
{
    CFolderSettings settings;
    settings.Load(start());
    EXPECT_EQ(settings.GetNetPath("*.nt2"), start() + "/*.nt2");
    EXPECT_EQ(settings.GetDownloadPath("*.*"), start() + "/*.*");
    EXPECT_EQ(settings.GetReflashPath("*.bin"), documents() + "/*.bin") << "never the start folder";
    EXPECT_EQ(settings.GetModbusPath("*.xml"), start() + "/*.xml");
    EXPECT_EQ(settings.GetWebViewPath("page.xml"), start() + "/page.xml");
    EXPECT_EQ(settings.GetDiagnosticLogPath("log.txt"), start() + "/log.txt");
    EXPECT_EQ(settings.GetInstallationFolder(), "");
    EXPECT_EQ(registryText("NetFileFolder"), "<missing>") << "defaults are not written";

    EXPECT_EQ(settings.GetTrendCachePath(), temp() + "BKW/RTT/FileCache/");
    EXPECT_EQ(settings.GetWebCachePath(), temp() + "BKW/Web/FileCache/");
    EXPECT_TRUE(isEmptyFolder(settings.GetTrendCachePath()));
    EXPECT_TRUE(isEmptyFolder(settings.GetWebCachePath()));
}

TEST_F(FolderSettingsTest, AChosenFolderIsKeptAcrossRestarts)
{
    {
        CFolderSettings settings;
        settings.Load(start());
        settings.SetNetFolder("/data/Nets/plant.nt2");
        EXPECT_EQ(settings.GetNetPath("other.nt2"), "/data/Nets/other.nt2");
        EXPECT_EQ(settings.GetDownloadPath("*.csv"), start() + "/*.csv") << "other kinds keep theirs";
    }
    EXPECT_EQ(registryText("NetFileFolder"), "/data/Nets/plant.nt2");

    CFolderSettings restarted;
    restarted.Load(start());
    EXPECT_EQ(restarted.GetNetPath("other.nt2"), "/data/Nets/other.nt2");
}

TEST_F(FolderSettingsTest, EverySetterWritesItsOwnValue)
{
    CFolderSettings settings;
    settings.Load(start());
    settings.SetReflashFolder("/fw/a.bin");
    settings.SetModbusFolder("/mb/b.xml");
    settings.SetWebViewFolder("/web/c.xml");
    settings.SetDownloadFolder("/dl/d.csv");
    settings.SetDiagnosticLogFolder("/diag/e.txt");
    EXPECT_EQ(registryText("ReflashFileFolder"), "/fw/a.bin");
    EXPECT_EQ(registryText("ModbusFileFolder"), "/mb/b.xml");
    EXPECT_EQ(registryText("WebViewFileFolder"), "/web/c.xml");
    EXPECT_EQ(registryText("DownloadFileFolder"), "/dl/d.csv");
    EXPECT_EQ(registryText("DiagnosticLogFileFolder"), "/diag/e.txt");

    CFolderSettings restarted;
    restarted.Load(start());
    EXPECT_EQ(restarted.GetReflashPath("x"), documents() + "/x") << "/fw is not there";
    EXPECT_EQ(restarted.GetModbusPath("x"), "/mb/x");
    EXPECT_EQ(restarted.GetWebViewPath("x"), "/web/x");
    EXPECT_EQ(restarted.GetDownloadPath("x"), "/dl/x");
    EXPECT_EQ(restarted.GetDiagnosticLogPath("x"), "/diag/x");
}

TEST_F(FolderSettingsTest, FirmwareIsLookedForWhereTheLastWasChosenElseInTheDocuments)
{
    const std::string firmware = m_root + "/firmware";
    std::filesystem::create_directories(firmware);
    std::filesystem::create_directories(start());
    std::filesystem::create_directory_symlink(start(), m_root + "/start-link");
    const struct {
        const char* what;
        std::string chosen;  // empty: nothing remembered
        bool documentsThere;
        std::string folder;
    } cases[] = {
        {"nothing chosen yet", "", true, documents()},
        {"a firmware folder", firmware + "/v2.bin", true, firmware},
        {"the start folder, where the program's own .bin files are", start() + "/net.bin", true, documents()},
        {"the start folder by another name", m_root + "/start-link/dir.bin", true, documents()},
        {"a folder since removed", m_root + "/gone/v1.bin", true, documents()},
        {"no documents folder", "", false, m_root + "/home"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.documentsThere)
            std::filesystem::remove_all(documents());
        {
            CRegistryKey key(CRegistryKey::kCreate);
            ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
            EXPECT_TRUE(key["ReflashFileFolder"].SetString(c.chosen.empty() ? "" : c.chosen));
        }
        CFolderSettings settings;
        settings.Load(start());
        EXPECT_EQ(settings.GetReflashPath("*.bin"), c.folder + "/*.bin");
        std::filesystem::create_directories(documents());
    }
    // Chosen while the program runs: the next dialog opens there.
    CFolderSettings settings;
    settings.Load(start());
    settings.SetReflashFolder(firmware + "/v3.bin");
    EXPECT_EQ(settings.GetReflashPath("*.bin"), firmware + "/*.bin");
    // A dialog with the settings starts there; one without, in the documents.
    EXPECT_EQ(FirmwareFilePath(&settings, "*.bin"), firmware + "/*.bin");
    EXPECT_EQ(FirmwareFilePath(nullptr, "*.bin"), documents() + "/*.bin");
    settings.SetReflashFolder(start() + "/dir.bin");
    EXPECT_EQ(settings.GetReflashPath("*.bin"), documents() + "/*.bin");
}

TEST_F(FolderSettingsTest, GettersUseOnlyTheFileNameOfWhatTheyAreGiven)
{
    CFolderSettings settings;
    settings.Load(start());
    settings.SetDownloadFolder("/dl/old.csv");
    EXPECT_EQ(settings.GetDownloadPath("/elsewhere/x/data.csv"), "/dl/data.csv");
    EXPECT_EQ(settings.GetDownloadPath("C:\\logger\\..\\evil.csv"), "/dl/evil.csv");
    EXPECT_EQ(settings.GetDownloadPath(""), "/dl/") << "no base name: the folder alone";
    EXPECT_EQ(settings.GetDownloadPath(".."), "/dl/");
    EXPECT_EQ(registryText("DownloadFileFolder"), "/dl/old.csv") << "getters do not write";
}

TEST_F(FolderSettingsTest, TheInstallationFolderIsReadFromTheRegistry)
{
    {
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
        EXPECT_TRUE(key["installationfolder"].SetString("/opt/brackwen/dravex"));
    }
    CFolderSettings settings;
    settings.Load(start());
    EXPECT_EQ(settings.GetInstallationFolder(), "/opt/brackwen/dravex");
}

TEST_F(FolderSettingsTest, TheCachesAreEmptiedAtStart)
{
    touch(temp() + "BKW/RTT/FileCache/old.xml");
    touch(temp() + "BKW/RTT/FileCache/.hidden");
    touch(temp() + "BKW/RTT/FileCache/sub/picture.gif");
    touch(temp() + "BKW/Web/FileCache/page.xml");
    touch(temp() + "BKW/keep");

    CFolderSettings settings;
    settings.Load(start());
    EXPECT_TRUE(isEmptyFolder(temp() + "BKW/RTT/FileCache"));
    EXPECT_TRUE(isEmptyFolder(temp() + "BKW/Web/FileCache"));
    EXPECT_TRUE(fs::exists(temp() + "BKW/keep"));

    touch(temp() + "BKW/Web/FileCache/later.xml");
    EXPECT_TRUE(settings.ClearWebCache());
    EXPECT_TRUE(isEmptyFolder(temp() + "BKW/Web/FileCache"));
    fs::remove(temp() + "BKW/RTT/FileCache");
    EXPECT_FALSE(settings.ClearTrendCache()) << "nothing to delete";
    EXPECT_TRUE(isEmptyFolder(temp() + "BKW/RTT/FileCache")) << "made again all the same";
}

TEST_F(FolderSettingsTest, WithoutATemporaryFolderTheProgramEnds)
{
    touch(m_root + "/blocked");
    setenv("DRAVEX_TEMP_DIR", (m_root + "/blocked/tmp").c_str(), 1);
    CFolderSettings settings;
    EXPECT_EXIT(settings.Load(start()), ::testing::ExitedWithCode(255),
                "Unable to locate the Windows temporary folder\n\nApplication cannot continue...");

    CFolderSettings::SetFatalHandler([](const char* message) {
        std::fprintf(stderr, "shown: %s", message);
        std::_Exit(7);
    });
    EXPECT_EXIT(settings.ClearTrendCache(), ::testing::ExitedWithCode(7), "shown: Unable to locate");
    CFolderSettings::SetFatalHandler(nullptr);
}

TEST(FormatDateAndTime, WritesTheUtcDateAndTime)
{
    struct Case {
        std::time_t t;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {0, "01/01/1970", "00:00:00"},
        {-1, "01/19/2038", "03:14:07"},
        {-2000000000, "01/19/2038", "03:14:07"},
        {1700000000, "11/14/2023", "22:13:20"},
        {0x7FFFFFFF, "01/19/2038", "03:14:07"},
    };
    for (const Case& c : cases) {
        std::string date, time;
        FormatDateAndTime(date, time, c.t);
        EXPECT_EQ(date, c.date) << c.t;
        EXPECT_EQ(time, c.time) << c.t;
    }
}
