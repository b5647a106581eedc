// The application object: start-up, opening files by extension and through
// the single-instance service, window placement and shut-down.

#include "AppTestSupport.h"
#include "LockableFolder.h"
#include "ScopedLocale.h"
#include "ScopedUnprivileged.h"
#include "Screenshot.h"
#include "SilentInstance.h"

#include "AppSettings.h"
#include "LaunchDoc.h"
#include "MathIconDialog.h"
#include "NetDoc.h"
#include "ProbeDataStore.h"
#include "TrackDoc.h"
#include "WebDoc.h"

#include "Comweave.h"
#include "RegistryKey.h"
#include "plat/ErrorText.h"
#include "plat/ui/View.h"

#include <QLockFile>
#include <QMessageBox>
#include <QToolBar>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

std::string registryText(const char* key, const char* name)
{
    CRegistryKey k;
    if (!k.Open(key, HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        return "<no key>";
    CRegistryValue& v = k[name];
    return v.Exists() ? v.GetString() : "<missing>";
}

}  // namespace

TEST_F(AppTest, StartUpMakesTheFourDocumentsAndPreparesComweave)
{
    CDravexApp& app = start();
    EXPECT_EQ(GetDravexApp(), &app);
    ASSERT_NE(app.GetMainFrame(), nullptr);
    ASSERT_NE(app.GetLaunchDoc(), nullptr);
    ASSERT_NE(app.GetNetDoc(), nullptr);
    ASSERT_NE(app.GetTrackDoc(), nullptr);
    ASSERT_NE(app.GetWebDoc(), nullptr);
    ASSERT_NE(app.GetProbeDataStore(), nullptr);
    // The documents' own titles: the main window reads "/ - Communication".
    EXPECT_EQ(app.GetNetDoc()->title(), "ProgramNet");
    EXPECT_EQ(app.GetLaunchDoc()->title(), "Communication");
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), "/ - Communication");
    // The communications window is made last and is the one shown.
    EXPECT_EQ(app.GetMainFrame()->activeDocument(), app.GetLaunchDoc());
    EXPECT_TRUE(app.GetMainFrame()->GetToolBar(IDR_COMMS_BAR)->isVisibleTo(app.GetMainFrame()));
    EXPECT_FALSE(app.GetMainFrame()->GetToolBar(IDR_NET_BAR)->isVisibleTo(app.GetMainFrame()));
    EXPECT_EQ(app.GetStartFolder(), m_root + "/start");
    EXPECT_EQ(std::filesystem::current_path(), m_root + "/start");

    ASSERT_NE(app.GetCommsThread(), nullptr);
    EXPECT_TRUE(app.GetCommsThread()->isRunning());
    EXPECT_EQ(comweavetest::FreshComweave::CommsThreadId(), app.GetCommsThread()->threadId());
    int endian = 0, crc = 1;
    std::uint16_t flags = 1;
    EXPECT_EQ(CxGetEndian(&endian), 0);
    EXPECT_EQ(CxGetCrcFlag(&crc), 0);
    EXPECT_EQ(CxGetLoggingFlags(&flags), 0);
    EXPECT_EQ(endian, 1);
    EXPECT_EQ(crc, 0);
    EXPECT_EQ(flags, 0);  // no [CommFlags] Bitmask
    EXPECT_TRUE(m_boxes.boxes().empty());
    // Without a stored placement the window opens maximised.
    EXPECT_TRUE(app.GetMainFrame()->isMaximized());

    plat::MessageThread* thread = app.GetCommsThread();
    EXPECT_EQ(app.ExitInstance(), 0);
    m_started = false;
    EXPECT_EQ(app.GetCommsThread(), nullptr);
    (void)thread;
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    EXPECT_EQ(registryText("Software\\Brackwen\\Dravex", "WindowPosMaximized"), "1");
}

