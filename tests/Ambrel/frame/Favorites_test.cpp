// The Favorites menu from a folder of Internet shortcuts: the scan as plain
// data, and the frame's menu with its fixed items and commands.

#include "Favorites.h"

#include "AmbrelSettings.h"
#include "BrowserView.h"
#include "FakeDesktopOpener.h"
#include "FrameFixture.h"

#include "ScopedEnvironment.h"
#include "ScopedLocale.h"

#include "plat/ErrorText.h"
#include "plat/ui/DesktopViewer.h"
#include "plat/ui/FileDialog.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

using namespace frametest;

namespace {

// A folder's path of exactly length bytes below base, in names of at most
// 202 bytes.
std::string FavoritesPathOfLength(const std::string& base, std::size_t length)
{
    std::string path = base;
    while (path.size() + 1 + 200 + 2 <= length)
        path += "/" + std::string(200, 'd');
    return path + "/" + std::string(length - path.size() - 1, 'f');
}

// A shortcut named within its folder, so that its own path may pass what the
// system opens; false where it could not be written.
bool WriteShortcutIn(const std::string& folder, const std::string& name, const std::string& url)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const int file = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string text = "[InternetShortcut]\r\nURL=" + url + "\r\n";
    const bool written = file >= 0 && ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (file >= 0)
        ::close(file);
    ::close(dir);
    return written;
}

// Removes the shortcut a folder holds by that name.
void RemoveShortcutIn(const std::string& folder, const std::string& name)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::unlinkat(dir, name.c_str(), 0);
        ::close(dir);
    }
}

// The process's current folder, for as long as it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder) : m_Before(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(m_Before); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path m_Before;
};

