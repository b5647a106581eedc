// A name and password typed in an address, with "http://" or without: a
// logger's web page and its custom page (its settings, the page and its
// pictures) are asked for with them, and they are never kept or shown: not
// in the address bar, its history or the settings file, the document's
// history, the address Favorites would keep, the title, a box or the debug
// log. A login the server refuses is let go: the pages after it ask with
// none.

#include "FrameFixture.h"
#include "PictureBytes.h"

#include "AviAnimWnd.h"
#include "BrowserView.h"

#include "plat/ui/FileDialog.h"

#include <QLabel>
#include <QStatusBar>
#include <QTextBrowser>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace frametest;

namespace {

constexpr const char* kLogin = "plant:s3cretPW";
constexpr const char* kPassword = "s3cretPW";

class PageLogin : public FrameFixture {
protected:
    std::string Site() const { return "127.0.0.1:" + std::to_string(m_Web.Port()); }
    bool GlobeRests() { return !Frame().GetGlobe()->IsPlaying(); }
    // Every request since the last clearing, and that each carried the login.
    void ExpectEachRequestLoggedIn(std::size_t atLeast)
    {
        const std::string basic = "Basic " + QByteArray(kLogin).toBase64().toStdString();
        const auto requests = m_Web.Requests();
        EXPECT_GE(requests.size(), atLeast);
        for (const auto& request : requests)
            EXPECT_EQ(request.Header("Authorization"), std::optional<std::string>(basic)) << request.path;
    }
    void ExpectNoPasswordIn(const std::string& text, const char* where,
                            const std::vector<std::string>& passwords = {kPassword})
    {
        for (const std::string& password : passwords)
            EXPECT_EQ(text.find(password), std::string::npos) << where << ": " << text;
    }
    // Nothing the program keeps holds a password, once it has closed.
    void ExpectNothingKept(const std::vector<std::string>& passwords = {kPassword})
    {
        for (int i = 0; i < Frame().GetAddressBar().count(); ++i)
            ExpectNoPasswordIn(Frame().GetAddressBar().itemText(i).toStdString(), "the address bar's history",
                               passwords);
        ExpectNoPasswordIn(Frame().GetAddressBar().currentText().toStdString(), "the address bar", passwords);
        for (const std::string& address : Doc().GetHistory())
            ExpectNoPasswordIn(address, "the document's history", passwords);
        ExpectNoPasswordIn(Frame().GetCurrentUrl(), "the address Favorites keep", passwords);
        ExpectNoPasswordIn(Frame().windowTitle().toStdString(), "the title", passwords);
        Frame().close();
        Settle();
        ExpectNoPasswordIn(ReadWholeFile(m_Folder / "registry" / "Brackwen Applications" / "Ambrel.conf"),
                           "the settings file", passwords);
        ExpectNoPasswordIn(Log(), "the debug log", passwords);
    }
    static std::string Basic(const std::string& login)
    {
        return "Basic " + QByteArray::fromStdString(login).toBase64().toStdString();
    }
    // The browser view shows the page of that address, holding text, all of it come.
    bool Shown(const std::string& address, const QString& text)
    {
        return processEventsUntil(
            [&] {
                const CBrowserView* view = Frame().GetBrowserView();
                return Frame().GetViewState() == 2 && view && !view->IsBusy() && view->GetLocationUrl() == address &&
                       view->GetHtmlView()->toPlainText().contains(text) && GlobeRests();
            },
            ambreltest::kGuard);
    }
    void ClickLink(const std::string& href)
    {
        emit Frame().GetBrowserView()->GetHtmlView()->anchorClicked(QUrl(QString::fromStdString(href)));
        Settle();
    }
};

TEST_F(PageLogin, AWebPagesLoginWithoutASchemeGoesWithItsRequestAndIsNeverKeptOrShown)
{
    ServeFile("/p20k.htm", "<html><head><title>Plant floor</title></head><body><p>Boiler room</p></body></html>");
    Start();
    TypeAddress(std::string(kLogin) + "@" + Site() + "/p20k.htm");
    ASSERT_TRUE(StepUntil([&] {
        const CBrowserView* view = Frame().GetBrowserView();
        return view && view->GetHtmlView()->toPlainText().contains(QStringLiteral("Boiler room")) && GlobeRests();
    }));
    ExpectEachRequestLoggedIn(1);
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), "http://" + Site() + "/p20k.htm");
    EXPECT_EQ(Doc().title().toStdString(), "Plant floor");
    EXPECT_TRUE(m_Boxes.boxes().empty());
    ExpectNothingKept();
}

TEST_F(PageLogin, ACustomPagesLoginGoesWithItsRequestsAndIsNeverKeptOrShown)
{
    PageSetup setup;
    setup.width = 320;
    setup.height = 200;
    setup.backgroundImage = "pump.png";
    std::string page = WritePageText({}, setup);
    AppendChecksum(page);
    ServeFile("/custom/boiler.xml", page);
    ServeFile("/custom/pump.png", "a picture's bytes");
    Start();

    // The logger's settings, the page and its picture, the address written
    // with its scheme and without.
    for (const std::string& typed : {"http://" + std::string(kLogin) + "@" + Site() + "/custom/boiler.xml",
                                     std::string(kLogin) + "@" + Site() + "/custom/boiler.xml"}) {
        SCOPED_TRACE(typed);
        m_Web.ClearRequests();
        std::filesystem::remove(Work() / "FileCache" / "pump.png");
        TypeAddress(typed);
        ASSERT_TRUE(StepUntil([&] {
            return Doc().WasPageRead() && std::filesystem::exists(Work() / "FileCache" / "pump.png") && GlobeRests();
        }));
        ExpectEachRequestLoggedIn(2);
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), "http://" + Site() + "/custom/boiler.xml");
        ExpectNoPasswordIn(Frame().GetCurrentUrl(), "the address Favorites keep");
        ExpectNoPasswordIn(Frame().windowTitle().toStdString(), "the title");
    }
    EXPECT_TRUE(m_Boxes.boxes().empty());

    // One that cannot be fetched is told without them.
    TypeAddress("http://" + std::string(kLogin) + "@127.0.0.1:99999/custom/boiler.xml");
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(),
              "Ambrel cannot open http://127.0.0.1:99999/custom/boiler.xml: '99999' is no port a web server can have "
              "(1 to 65535).");
    ExpectNothingKept();
}

