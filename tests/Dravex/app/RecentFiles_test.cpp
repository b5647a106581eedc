// The three recent-file lists: the shift, the refusal of paths that do not
// fit an entry, the profile, and what the recent-file menu shows.

#include "AppTestSupport.h"

#include "DialogHelpers.h"
#include "LaunchDoc.h"
#include "NetDoc.h"
#include "RecentFiles.h"
#include "RegistryKey.h"

#include "plat/ui/CommandTarget.h"

#include <QAction>
#include <QFile>

namespace {

// Gives each index its own path, so name(3) is "/data/net3.nt2". The list compares paths as text,
// so no such file has to exist.
std::string name(int i)
{
    return "/data/net" + std::to_string(i) + ".nt2";
}

}  // namespace

TEST(RecentFileArray, ShiftsDownAndDropsEntryNine)
{
    CRecentFileArray list;
    // Each new path goes in at entry 0 and moves the others down one place, so after ten adds
    // entry i holds name(9 - i).
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.Add(name(i)), CRecentFileArray::AddResult::Added);
    EXPECT_EQ(list.Entry(0), name(9));
    EXPECT_EQ(list.Entry(9), name(0));
    // All ten places are taken, so the eleventh path pushes out the last one: name(0) leaves entry
    // 9 and name(1) moves there from entry 8.
    EXPECT_EQ(list.Add(name(10)), CRecentFileArray::AddResult::Added);
    EXPECT_EQ(list.Entry(0), name(10));
    EXPECT_EQ(list.Entry(9), name(1));  // name(0) dropped
    // An index outside 0 to 9 gives empty text, the same as an unused entry, so a caller cannot
    // tell the two apart.
    EXPECT_EQ(list.Entry(10), "");
    EXPECT_EQ(list.Entry(-1), "");
}

TEST(RecentFileArray, AListedPathKeepsItsPlace)
{
    CRecentFileArray list;
    list.Add("/a.nt2");
    list.Add("/b.nt2");
    // Adding a listed path again does not bring it to the front: "/a.nt2" stays at entry 1
    // although it was the last one asked for.
    EXPECT_EQ(list.Add("/a.nt2"), CRecentFileArray::AddResult::AlreadyListed);
    EXPECT_EQ(list.Add("/b.nt2"), CRecentFileArray::AddResult::AlreadyListed);
    EXPECT_EQ(list.Entry(0), "/b.nt2");
    EXPECT_EQ(list.Entry(1), "/a.nt2");
    // Another file on Linux, not the same one.
    EXPECT_EQ(list.Add("/A.nt2"), CRecentFileArray::AddResult::Added);
    EXPECT_EQ(list.Entry(0), "/A.nt2");
}

TEST(RecentFileArray, APathTooLongForAnEntryIsRefused)
{
    CRecentFileArray list;
    list.Add("/kept.nt2");
    // The slash and kMaxPath - 1 letters make exactly kMaxPath characters, the longest path an
    // entry takes; tooLong is one character over.
    const std::string fits = "/" + std::string(CRecentFileArray::kMaxPath - 1, 'a');
    const std::string tooLong = fits + "b";
    // A refused path is neither cut to fit nor given a place, so nothing shifts: "/kept.nt2" stays
    // at entry 0 and entry 1 stays empty.
    EXPECT_EQ(list.Add(tooLong), CRecentFileArray::AddResult::Refused);
    EXPECT_EQ(list.Add(""), CRecentFileArray::AddResult::Refused);
    EXPECT_EQ(list.Entry(0), "/kept.nt2");
    EXPECT_EQ(list.Entry(1), "");
    EXPECT_EQ(list.Add(fits), CRecentFileArray::AddResult::Added);
    EXPECT_EQ(list.Entry(0), fits);
    EXPECT_EQ(list.Entry(0).size(), CRecentFileArray::kMaxPath);
}