// Qt hands the user's locale to the C library when the program makes its
// application object; start-up takes the numbers back to the C locale's and
// leaves the rest (the character set above all) the user's.
TEST_F(AppTest, StartUpKeepsTheCLibrarysNumbersInTheCLocale)
{
    const ScopedLocale user;
    ASSERT_TRUE(user.IsSet()) << kMissingLocale;
    start();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), kDecimalCommaLocale);
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 24.1);
    EXPECT_STREQ(text, "24.10");
}

TEST_F(AppTest, CommunicationLoggingIsAllOrNothing)
{
    writeIni("[CommFlags]\r\nBitmask=1\r\n");
    start();
    std::uint16_t flags = 0;
    CxGetLoggingFlags(&flags);
    EXPECT_EQ(flags, 0xFFFF);
}

// The communication log goes to the program's own log folder, made when
// missing, whatever folder the program was started from.
TEST_F(AppTest, TheCommunicationLogGoesToTheLogFolderNotTheWorkingFolder)
{
    const std::filesystem::path work = m_root + "/work";
    std::filesystem::create_directories(work);
    ASSERT_EQ(::chdir(work.c_str()), 0);
    writeIni("[CommFlags]\r\nBitmask=1\r\n");
    start();
    ASSERT_EQ(CxAddEventToLog("a line of the test"), TS_COMM_OK);

    const auto logs = [](const std::filesystem::path& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec))
            if (it->path().extension() == ".log")
                names.push_back(it->path().filename().string());
        return names;
    };
    const std::filesystem::path folder = logFolder();
    EXPECT_EQ(logs(folder), std::vector<std::string>{"SerialA001.log"});
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_TRUE(logs(work).empty());
    EXPECT_TRUE(logs(m_root + "/start").empty());
}

// A log the settings ask for that cannot be written is told once, naming its
// folder and the system's reason, and start-up goes on; with logging off
// nothing is opened and nothing is told.
struct UnwritableLog {
    const char* label;
    int bitmask;  // CommFlags
    bool told;
};

class ACommunicationLogThatCannotBeWritten : public AppTest, public testing::WithParamInterface<UnwritableLog> {};

TEST_P(ACommunicationLogThatCannotBeWritten, IsToldOnlyWhileLoggingIsOn)
{
    LockableFolder folder(logFolder());
    folder.Lock();
    writeIni("[CommFlags]\r\nBitmask=" + std::to_string(GetParam().bitmask) + "\r\n");
    const ScopedUnprivileged unprivileged;
    ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    CDravexApp& app = start();
    EXPECT_NE(app.GetMainFrame(), nullptr);
    if (GetParam().told) {
        ASSERT_EQ(m_boxes.boxes().size(), 1u);
        EXPECT_EQ(m_boxes.boxes()[0].title, kDravexAppTitle);
        EXPECT_EQ(m_boxes.boxes()[0].text.toStdString(),
                  "The communication log cannot be written in " + folder.str() + ": " + plat::errorText(EACCES) + ".");
    } else {
        EXPECT_TRUE(m_boxes.boxes().empty());
    }
    EXPECT_TRUE(folder.Files().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, ACommunicationLogThatCannotBeWritten,
                         testing::Values(UnwritableLog{"LoggingOn", 1, true}, UnwritableLog{"LoggingOff", 0, false}),
                         [](const testing::TestParamInfo<UnwritableLog>& info) { return std::string(info.param.label); });

TEST_F(AppTest, AMissingCommsThreadIsReportedAndStartUpGoesOn)
{
    m_app = std::make_unique<CDravexApp>([] { return std::unique_ptr<plat::MessageThread>(); });
    m_started = m_app->InitInstance({"-nosplash"});
    EXPECT_TRUE(m_started);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, "CxSetCommsThreadID Failed");
    EXPECT_EQ(m_boxes.boxes()[0].title, "Dravex Application");
    int endian = 0;
    CxGetEndian(&endian);
    EXPECT_EQ(endian, 1);
}