// A password holding '#', '/' or '@', or written where a URL reader and
// curl would read the address apart: each form reads one way for the
// request, the address bar, its history and Favorites. One that reads as a
// login goes to the server as typed, the address kept without it; one that
// cannot (or reads two ways) is told and kept nowhere. No file Ambrel
// writes, no box and no status text ever holds the password.
TEST_F(PageLogin, APasswordWithAddressCharactersReadsOneWayAndIsNeverKept)
{
    ServeFile("/a.htm", "<html><head><title>Plant floor</title></head><body><p>Boiler room</p></body></html>");
    PageSetup setup;
    setup.width = 320;
    setup.height = 200;
    std::string page = WritePageText({}, setup);
    AppendChecksum(page);
    ServeFile("/custom/boiler.xml", page);
    Start();
    const std::string site = Site();
    const std::string kept = "http://" + site + "/a.htm";
    const struct {
        std::string typed;
        std::string password;
        // The login the server gets, as typed; empty: refused.
        std::string login;
        std::string keptAs;
    } rows[] = {
        // A '#' in the password: the host holds none, nor a port of "Pa".
        {"plant:Pa#s3cretPW@" + site + "/a.htm", "Pa#s3cretPW", "plant:Pa#s3cretPW", kept},
        {"http://plant:Pa#s3cretPW@" + site + "/a.htm", "Pa#s3cretPW", "plant:Pa#s3cretPW", kept},
        // A '/' in the password: no host is "plant:s3cretPW".
        {"http://plant:Sl4s3cretPW/x@" + site + "/a.htm", "Sl4s3cretPW/x", "plant:Sl4s3cretPW/x", kept},
        // Several '@': the host follows the last, as browsers read it.
        {"op:At5p@ss@" + site + "/a.htm", "At5p@ss", "op:At5p@ss", kept},
        {"http://op:At5p@ss@" + site + "/a.htm", "At5p@ss", "op:At5p@ss", kept},
        // Escapes in a password stand for their characters.
        {"op:Es6p%40ss@" + site + "/a.htm", "Es6p", "op:Es6p@ss", kept},
        // A logger's page: its web server's requests carry the login.
        {"plant:Cu7s3c#ret@" + site + "/custom/boiler.xml", "Cu7s3c#ret", "plant:Cu7s3c#ret",
         "http://" + site + "/custom/boiler.xml"},
        // A "data:" address to a URL reader, a name to curl: it reads two ways.
        {"data:Dt8s3cret@" + site + "/index.htm", "Dt8s3cret", "", ""},
        // No port after the ':' that says one comes.
        {"op:Pt9pw@127.0.0.1:/a.htm", "Pt9pw", "", ""},
        // A password without a name.
        {":Nm1pw@" + site + "/a.htm", "Nm1pw", "", ""},
        // A port, then a fragment or a query, or a password starting with digits.
        {"plant:2468#Fr2pw@" + site + "/a.htm", "Fr2pw", "", ""},
        {"http://plant:2468?Qy3pw@" + site + "/a.htm", "Qy3pw", "", ""},
        // Blanks are no part of an address's login.
        {"op:Bl4 pw@" + site + "/a.htm", "Bl4 pw", "", ""},
    };
    const std::filesystem::path favorites = Work() / "Favorites";
    int favorite = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        m_Web.ClearRequests();
        m_Boxes.clear();
        const int historyBefore = Frame().GetAddressBar().count();
        TypeAddress(row.typed);
        if (row.login.empty()) {
            ASSERT_TRUE(StepUntil([&] { return GlobeRests(); }));
            ASSERT_EQ(m_Boxes.boxes().size(), 1u);
            EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Address Not Opened"));
            EXPECT_TRUE(m_Boxes.boxes()[0].text.startsWith(QStringLiteral("Ambrel cannot open this address: ")))
                << m_Boxes.boxes()[0].text.toStdString();
            EXPECT_TRUE(m_Web.Requests().empty());
            EXPECT_EQ(Frame().GetAddressBar().count(), historyBefore) << "kept nowhere";
            continue;
        }
        const bool custom = row.keptAs.ends_with(".xml");
        ASSERT_TRUE(StepUntil([&] {
            if (custom)
                return Doc().WasPageRead() && GlobeRests();
            const CBrowserView* view = Frame().GetBrowserView();
            return view && view->GetHtmlView()->toPlainText().contains(QStringLiteral("Boiler room")) && GlobeRests();
        }));
        const std::string basic = "Basic " + QByteArray::fromStdString(row.login).toBase64().toStdString();
        ASSERT_FALSE(m_Web.Requests().empty());
        for (const auto& request : m_Web.Requests())
            EXPECT_EQ(request.Header("Authorization"), std::optional<std::string>(basic)) << request.path;
        EXPECT_TRUE(m_Boxes.boxes().empty());
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), row.keptAs);
        EXPECT_EQ(Frame().GetAddressBar().itemText(0).toStdString(), row.keptAs);
        // Favorites keep the page's address.
        plat::ui::FileDialogRecorder dialogs;
        const std::filesystem::path shortcut = favorites / ("page" + std::to_string(++favorite) + ".url");
        dialogs.scriptAnswer({QString::fromStdString(shortcut.string())});
        Frame().OnCommand(CMainFrame::ID_ADD_TO_FAVORITES);
        Settle();
        EXPECT_NE(ReadWholeFile(shortcut).find("URL=" + row.keptAs), std::string::npos);
    }
    EXPECT_EQ(favorite, 7);

    // A page's link with a login of its own goes with it, and Refresh of
    // its page with it again.
    const std::string ownPassword = "Ln6s3cret";
    TypeAddress(kept);
    ASSERT_TRUE(Shown(kept, QStringLiteral("Boiler room")));
    for (const bool refresh : {false, true}) {
        m_Web.ClearRequests();
        if (refresh)
            Frame().OnCommand(CMainFrame::ID_VIEW_REFRESH);
        else
            ClickLink("http://lk:" + ownPassword + "@" + site + "/a.htm?own");
        ASSERT_TRUE(Shown(kept + "?own", QStringLiteral("Boiler room"))) << refresh;
        ASSERT_TRUE(m_Web.WaitForIdle());
        ASSERT_EQ(m_Web.Requests().size(), 1u) << refresh;
        EXPECT_EQ(m_Web.Requests()[0].Header("Authorization"), Basic("lk:" + ownPassword)) << refresh;
    }

    // A page's link that reads two ways is handed to the frame, and told.
    const std::string linkPassword = "Lk5s3cret";
    Frame().ShowBrowserView();
    m_Web.ClearRequests();
    m_Boxes.clear();
    emit Frame().GetBrowserView()->GetHtmlView()->anchorClicked(
        QUrl(QString::fromStdString("data:" + linkPassword + "@" + site + "/index.htm")));
    ASSERT_TRUE(StepUntil([&] { return !m_Boxes.boxes().empty() && GlobeRests(); }));
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Address Not Opened"));
    EXPECT_TRUE(m_Web.Requests().empty());

    // Whatever was shown or kept, and every file Ambrel wrote once closed.
    std::vector<std::pair<std::string, std::string>> shown;
    for (int i = 0; i < Frame().GetAddressBar().count(); ++i)
        shown.emplace_back("the address bar's history", Frame().GetAddressBar().itemText(i).toStdString());
    shown.emplace_back("the address bar", Frame().GetAddressBar().currentText().toStdString());
    for (const std::string& address : Doc().GetHistory())
        shown.emplace_back("the document's history", address);
    shown.emplace_back("the status bar", Frame().statusBar()->currentMessage().toStdString());
    for (const QLabel* pane : Frame().statusBar()->findChildren<QLabel*>())
        shown.emplace_back("a status bar pane", pane->text().toStdString());
    shown.emplace_back("the title", Frame().windowTitle().toStdString());
    Frame().close();
    Settle();
    for (const auto& box : m_Boxes.boxes())
        shown.emplace_back("a box", (box.title + QLatin1Char('\n') + box.text).toStdString());
    shown.emplace_back("the settings file",
                       ReadWholeFile(m_Folder / "registry" / "Brackwen Applications" / "Ambrel.conf"));
    shown.emplace_back("the debug log", Log());
    for (const auto& entry : std::filesystem::directory_iterator(favorites))
        shown.emplace_back(entry.path().filename().string(), ReadWholeFile(entry.path()));
    EXPECT_NE(shown.size(), 0u);
    std::vector<std::string> passwords{linkPassword, ownPassword};
    for (const auto& row : rows)
        passwords.push_back(row.password);
    for (const std::string& password : passwords)
        for (const auto& [where, text] : shown)
            EXPECT_EQ(text.find(password), std::string::npos) << password << " in " << where << ": " << text;
}

// A long password, ahead of where the address was once cut to fit, goes
// with the whole address to the server it names: never to one whose port
// is the first digits of that server's, which the address cut there named.
TEST_F(PageLogin, ALongLoginGoesToTheServerItNamesAndNoOther)
{
    ServeFile("/auth/la.htm", "<html><head><title>Plant floor</title></head><body><p>Boiler room</p></body></html>");
    // The server named listens on port p * 10 + d, the other on p.
    std::unique_ptr<loggersim::WebServer> cut;
    std::unique_ptr<loggersim::WebServer> named;
    for (int tries = 0, p = 1024 + static_cast<int>(getpid() % 5000); tries < 1000 && !named; ++tries, p = 1024 + (p - 1024 + 37) % 5529) {
        cut = std::make_unique<loggersim::WebServer>(m_Peer);
        if (!cut->Listen(static_cast<std::uint16_t>(p)))
            continue;
        for (int d = 0; d < 10 && !named; ++d) {
            named = std::make_unique<loggersim::WebServer>(m_Peer);
            if (!named->Listen(static_cast<std::uint16_t>(p * 10 + d)))
                named.reset();
        }
    }
    ASSERT_TRUE(named) << "no two loopback ports whose digits begin one another could be had";
    const std::string cutPort = std::to_string(cut->Port());
    const std::string namedPort = std::to_string(named->Port());
    ASSERT_EQ(namedPort.substr(0, cutPort.size()), cutPort);
    Start();
    // The password runs up to where the old 259 bytes ended, within the port.
    const std::string head = "http://user25:";
    const std::string tail = "@127.0.0.1:";
    const std::string password = "Lg7" + std::string(259 - head.size() - tail.size() - cutPort.size() - 3, 'x');
    ASSERT_EQ(password.size(), 234 - cutPort.size());
    const std::string page = "127.0.0.1:" + namedPort + "/auth/la.htm";
    TypeAddress(head + password + tail + namedPort + "/auth/la.htm");
    ASSERT_TRUE(Shown("http://" + page, QStringLiteral("Boiler room")));
    ASSERT_TRUE(named->WaitForIdle());
    const std::vector<loggersim::WebRequest> requests = named->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/auth/la.htm");
    EXPECT_EQ(requests[0].Header("Authorization"), Basic("user25:" + password));
    ASSERT_TRUE(cut->WaitForIdle());
    EXPECT_EQ(cut->RequestCount(), 0u);
    EXPECT_EQ(m_Web.RequestCount(), 0u);
    EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), "http://" + page);
    EXPECT_TRUE(m_Boxes.boxes().empty());
    ExpectNothingKept({password});
}

