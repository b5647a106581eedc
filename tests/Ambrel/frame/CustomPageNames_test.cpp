// A custom page whose name is beyond ASCII (every byte of the code page a
// name may hold among them), against the logger peer: the logger keeps it
// under its own bytes (Windows-1252), and Ambrel asks for it by those bytes
// percent-encoded however the address writes the name (as typed, in the
// logger's escapes, in a browser's UTF-8 escapes, as a link of a web page),
// shows the name's characters in the address bar, and fetches the page's
// pictures named alike the same way. A name no logger can keep is told, and
// nothing is asked for in its place.

#include "FrameFixture.h"

#include "BrowserView.h"

#include "LoggerString.h"
#include "LoggerText.h"
#include "LoggerTextCases.h"

#include <QTextBrowser>

#include <algorithm>

using namespace frametest;

namespace {

// The logger's bytes as a request escapes them.
std::string LoggerEscaped(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '.' || b == '_' || b == '~';
        escaped += plain ? std::string(1, c) : std::string{'%', kHex[b >> 4], kHex[b & 0x0F]};
    }
    return escaped;
}

struct PageName {
    std::string name;
    std::string utf8;   // as shown and typed
    std::string bytes;  // as the logger keeps it
};

// The table's texts a page name may hold, then every byte 0x80-0xFF but the
// five the code page leaves undefined (the C1 controls U+0081.., which no
// name holds), in names of a few characters.
std::vector<PageName> PageNames()
{
    std::vector<PageName> names;
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        if (std::string_view(c.utf8).find('/') == std::string_view::npos)
            names.push_back({c.name, std::string(c.utf8), std::string(c.bytes)});
    std::string high = loggertext::HighBytes();
    std::erase_if(high,
                  [](char c) { return std::string_view("\x81\x8D\x8F\x90\x9D").find(c) != std::string_view::npos; });
    for (std::size_t at = 0; at < high.size(); at += 16) {
        const std::string bytes = high.substr(at, 16);
        names.push_back({"HighBytes" + std::to_string(at), LoggerText::FromLoggersOwnBytes(bytes).ToUtf8(), bytes});
    }
    return names;
}

class CustomPageNames : public FrameFixture {
protected:
    bool Asked(const std::string& path) const
    {
        const std::vector<std::string> paths = RequestedPaths();
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
    // The page view shows the page of `controls` controls, and the globe rests.
    bool Shows(int controls)
    {
        return StepUntil([&] { return PageControls() == controls && !Frame().GetGlobe()->IsPlaying(); });
    }
};

TEST_F(CustomPageNames, APageIsAskedForByTheLoggersBytesAndShownByItsCharacters)
{
    Start();
    int controls = 1;
    for (const PageName& c : PageNames()) {
        SCOPED_TRACE(c.name);
        const std::string& utf8 = c.utf8;
        const std::string& bytes = c.bytes;
        const std::string request = "/custom/" + LoggerEscaped(bytes) + ".xml";
        // As the logger's page list names it, a new page each time.
        controls = controls % 5 + 1;
        ServeFile("/custom/" + bytes + ".xml", PageBytes(controls));
        const struct {
            const char* how;
            std::string address;
        } ways[] = {
            {"as typed", PageUrl(utf8 + ".xml")},
            {"in the logger's escapes", PageUrl(LoggerEscaped(bytes) + ".xml")},
            {"in a browser's escapes", PageUrl(LoggerEscaped(utf8) + ".xml")},
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.how);
            m_Web.ClearRequests();
            TypeAddress(way.address);
            ASSERT_TRUE(Shows(controls));
            EXPECT_TRUE(Asked(request)) << testing::PrintToString(RequestedPaths());
            EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), PageUrl(utf8 + ".xml"));
            EXPECT_TRUE(std::filesystem::exists(Work() / "FileCache" / (utf8 + ".xml")));
            EXPECT_TRUE(m_Boxes.boxes().empty());
            // A page of this name kept in UTF-8 would be another name.
            EXPECT_FALSE(Asked("/custom/" + LoggerEscaped(utf8) + ".xml") && utf8 != bytes);
        }
    }
}