// Two kinds that claim one record type would read some nets' icons as the
// wrong kind: the program says so and does not start.
TEST_F(AppTest, IconKindsThatClashEndStartUpNamingBoth)
{
    m_app = std::make_unique<CDravexApp>([] { return std::unique_ptr<plat::MessageThread>(); },
                                         CControlLibrary::kLibraryFile, [](IconKindRegistry& kinds) {
                                             kinds.Register({.name = "Average", .recordTypes = {60}});
                                             kinds.Register({.name = "Copy", .recordTypes = {60}});
                                         });
    m_started = m_app->InitInstance({"-nosplash"});
    EXPECT_FALSE(m_started);
    EXPECT_EQ(m_app->GetMainFrame(), nullptr);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text,
              "Dravex cannot start:\n\nIcon kind \"Copy\" takes record type 60, which \"Average\" already has");
    EXPECT_EQ(m_boxes.boxes()[0].title, kDravexAppTitle);
}

// A kind's dialog registered twice would leave its icons opening whichever
// came last: the program says so, naming both, and does not start.
TEST_F(AppTest, IconDialogsThatClashEndStartUpNamingBoth)
{
    m_app = std::make_unique<CDravexApp>([] { return std::unique_ptr<plat::MessageThread>(); },
                                         CControlLibrary::kLibraryFile, RegisterIconKinds,
                                         [](IconPropertyDialogs& dialogs) {
                                             RegisterIconDialogs(dialogs);
                                             RegisterMathIconDialog(dialogs);
                                         });
    m_started = m_app->InitInstance({"-nosplash"});
    EXPECT_FALSE(m_started);
    EXPECT_EQ(m_app->GetMainFrame(), nullptr);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, "Dravex cannot start:\n\nIcon dialog \"CMathIconDialog\" takes palette type "
                                       "10004 for CMathIcon, which \"CMathIconDialog\" already has");
    EXPECT_EQ(m_boxes.boxes()[0].title, kDravexAppTitle);
}

// The wireless mesh node records live as long as the application: empty
// when it is made, kept until it goes.
// The pages of an unsaved net that a killed session left are put where
// the user finds them and told at the start (once: they are no longer
// where the next start looks).
TEST_F(AppTest, PagesLeftByASessionEndedWithoutClosingAreKeptWhereTheUserFindsThemAndTold)
{
    const std::string left = m_root + "/tmp/NetPages.a1b2c3";
    std::filesystem::create_directories(left);
    std::ofstream(left + "/owner") << "4242\n";
    std::ofstream(left + "/Lobby.xml") << "lobby";
    start();
    const std::string kept = m_root + "/start/Recovered pages/NetPages.a1b2c3";
    EXPECT_TRUE(std::filesystem::exists(kept + "/Lobby.xml"));
    EXPECT_FALSE(std::filesystem::exists(left));
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Unsaved Web Pages Found"));
    EXPECT_TRUE(m_boxes.boxes()[0].text.contains(QString::fromStdString(kept))) << m_boxes.boxes()[0].text.toStdString();
    const auto told = m_boxes.boxes()[0];
    const std::unique_ptr<QMessageBox> box =
        plat::ui::createMessageBox(told.text, told.title, told.buttons, told.icon, nullptr);
    box->show();
    EXPECT_FALSE(SaveScreenshot(*box, QStringLiteral("left-pages-found")).isEmpty());
}

TEST_F(AppTest, TheMeshNodeStoreComesEmptyWithTheApplication)
{
    m_app = std::make_unique<CDravexApp>([] { return std::unique_ptr<plat::MessageThread>(); });
    CMeshInfoStorage& store = m_app->GetMeshInfoStorage();
    for (int node = 0; node < CMeshInfoStorage::kSlotCount; ++node) {
        MeshNodeInfo record;
        record.bytes.fill(0xAA);
        ASSERT_TRUE(store.GetNode(node, record));
        EXPECT_TRUE(std::all_of(record.bytes.begin(), record.bytes.end(), [](std::uint8_t b) { return b == 0; }))
            << node;
    }
    MeshNodeInfo node;
    node.bytes[0] = 7;
    ASSERT_TRUE(store.StoreNode(node));
    EXPECT_EQ(&GetDravexApp()->GetMeshInfoStorage(), &store);
}