// A page opened with a login: its relative links, a link to its server
// without a login, Refresh, Back and Forward ask with that login, kept in
// memory for that scheme, host and port; a link to another server carries
// none. A link's own login is used as a typed one is, and kept for its
// server in the same way; none is kept anywhere else.
TEST_F(PageLogin, ALoggedInServersLinksRefreshAndHistoryCarryItsLogin)
{
    const auto page = [](const char* text) {
        return std::string("<html><head><title>Plant</title></head><body><p>") + text + "</p></body></html>";
    };
    ServeFile("/index.htm", page("Index page"));
    ServeFile("/auth/la.htm", page("Boiler room"));
    ServeFile("/auth/lb.htm", page("Pump room"));
    loggersim::WebServer other{m_Peer};
    ASSERT_TRUE(other.Listen());
    Start();
    const std::string site = "http://" + Site();
    const std::string index = site + "/index.htm";
    const std::string la = site + "/auth/la.htm";
    const std::string lb = site + "/auth/lb.htm";
    const std::string otherIndex = "http://127.0.0.1:" + std::to_string(other.Port()) + "/index.htm";
    const std::string ownPassword = "lpw4567";

    TypeAddress("http://" + std::string(kLogin) + "@" + Site() + "/index.htm");
    ASSERT_TRUE(Shown(index, QStringLiteral("Index page")));
    const struct {
        const char* how;
        std::function<void()> ask;
        std::string shown;
        QString text;
        // The login the server gets; empty: none.
        std::string login;
        bool other = false;
    } rows[] = {
        {"a relative link", [&] { ClickLink("auth/la.htm"); }, la, QStringLiteral("Boiler room"), kLogin},
        {"a relative link on", [&] { ClickLink("lb.htm"); }, lb, QStringLiteral("Pump room"), kLogin},
        {"Refresh", [&] { Frame().OnCommand(CMainFrame::ID_VIEW_REFRESH); }, lb, QStringLiteral("Pump room"), kLogin},
        {"Back", [&] { Frame().OnCommand(CMainFrame::ID_GO_BACK); }, la, QStringLiteral("Boiler room"), kLogin},
        {"Forward", [&] { Frame().OnCommand(CMainFrame::ID_GO_FORWARD); }, lb, QStringLiteral("Pump room"), kLogin},
        {"a link to the server without a login", [&] { ClickLink(index); }, index, QStringLiteral("Index page"),
         kLogin},
        {"a link to another server", [&] { ClickLink(otherIndex); }, otherIndex, QStringLiteral("Index page"), "",
         true},
        {"the view's own Back, to the server", [&] { Frame().GetBrowserView()->GoBack(); }, index,
         QStringLiteral("Index page"), kLogin},
        {"a link with a login of its own", [&] { ClickLink("http://lu:" + ownPassword + "@" + Site() + "/auth/la.htm"); },
         la, QStringLiteral("Boiler room"), "lu:" + ownPassword},
        {"a relative link after it", [&] { ClickLink("lb.htm"); }, lb, QStringLiteral("Pump room"),
         "lu:" + ownPassword},
        {"another server again", [&] { ClickLink(otherIndex); }, otherIndex, QStringLiteral("Index page"), "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        m_Web.ClearRequests();
        other.ClearRequests();
        row.ask();
        ASSERT_TRUE(Shown(row.shown, row.text));
        ASSERT_TRUE(m_Web.WaitForIdle());
        ASSERT_TRUE(other.WaitForIdle());
        const std::vector<loggersim::WebRequest> asked = row.other ? other.Requests() : m_Web.Requests();
        EXPECT_EQ((row.other ? m_Web : other).RequestCount(), 0u);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].Header("Authorization"),
                  row.login.empty() ? std::nullopt : std::optional<std::string>(Basic(row.login)));
        EXPECT_EQ(Frame().GetAddressBar().currentText().toStdString(), row.shown);
    }
    EXPECT_TRUE(m_Boxes.boxes().empty());
    ExpectNothingKept({kPassword, ownPassword});
}

constexpr const char* kKept = "op:Secret4711";

// A refusal as nginx's basic authentication answers it.
loggersim::WebAnswer Refusal()
{
    const std::string body = "<html><head><title>401 Authorization Required</title></head><body><center><h1>401 "
                             "Authorization Required</h1></center><hr><center>nginx</center></body></html>\r\n";
    const std::string wire = "HTTP/1.1 401 Unauthorized\r\nServer: nginx\r\nContent-Type: text/html\r\nContent-Length: " +
                             std::to_string(body.size()) +
                             "\r\nWWW-Authenticate: Basic realm=\"Plant floor\"\r\n\r\n" + body;
    return loggersim::WebAnswer::Raw(loggersim::Bytes(wire.begin(), wire.end()));
}

const QString kRefusedText =
    QStringLiteral("The server refused the user name and password given for \u201CPlant floor\u201D.");
// The page of a refusal of a login kept on trial, which gave back the one
// the server took before.
const QString kGaveBackText =
    QStringLiteral("The server refused the user name and password given for \u201CPlant floor\u201D; those it took "
                   "before are sent again: load the page again as it is.");

// A custom page of the logger's web server, with its picture.
std::string CustomPage(const std::string& picture)
{
    PageSetup setup;
    setup.width = 320;
    setup.height = 200;
    setup.backgroundImage = picture;
    std::string page = WritePageText({}, setup);
    AppendChecksum(page);
    return page;
}