TEST_F(AppTest, ListsLiveInTheFrameworkProfile)
{
    CRecentFileArray list;
    // Ten paths fill one place more than the profile keeps, so entry 9 has a value that Save must
    // leave out.
    for (int i = 0; i < 10; ++i)
        list.Add(name(i));
    list.Save("MRUnet");
    {
        // The key is read directly, not through Load, to pin the stored names: entry i is the
        // value "file" followed by i, so name(9) is in file0 and name(1) in file8.
        CRegistryKey key;
        ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex\\MRUnet", HKEY_CURRENT_USER, KEY_QUERY_VALUE));
        EXPECT_STREQ(key["file0"].GetString(), name(9).c_str());
        EXPECT_STREQ(key["file8"].GetString(), name(1).c_str());
        EXPECT_FALSE(key["file9"].Exists());  // the overflow place is never stored
    }
    CRecentFileArray loaded;
    loaded.Load("MRUnet");
    // The nine stored entries come back in the same order. Entry 9, which held name(0), is lost on
    // the way through the profile.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(loaded.Entry(i), list.Entry(i));
    EXPECT_EQ(loaded.Entry(9), "");
}

TEST_F(AppTest, AStoredPathTooLongIsNotLoaded)
{
    {
        // No list has been saved in this test, so the key is opened with kCreate, and with the
        // right to set values.
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex\\MRUdata", HKEY_CURRENT_USER,
                             KEY_QUERY_VALUE | KEY_SET_VALUE));
        // The slash and 600 letters make 601 characters, more than an entry takes.
        EXPECT_TRUE(key["file0"].SetString("/" + std::string(600, 'x')));
        EXPECT_TRUE(key["file1"].SetString("/data/ok.csv"));
        EXPECT_TRUE(key["file2"].SetString(""));
    }
    CRecentFileArray list;
    list.Load("MRUdata");
    // An unusable value leaves its own place empty and the later ones do not close up: file1 is
    // still entry 1, not entry 0.
    EXPECT_EQ(list.Entry(0), "");
    EXPECT_EQ(list.Entry(1), "/data/ok.csv");
    EXPECT_EQ(list.Entry(2), "");
}

TEST_F(AppTest, TheMenuShowsOnlyFilesThatExistNewestFirst)
{
    CDravexApp& app = start();
    const std::string a = emptyNet("a.nt2"), b = emptyNet("b.nt2");
    // Only a path: no file is made for it, unlike a and b.
    const std::string gone = m_root + "/gone.nt2";
    EXPECT_EQ(app.AddRecentFile(app.GetRecentNets(), a), CRecentFileArray::AddResult::Added);
    EXPECT_EQ(app.AddRecentFile(app.GetRecentNets(), gone), CRecentFileArray::AddResult::Added);
    EXPECT_EQ(app.AddRecentFile(app.GetRecentNets(), b), CRecentFileArray::AddResult::Added);
    EXPECT_EQ(app.GetRecentNets().Entry(1), gone);  // kept in the list
    // The list holds b, gone, a, while the menu leaves out the missing file and shows b, a. A
    // position in the menu is therefore not always the same index in the list.
    EXPECT_EQ(app.GetRecentFileList().entries(), (QStringList{QString::fromStdString(b), QString::fromStdString(a)}));

    // The recent-file commands have consecutive ids, so ID_FILE_MRU_FIRST + 2 is the third item.
    // Two files are shown, so that item must be hidden.
    QAction* first = app.GetMainFrame()->findCommand(plat::ui::ID_FILE_MRU_FIRST);
    QAction* third = app.GetMainFrame()->findCommand(plat::ui::ID_FILE_MRU_FIRST + 2);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // The item's text is its number, marked as the menu shortcut by the ampersand, and then the
    // full path.
    EXPECT_EQ(first->text().toStdString(), "&1 " + b);
    EXPECT_FALSE(third->isVisible());

    // A path too long changes nothing, not even the menu.
    EXPECT_EQ(app.AddRecentFile(app.GetRecentNets(), "/" + std::string(600, 'y')),
              CRecentFileArray::AddResult::Refused);
    EXPECT_EQ(app.GetRecentNets().Entry(0), b);
    EXPECT_EQ(app.GetRecentFileList().count(), 2);

    // Opening entry 1 from the menu opens it in the active document.
    app.GetMainFrame()->ShowWorkspace(1);
    // The idle update is run by hand so that the commands follow the change of workspace before
    // one is triggered.
    app.GetMainFrame()->OnIdleUpdate();
    // The second menu item is a, though entry 1 of the list is gone: the command must go by what
    // the menu shows, not by the raw list index.
    app.GetMainFrame()->findCommand(plat::ui::ID_FILE_MRU_FIRST + 1)->trigger();
    EXPECT_EQ(app.GetNetDoc()->pathName().toStdString(), a);
}