TEST_F(CustomPageNames, ALinkOfAWebPageOpensThePageByTheLoggersBytes)
{
    ServeFile("/index.htm", "<html><body><h1>Kesselhaus</h1></body></html>");
    ServeFile("/custom/K\xFC" "che.xml", PageBytes(2));
    ServeFile("/custom/Druck \x96 Nord.xml", PageBytes(3));
    Start();
    const struct {
        const char* href;
        int controls;
        std::string request;
        std::string shown;
    } links[] = {
        // The logger's own pages write its bytes escaped; another editor the characters.
        {"/custom/K%FCche.xml", 2, "/custom/K%FCche.xml", "K\xC3\xBC" "che.xml"},
        {"/custom/Druck \xE2\x80\x93 Nord.xml", 3, "/custom/Druck%20%96%20Nord.xml", "Druck \xE2\x80\x93 Nord.xml"},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.href);
        // The web page that holds the link, in the browser view.
        m_Web.ClearRequests();
        TypeAddress("http://127.0.0.1:" + std::to_string(m_Web.Port()) + "/index.htm");
        ASSERT_TRUE(StepUntil([&] { return Asked("/index.htm") && !Frame().GetGlobe()->IsPlaying(); }));
        m_Web.ClearRequests();
        emit Frame().GetBrowserView()->GetHtmlView()->anchorClicked(QUrl(QString::fromUtf8(link.href)));
        ASSERT_TRUE(Shows(link.controls));
        EXPECT_TRUE(Asked(link.request)) << testing::PrintToString(RequestedPaths());
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), PageUrl(link.shown));
    }
}

TEST_F(CustomPageNames, APicturesNameTravelsAsThePagesDoes)
{
    PageSetup setup;
    setup.width = 320;
    setup.height = 200;
    setup.backgroundImage = "K\xC3\xBChlraum \xE2\x82\xAC.png";
    std::string page = WritePageText({}, setup);
    AppendChecksum(page);
    ServeFile("/custom/Halle.xml", page);
    ServeFile("/custom/K\xFChlraum \x80.png", "not even a picture");
    Start();
    TypeAddress(PageUrl("Halle.xml"));
    ASSERT_TRUE(StepUntil([&] { return Asked("/custom/K%FChlraum%20%80.png"); }))
        << testing::PrintToString(RequestedPaths());
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(Work() / "FileCache" / "K\xC3\xBChlraum \xE2\x82\xAC.png"); }));
}

// An address whose page name the logger cannot keep is told as such: no
// request goes out in its place, and the failure picture shows.
TEST_F(CustomPageNames, ANameNoLoggerKeepsIsToldAndNotAskedFor)
{
    Start();
    for (const loggertext::TextCase& c : loggertext::kRefusedTexts) {
        SCOPED_TRACE(c.name);
        m_Boxes.clear();
        m_Web.ClearRequests();
        TypeAddress(PageUrl(std::string(c.utf8) + ".xml"));
        ASSERT_TRUE(StepUntil([&] { return !m_Boxes.boxes().empty(); }));
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("File Download Failed"));
        EXPECT_EQ(m_Boxes.boxes()[0].text,
                  QStringLiteral("The page '%1.xml' cannot be on a logger: %2")
                      .arg(QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())),
                           LoggerCannotKeepMessage(c.refused)));
        for (const std::string& path : RequestedPaths())
            EXPECT_EQ(path.rfind("/custom/", 0), std::string::npos) << path;
        EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());
    }
}

// An escape that stands for a control (NUL among them, as the logger's
// byte or in a browser's UTF-8) or a separator would ask for another name
// than the address wrote: cut at the NUL, or in another folder. The address
// is told as one whose name no logger keeps, with the name as it is
// written, and nothing is asked for in its place: the failure picture
// shows, and Stop has nothing to stop.
TEST_F(CustomPageNames, AnEscapedControlOrSeparatorIsToldAndNotAskedFor)
{
    ServeFile("/custom/K", PageBytes(2));
    ServeFile("/custom/a/b.xml", PageBytes(3));
    ServeFile("/custom/a\\b.xml", PageBytes(4));
    Start();
    const struct {
        const char* name;
        char32_t refused;
    } rows[] = {
        {"K%00.xml", U'\0'},
        {"a%2Fb.xml", U'/'},
        {"a%2fb.xml", U'/'},
        {"a%5Cb.xml", U'\\'},
        {"K%01%FC.xml", U'\x01'},
        {"K%0A.xml", U'\n'},
        {"K%7F.xml", U'\x7F'},
        {"K%81.xml", U'\u0081'},
        {"K%8D%8F%90.xml", U'\u008D'},
        {"K%C2%9D.xml", U'\u009D'},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_Boxes.clear();
        m_Web.ClearRequests();
        TypeAddress(PageUrl(row.name));
        ASSERT_TRUE(StepUntil([&] { return !m_Boxes.boxes().empty(); }));
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("File Download Failed"));
        EXPECT_EQ(m_Boxes.boxes()[0].text, QStringLiteral("The page '%1' cannot be on a logger: a page's name cannot "
                                                          "hold the character %2.")
                                               .arg(QString::fromUtf8(row.name), NameCharacter(row.refused)));
        for (const std::string& path : RequestedPaths())
            EXPECT_EQ(path.rfind("/custom/", 0), std::string::npos) << path;
        EXPECT_FALSE(Frame().GetGlobe()->IsPlaying());
        EXPECT_FALSE(Frame().IsDownloading());
        EXPECT_EQ(PageControls(), 0);
    }
}