class RefusedLogin : public PageLogin {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Other.Listen());
        AlsoSettle(m_Peer, m_Other);
        ServeFile("/auth/la.htm", HtmlPage("<p>Boiler room</p>"));
        ServeFile("/auth/lb.htm", HtmlPage("<p>Pump room</p>"));
        ServeFile("/auth/pic.htm", HtmlPage("<p>Picture page</p><img src=\"refuse.png\">"));
        ServeFile("/auth/picfull.htm", HtmlPage("<p>Picture page</p><img src=\"" + At("/auth/refuse.png") + "\">"));
        ServeFile("/auth/late.htm", HtmlPage("<p>Late picture</p><img src=\"late.png\">"));
        // Pictures named relatively, in full on the server, moved there by a
        // redirect in full, and on another server.
        ServeFile("/auth/pics.htm", HtmlPage("<p>Pictures</p><img src=\"rel.png\"><img src=\"" + At("/auth/full.png") +
                                         "\"><img src=\"moved.png\"><img src=\"http://127.0.0.1:" +
                                         std::to_string(m_Other.Port()) + "/auth/rel.png\">"));
        for (const char* picture : {"/auth/rel.png", "/auth/full.png", "/auth/there.png"})
            ServeFile(picture, OneColourPng(Qt::green, QSize(4, 4)));
        ServeFile("/custom/boiler.xml", CustomPage("pump.png"));
        ServeFile("/custom/refpic.xml", CustomPage("refuse.png"));
        ServeFile("/custom/pump.png", OneColourPng(Qt::blue, QSize(4, 4)));
        ScriptAnswers();
        Start();
    }
    // The answers of the server's script, none refusing but those named so.
    void ScriptAnswers()
    {
        m_Web.ClearAnswers();
        m_Web.SetAnswer("/auth/refuse.htm", Refusal());
        m_Web.SetAnswer("/auth/refuse.png", Refusal());
        m_Web.SetAnswer("/auth/late.png", Refusal());
        m_Web.SetAnswer("/custom/refuse.xml", Refusal());
        m_Web.SetAnswer("/custom/refuse.png", Refusal());
        m_Web.SetAnswer("/auth/go.htm", loggersim::WebAnswer::Redirect(302, "/auth/refuse.htm"));
        m_Web.SetAnswer("/auth/golb.htm", loggersim::WebAnswer::Redirect(302, "/auth/lb.htm"));
        m_Web.SetAnswer("/auth/moved.png", loggersim::WebAnswer::Redirect(302, At("/auth/there.png")));
    }
    // The boxes a step showed: none for an empty box, else one that reads
    // box (begins with it, where only its start is known); then none kept.
    void ExpectBoxAndClear(const std::string& box, bool whole = true)
    {
        if (box.empty()) {
            EXPECT_TRUE(m_Boxes.boxes().empty());
        } else {
            EXPECT_EQ(m_Boxes.boxes().size(), 1u);
            const std::string text = m_Boxes.boxes().empty() ? std::string() : m_Boxes.boxes()[0].text.toStdString();
            EXPECT_TRUE(whole ? text == box : text.starts_with(box)) << text << "\nnot\n" << box;
        }
        m_Boxes.clear();
    }
    static std::string HtmlPage(const std::string& body)
    {
        return "<html><head><title>Plant</title></head><body>" + body + "</body></html>";
    }
    // "/custom/links.xml", a custom page of one control whose link is address.
    void ServeLinksPage(const std::string& address)
    {
        PageSetup setup;
        setup.width = 320;
        setup.height = 200;
        std::string links = WritePageText(
            {{"", 4, 10, 10, 100, 30, "<VALUES><SelectedURL>" + address + "</SelectedURL></VALUES>"}}, setup);
        AppendChecksum(links);
        ServeFile("/custom/links.xml", links);
    }
    // That page is shown, its control made, its requests since forgotten.
    void OpenLinksPage()
    {
        TypeAddress(PageUrl("links.xml"));
        EXPECT_TRUE(StepUntil([&] { return PageControls() == 1 && GlobeRests(); }));
        EXPECT_TRUE(m_Web.WaitForIdle());
        m_Web.ClearRequests();
    }
    // A box came, and the globe rests.
    bool BoxTold()
    {
        return StepUntil([&] { return !m_Boxes.boxes().empty() && GlobeRests(); });
    }
    std::string At(const std::string& path) const { return "http://" + Site() + path; }
    std::string WithLogin(const std::string& login, const std::string& path) const
    {
        return "http://" + login + "@" + Site() + path;
    }
    using Carriage = std::vector<std::pair<std::string, std::string>>;
    // The path of each request to a server since the last clearing, with the
    // login it carried ("" for none); in path order where they went at once.
    static Carriage Carried(const loggersim::WebServer& web, bool sorted = false)
    {
        Carriage carried;
        for (const auto& request : web.Requests()) {
            const std::string basic = request.Header("Authorization").value_or("");
            const std::string login =
                basic.empty() ? basic : QByteArray::fromBase64(QByteArray::fromStdString(basic.substr(6))).toStdString();
            EXPECT_TRUE(basic.empty() || basic.starts_with("Basic ")) << basic;
            carried.emplace_back(request.path, login);
        }
        if (sorted)
            std::sort(carried.begin(), carried.end());
        return carried;
    }
    Carriage Carried() const { return Carried(m_Web); }
    // The custom page of that web server is in, its picture too.
    bool CustomPageIn()
    {
        return StepUntil([&] {
            return Doc().WasPageRead() && std::filesystem::exists(Work() / "FileCache" / "pump.png") &&
                   !Comms().HasDownloads() && GlobeRests();
        });
    }
    // Every road of a request to the server, each once: a typed address, a
    // relative link, Back, Refresh, a redirect's target, a page's pictures
    // (named relatively, in full, and moved by a redirect), and the comms
    // window's settings, page and picture. The login each request carried.
    Carriage AllRoadsCarried()
    {
        Carriage carried;
        const auto take = [&](bool sorted) {
            EXPECT_TRUE(m_Web.WaitForIdle());
            const Carriage got = Carried(m_Web, sorted);
            carried.insert(carried.end(), got.begin(), got.end());
            m_Web.ClearRequests();
        };
        m_Web.ClearRequests();
        m_Other.ClearRequests();
        TypeAddress(At("/auth/la.htm"));
        EXPECT_TRUE(Shown(At("/auth/la.htm"), QStringLiteral("Boiler room")));
        take(false);
        ClickLink("lb.htm");
        EXPECT_TRUE(Shown(At("/auth/lb.htm"), QStringLiteral("Pump room")));
        take(false);
        Frame().OnCommand(CMainFrame::ID_GO_BACK);
        EXPECT_TRUE(Shown(At("/auth/la.htm"), QStringLiteral("Boiler room")));
        take(false);
        Frame().OnCommand(CMainFrame::ID_VIEW_REFRESH);
        EXPECT_TRUE(Shown(At("/auth/la.htm"), QStringLiteral("Boiler room")));
        take(false);
        TypeAddress(At("/auth/golb.htm"));
        EXPECT_TRUE(Shown(At("/auth/lb.htm"), QStringLiteral("Pump room")));
        take(false);
        TypeAddress(At("/auth/pics.htm"));
        EXPECT_TRUE(Shown(At("/auth/pics.htm"), QStringLiteral("Pictures")));
        take(true);
        // The logger's settings are read as its web port changes.
        TypeAddress("http://127.0.0.1:" + std::to_string(m_Other.Port()) + "/custom/boiler.xml");
        EXPECT_TRUE(CustomPageIn());
        m_Web.ClearRequests();
        std::filesystem::remove(Work() / "FileCache" / "pump.png");
        TypeAddress(PageUrl("boiler.xml"));
        EXPECT_TRUE(CustomPageIn());
        take(true);
        // A login goes to no other server.
        EXPECT_TRUE(m_Other.WaitForIdle());
        for (const auto& [path, login] : Carried(m_Other))
            EXPECT_EQ(login, "") << path;
        return carried;
    }
    // What AllRoadsCarried holds when each carried login.
    static Carriage AllRoads(const std::string& login)
    {
        return {{"/auth/la.htm", login},    {"/auth/lb.htm", login},       {"/auth/la.htm", login},
                {"/auth/la.htm", login},    {"/auth/golb.htm", login},     {"/auth/lb.htm", login},
                {"/auth/full.png", login},  {"/auth/moved.png", login},    {"/auth/pics.htm", login},
                {"/auth/rel.png", login},   {"/auth/there.png", login},    {"/custom/boiler.xml", login},
                {"/custom/pump.png", login}, {"/settings.cgi", login}};
    }

    loggersim::WebServer m_Other{m_Peer};
};

// A table of roads, a test a row: each row goes through every road of a
// request again after its own steps, which a test of many rows could not
// do far inside its limit on a busy machine. A table's fixture gives its
// rows (Roads: their steps taken on the test t, null for the names alone).
class LoginRoadTest : public RefusedLogin, public ::testing::WithParamInterface<std::size_t> {
public:
    // A step of a row: what it does, what it asked of the server (in path
    // order), and the box it told ("" for none).
    struct Step {
        std::function<void()> take;
        Carriage asked;
        std::string box;
    };
    struct Road {
        const char* name;
        // Done before the steps, unseen.
        std::function<void()> before;
        std::vector<Step> steps;
        // The login every road carries after them.
        std::string after;
    };

protected:
    // The login kept, given typed with a logger's custom page or with a web
    // page, taken; its requests forgotten.
    void GiveKept(bool custom)
    {
        if (custom)
            std::filesystem::remove(Work() / "FileCache" / "pump.png");
        TypeAddress(WithLogin(kKept, custom ? "/custom/boiler.xml" : "/auth/la.htm"));
        if (custom)
            EXPECT_TRUE(CustomPageIn());
        else
            EXPECT_TRUE(Shown(At("/auth/la.htm"), QStringLiteral("Boiler room")));
        EXPECT_TRUE(m_Web.WaitForIdle());
        m_Web.ClearRequests();
    }
    // The row's steps after what it does unseen, each checked.
    void Walk(const Road& road)
    {
        if (road.before)
            road.before();
        for (const Step& step : road.steps) {
            m_Web.ClearRequests();
            step.take();
            ASSERT_TRUE(m_Web.WaitForIdle());
            EXPECT_EQ(Carried(m_Web, true), step.asked);
            ExpectBoxAndClear(step.box);
        }
    }
    // Every road then carries the row's login, and tells nothing.
    void EveryRoadCarries(const Road& road)
    {
        EXPECT_EQ(AllRoadsCarried(), AllRoads(road.after));
        EXPECT_TRUE(m_Boxes.boxes().empty());
    }
    // The row of the test's parameter in the table of its fixture T.
    template <typename T>
    static typename T::Road Row(T* t, std::size_t row)
    {
        std::vector<Road> roads = T::Roads(t);
        EXPECT_LT(row, roads.size());
        return row < roads.size() ? roads[row] : Road{"", {}, {}, ""};
    }
};

// Each row of T's table a test, named for its row.
template <typename T>
::testing::internal::ParamGenerator<std::size_t> EveryRow()
{
    return ::testing::Range<std::size_t>(0, T::Roads(nullptr).size());
}

template <typename T>
std::string RowName(const ::testing::TestParamInfo<std::size_t>& info)
{
    return T::Roads(nullptr)[info.param].name;
}

