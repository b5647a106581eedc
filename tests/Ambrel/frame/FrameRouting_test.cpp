// Where addresses go: a page file of this computer, a logger's custom page
// or the browser view.

#include "BrowserRouting.h"
#include "FrameRouting.h"

#include <gtest/gtest.h>

namespace {

struct RouteCase {
    const char* url;
    bool isPage;
    const char* host;
    int webPort;
    const char* serverPath;
    const char* refusal;
};

TEST(FrameRouting, AddressesAreRoutedByTheirEndAndCustomFolder)
{
    const RouteCase cases[] = {
        {"http://192.168.0.20:8080/custom/boiler.xml", true, "192.168.0.20", 8080, "/custom/boiler.xml", ""},
        {"http://logger/custom/Page1.XML", true, "LOGGER", 80, "/custom/Page1.XML", ""},
        // The logger's names ignore case: a "Custom" folder is fetched too.
        {"http://host/Custom/Page1.XML", true, "HOST", 80, "/Custom/Page1.XML", ""},
        // The trailing slash only counts for the test of the end.
        {"http://host/custom/a.xml/", true, "HOST", 80, "/custom/a.xml/", ""},
        // '\' counts as '/' for the page fetched as for the test.
        {"HTTP://host\\custom\\a.xml", true, "HOST", 80, "/custom/a.xml", ""},
        {"http://host/index.htm", false, "", 80, "", ""},
        {"http://host/pages/a.xml", false, "", 80, "", ""},
        // No host: no logger's page (a path of this computer is read from disk).
        {"c:/custom/a.xml", false, "", 80, "", ""},
        {"/custom/a.xml", false, "", 80, "", ""},
        // What cannot be fetched as written is refused, saying why.
        {"https://10.0.0.5/custom/boiler.xml", true, "10.0.0.5", 80, "/custom/boiler.xml",
         "Ambrel cannot open https://10.0.0.5/custom/boiler.xml: it fetches a logger's pages over http, and does "
         "not speak https."},
        {"http://host:99999/custom/a.xml", true, "HOST", 80, "/custom/a.xml",
         "Ambrel cannot open http://host:99999/custom/a.xml: '99999' is no port a web server can have (1 to "
         "65535)."},
        {"http://host:-1/custom/a.xml", true, "HOST", 80, "/custom/a.xml",
         "Ambrel cannot open http://host:-1/custom/a.xml: '-1' is no port a web server can have (1 to 65535)."},
        {"http://host/custom\\..\\..\\x.xml", true, "HOST", 80, "/custom/../../x.xml",
         "Ambrel cannot open http://host/custom\\..\\..\\x.xml: a page's address cannot hold the folder '..', "
         "which would ask for a file outside the logger's custom pages."},
        {"", false, "", 80, "", ""},
    };
    for (const RouteCase& c : cases) {
        const PageRoute route = RouteAddress(c.url);
        EXPECT_EQ(route.isPage, c.isPage) << c.url;
        EXPECT_EQ(route.host, c.host) << c.url;
        EXPECT_EQ(route.webPort, c.webPort) << c.url;
        EXPECT_EQ(route.serverPath, c.serverPath) << c.url;
        EXPECT_EQ(route.refusal, c.refusal) << c.url;
    }
}

// The browser view hands over exactly what the frame takes for a logger's
// custom page, refused or not: one rule decides both.
TEST(FrameRouting, TheBrowserViewHandsOverWhatTheFrameTakesForACustomPage)
{
    for (const char* url : {"http://10.0.0.5/custom/boiler.xml", "https://10.0.0.5/custom/boiler.xml",
                            "10.0.0.5/custom/a.xml", "http://10.0.0.5/Custom/Page.XML/", "c:\\pages\\CUSTOM\\a.xml",
                            "c:/custom/a.xml", "/custom/a.xml", "x/custom/a.xml", "http://host:99999/custom/a.xml",
                            "http://host/custom\\..\\x.xml", "file://logger/custom/a.xml",
                            "file:///home/custom/a.xml", "http://host/index.htm"}) {
        const PageRoute route = RouteAddress(url);
        const BrowserDecision decision = DecideNavigation(url);
        EXPECT_EQ(decision.kind == BrowserDecision::Kind::CustomPage, route.isPage) << url;
    }
}

// A page file of this computer, by its path or a "file:" URL, is read from
// disk whatever folder it is in; anything else is routed as before.
TEST(FrameRouting, APageFilesAddressNamesAFileOfThisComputer)
{
    struct FileCase {
        const char* url;
        const char* path;
    };
    const FileCase cases[] = {
        {"/home/user/pages/boiler room.xml", "/home/user/pages/boiler room.xml"},
        {"/pages/PAGE.XML", "/pages/PAGE.XML"},
        {"/home/user/custom/boiler.xml", "/home/user/custom/boiler.xml"},
        {"file:///home/user/pages/boiler%20room.xml", "/home/user/pages/boiler room.xml"},
        {"FILE://LocalHost/pages/a.xml", "/pages/a.xml"},
        {"file:/pages/a.xml", "/pages/a.xml"},
        {"file:///pages/a.xml#top", "/pages/a.xml"},
        {"file:///pages/a.xml?x", "/pages/a.xml"},
        {"file:///pages/100%25.xml", "/pages/100%.xml"},
        {"file:///pages/a%3Fb.xml", "/pages/a?b.xml"},
        // Not a page file of this computer.
        {"file://logger/custom/a.xml", ""},
        {"file://", ""},
        {"file:///pages/a%2.xml", ""},
        {"file:///pages/a.xml%", ""},
        {"file:///pages/a%00.xml", ""},
        {"file:pages/a.xml", ""},
        {"pages/a.xml", ""},
        {"/pages/index.htm", ""},
        {"/pages/a.xml/", ""},
        {"http://host/custom/a.xml", ""},
        {"c:/custom/a.xml", ""},
        {"", ""},
    };
    for (const FileCase& c : cases)
        EXPECT_EQ(PageFilePath(c.url), c.path) << c.url;
}

TEST(FrameRouting, APageAddressNamesThePortOnlyWhenNot80)
{
    EXPECT_EQ(PageAddress("HOST", 80, "a", ".xml"), "http://HOST/custom/a.xml");
    EXPECT_EQ(PageAddress("HOST", 8080, "a", ".XML"), "http://HOST:8080/custom/a.XML");
    // A '%' that would start an escape is written as one.
    EXPECT_EQ(PageAddress("HOST", 80, "a%41", ".xml"), "http://HOST/custom/a%2541.xml");
    EXPECT_EQ(PageAddress("HOST", 80, "50%", ".xml"), "http://HOST/custom/50%.xml");
    std::string name;
    std::string extension;
    SplitServerPath("/custom/sub/b.gif", name, extension);
    EXPECT_EQ(name, "b");
    EXPECT_EQ(extension, ".gif");
    SplitServerPath("/custom/noext", name, extension);
    EXPECT_EQ(name, "noext");
    EXPECT_EQ(extension, "");
}

}  // namespace