// In the communications window a recent data file opens in the desktop's
// viewer; a desktop without one is not silent: the user learns that the
// file could not be opened and where it is.
TEST_F(AppTest, ARecentDataFileTheDesktopCannotOpenIsTold)
{
    CDravexApp& app = start();
    const std::string csv = file("walk.csv", "DATE,TIME\r\n");
    // The rest of the test depends on the launch document being the active one after the start.
    ASSERT_EQ(app.GetMainFrame()->activeDocument(), static_cast<plat::ui::Document*>(app.GetLaunchDoc()));
    EXPECT_EQ(app.AddRecentFile(app.GetRecentData(), csv), CRecentFileArray::AddResult::Added);
    // An ASSERT that fails in here leaves only the lambda, not the test. The events are pumped
    // after the trigger so that anything it queued has run before the caller checks.
    const auto openFirst = [&] {
        app.GetMainFrame()->OnIdleUpdate();
        QAction* first = app.GetMainFrame()->findCommand(plat::ui::ID_FILE_MRU_FIRST);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->isVisible());
        first->trigger();
        pumpEvents();
    };
    {
        // With false the recorder plays a desktop that cannot open the file, but it still notes
        // each path it was asked for. The block ends its life before the next recorder is made.
        DesktopOpenRecorder noViewer(false);
        openFirst();
        EXPECT_EQ(noViewer.Paths(), std::vector<QString>{QString::fromStdString(csv)});
        ASSERT_EQ(m_boxes.boxes().size(), 1u);
        EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Dravex Application"));
        EXPECT_EQ(m_boxes.boxes()[0].text,
                  QStringLiteral("walk.csv could not be opened: the desktop has no program set up to open it.\n\n"
                                 "The file is at %1")
                      .arg(QString::fromStdString(csv)));
        // Every press says it again.
        openFirst();
        EXPECT_EQ(m_boxes.boxes().size(), 2u);
    }
    // Emptied so that the last check sees only boxes from the press that follows.
    m_boxes.clear();
    DesktopOpenRecorder viewer;
    openFirst();
    EXPECT_EQ(viewer.Paths(), std::vector<QString>{QString::fromStdString(csv)});
    EXPECT_TRUE(m_boxes.boxes().empty());
}

TEST_F(AppTest, TheOldFrameworkProfileIsReadOnceIntoTheProgramsKey)
{
    const std::string net = file("boiler.nt2");
    // Writes one value under the old key. The two spaces in "Dravex  Application" belong to the
    // key's name and appear again in the file name checked at the end.
    const auto writeOld = [](const char* section, const char* name, const std::string& text) {
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open(std::string("Software\\BKW\\Dravex  Application\\") + section, HKEY_CURRENT_USER,
                             KEY_QUERY_VALUE | KEY_SET_VALUE));
        EXPECT_TRUE(key[name].SetString(text));
    };
    // The two lists number their values differently: MRUnet begins at file0, Recent File List at
    // File1. The old values must be in place before start(), since they are taken over there.
    writeOld("MRUnet", "file0", net);
    writeOld("Recent File List", "File1", net);
    writeOld("Settings", "LastDownloadFile", "/data/last.csv");

    start();
    EXPECT_EQ(m_app->GetRecentNets().Entry(0), net);
    CRegistryKey framework;
    ASSERT_TRUE(framework.Open(FrameworkProfileKey("Recent File List"), HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_EQ(std::string(framework["File1"].GetString()), net);
    CRegistryKey settings;
    ASSERT_TRUE(settings.Open(FrameworkProfileKey("Settings"), HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_STREQ(settings["LastDownloadFile"].GetString(), "/data/last.csv");
    // The application is ended here, in mid-test, and m_started is cleared to record that.
    m_app->ExitInstance();
    m_started = false;

    // Once read, the old place is not read again.
    writeOld("Settings", "LastDownloadFile", "/data/older.csv");
    ImportOldFrameworkProfile();
    ASSERT_TRUE(settings.Open(FrameworkProfileKey("Settings"), HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_STREQ(settings["LastDownloadFile"].GetString(), "/data/last.csv");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(m_root + "/registry/BKW/Dravex  Application.conf")))
        << "the old file is left as it was";
}