class FavoritesScan : public PrivateFolder {
protected:
    std::filesystem::path Folder() const { return m_Folder / "Favorites"; }
    void Shortcut(const std::filesystem::path& path, const std::string& url)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "[InternetShortcut]\r\nURL=" << url << "\r\n";
    }
    // The names as the folder listing gives them.
    std::vector<std::string> Listing(const std::filesystem::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(FavoritesScan, EntriesSortedWithoutCaseHiddenTextAndEmptyFoldersLeftOut)
{
    Shortcut(Folder() / "B.url", "http://b/");
    Shortcut(Folder() / "a.url", "http://a/");
    Shortcut(Folder() / ".hidden.url", "http://hidden/");
    Shortcut(Folder() / "upper.URL", "http://upper/");
    std::ofstream(Folder() / "notes.txt") << "x";
    std::filesystem::create_directories(Folder() / "empty");
    FavoritesFolder menu;
    std::vector<std::string> urls;
    EXPECT_EQ(AddFavoritesFolder(Folder().string(), 0, menu, urls), 2);
    ASSERT_EQ(menu.entries.size(), 2u);
    EXPECT_EQ(menu.entries[0].text, "a");
    EXPECT_EQ(menu.entries[0].index, 0);
    EXPECT_EQ(menu.entries[1].text, "B");
    EXPECT_EQ(menu.entries[1].index, 1);
    EXPECT_TRUE(menu.folders.empty());
    EXPECT_EQ(urls, (std::vector<std::string>{"http://a/", "http://b/"}));
}

// Sorted without the case of their ASCII letters as everywhere else, under
// a Turkish locale too, whose "I" is not "i" in the other case.
TEST_F(FavoritesScan, EntriesSortedWithoutCaseUnderALocaleWithOtherLetterCases)
{
    const ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    for (const char* name : {"Izmir", "ankara", "Jena", "istanbul", "Hamburg"})
        Shortcut(Folder() / (std::string(name) + ".url"), std::string("http://") + name + "/");
    FavoritesFolder menu;
    std::vector<std::string> urls;
    EXPECT_EQ(AddFavoritesFolder(Folder().string(), 0, menu, urls), 5);
    std::vector<std::string> names;
    for (const auto& entry : menu.entries)
        names.push_back(entry.text);
    EXPECT_EQ(names, (std::vector<std::string>{"ankara", "Hamburg", "istanbul", "Izmir", "Jena"}));
}

TEST_F(FavoritesScan, FoldersComeFirstAndNestWhenTheyHoldAShortcut)
{
    Shortcut(Folder() / "z.url", "http://z/");
    Shortcut(Folder() / "Outer" / "Inner" / "deep.url", "http://deep/");
    Shortcut(Folder() / "alpha" / "one.url", "http://one/");
    FavoritesFolder menu;
    std::vector<std::string> urls;
    EXPECT_EQ(AddFavoritesFolder(Folder().string(), 0, menu, urls), 3);
    ASSERT_EQ(menu.folders.size(), 2u);
    EXPECT_EQ(menu.folders[0].name, "alpha");
    EXPECT_EQ(menu.folders[1].name, "Outer");
    const FavoritesFolder& outer = menu.folders[1];
    EXPECT_TRUE(outer.entries.empty());
    ASSERT_EQ(outer.folders.size(), 1u);
    EXPECT_EQ(outer.folders[0].name, "Inner");
    ASSERT_EQ(outer.folders[0].entries.size(), 1u);
    EXPECT_EQ(urls.at(static_cast<std::size_t>(outer.folders[0].entries[0].index)), "http://deep/");
    EXPECT_EQ(urls.at(static_cast<std::size_t>(menu.folders[0].entries[0].index)), "http://one/");
    ASSERT_EQ(menu.entries.size(), 1u);
    EXPECT_EQ(menu.entries[0].index, 0);
    EXPECT_EQ(urls[0], "http://z/");
}

TEST_F(FavoritesScan, NamesDifferingInCaseKeepTheListingOrder)
{
    Shortcut(Folder() / "Same.url", "http://1/");
    Shortcut(Folder() / "same.url", "http://2/");
    Shortcut(Folder() / "SAME.url", "http://3/");
    std::vector<std::string> expected;
    for (const std::string& name : Listing(Folder()))
        expected.push_back(name.substr(0, name.size() - 4));
    FavoritesFolder menu;
    std::vector<std::string> urls;
    AddFavoritesFolder(Folder().string(), 0, menu, urls);
    ASSERT_EQ(menu.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(menu.entries[i].text, expected[i]);
}

TEST_F(FavoritesScan, ALinkToAParentFolderIsNotFollowed)
{
    Shortcut(Folder() / "sub" / "s.url", "http://s/");
    std::filesystem::create_directory_symlink(Folder(), Folder() / "sub" / "loop");
    FavoritesFolder menu;
    std::vector<std::string> urls;
    EXPECT_EQ(AddFavoritesFolder(Folder().string(), 0, menu, urls), 1);
    ASSERT_EQ(menu.folders.size(), 1u);
    EXPECT_TRUE(menu.folders[0].folders.empty());
    EXPECT_EQ(urls, std::vector<std::string>{"http://s/"});
}

// A URL is taken whole, whatever its length and wherever a character of
// several bytes falls: cut, it would name another page.
TEST_F(FavoritesScan, ALongUrlIsKeptWhole)
{
    const std::string head = "http://h/" + std::string(2036, 'a');  // 2045 bytes
    const struct {
        const char* name;
        std::string url;
    } rows[] = {
        {"fits.url", head + "\xC3\xA9"},                          // 2047 bytes
        {"two.url", head + "b\xC3\xA9"},                          // a 2-byte character over the 2048th
        {"three.url", head + "\xE2\x80\x93"},                     // a dash at 2046..2048
        {"four.url", head + "\xF0\x9F\x94\xA5z"},                 // a 4-byte character from 2046
        {"long.url", "http://h/report.htm?r=" + std::string(100000, 'a') + "\xE2\x80\x93"},
    };
    for (const auto& row : rows)
        Shortcut(Folder() / row.name, row.url);
    FavoritesFolder menu;
    std::vector<std::string> urls;
    ASSERT_EQ(AddFavoritesFolder(Folder().string(), 0, menu, urls), 5);
    ASSERT_EQ(menu.entries.size(), 5u);
    std::size_t found = 0;
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
        for (const auto& row : rows) {
            if (menu.entries[i].text + ".url" == row.name) {
                EXPECT_EQ(urls[i], row.url) << row.name;
                ++found;
            }
        }
    }
    EXPECT_EQ(found, std::size(rows));
}

class FavoritesMenu : public FrameFixture {
protected:
    std::filesystem::path Folder() const { return Work() / "Favorites"; }
    void Shortcut(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    QStringList Texts(QMenu* menu) const
    {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
};

TEST_F(FavoritesMenu, TheMenuListsTheFolderUnderTheFixedItems)
{
    Shortcut(Folder() / "B.url", "[InternetShortcut]\nURL=http://b/\n");
    Shortcut(Folder() / "a.url", "[InternetShortcut]\nURL=http://a/\n");
    Shortcut(Folder() / "Logger" / "pages.url", "[InternetShortcut]\nURL=http://c/\n");
    Start();
    QMenu* menu = Frame().GetFavoritesMenu();
    ASSERT_EQ(Texts(menu), (QStringList{QStringLiteral("&Add To Favorites"), QStringLiteral("&Organize Favorites"),
                                        QStringLiteral("-"), QStringLiteral("Logger"), QStringLiteral("a"),
                                        QStringLiteral("B")}));
    EXPECT_EQ(Frame().GetFavoriteUrls(), (std::vector<std::string>{"http://a/", "http://b/", "http://c/"}));
    EXPECT_EQ(Frame().statusBar()->currentMessage(), QStringLiteral("Ready"));
    // The toolbar's Favorites button drops down the same menu.
    EXPECT_EQ(Frame().GetCommandAction(CMainFrame::ID_FAVORITES_DROPDOWN)->menu(), menu);

    // A new shortcut shows after the views ask for a rebuild.
    Shortcut(Folder() / "c.url", "[InternetShortcut]\nURL=http://c2/\n");
    plat::postMessage(Frame().GetMainWindow(), WM_REBUILD_FAVORITES, 0, 0);
    Settle();
    EXPECT_EQ(Texts(menu).size(), 7);
}

TEST_F(FavoritesMenu, AChosenFavouriteIsOpenedAndOneWithoutAddressGoesNowhere)
{
    Shortcut(Folder() / "none.url", "[InternetShortcut]\nIconIndex=0\n");
    Shortcut(Folder() / "page.url", "[InternetShortcut]\nURL=" + PageUrl("page1.xml") + "\n");
    ServeFile("/custom/page1.xml", PageBytes(2));
    Start();
    ASSERT_EQ(Frame().GetFavoriteUrls().size(), 2u);
    EXPECT_EQ(Frame().GetFavoriteUrls()[0], "");
    const QList<QAction*> items = Frame().GetFavoritesMenu()->actions();
    ASSERT_EQ(Texts(Frame().GetFavoritesMenu()).mid(3), (QStringList{QStringLiteral("none"), QStringLiteral("page")}));
    items[3]->trigger();
    Settle();
    EXPECT_EQ(Frame().GetViewState(), 2);
    EXPECT_EQ(Frame().GetBrowserView()->GetLocationUrl(), "");
    // Past the entries: nothing.
    Frame().OnFavorite(2);
    items[4]->trigger();
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    EXPECT_EQ(Frame().GetAddressBar().itemText(0).toStdString(), PageUrl("page1.xml"));
}

// Every entry the menu shows opens its address, however many the folder
// holds: past the 2,001st, in a sub-folder listed after the top folder's.
TEST_F(FavoritesMenu, EveryEntryTheMenuShowsOpensItsAddress)
{
    constexpr int kTopEntries = 2001;
    const auto name = [](int i) {
        const std::string number = std::to_string(i);
        return "f" + std::string(4 - number.size(), '0') + number;
    };
    for (int i = 0; i < kTopEntries; ++i)
        Shortcut(Folder() / (name(i) + ".url"), "[InternetShortcut]\nURL=" + PageUrl(name(i) + ".xml") + "\n");
    Shortcut(Folder() / "A" / "target.url", "[InternetShortcut]\nURL=" + PageUrl("target.xml") + "\n");
    for (const std::string& page : {name(0), name(kTopEntries - 1), std::string("target")})
        ServeFile("/custom/" + page + ".xml", PageBytes(2));
    Start();
    QMenu* menu = Frame().GetFavoritesMenu();
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3 + 1 + kTopEntries);
    ASSERT_EQ(items[3]->text(), QStringLiteral("A"));
    ASSERT_NE(items[3]->menu(), nullptr);
    ASSERT_EQ(Texts(items[3]->menu()), QStringList{QStringLiteral("target")});
    EXPECT_EQ(Frame().GetFavoriteUrls().size(), static_cast<std::size_t>(kTopEntries + 1));
    const struct {
        const char* which;
        QAction* item;
        std::string page;
    } rows[] = {
        {"the first", items[4], name(0)},
        {"the 2,001st", items.back(), name(kTopEntries - 1)},
        {"the sub-folder's, the 2,002nd", items[3]->menu()->actions().value(0), "target"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.which);
        ASSERT_NE(row.item, nullptr);
        EXPECT_EQ(row.item->text().toStdString(), row.page);
        EXPECT_TRUE(row.item->isEnabled());
        m_Web.ClearRequests();
        row.item->trigger();
        Settle();
        EXPECT_EQ(Frame().GetCurrentUrl(), PageUrl(row.page + ".xml"));
        ASSERT_TRUE(StepUntil([&] { return Doc().WasPageRead() && !Comms().HasDownloads(); }));
        const auto paths = RequestedPaths();
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/custom/" + row.page + ".xml"), 1);
        EXPECT_EQ(Frame().GetAddressBar().itemText(0).toStdString(), PageUrl(row.page + ".xml"));
        EXPECT_TRUE(m_Boxes.boxes().empty());
    }
}

// Organize opens the Favorites folder, made where missing, in the desktop's
// viewer; a desktop with no program to open it is told in a box naming the
// folder, as Dravex tells a file it cannot open.
TEST_F(FavoritesMenu, OrganizeOpensTheFolderMadeWhenMissingOrTellsThatNothingOpensIt)
{
    Start();
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "a desktop that opens folders" : "a desktop without a program to open a folder");
        std::filesystem::remove_all(Folder());
        m_Boxes.clear();
        plat::ui::DesktopOpenRecorder desktop(opens);
        EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_ORGANIZE_FAVORITES));
        ASSERT_EQ(desktop.Paths().size(), 1u);
        EXPECT_EQ(desktop.Paths()[0].toStdString(), Folder().string());
        EXPECT_TRUE(std::filesystem::is_directory(Folder()));
        if (opens) {
            EXPECT_TRUE(m_Boxes.boxes().empty());
            continue;
        }
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(),
                  "Favorites could not be opened: the desktop has no program set up to open it.\n\nThe folder is at " +
                      Folder().string());
        EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Organize Favorites"));
        EXPECT_EQ(m_Boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    }
}