// The kept login refused (401) on a request that carried it, one road of
// such a request a test.
class RefusedLoginRoad : public LoginRoadTest {
public:
    // Every road, its steps taken on the test t (null: for the names alone).
    static std::vector<Road> Roads(RefusedLoginRoad* t)
    {
        const std::string refusedBox = "Error downloading file 'refuse.xml': The server refused the user name and "
                                       "password remembered for it, which are no longer sent: give them again in the "
                                       "address.";
        const auto withWebPage = [t] { t->GiveKept(false); };
        const auto withCustomPage = [t] { t->GiveKept(true); };
        return {
            {"ATypedPage", withWebPage,
             {{[t] {
                   t->TypeAddress(t->At("/auth/refuse.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/auth/refuse.htm"), kRefusedText));
               },
               {{"/auth/refuse.htm", kKept}}}},
             ""},
            {"ALink", withWebPage,
             {{[t] {
                   t->ClickLink("refuse.htm");
                   EXPECT_TRUE(t->Shown(t->At("/auth/refuse.htm"), kRefusedText));
               },
               {{"/auth/refuse.htm", kKept}}}},
             ""},
            {"ARedirectsTarget", withWebPage,
             {{[t] {
                   t->TypeAddress(t->At("/auth/go.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/auth/refuse.htm"), kRefusedText));
               },
               {{"/auth/go.htm", kKept}, {"/auth/refuse.htm", kKept}}}},
             ""},
            {"Refresh",
             [t] {
                 t->GiveKept(false);
                 t->m_Web.SetAnswer("/auth/la.htm", Refusal());
             },
             {{[t] {
                   t->Frame().OnCommand(CMainFrame::ID_VIEW_REFRESH);
                   EXPECT_TRUE(t->Shown(t->At("/auth/la.htm"), kRefusedText));
               },
               {{"/auth/la.htm", kKept}}}},
             ""},
            {"Back",
             [t] {
                 t->GiveKept(false);
                 t->ClickLink("lb.htm");
                 EXPECT_TRUE(t->Shown(t->At("/auth/lb.htm"), QStringLiteral("Pump room")));
                 t->m_Web.SetAnswer("/auth/la.htm", Refusal());
             },
             {{[t] {
                   t->Frame().OnCommand(CMainFrame::ID_GO_BACK);
                   EXPECT_TRUE(t->Shown(t->At("/auth/la.htm"), kRefusedText));
               },
               {{"/auth/la.htm", kKept}}}},
             ""},
            {"APictureNamedRelatively", withWebPage,
             {{[t] {
                   t->TypeAddress(t->At("/auth/pic.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/auth/pic.htm"), QStringLiteral("Picture page")));
               },
               {{"/auth/pic.htm", kKept}, {"/auth/refuse.png", kKept}}}},
             ""},
            {"APictureNamedInFull", withWebPage,
             {{[t] {
                   t->TypeAddress(t->At("/auth/picfull.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/auth/picfull.htm"), QStringLiteral("Picture page")));
               },
               {{"/auth/picfull.htm", kKept}, {"/auth/refuse.png", kKept}}}},
             ""},
            {"TheCommsWindowsSettings",
             [t] {
                 t->GiveKept(false);
                 t->TypeAddress("http://127.0.0.1:" + std::to_string(t->m_Other.Port()) + "/custom/boiler.xml");
                 EXPECT_TRUE(t->CustomPageIn());
                 t->m_Web.SetAnswer("/settings.cgi", Refusal());
             },
             {{[t] {
                   t->TypeAddress(t->PageUrl("boiler.xml"));
                   EXPECT_TRUE(
                       t->StepUntil([t] { return t->m_Web.RequestCount() == 1 && !t->Comms().IsBusy(); }));
               },
               {{"/settings.cgi", kKept}}}},
             ""},
            {"TheCommsWindowsPage", withCustomPage,
             {{[t] {
                   t->TypeAddress(t->PageUrl("refuse.xml"));
                   EXPECT_TRUE(t->BoxTold());
               },
               {{"/custom/refuse.xml", kKept}}, refusedBox}},
             ""},
            {"TheCommsWindowsPicture", withCustomPage,
             {{[t] {
                   t->TypeAddress(t->PageUrl("refpic.xml"));
                   EXPECT_TRUE(t->StepUntil([t] {
                       return t->Doc().WasPageRead() && !t->Comms().HasDownloads() && t->GlobeRests() &&
                              t->m_Web.RequestCount() == 2;
                   }));
               },
               {{"/custom/refpic.xml", kKept}, {"/custom/refuse.png", kKept}}}},
             ""},
        };
    }
};

// Refused, whatever the request was, the login is let go: no request
// started after the refusal carries it, on any road, the page on show's
// links and pictures, and the comms window's, among them. Each would be one
// more refusal (a device that locks an account counts each), told as a
// login refused that the user never typed again. The comms window tells its
// own refusal in its box.
TEST_P(RefusedLoginRoad, AKeptLoginTheServerRefusesIsLetGo)
{
    Walk(Row(this, GetParam()));
    ScriptAnswers();
    EveryRoadCarries(Row(this, GetParam()));
    ExpectNothingKept({"Secret4711"});
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, RefusedLoginRoad, EveryRow<RefusedLoginRoad>(), RowName<RefusedLoginRoad>);

// A wrong login given with an address, by one road of giving it a test,
// once the server has taken the right one.
class WrongLoginRoad : public LoginRoadTest {
public:
    static constexpr const char* kRight = "plant:pw1";
    // Every road, its steps taken on the test t (null: for the names alone).
    static std::vector<Road> Roads(WrongLoginRoad* t)
    {
        const std::string box = "Error downloading file 'supply.xml': The server refused the user name and password "
                                "given with the address: give the right ones in the address.";
        return {
            {"ACustomPagesTypedAddress", {},
             {{[t] {
                   t->TypeAddress(t->WithLogin("plant:wrongc", "/custom/supply.xml"));
                   EXPECT_TRUE(t->BoxTold());
               },
               {{"/custom/supply.xml", "plant:wrongc"}}, box}},
             kRight},
            {"ACustomPagesLink", [t] { t->OpenLinksPage(); },
             {{[t] {
                   t->PressControl(0);
                   EXPECT_TRUE(t->BoxTold());
               },
               {{"/custom/supply.xml", "plant:wrongl"}}, box}},
             kRight},
            {"AWebPagesLinkToACustomPage",
             [t] {
                 t->TypeAddress(t->At("/auth/la.htm"));
                 EXPECT_TRUE(t->Shown(t->At("/auth/la.htm"), QStringLiteral("Boiler room")));
             },
             {{[t] {
                   t->ClickLink(t->WithLogin("plant:wrongw", "/custom/supply.xml"));
                   EXPECT_TRUE(t->BoxTold());
               },
               {{"/custom/supply.xml", "plant:wrongw"}}, box}},
             kRight},
            {"AWebPagesTypedAddress", {},
             {{[t] {
                   t->TypeAddress(t->WithLogin("plant:wrongb", "/auth/la.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/auth/la.htm"), kRefusedText));
               },
               {{"/auth/la.htm", "plant:wrongb"}}}},
             kRight},
        };
    }

protected:
    void SetUp() override
    {
        LoginRoadTest::SetUp();
        ServeFile("/custom/supply.xml", CustomPage("pump.png"));
        ServeLinksPage(WithLogin("plant:wrongl", "/custom/supply.xml"));
        m_Web.RequireLogin("/", kRight, "Plant floor");
    }
};

// A login given wrong with an address, for a web server that took the
// right one, is refused and told, and costs nothing: the login taken before
// goes on with every later request to the server, on every road, the
// custom pages' and the web pages' alike, where a wrong one given with a
// custom page took its place before any answer and, refused, left the
// server with none. The box does not call a login typed a moment ago
// remembered.
TEST_P(WrongLoginRoad, ARefusedLoginLeavesTheOneTakenBefore)
{
    std::filesystem::remove(Work() / "FileCache" / "pump.png");
    TypeAddress(WithLogin(kRight, "/custom/boiler.xml"));
    ASSERT_TRUE(CustomPageIn());
    ASSERT_TRUE(m_Web.WaitForIdle());
    Walk(Row(this, GetParam()));
    EveryRoadCarries(Row(this, GetParam()));
    ExpectNothingKept({"pw1", "wrongc", "wrongl", "wrongw", "wrongb"});
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, WrongLoginRoad, EveryRow<WrongLoginRoad>(), RowName<WrongLoginRoad>);

// A login typed in the address that the server refuses, on the page or on
// its redirect's target, one way a test.
class TypedLoginRoad : public LoginRoadTest {
public:
    static constexpr const char* kTyped = "op:Wrong0815";
    // Every road, its steps taken on the test t (null: for the names alone).
    static std::vector<Road> Roads(TypedLoginRoad* t)
    {
        // The redirect keeps the typed login on trial, beside one kept
        // before: its target's refusal gives that back.
        const auto typed = [t](const char* path, const QString& told) {
            return [t, path, told] {
                t->TypeAddress(t->WithLogin(kTyped, path));
                EXPECT_TRUE(t->Shown(t->At("/auth/refuse.htm"), told));
            };
        };
        const auto kept = [t] { t->GiveKept(false); };
        return {
            {"ThePageNoneKeptBefore", {},
             {{typed("/auth/refuse.htm", kRefusedText), {{"/auth/refuse.htm", kTyped}}}}, ""},
            {"ItsRedirectsTargetNoneKeptBefore", {},
             {{typed("/auth/go.htm", kRefusedText), {{"/auth/go.htm", kTyped}, {"/auth/refuse.htm", kTyped}}}}, ""},
            {"ThePageOneKeptBefore", kept,
             {{typed("/auth/refuse.htm", kRefusedText), {{"/auth/refuse.htm", kTyped}}}}, kKept},
            {"ItsRedirectsTargetOneKeptBefore", kept,
             {{typed("/auth/go.htm", kGaveBackText), {{"/auth/go.htm", kTyped}, {"/auth/refuse.htm", kTyped}}}},
             kKept},
        };
    }
};