// A page whose name holds a '%' and two hex digits: the address shown,
// the history and what Favorites keep write that '%' as its escape, so
// that Refresh, Enter and Back ask for this page again, never for the one
// the escape would name, nor refuse a name it would make.
TEST_F(CustomPageNames, ANameWithAPercentIsShownAsAnAddressOfThatPage)
{
    ServeFile("/custom/a%41.xml", PageBytes(2));
    ServeFile("/custom/aA.xml", PageBytes(3));
    ServeFile("/custom/a%2Fb.xml", PageBytes(4));
    ServeFile("/custom/50%.xml", PageBytes(5));
    ServeFile("/custom/other.xml", PageBytes(1));
    Start();
    const struct {
        const char* typed;
        const char* shown;
        const char* request;
        int controls;
    } rows[] = {
        {"a%2541.xml", "a%2541.xml", "/custom/a%2541.xml", 2},
        {"a%252Fb.xml", "a%252Fb.xml", "/custom/a%252Fb.xml", 4},
        {"50%.xml", "50%.xml", "/custom/50%25.xml", 5},
        {"50%25.xml", "50%.xml", "/custom/50%25.xml", 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        const std::string shown = PageUrl(row.shown);
        m_Web.ClearRequests();
        TypeAddress(PageUrl(row.typed));
        ASSERT_TRUE(Shows(row.controls));
        EXPECT_TRUE(Asked(row.request)) << testing::PrintToString(RequestedPaths());
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), shown);
        EXPECT_EQ(Doc().GetHistory().at(static_cast<std::size_t>(Doc().GetHistoryIndex())), shown);

        // Refresh, then Enter on the address shown.
        for (const char* how : {"Refresh", "Enter"}) {
            SCOPED_TRACE(how);
            m_Web.ClearRequests();
            if (std::string_view(how) == "Refresh")
                Frame().OnCommand(CMainFrame::ID_VIEW_REFRESH);
            else
                TypeAddress(Frame().GetAddressBar().currentText().toStdString());
            ASSERT_TRUE(StepUntil([&] { return Asked(row.request) && !Frame().GetGlobe()->IsPlaying(); }))
                << testing::PrintToString(RequestedPaths());
            EXPECT_EQ(PageControls(), row.controls);
            EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), shown);
        }

        // Another page, then Back: the address Favorites would keep too.
        TypeAddress(PageUrl("other.xml"));
        ASSERT_TRUE(Shows(1));
        m_Web.ClearRequests();
        Frame().OnCommand(CMainFrame::ID_GO_BACK);
        ASSERT_TRUE(Shows(row.controls));
        EXPECT_TRUE(Asked(row.request)) << testing::PrintToString(RequestedPaths());
        EXPECT_EQ(Frame().GetCurrentUrl(), shown);
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), shown);
        EXPECT_TRUE(m_Boxes.boxes().empty());
    }
}

// A page an older program named with a '?' (which the logger keeps) is
// asked for with it escaped, not as a query that names another.
TEST_F(CustomPageNames, AQuestionMarkInANameIsPartOfIt)
{
    ServeFile("/custom/K?che.xml", PageBytes(2));
    Start();
    TypeAddress(PageUrl("K?che.xml"));
    ASSERT_TRUE(Shows(2));
    EXPECT_TRUE(Asked("/custom/K%3Fche.xml")) << testing::PrintToString(RequestedPaths());
    EXPECT_FALSE(Asked("/custom/K?che.xml"));
}

}  // namespace