// A setting that refers to a variable the environment does not set names no
// folder: without it, it would name another one ("${NOPE}favs" a folder
// below the current one, "$NOPE/favs" one at the top). The menu tells it
// under the fixed items, which stay; Organize and Add to Favorites tell it
// in a box; nothing is made or written anywhere.
TEST_F(FavoritesMenu, ASettingReferringToAnUnsetVariableIsToldAndNothingIsWritten)
{
    unsetenv("AMBREL_FAV_UNSET");
    unsetenv("AMBREL_FAV_GONE");
    setenv("AMBREL_FAV_HOME", m_Folder.c_str(), 1);
    // A folder named relatively is below the current one: the test's own.
    std::filesystem::create_directories(m_Folder / "current");
    const CurrentFolder current(m_Folder / "current");
    const auto told = [](const std::string& setting, const std::string& unset) {
        return "The setting \"Favorites\" (" + setting + ") names no folder: the environment " + unset + " not set.";
    };
    const std::string absolute = "$AMBREL_FAV_UNSET" + (m_Folder / "favs").string();
    const struct {
        std::string setting;
        std::string why;
    } rows[] = {
        {"${AMBREL_FAV_UNSET}favs", told("${AMBREL_FAV_UNSET}favs", "variable AMBREL_FAV_UNSET it refers to is")},
        {absolute, told(absolute, "variable AMBREL_FAV_UNSET it refers to is")},
        {"${AMBREL_FAV_HOME}/${AMBREL_FAV_UNSET}favs",
         told("${AMBREL_FAV_HOME}/${AMBREL_FAV_UNSET}favs", "variable AMBREL_FAV_UNSET it refers to is")},
        {"$AMBREL_FAV_UNSET", told("$AMBREL_FAV_UNSET", "variable AMBREL_FAV_UNSET it refers to is")},
        {"${AMBREL_FAV_GONE}${AMBREL_FAV_UNSET}${AMBREL_FAV_GONE}favs",
         told("${AMBREL_FAV_GONE}${AMBREL_FAV_UNSET}${AMBREL_FAV_GONE}favs",
              "variables AMBREL_FAV_GONE and AMBREL_FAV_UNSET it refers to are")},
    };
    Start();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen Applications"),
                       QStringLiteral("Ambrel"));
    QMenu* menu = Frame().GetFavoritesMenu();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting);
        settings.setValue(QStringLiteral("Settings/Favorites"), QString::fromStdString(row.setting));
        settings.sync();
        plat::postMessage(Frame().GetMainWindow(), WM_REBUILD_FAVORITES, 0, 0);
        Settle();
        EXPECT_EQ(Texts(menu), (QStringList{QStringLiteral("&Add To Favorites"), QStringLiteral("&Organize Favorites"),
                                            QStringLiteral("-"), QString::fromStdString(row.why)}));
        if (menu->actions().size() == 4) {
            EXPECT_FALSE(menu->actions()[3]->isEnabled());
        }
        EXPECT_TRUE(Frame().GetFavoriteUrls().empty());

        plat::ui::DesktopOpenRecorder desktop;
        m_Boxes.clear();
        EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_ORGANIZE_FAVORITES));
        EXPECT_TRUE(desktop.Paths().empty());
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(), row.why);

        plat::ui::FileDialogRecorder dialogs;
        m_Boxes.clear();
        EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_ADD_TO_FAVORITES));
        Settle();
        EXPECT_TRUE(dialogs.requests().empty()) << "a name asked for in another folder";
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(), row.why + " Nothing was added.");
        EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Add to Favorites"));

        for (const std::filesystem::path& made : {m_Folder / "favs", m_Folder / "current" / "favs"}) {
            EXPECT_FALSE(std::filesystem::exists(made)) << made;
        }
    }
    unsetenv("AMBREL_FAV_HOME");
}