// Such a login is not kept: the login kept before it for that server is
// what the requests after carry, whether the server refused the typed one
// at once or on the redirect's target, the redirect having kept the typed
// one in its place until then.
TEST_P(TypedLoginRoad, ALoginTypedAndRefusedIsNotKept)
{
    Walk(Row(this, GetParam()));
    EveryRoadCarries(Row(this, GetParam()));
    ExpectNothingKept({"Secret4711", "Wrong0815"});
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, TypedLoginRoad, EveryRow<TypedLoginRoad>(), RowName<TypedLoginRoad>);

// A login the server took, one way of giving it a test: typed with a web
// page or with a logger's custom page.
class KeptLoginRoad : public LoginRoadTest {
public:
    // Every road, its steps taken on the test t (null: for the names alone).
    static std::vector<Road> Roads(KeptLoginRoad* t)
    {
        return {
            {"AWebPage", {},
             {{[t] {
                   t->TypeAddress(t->WithLogin(kKept, "/auth/la.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/auth/la.htm"), QStringLiteral("Boiler room")));
               },
               {{"/auth/la.htm", kKept}}}},
             kKept},
            {"ACustomPage", {},
             {{[t] {
                   t->TypeAddress(t->WithLogin(kKept, "/custom/boiler.xml"));
                   EXPECT_TRUE(t->CustomPageIn());
               },
               {{"/custom/boiler.xml", kKept}, {"/custom/pump.png", kKept}, {"/settings.cgi", kKept}}}},
             kKept},
        };
    }
};

// It goes with every road of a request to that server and to no other.
TEST_P(KeptLoginRoad, AKeptLoginGoesOnEveryRoadGivenEitherWay)
{
    Walk(Row(this, GetParam()));
    EveryRoadCarries(Row(this, GetParam()));
    ExpectNothingKept({"Secret4711"});
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, KeptLoginRoad, EveryRow<KeptLoginRoad>(), RowName<KeptLoginRoad>);


// A picture of a page shown before, refused for the login it carried, lets
// go of that login alone: one kept for the server since (by a redirect of
// a page then stopped) is what the server's next page carries.
TEST_F(RefusedLogin, ALateRefusalOfAnEarlierLoginLeavesTheLoginKeptSince)
{
    const std::string later = "op:Later2024";
    m_Web.Hold("/auth/late.png");
    TypeAddress(WithLogin(kKept, "/auth/late.htm"));
    const auto pageShown = [&] {
        const CBrowserView* view = Frame().GetBrowserView();
        return view && view->GetLocationUrl() == At("/auth/late.htm") &&
               view->GetHtmlView()->toPlainText().contains(QStringLiteral("Late picture"));
    };
    ASSERT_TRUE(processEventsUntil([&] { return pageShown() && m_Web.RequestCount() == 2; }, ambreltest::kGuard));

    // The later login is kept once its redirect comes; its page is stopped.
    m_Web.Hold("/auth/lb.htm");
    TypeAddress(WithLogin(later, "/auth/golb.htm"));
    ASSERT_TRUE(processEventsUntil([&] { return m_Web.RequestCount() == 4; }, ambreltest::kGuard));
    EXPECT_EQ(Carried(),
              (Carriage{{"/auth/late.htm", kKept}, {"/auth/late.png", kKept}, {"/auth/golb.htm", later},
                        {"/auth/lb.htm", later}}));
    Frame().OnCommand(CMainFrame::ID_VIEW_STOP);
    Settle();
    ASSERT_TRUE(pageShown());
    ASSERT_TRUE(Frame().GetBrowserView()->IsBusy()) << "the page's picture is still on its way";

    // The earlier page's picture is refused now, for the earlier login.
    m_Web.Release("/auth/late.png");
    ASSERT_TRUE(processEventsUntil([&] { return !Frame().GetBrowserView()->IsBusy(); }, ambreltest::kGuard));
    m_Web.Release("/auth/lb.htm");
    EXPECT_EQ(AllRoadsCarried(), AllRoads(later));
    EXPECT_TRUE(m_Boxes.boxes().empty());
    ExpectNothingKept({"Secret4711", "Later2024"});
}

// As against nginx's basic authentication, its password changed between
// pages: a page not protected, on the server of the login kept, asks for
// its pictures in the protected folder with the login; those already on
// their way when the first refusal comes back went with it, and no request
// started after it carries it: not the page's later pictures, not a click
// on its links, not the next address typed. A page of 20 pictures where the
// first refusal comes back while 6 are on their way sends 6 refused logins,
// not 20, and one whose link's page is accepted leaves no login kept.
TEST_F(RefusedLogin, ARefusedLoginGoesWithNoRequestStartedAfterTheRefusal)
{
    std::string five;
    std::string twenty;
    for (int n = 1; n <= 20; ++n) {
        const std::string name = "q" + std::to_string(n) + ".png";
        ServeFile("/prot/" + name, OneColourPng(Qt::red, QSize(4, 4)));
        twenty += "<img src=\"../prot/" + name + "\">";
        if (n <= 5)
            five += "<img src=\"../prot/" + name + "\">";
    }
    ServeFile("/prot/la.htm", HtmlPage("<p>Boiler room</p>"));
    ServeFile("/prot/lb.htm", HtmlPage("<p>Pump room</p>"));
    ServeFile("/open/page.htm", HtmlPage("<p>Open page</p>" + five + "<a href=\"../prot/lb.htm\">Pumps</a>"));
    ServeFile("/open/many.htm", HtmlPage("<p>Many pictures</p>" + twenty + "<a href=\"lc.htm\">On</a>"));
    ServeFile("/open/lc.htm", HtmlPage("<p>Open link</p>"));
    const auto protect = [&](const std::string& login) { m_Web.RequireLogin("/prot/", login, "Plant floor"); };
    const auto holdPictures = [&](int count, bool hold) {
        for (int n = 1; n <= count; ++n)
            hold ? m_Web.Hold("/prot/q" + std::to_string(n) + ".png") : m_Web.Release("/prot/q" + std::to_string(n) + ".png");
    };
    const auto picturesWith = [&](const std::string& login) {
        const Carriage carried = Carried();
        return std::count_if(carried.begin(), carried.end(), [&](const auto& request) {
            return request.first.ends_with(".png") && request.second == login;
        });
    };
    // Refused either way: for the login it carried, or for want of one.
    const QString refusedPage = QStringLiteral("Plant floor");

    protect("op:pw2");
    TypeAddress(WithLogin("op:pw2", "/prot/la.htm"));
    ASSERT_TRUE(Shown(At("/prot/la.htm"), QStringLiteral("Boiler room")));
    EXPECT_EQ(Carried(), (Carriage{{"/prot/la.htm", "op:pw2"}}));

    // The password changes; the 5 pictures go at once, before any refusal.
    protect("op:pw3");
    m_Web.ClearRequests();
    holdPictures(5, true);
    TypeAddress(At("/open/page.htm"));
    ASSERT_TRUE(processEventsUntil([&] { return m_Web.RequestCount() == 6; }, ambreltest::kGuard));
    holdPictures(5, false);
    ASSERT_TRUE(Shown(At("/open/page.htm"), QStringLiteral("Open page")));
    ASSERT_TRUE(m_Web.WaitForIdle());
    EXPECT_EQ(picturesWith("op:pw2"), 5);
    m_Web.ClearRequests();
    ClickLink("../prot/lb.htm");
    ASSERT_TRUE(Shown(At("/prot/lb.htm"), refusedPage));
    EXPECT_EQ(Carried(), (Carriage{{"/prot/lb.htm", ""}}));

    // The new password, then another change: of 20 pictures, those started
    // after the first refusal came back go without it.
    TypeAddress(WithLogin("op:pw3", "/prot/la.htm"));
    ASSERT_TRUE(Shown(At("/prot/la.htm"), QStringLiteral("Boiler room")));
    protect("op:pw4");
    m_Web.ClearRequests();
    holdPictures(20, true);
    TypeAddress(At("/open/many.htm"));
    ASSERT_TRUE(processEventsUntil([&] { return m_Web.RequestCount() == 1 + CBrowserView::kPictureConnections; },
                                   ambreltest::kGuard));
    holdPictures(20, false);
    ASSERT_TRUE(Shown(At("/open/many.htm"), QStringLiteral("Many pictures")));
    ASSERT_TRUE(m_Web.WaitForIdle());
    EXPECT_EQ(m_Web.RequestCount(), 21u);
    EXPECT_EQ(picturesWith("op:pw3"), static_cast<std::ptrdiff_t>(CBrowserView::kPictureConnections));
    EXPECT_EQ(picturesWith(""), static_cast<std::ptrdiff_t>(20 - CBrowserView::kPictureConnections));
    // A link whose page the server accepts keeps no refused login again.
    m_Web.ClearRequests();
    ClickLink("lc.htm");
    ASSERT_TRUE(Shown(At("/open/lc.htm"), QStringLiteral("Open link")));
    TypeAddress(At("/prot/la.htm"));
    ASSERT_TRUE(Shown(At("/prot/la.htm"), refusedPage));
    ASSERT_TRUE(m_Web.WaitForIdle());
    EXPECT_EQ(Carried(), (Carriage{{"/open/lc.htm", ""}, {"/prot/la.htm", ""}}));
    EXPECT_TRUE(m_Boxes.boxes().empty());
    ExpectNothingKept({"pw2", "pw3"});
}

