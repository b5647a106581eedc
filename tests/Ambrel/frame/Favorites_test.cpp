// The Favorites menu from a folder of Internet shortcuts: the scan as plain
// data, and the frame's menu with its fixed items and commands.

#include "Favorites.h"

#include "BrowserView.h"
#include "FrameFixture.h"

#include "ScopedLocale.h"

#include "plat/ui/DesktopViewer.h"

#include <QMenu>
#include <QStatusBar>

#include <unistd.h>

using namespace frametest;

namespace {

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

TEST_F(FavoritesScan, EnvironmentReferencesAreExpanded)
{
    setenv("AMBREL_FAV_TEST", "/x/y", 1);
    unsetenv("AMBREL_FAV_UNSET");
    EXPECT_EQ(ExpandEnvironmentText("$AMBREL_FAV_TEST/Favorites"), "/x/y/Favorites");
    EXPECT_EQ(ExpandEnvironmentText("${AMBREL_FAV_TEST}z"), "/x/yz");
    EXPECT_EQ(ExpandEnvironmentText("$AMBREL_FAV_UNSET"), "");
    EXPECT_EQ(ExpandEnvironmentText("a$ b${c"), "a$ b${c");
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
    EXPECT_EQ(Texts(menu), (QStringList{QStringLiteral("&Add To Favorites"), QStringLiteral("&Organize Favorites"),
                                        QStringLiteral("-"), QStringLiteral("Logger"), QStringLiteral("a"),
                                        QStringLiteral("B")}));
    EXPECT_EQ(menu->actions()[4]->data().toInt(), 33000);
    EXPECT_EQ(menu->actions()[5]->data().toInt(), 33001);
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
    EXPECT_TRUE(Frame().OnCommand(33000));
    Settle();
    EXPECT_EQ(Frame().GetViewState(), 2);
    EXPECT_EQ(Frame().GetBrowserView()->GetLocationUrl(), "");
    // Past the entries: nothing.
    EXPECT_TRUE(Frame().OnCommand(33002));
    EXPECT_TRUE(Frame().OnCommand(33001));
    ASSERT_TRUE(StepUntil([&] { return PageControls() == 2; }));
    EXPECT_EQ(Frame().GetAddressBar().itemText(0).toStdString(), PageUrl("page1.xml"));
}

TEST_F(FavoritesMenu, OrganizeOpensTheFolderMadeWhenMissing)
{
    Start();
    plat::ui::DesktopOpenRecorder desktop;
    EXPECT_TRUE(Frame().OnCommand(CMainFrame::ID_ORGANIZE_FAVORITES));
    ASSERT_EQ(desktop.Paths().size(), 1u);
    EXPECT_EQ(desktop.Paths()[0].toStdString(), Folder().string());
    EXPECT_TRUE(std::filesystem::is_directory(Folder()));
}

TEST_F(FavoritesMenu, AnUnsetReferenceLeavesTheMenuEmpty)
{
    unsetenv("AMBREL_FAV_UNSET");
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brackwen Applications"),
                       QStringLiteral("Ambrel"));
    settings.setValue(QStringLiteral("Settings/Favorites"), QStringLiteral("$AMBREL_FAV_UNSET"));
    settings.sync();
    Start();
    EXPECT_TRUE(Frame().GetFavoritesMenu()->actions().isEmpty());
    EXPECT_TRUE(Frame().GetFavoriteUrls().empty());
}

}  // namespace