// The setting read as a shell reads a path ("~/favs", "~" the home folder,
// "favs/" the folder favs), names shown as they are in the menu, "&"
// included, and Organize's box naming the folder by its name when the
// desktop's opener (a fake xdg-open first on the PATH) fails; a "~" form
// not read, or "~" without a home, is told as an unset variable is, and
// nothing is made below the current folder.
TEST_F(FavoritesMenu, TheSettingIsReadAsAShellReadsItAndNamesAreShownAsTheyAre)
{
    const std::filesystem::path home = m_Folder / "home & away";
    const FakeDesktopOpener fake(QString::fromStdString((m_Folder / "bin").string()));
    ASSERT_TRUE(fake.Write(QStringLiteral("exit 1")));
    const std::string opener = fake.Opener().toStdString();
    const ScopedEnvironment path("PATH", fake.Folder().toStdString());
    std::filesystem::create_directories(m_Folder / "current");
    const CurrentFolder current(m_Folder / "current");
    const auto told = [](const std::string& setting, const std::string& why) {
        return "The setting \"Favorites\" (" + setting + ") names no folder: " + why;
    };
    const std::string otherForm =
        "Ambrel reads \"~\" alone or followed by \"/\" as the home folder, and no other form of it";
    const std::string noHome = "\"~\" stands for the home folder, and the environment variable HOME is not set.";
    const struct {
        std::string setting;
        std::string home;    // HOME; empty: not set
        std::string folder;  // the Favorites folder; empty: none, why told
        std::string why;
    } rows[] = {
        {"~/favs", home.string(), (home / "favs").string(), {}},
        {"~/R&D favs/", home.string() + "/", (home / "R&D favs").string(), {}},
        {"~", home.string(), home.string(), {}},
        {"~/", home.string(), home.string(), {}},
        {(m_Folder / "Tom & Jerry").string() + "//", home.string(), (m_Folder / "Tom & Jerry").string(), {}},
        {"~root/favs", home.string(), {}, told("~root/favs", otherForm + " (~root).")},
        {"~bob", home.string(), {}, told("~bob", otherForm + " (~bob).")},
        {"~~/favs", home.string(), {}, told("~~/favs", otherForm + " (~~).")},
        {"~/favs", {}, {}, told("~/favs", noHome)},
    };
    const QStringList fixed{QStringLiteral("&Add To Favorites"), QStringLiteral("&Organize Favorites"),
                            QStringLiteral("-")};
    Start();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen Applications"),
                       QStringLiteral("Ambrel"));
    QMenu* menu = Frame().GetFavoritesMenu();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting + " with HOME " + row.home);
        std::filesystem::remove_all(home);
        std::filesystem::remove_all(m_Folder / "Tom & Jerry");
        std::filesystem::create_directories(home);
        const ScopedEnvironment homeVariable(
            "HOME", row.home.empty() ? std::nullopt : std::optional<std::string>(row.home));
        if (!row.folder.empty()) {
            Shortcut(std::filesystem::path(row.folder) / "R&D.url", "[InternetShortcut]\nURL=http://rd/\n");
            Shortcut(std::filesystem::path(row.folder) / "Tom & Jerry.url", "[InternetShortcut]\nURL=http://tj/\n");
            Shortcut(std::filesystem::path(row.folder) / "A&B" / "&x.url", "[InternetShortcut]\nURL=http://x/\n");
        }
        settings.setValue(QStringLiteral("Settings/Favorites"), QString::fromStdString(row.setting));
        settings.sync();
        plat::postMessage(Frame().GetMainWindow(), WM_REBUILD_FAVORITES, 0, 0);
        Settle();
        const QList<QAction*> items = menu->actions();
        if (row.folder.empty()) {
            EXPECT_EQ(Texts(menu), fixed + QStringList{QString::fromStdString(row.why)});
            EXPECT_EQ(items.value(3) ? items[3]->iconText().toStdString() : std::string(), row.why);
        } else {
            // As a menu writes them, and as it shows them.
            EXPECT_EQ(Texts(menu), fixed + (QStringList{QStringLiteral("A&&B"), QStringLiteral("R&&D"),
                                                        QStringLiteral("Tom && Jerry")}));
            QStringList shown;
            for (qsizetype i = 3; i < items.size(); ++i)
                shown << items[i]->iconText();
            EXPECT_EQ(shown,
                      (QStringList{QStringLiteral("A&B"), QStringLiteral("R&D"), QStringLiteral("Tom & Jerry")}));
            if (items.size() == 6 && items[3]->menu()) {
                EXPECT_EQ(Texts(items[3]->menu()), QStringList{QStringLiteral("&&x")});
            } else {
                ADD_FAILURE() << "no folder A&B";
            }
            EXPECT_EQ(Frame().GetFavoriteUrls(), (std::vector<std::string>{"http://rd/", "http://tj/", "http://x/"}));
        }

        // Organize, from the menu, its opener failing.
        m_Boxes.clear();
        QAction* organize = items.value(1);
        ASSERT_NE(organize, nullptr);
        organize->trigger();
        ASSERT_TRUE(processEventsUntil([] { return plat::ui::DesktopOpenersUnderWay() == 0; }, ambreltest::kGuard));
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Organize Favorites"));
        if (row.folder.empty()) {
            EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(), row.why);
        } else {
            EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(),
                      std::filesystem::path(row.folder).filename().string() +
                          " could not be opened: the desktop's opener " + opener +
                          " ended with status 1.\n\nThe folder is at " + row.folder);
        }

        // Add to Favorites asks for a name in that folder, or tells why not.
        plat::ui::FileDialogRecorder dialogs;
        m_Boxes.clear();
        EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_ADD_TO_FAVORITES));
        Settle();
        if (row.folder.empty()) {
            EXPECT_TRUE(dialogs.requests().empty());
            ASSERT_EQ(m_Boxes.boxes().size(), 1u);
            EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(), row.why + " Nothing was added.");
        } else {
            ASSERT_EQ(dialogs.requests().size(), 1u);
            EXPECT_EQ(dialogs.requests()[0].folder.toStdString(), row.folder);
            EXPECT_TRUE(m_Boxes.boxes().empty());
        }
        // Nothing below the current folder, where "~" would have been made.
        EXPECT_TRUE(std::filesystem::is_empty(m_Folder / "current"));
    }
}