// A logger behind a web server that asks for a login on every path, its
// password changed while its custom page is on show: the next page goes
// with the login remembered, is refused, and the box says so; the pages
// after it go without it, told as asking for a login, until a login is
// typed again.
TEST_F(RefusedLogin, ACustomPagesRefusedLoginIsLetGoAndTold)
{
    ServeFile("/custom/supply.xml", CustomPage("pump.png"));
    m_Web.RequireLogin("/", "plant:pw1", "Plant floor");
    m_Web.ClearRequests();
    TypeAddress(WithLogin("plant:pw1", "/custom/boiler.xml"));
    ASSERT_TRUE(CustomPageIn());
    ASSERT_TRUE(m_Web.WaitForIdle());
    EXPECT_EQ(Carried(m_Web, true), (Carriage{{"/custom/boiler.xml", "plant:pw1"},
                                              {"/custom/pump.png", "plant:pw1"},
                                              {"/settings.cgi", "plant:pw1"}}));

    m_Web.RequireLogin("/", "plant:pw2", "Plant floor");
    const std::string refused = "The server refused the user name and password remembered for it, which are no "
                                "longer sent: give them again in the address.";
    const std::string asks = "The server asks for a user name and password: give them in the address.";
    const struct {
        const char* page;
        std::string login;
        std::string why;
    } rows[] = {
        {"supply.xml", "plant:pw1", refused},
        {"boiler.xml", "", asks},
        {"supply.xml", "", asks},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        m_Web.ClearRequests();
        m_Boxes.clear();
        TypeAddress(PageUrl(row.page));
        ASSERT_TRUE(StepUntil([&] { return !m_Boxes.boxes().empty() && GlobeRests(); }));
        ASSERT_TRUE(m_Web.WaitForIdle());
        EXPECT_EQ(Carried(), (Carriage{{std::string("/custom/") + row.page, row.login}}));
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].text.toStdString(),
                  std::string("Error downloading file '") + row.page + "': " + row.why);
    }
    m_Web.ClearRequests();
    m_Boxes.clear();
    std::filesystem::remove(Work() / "FileCache" / "pump.png");
    TypeAddress(WithLogin("plant:pw2", "/custom/supply.xml"));
    ASSERT_TRUE(CustomPageIn());
    ASSERT_TRUE(m_Web.WaitForIdle());
    EXPECT_EQ(Carried(m_Web, true),
              (Carriage{{"/custom/pump.png", "plant:pw2"}, {"/custom/supply.xml", "plant:pw2"}}));
    EXPECT_TRUE(m_Boxes.boxes().empty());
    ExpectNothingKept({"pw1", "pw2"});
}

