// A name and password typed in an address, with "http://" or without: a
// logger's web page and its custom page (its settings, the page and its
// pictures) are asked for with them, and they are never kept or shown: not
// in the address bar, its history or the settings file, the document's
// history, the address Favorites would keep, the title, a box or the debug
// log.

#include "FrameFixture.h"

#include "AviAnimWnd.h"
#include "BrowserView.h"

#include <QTextBrowser>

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
    void ExpectNoPasswordIn(const std::string& text, const char* where)
    {
        EXPECT_EQ(text.find(kPassword), std::string::npos) << where << ": " << text;
    }
    // Nothing the program keeps holds the password, once it has closed.
    void ExpectNothingKept()
    {
        for (int i = 0; i < Frame().GetAddressBar().count(); ++i)
            ExpectNoPasswordIn(Frame().GetAddressBar().itemText(i).toStdString(), "the address bar's history");
        for (const std::string& address : Doc().GetHistory())
            ExpectNoPasswordIn(address, "the document's history");
        Frame().close();
        Settle();
        ExpectNoPasswordIn(ReadWholeFile(m_Folder / "registry" / "Brackwen Applications" / "Ambrel.conf"),
                           "the settings file");
        ExpectNoPasswordIn(Log(), "the debug log");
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

}  // namespace