TEST_F(AppTest, WindowPlacementIsRestoredOnlyWhenWhollyStoredAndNotMaximised)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> values;
        bool restored;
    };
    const Case cases[] = {
        {"all four", {{"WindowPosX", "40"}, {"WindowPosY", "30"}, {"WindowPosWidth", "700"}, {"WindowPosHeight", "500"}}, true},
        {"marked not maximised",
         {{"WindowPosX", "40"}, {"WindowPosY", "30"}, {"WindowPosWidth", "700"}, {"WindowPosHeight", "500"},
          {"WindowPosMaximized", "0"}},
         true},
        {"three of four", {{"WindowPosX", "40"}, {"WindowPosY", "30"}, {"WindowPosWidth", "700"}}, false},
        {"marked maximised",
         {{"WindowPosX", "40"}, {"WindowPosY", "30"}, {"WindowPosWidth", "700"}, {"WindowPosHeight", "500"},
          {"WindowPosMaximized", "1"}},
         false},
        {"none", {}, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_root + "/registry");
        {
            CRegistryKey key(CRegistryKey::kCreate);
            ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
            for (const auto& [name, value] : c.values)
                EXPECT_TRUE(key[name].SetString(value));
        }
        const WindowPlacement placement = ReadWindowPlacement();
        EXPECT_EQ(placement.restore, c.restored) << c.what;
        if (c.restored) {
            EXPECT_EQ(placement.x, 40) << c.what;
            EXPECT_EQ(placement.height, 500) << c.what;
        }
    }
}

TEST_F(AppTest, TheStoredPlacementPlacesTheWindowAndIsWrittenBack)
{
    WriteWindowPlacement(40, 30, 1000, 800, false);
    CDravexApp& app = start();
    CMainFrame* frame = app.GetMainFrame();
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->size(), QSize(1000, 800));
    frame->resize(900, 700);
    app.ExitInstance();
    m_started = false;
    EXPECT_EQ(registryText("Software\\Brackwen\\Dravex", "WindowPosWidth"), "900");
    EXPECT_EQ(registryText("Software\\Brackwen\\Dravex", "WindowPosHeight"), "700");
    EXPECT_EQ(registryText("Software\\Brackwen\\Dravex", "WindowPosMaximized"), "0");
}

TEST_F(AppTest, FilesOpenByExtensionInTheExistingDocuments)
{
    CDravexApp& app = start();
    struct Case {
        std::string name;
        plat::ui::Document* expected;
    };
    const Case cases[] = {
        {"plant.nt2", app.GetNetDoc()},
        {"PLANT.NT2", app.GetNetDoc()},
        {"page.xml", app.GetTrackDoc()},  // every .xml goes to live trending
        {"session.dxc", app.GetLaunchDoc()},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        const std::string path = name.ends_with(".nt2") || name.ends_with(".NT2") ? emptyNet(name)
                                 : name.ends_with(".xml")                          ? emptyPage(name)
                                                                                   : file(name);
        EXPECT_EQ(app.OpenDocumentFile(QString::fromStdString(path)), c.expected) << c.name;
        EXPECT_EQ(c.expected->pathName().toStdString(), path) << c.name;
    }
    EXPECT_TRUE(m_boxes.boxes().empty());

    EXPECT_EQ(app.OpenDocumentFile(QString::fromStdString(file("notes.txt"))), nullptr);
    EXPECT_EQ(app.OpenDocumentFile(QString::fromStdString(m_root + "/missing.nt2")), nullptr);
    pumpEvents();  // the net document tells its failures through the main window
    ASSERT_EQ(m_boxes.boxes().size(), 2u);
    EXPECT_TRUE(m_boxes.boxes()[0].text.contains("notes.txt"));
    EXPECT_TRUE(m_boxes.boxes()[1].text.contains("missing.nt2"));
    // The net document kept the file it had.
    EXPECT_TRUE(app.GetNetDoc()->pathName().endsWith("PLANT.NT2"));
}