// A login given with an address the server does not judge (a page it does
// not guard, one it does not have, a redirect), once the server has taken
// the right one, by one road of giving it a test, then the first guarded
// request after it. The server guards its folder "/prot/" and the logger's
// "/settings.cgi" alone, as nginx's basic authentication does.
class UnjudgedLoginRoad : public LoginRoadTest {
public:
    static constexpr const char* kRight = "op:pw1";
    // The server's new password, once it has changed.
    static constexpr const char* kNew = "op:pw2";
    // Every road, its steps taken on the test t (null: for the names alone):
    // the address that gives the login, then the first guarded request after
    // it, refused; none where giving met the guard itself.
    static std::vector<Road> Roads(UnjudgedLoginRoad* t)
    {
        const auto openPage = [t] {
            t->TypeAddress(t->At("/open/page.htm"));
            EXPECT_TRUE(t->Shown(t->At("/open/page.htm"), QStringLiteral("Open page")));
        };
        const auto guardedPage = [t] {
            t->TypeAddress(t->At("/prot/lb.htm"));
            EXPECT_TRUE(t->Shown(t->At("/prot/lb.htm"), kGaveBackText));
        };
        const auto guardedPicture = [t] {
            t->TypeAddress(t->At("/open/pic.htm"));
            EXPECT_TRUE(t->Shown(t->At("/open/pic.htm"), QStringLiteral("Picture page")));
        };
        // The logger's settings, read as the link comes back from another web server.
        const auto settings = [t] {
            t->TypeAddress("http://127.0.0.1:" + std::to_string(t->m_Other.Port()) + "/custom/boiler.xml");
            EXPECT_TRUE(t->CustomPageIn());
            EXPECT_TRUE(t->m_Web.WaitForIdle());
            t->m_Web.ClearRequests();
            t->m_Boxes.clear();
            t->TypeAddress(t->PageUrl("boiler.xml"));
            EXPECT_TRUE(t->BoxTold());
        };
        const std::string settingsBox = "Error downloading file 'boiler.xml': The server refused the user name "
                                        "and password given with the address; those it took before are sent "
                                        "again: ask for the page again as it is.";
        const std::string notFoundBox = "Error downloading file 'none.xml': The server answered with status 404.";
        return {
            {"AWebPageTyped", {},
             {{[t] {
                   t->TypeAddress(t->WithLogin("op:typo1", "/open/page.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/open/page.htm"), QStringLiteral("Open page")));
               },
               {{"/open/page.htm", "op:typo1"}}},
              {settings, {{"/settings.cgi", "op:typo1"}}, settingsBox}},
             kRight},
            {"AWebPageTypedWithGuardedPictures", {},
             {{[t] {
                   t->TypeAddress(t->WithLogin("op:typo2", "/open/pic.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/open/pic.htm"), QStringLiteral("Picture page")));
               },
               {{"/open/pic.htm", "op:typo2"}, {"/prot/q.png", "op:typo2"}}}},
             kRight},
            {"AWebPageTypedNotFound", {},
             {{[t] {
                   t->TypeAddress(t->WithLogin("op:typo3", "/open/none.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/open/none.htm"), QStringLiteral("status 404")));
               },
               {{"/open/none.htm", "op:typo3"}}},
              {guardedPicture, {{"/open/pic.htm", "op:typo3"}, {"/prot/q.png", "op:typo3"}}}},
             kRight},
            {"AWebPageTypedRedirectedToTheGuardedFolder", {},
             {{[t] {
                   t->TypeAddress(t->WithLogin("op:typo4", "/prot"));
                   EXPECT_TRUE(t->Shown(t->At("/prot/"), kGaveBackText));
               },
               {{"/prot", "op:typo4"}, {"/prot/", "op:typo4"}}}},
             kRight},
            {"ARedirect", {},
             {{[t] {
                   t->TypeAddress(t->WithLogin("op:typo5", "/open/go.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/open/page.htm"), QStringLiteral("Open page")));
               },
               {{"/open/go.htm", "op:typo5"}, {"/open/page.htm", "op:typo5"}}},
              {[t] {
                   t->TypeAddress(t->At("/open/goprot.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/prot/lb.htm"), kGaveBackText));
               },
               {{"/open/goprot.htm", "op:typo5"}, {"/prot/lb.htm", "op:typo5"}}}},
             kRight},
            {"AWebPagesLink", openPage,
             {{[t] {
                   t->ClickLink(t->WithLogin("op:typo6", "/open/lc.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/open/lc.htm"), QStringLiteral("Open link")));
               },
               {{"/open/lc.htm", "op:typo6"}}},
              {[t] {
                   t->ClickLink("../prot/lb.htm");
                   EXPECT_TRUE(t->Shown(t->At("/prot/lb.htm"), kGaveBackText));
               },
               {{"/prot/lb.htm", "op:typo6"}}}},
             kRight},
            {"ACustomPagesTypedAddress", {},
             {{[t] {
                   std::filesystem::remove(t->Work() / "FileCache" / "pump.png");
                   t->TypeAddress(t->WithLogin("op:typo7", "/custom/supply.xml"));
                   EXPECT_TRUE(t->CustomPageIn());
               },
               {{"/custom/pump.png", "op:typo7"}, {"/custom/supply.xml", "op:typo7"}}},
              {settings, {{"/settings.cgi", "op:typo7"}}, settingsBox}},
             kRight},
            {"ACustomPagesTypedAddressNotFound", {},
             {{[t] {
                   t->TypeAddress(t->WithLogin("op:typo8", "/custom/none.xml"));
                   EXPECT_TRUE(t->BoxTold());
               },
               {{"/custom/none.xml", "op:typo8"}}, notFoundBox},
              {settings, {{"/settings.cgi", "op:typo8"}}, settingsBox}},
             kRight},
            {"ACustomPagesLink", [t] { t->OpenLinksPage(); },
             {{[t] {
                   t->PressControl(0);
                   EXPECT_TRUE(t->BoxTold());
               },
               {{"/custom/none.xml", "op:typo9"}}, notFoundBox},
              {guardedPage, {{"/prot/lb.htm", "op:typo9"}}}},
             kRight},
            {"AWebPagesLinkToACustomPage", openPage,
             {{[t] {
                   std::filesystem::remove(t->Work() / "FileCache" / "pump.png");
                   t->ClickLink(t->WithLogin("op:typo10", "/custom/supply.xml"));
                   EXPECT_TRUE(t->CustomPageIn());
               },
               {{"/custom/pump.png", "op:typo10"}, {"/custom/supply.xml", "op:typo10"}}},
              {settings, {{"/settings.cgi", "op:typo10"}}, settingsBox}},
             kRight},
            // The server's password changed, the new one given with a custom
            // page and taken, then a typo with a page the server does not
            // guard: the next guarded page goes with the typo, the pages
            // after with the new password, never the old.
            {"ACustomPagesNewPasswordThenATypo",
             [t] {
                 t->Protect(kNew);
                 std::filesystem::remove(t->Work() / "FileCache" / "pump.png");
                 t->TypeAddress(t->WithLogin(kNew, "/custom/supply.xml"));
                 EXPECT_TRUE(t->CustomPageIn());
                 EXPECT_TRUE(t->m_Web.WaitForIdle());
                 EXPECT_EQ(Carried(t->m_Web, true),
                           (Carriage{{"/custom/pump.png", kNew}, {"/custom/supply.xml", kNew}}));
             },
             {{[t] {
                   t->TypeAddress(t->WithLogin("op:typo11", "/open/page.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/open/page.htm"), QStringLiteral("Open page")));
               },
               {{"/open/page.htm", "op:typo11"}}},
              {guardedPage, {{"/prot/lb.htm", "op:typo11"}}},
              {[t] {
                   t->Frame().OnCommand(CMainFrame::ID_VIEW_REFRESH);
                   EXPECT_TRUE(t->Shown(t->At("/prot/lb.htm"), QStringLiteral("Pump room")));
               },
               {{"/prot/lb.htm", kNew}}}},
             kNew},
            // A second server's redirect names a login for this one: it goes
            // with that request alone, and the next guarded page goes with
            // the login the user gave.
            {"AnotherServersRedirectNamingALogin", {},
             {{[t] {
                   t->TypeAddress("http://127.0.0.1:" + std::to_string(t->m_Other.Port()) + "/open/elsewhere.htm");
                   EXPECT_TRUE(t->Shown(t->At("/open/page.htm"), QStringLiteral("Open page")));
               },
               {{"/open/page.htm", "op:planted"}}},
              {[t] {
                   t->TypeAddress(t->At("/prot/lb.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/prot/lb.htm"), QStringLiteral("Pump room")));
               },
               {{"/prot/lb.htm", kRight}}}},
             kRight},
            // The same to a custom page, which the page view and the comms
            // window fetch: the login goes with the page alone, its picture
            // with the login the user gave.
            {"AnotherServersRedirectToACustomPageNamingALogin", {},
             {{[t] {
                   std::filesystem::remove(t->Work() / "FileCache" / "pump.png");
                   t->TypeAddress("http://127.0.0.1:" + std::to_string(t->m_Other.Port()) + "/open/tocustom.htm");
                   EXPECT_TRUE(t->CustomPageIn());
               },
               {{"/custom/pump.png", kRight}, {"/custom/supply.xml", "op:planted"}}},
              {[t] {
                   t->TypeAddress(t->At("/prot/lb.htm"));
                   EXPECT_TRUE(t->Shown(t->At("/prot/lb.htm"), QStringLiteral("Pump room")));
               },
               {{"/prot/lb.htm", kRight}}}},
             kRight},
        };
    }

protected:
    void SetUp() override
    {
        LoginRoadTest::SetUp();
        ServeFile("/prot/la.htm", HtmlPage("<p>Boiler room</p>"));
        ServeFile("/prot/lb.htm", HtmlPage("<p>Pump room</p>"));
        ServeFile("/prot/q.png", OneColourPng(Qt::red, QSize(4, 4)));
        ServeFile("/open/page.htm", HtmlPage("<p>Open page</p>"));
        ServeFile("/open/lc.htm", HtmlPage("<p>Open link</p><a href=\"../prot/lb.htm\">Pumps</a>"));
        ServeFile("/open/pic.htm", HtmlPage("<p>Picture page</p><img src=\"../prot/q.png\">"));
        ServeFile("/custom/supply.xml", CustomPage("pump.png"));
        ServeLinksPage(WithLogin("op:typo9", "/custom/none.xml"));
        m_Web.SetAnswer("/prot", loggersim::WebAnswer::Redirect(301, At("/prot/")));
        m_Web.SetAnswer("/open/go.htm", loggersim::WebAnswer::Redirect(302, "/open/page.htm"));
        m_Web.SetAnswer("/open/goprot.htm", loggersim::WebAnswer::Redirect(302, "/prot/lb.htm"));
        m_Other.SetAnswer("/open/elsewhere.htm",
                          loggersim::WebAnswer::Redirect(302, WithLogin("op:planted", "/open/page.htm")));
        m_Other.SetAnswer("/open/tocustom.htm",
                          loggersim::WebAnswer::Redirect(302, WithLogin("op:planted", "/custom/supply.xml")));
        Protect(kRight);
    }
    // The server's password.
    void Protect(const char* login)
    {
        m_Web.RequireLogin("/prot/", login, "Plant floor");
        m_Web.RequireLogin("/settings.cgi", login, "Plant floor");
    }
};

// Such a login is kept (the server may well take it), and the one it
// replaced beside it: the first guarded request carries the new one and is
// refused, and the requests after it, on every road, carry the one taken
// before, where the new one took its place, refused, left the server with
// none. The refused request is not sent again by itself, the refused login
// never; the page and the comms window's box say that the login taken
// before is sent again, where they asked for the right one in the address.
// No login goes to another server, nor is a login a redirect names kept.
TEST_P(UnjudgedLoginRoad, ARefusalOfALoginKeptUnjudgedGivesBackTheOneTakenBefore)
{
    const Road road = Row(this, GetParam());
    TypeAddress(WithLogin(kRight, "/custom/boiler.xml"));
    ASSERT_TRUE(CustomPageIn());
    TypeAddress(At("/prot/la.htm"));
    ASSERT_TRUE(Shown(At("/prot/la.htm"), QStringLiteral("Boiler room")));
    ASSERT_TRUE(m_Web.WaitForIdle());
    ASSERT_EQ(Carried(m_Web, true), (Carriage{{"/custom/boiler.xml", kRight},
                                              {"/custom/pump.png", kRight},
                                              {"/prot/la.htm", kRight},
                                              {"/settings.cgi", kRight}}));
    m_Web.ClearRequests();
    Walk(road);

    EveryRoadCarries(road);
    m_Web.ClearRequests();
    TypeAddress(At("/prot/lb.htm"));
    EXPECT_TRUE(Shown(At("/prot/lb.htm"), QStringLiteral("Pump room")));
    ASSERT_TRUE(m_Web.WaitForIdle());
    EXPECT_EQ(Carried(), (Carriage{{"/prot/lb.htm", road.after}}));
    EXPECT_TRUE(m_Boxes.boxes().empty());
    ExpectNothingKept({"pw1", "pw2", "planted", "typo1", "typo2", "typo3", "typo4", "typo5", "typo6", "typo7",
                       "typo8", "typo9", "typo10", "typo11"});
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, UnjudgedLoginRoad, EveryRow<UnjudgedLoginRoad>(), RowName<UnjudgedLoginRoad>);

}  // namespace