// Organize runs the desktop's opener (a fake xdg-open first on the PATH)
// and tells, once it ends, that it failed, or that there is none.
TEST_F(FavoritesMenu, OrganizeTellsTheDesktopOpenersFailureOnceItEnds)
{
    const FakeDesktopOpener fake(QString::fromStdString((m_Folder / "bin").string()));
    const std::string opener = fake.Opener().toStdString();
    const std::string at = "\n\nThe folder is at " + Folder().string();
    const struct {
        const char* script;  // none: no opener on the PATH
        std::string box;     // empty: none
    } rows[] = {
        {"exit 0", {}},
        {"exit 1", "Favorites could not be opened: the desktop's opener " + opener + " ended with status 1." + at},
        {"exit 3",
         "Favorites could not be opened: the desktop has no program set up to open it, or that program failed (" +
             opener + " ended with status 3)." + at},
        {nullptr,
         "Favorites could not be opened: the desktop has no program set up to open it: no xdg-open was found on the "
         "PATH." +
             at},
    };
    Start();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script ? row.script : "no opener");
        fake.Remove();
        if (row.script) {
            ASSERT_TRUE(fake.Write(QString::fromLatin1(row.script)));
        }
        const ScopedEnvironment path("PATH", fake.Folder().toStdString());
        m_Boxes.clear();
        EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_ORGANIZE_FAVORITES));
        ASSERT_TRUE(processEventsUntil([] { return plat::ui::DesktopOpenersUnderWay() == 0; }, ambreltest::kGuard));
        EXPECT_TRUE(std::filesystem::is_directory(Folder()));
        if (row.box.empty()) {
            EXPECT_TRUE(m_Boxes.boxes().empty());
            continue;
        }
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(), row.box);
        EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Organize Favorites"));
    }
}