TEST_F(AppTest, AFileOnTheCommandLineIsOpenedAfterTheDocumentsAreMade)
{
    const std::string net = emptyNet("plant.nt2");
    CDravexApp& app = start({"-nosplash", QString::fromStdString(net), "-script"});
    ASSERT_NE(app.GetTrackDoc(), nullptr);
    EXPECT_EQ(app.GetNetDoc()->pathName().toStdString(), net);
    EXPECT_TRUE(app.GetCommandLine().m_bScript);
}

TEST_F(AppTest, AnOpenCommandOpensTheNetAndShowsItsWorkspace)
{
    CDravexApp& app = start();
    const std::string net = emptyNet("plant.nt2");
    app.OnDdeExecute(QByteArray("[OPEN(\"") + net.c_str() + "\")]");
    EXPECT_EQ(app.GetNetDoc()->pathName().toStdString(), net);
    pumpEvents();
    EXPECT_EQ(app.GetMainFrame()->GetWorkspace(), 1);
    EXPECT_EQ(app.GetMainFrame()->activeDocument(), app.GetNetDoc());

    app.GetMainFrame()->ShowWorkspace(0);
    app.OnDdeExecute("[print(\"/x.nt2\")]");
    pumpEvents();
    EXPECT_EQ(app.GetMainFrame()->GetWorkspace(), 0);
    EXPECT_EQ(app.GetNetDoc()->pathName().toStdString(), net);
}

// A second start against a Dravex that does not answer (stopped, hung): the
// running instance here is a socket that queues connections and answers
// nothing, or answers the conversation and then not the file. The start
// waits on the clock, names the files that were not opened, and ends with
// status 1 (as no second instance, or as one whose files did not get through).
TEST_F(AppTest, ASecondStartAgainstADravexThatDoesNotAnswerNamesTheFilesNotOpened)
{
    const QString socket = QString::fromStdString(m_root + "/run/Dravex-") + QString::number(::getuid());
    QLockFile held(socket + ".lock");
    ASSERT_TRUE(held.tryLock(0));
    const QString plant = QString::fromStdString(emptyNet("plant.nt2"));
    const QString boiler = QString::fromStdString(emptyNet("boiler room.nt2"));
    const struct {
        bool takesConversation;
        QStringList files;
        QString text;
    } cases[] = {
        {false, {plant},
         QStringLiteral("Dravex is already running but does not answer.\n\n%1 was not opened.").arg(plant)},
        {true, {plant, boiler},
         QStringLiteral("Dravex is already running but does not answer.\n\nThese files were not opened:\n%1\n%2")
             .arg(plant, boiler)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.takesConversation ? "answers the conversation only" : "answers nothing");
        m_boxes.clear();
        SilentInstance running(socket);
        std::optional<SilentAfterConnect> conversation;
        if (c.takesConversation)
            conversation.emplace(running);
        plat::ManualClock clock;
        plat::ScopedClock scoped(clock);
        std::thread mover = SilentInstanceClockMover(clock, [&] {
            if (conversation)
                conversation->WaitForCommand();
        });
        makeApp();
        EXPECT_FALSE(m_app->InitInstance(QStringList{"-nosplash"} + c.files));
        mover.join();
        EXPECT_EQ(m_app->GetMainFrame(), nullptr);
        ASSERT_EQ(m_boxes.boxes().size(), 1u);
        EXPECT_EQ(m_boxes.boxes()[0].title, kDravexAppTitle);
        EXPECT_EQ(m_boxes.boxes()[0].text, c.text);
        // The files were not opened: a warning, not a plain note.
        EXPECT_EQ(m_boxes.boxes()[0].icon, plat::ui::Icon::Warning);
        const auto told = m_boxes.boxes()[0];
        const std::unique_ptr<QMessageBox> box =
            plat::ui::createMessageBox(told.text, told.title, told.buttons, told.icon, nullptr);
        box->show();
        EXPECT_FALSE(
            SaveScreenshot(*box, QStringLiteral("second-start-not-answering-%1").arg(c.files.size())).isEmpty());
        EXPECT_EQ(m_app->IsSecondInstance(), c.takesConversation);
        EXPECT_EQ(m_app->ExitInstance(), c.takesConversation ? 1 : 0);
        if (conversation) {
            ASSERT_TRUE(conversation->WaitForCommand());
            EXPECT_EQ(conversation->Command(), QStringLiteral("X[open(\"%1\")]").arg(plant).toUtf8());
        }
    }
}

// A runtime folder, or without one the temporary folder, whose path is
// longer than a socket's address holds: Dravex starts all the same, its
// instance's socket in that folder.
TEST_F(AppTest, DravexStartsWhateverTheLengthOfItsRuntimeOrTemporaryFolder)
{
    const std::string name(100, 'r');
    const std::string folder = m_root + "/" + name + "/" + name + " \u00e9";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    const struct {
        const char* what;
        std::optional<std::string> runtime;
        std::optional<std::string> temporary;
    } cases[] = {
        {"runtime folder", folder, std::nullopt},
        {"no runtime folder, temporary folder", std::nullopt, folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
        std::optional<ScopedEnvironment> temporary;
        if (c.temporary)
            temporary.emplace("TMPDIR", c.temporary);
        CDravexApp& app = start();
        ASSERT_TRUE(m_started);
        EXPECT_NE(app.GetMainFrame(), nullptr);
        EXPECT_TRUE(m_boxes.boxes().empty());
        struct stat st {};
        EXPECT_EQ(::stat((folder + "/Dravex-" + std::to_string(::getuid())).c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(app.ExitInstance(), 0);
        m_started = false;
        m_app.reset();
    }
}

TEST_F(AppTest, OnlyTheSystemTopicIsAccepted)
{
    CDravexApp& app = start();
    app.GetMainFrame()->showMinimized();
    EXPECT_FALSE(app.OnDdeConnect("Other"));
    EXPECT_TRUE(app.GetMainFrame()->isMinimized());
    EXPECT_TRUE(app.OnDdeConnect("System"));
    EXPECT_FALSE(app.GetMainFrame()->isMinimized());
}

TEST_F(AppTest, ShutDownSavesTheRecentFileListsAndStopsTheCommsThread)
{
    CDravexApp& app = start();
    const std::string a = emptyNet("a.nt2"), b = emptyNet("b.nt2"), page = file("page.xml"), data = file("run.csv");
    app.AddRecentFile(app.GetRecentData(), data);
    app.AddRecentFile(app.GetRecentNets(), a);
    app.AddRecentFile(app.GetRecentNets(), b);
    app.AddRecentFile(app.GetRecentWebs(), page);
    app.ExitInstance();
    m_started = false;
    EXPECT_EQ(registryText("Software\\Brackwen\\Dravex\\MRUnet", "file0"), b);
    EXPECT_EQ(registryText("Software\\Brackwen\\Dravex\\MRUnet", "file1"), a);
    EXPECT_EQ(registryText("Software\\Brackwen\\Dravex\\MRUnet", "file2"), "<missing>");
    EXPECT_EQ(registryText("Software\\Brackwen\\Dravex\\MRUweb", "file0"), page);
    // The framework's list holds the list shown last.
    EXPECT_EQ(registryText("Software\\Brackwen\\Dravex\\Recent File List", "File1"), page);

    // The next start reads them back.
    m_app.reset();
    CDravexApp& again = start();
    EXPECT_EQ(again.GetRecentNets().Entry(0), b);
    EXPECT_EQ(again.GetRecentNets().Entry(1), a);
    // The communications window, active at start, shows the data files' list.
    EXPECT_EQ(again.GetRecentData().Entry(0), data);
    EXPECT_EQ(again.GetRecentFileList().entries(), QStringList{QString::fromStdString(data)});
}