// The Favorites folder is taken whole, as deep as the system opens: its
// shortcuts are listed up to a path of PATH_MAX bytes with its zero. A
// shortcut past that, a folder at it (whose shortcuts lie past it) and a
// folder past it are told in the menu with the system's reason and the
// path, never passed over as nothing; Organize opens a folder that can be
// made and tells one that cannot, naming it and the reason.
TEST_F(FavoritesMenu, AFolderIsReadAsDeepAsTheSystemOpensAndWhatLiesPastIsTold)
{
    const std::string base = (m_Folder / "deep").string();
    ASSERT_LT(base.size() + 2, 300u) << "the temporary folder " << m_Folder.string()
                                     << " leaves no room below it for a Favorites folder of 300 bytes";
    const std::size_t most = PATH_MAX - 1;  // the longest path the system opens
    const std::string tooLong = plat::errorText(ENAMETOOLONG);
    const struct {
        std::size_t length;  // of the folder
        std::vector<std::string> names;
        QStringList listed;
        std::vector<std::string> pastNames;  // shortcuts told
        bool folderTold;
    } rows[] = {
        {300, {"a.url"}, {QStringLiteral("a")}, {}, false},
        {1000, {"a.url", "B.url"}, {QStringLiteral("a"), QStringLiteral("B")}, {}, false},
        {4000, {"a.url"}, {QStringLiteral("a")}, {}, false},
        // "s.url" ends at the bound, "st.url" one byte past it.
        {most - 6, {"s.url", "st.url"}, {QStringLiteral("s")}, {"st.url"}, false},
        {most, {"x.url"}, {}, {"x.url"}, false},
        {most + 1, {}, {}, {}, true},
        {3 * PATH_MAX, {}, {}, {}, true},
    };
    Start();
    QMenu* menu = Frame().GetFavoritesMenu();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen Applications"),
                       QStringLiteral("Ambrel"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        const std::string folder = FavoritesPathOfLength(base, row.length);
        ASSERT_EQ(folder.size(), row.length);
        if (!row.folderTold) {
            std::filesystem::create_directories(folder);
            for (const std::string& name : row.names)
                ASSERT_TRUE(WriteShortcutIn(folder, name, "http://" + name + "/"));
        }
        settings.setValue(QStringLiteral("Settings/Favorites"), QString::fromStdString(folder));
        settings.sync();
        plat::postMessage(Frame().GetMainWindow(), WM_REBUILD_FAVORITES, 0, 0);
        Settle();

        QStringList expected{QStringLiteral("&Add To Favorites"), QStringLiteral("&Organize Favorites"),
                             QStringLiteral("-")};
        if (row.folderTold)
            expected << QString::fromStdString("Not read (" + tooLong + "): " + folder);
        for (const std::string& name : row.pastNames)
            expected << QString::fromStdString("Not read (" + tooLong + "): " + folder + "/" + name);
        expected << row.listed;
        EXPECT_EQ(Texts(menu), expected);
        ASSERT_EQ(Frame().GetFavoriteUrls().size(), static_cast<std::size_t>(row.listed.size()));
        for (qsizetype i = 0; i < row.listed.size(); ++i)
            EXPECT_EQ(Frame().GetFavoriteUrls()[static_cast<std::size_t>(i)],
                      "http://" + row.listed[i].toStdString() + ".url/");
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(QStringLiteral("Not read"))) {
                EXPECT_FALSE(action->isEnabled());
            }
        }

        plat::ui::DesktopOpenRecorder desktop;
        m_Boxes.clear();
        EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_ORGANIZE_FAVORITES));
        if (row.folderTold) {
            EXPECT_TRUE(desktop.Paths().empty());
            ASSERT_EQ(m_Boxes.boxes().size(), 1u);
            EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(),
                      "The Favorites folder " + folder + " could not be made: " + tooLong + ".");
        } else {
            EXPECT_TRUE(m_Boxes.boxes().empty());
            ASSERT_EQ(desktop.Paths().size(), 1u);
            EXPECT_EQ(desktop.Paths()[0].toStdString(), folder);
        }
        for (const std::string& name : row.names)
            RemoveShortcutIn(folder, name);
        std::filesystem::remove_all(base);
    }
}

}  // namespace
