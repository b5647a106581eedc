// The browser view over https, from a TLS server of the tests' own
// (TlsWebPeer.h) whose certificate each test makes the one the program
// trusts, as "SSL_CERT_FILE" names it: a page and its pictures are shown, a page up to the close whole
// at the server's TLS close; a certificate this computer does not trust is
// told, with nothing asked and nothing shown; the size limit and Stop hold
// over TLS as over http, reached by what the server sends; redirects go
// between http and https as the view follows them.

#include "BrowserFixture.h"
#include "TlsWebPeer.h"

#include "ClosedPort.h"
#include "ForwardProxy.h"
#include "ScopedEnvironment.h"
#include "Screenshot.h"
#include "TestPaths.h"

#include <QSslSocket>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace browsertest;

namespace {

constexpr std::chrono::seconds kTlsHang{60};

class BrowserTls : public BrowserView {
protected:
    void SetUp() override
    {
        const QString folder = QString::fromUtf8(testpaths::kTlsDir);
        QString why;
        ASSERT_TRUE(m_Tls.LoadIdentity(folder + QStringLiteral("/peer-cert.pem"),
                                       folder + QStringLiteral("/peer-key.pem"), why))
            << why.toStdString();
        ASSERT_TRUE(m_Tls.Listen());
        // The test's certificate alone is trusted, as a browser trusts its CAs.
        m_Trust.emplace("SSL_CERT_FILE", (folder + QStringLiteral("/peer-cert.pem")).toStdString());
    }

    QString Shown() const { return m_View->GetHtmlView()->toPlainText(); }
    bool Closed()
    {
        return processEventsUntil([&] { return m_Tls.OpenConnections() == 0; }, kTlsHang);
    }

    TlsWebPeer m_Tls;
    std::optional<ScopedEnvironment> m_Trust;
};

const char* const kSecurePage =
    "<html><head><title>Secure</title></head><body><h1>Over TLS</h1><img src=\"pic.png\"></body></html>";

TEST_F(BrowserTls, APageOverHttpsIsShownWithItsPictures)
{
    m_Tls.SetAnswer("/index.htm", TlsWebPeer::Answer::Page("text/html", kSecurePage));
    m_Tls.SetAnswer("/pic.png", TlsWebPeer::Answer::Page("image/png", PictureBytes(Qt::red)));
    m_View->Navigate(m_Tls.Url("/index.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_TRUE(Shown().contains(QStringLiteral("Over TLS"))) << Shown().toStdString();
    EXPECT_EQ(m_Doc->title().toStdString(), "Secure");
    EXPECT_EQ(Picture(QStringLiteral("pic.png")).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(m_View->GetLocationUrl(), m_Tls.Url("/index.htm"));
    EXPECT_EQ(m_Frame.m_AddressTexts.back(), m_Tls.Url("/index.htm"));
    EXPECT_EQ(m_Tls.Requests(), (std::vector<std::string>{"/index.htm", "/pic.png"}));
    EXPECT_TRUE(Closed());
    m_Frame.m_Window.resize(480, 200);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_https_page")).isEmpty());
}

// Behind the environment's proxy ("https_proxy"), an https page goes
// through it as a tunnel (CONNECT), its certificate verified end to end,
// unless "no_proxy" names the server.
TEST_F(BrowserTls, AnHttpsPageTunnelsThroughTheEnvironmentsProxyUnlessNoProxyNamesItsServer)
{
    ambreltest::ForwardProxy proxy;
    ASSERT_TRUE(proxy.Listen());
    m_Tls.SetAnswer("/index.htm", TlsWebPeer::Answer::Page("text/html", kSecurePage));
    m_Tls.SetAnswer("/pic.png", TlsWebPeer::Answer::Page("image/png", PictureBytes(Qt::red)));
    std::size_t shown = 0;
    for (const auto& row : ambreltest::kNoProxyCases) {
        SCOPED_TRACE(row.name);
        const ambreltest::ProxyEnvironment environment("https_proxy", proxy, row.noProxy);
        const std::size_t before = proxy.Requests().size();
        m_View->Navigate(m_Tls.Url("/index.htm"));
        ASSERT_TRUE(LoadedAndShown(++shown));
        EXPECT_TRUE(Shown().contains(QStringLiteral("Over TLS"))) << Shown().toStdString();
        EXPECT_EQ(Picture(QStringLiteral("pic.png")).pixelColor(0, 0), QColor(Qt::red));
        const auto through = proxy.Requests();
        if (row.proxied) {
            ASSERT_GT(through.size(), before);
            EXPECT_EQ(through[before], "CONNECT 127.0.0.1:" + std::to_string(m_Tls.Port()));
        } else {
            EXPECT_EQ(through.size(), before);
        }
    }
}

// A proxy of the environment that fails is told as the proxy's, naming
// the variable that names it and curl's reason: one where no connection can
// be made, one that refuses the tunnel (a web server that is no proxy). The
// server is never asked.
TEST_F(BrowserTls, AProxyThatFailsIsToldAsTheProxys)
{
    m_Tls.SetAnswer("/index.htm", TlsWebPeer::Answer::Page("text/html", kSecurePage));
    const ambreltest::ClosedLoopbackPort held;
    const std::string closed = held.Text();
    const struct {
        const char* name;
        std::string proxy;
        std::string told;
    } rows[] = {
        {"a proxy no connection reaches", "http://127.0.0.1:" + closed,
         "The proxy that https_proxy names could not be reached: Failed to connect to 127.0.0.1 port " + closed + " "},
        {"a proxy that refuses the tunnel", "http://127.0.0.1:" + std::to_string(m_Web.Port()),
         "The proxy that https_proxy names refused the tunnel: CONNECT tunnel failed, response "},
    };
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ambreltest::ProxyEnvironment environment("https_proxy", row.proxy, std::nullopt);
        m_View->Navigate(m_Tls.Url("/index.htm"));
        ASSERT_TRUE(LoadedAndShown(++shown));
        EXPECT_TRUE(Shown().contains(QString::fromStdString(row.told))) << Shown().toStdString();
    }
    EXPECT_TRUE(m_Tls.Requests().empty());
}

// A body up to the close ends at the server's TLS close, its close_notify,
// whether its TCP close comes with it or not (a server may wait for the
// client's close_notify before it closes): the page is whole.
TEST_F(BrowserTls, APageUpToTheClosedSessionIsWhole)
{
    // Several TLS records of words, then the end.
    std::string words;
    for (int i = 0; i < 8000; ++i)
        words += "word ";
    const std::string body =
        "<html><head><title>Closed</title></head><body><p>" + words + "</p><p>the end</p></body></html>";
    m_Tls.SetAnswer("/both.htm", TlsWebPeer::Answer::PageToTheClose("text/html", body, false));
    m_Tls.SetAnswer("/alone.htm", TlsWebPeer::Answer::PageToTheClose("text/html", body, true));
    std::size_t shown = 0;
    for (const char* path : {"/both.htm", "/alone.htm"}) {
        SCOPED_TRACE(path);
        m_View->Navigate(m_Tls.Url(path));
        ASSERT_TRUE(LoadedAndShown(++shown));
        EXPECT_EQ(m_Doc->title().toStdString(), "Closed") << Shown().toStdString();
        EXPECT_TRUE(Shown().endsWith(QStringLiteral("the end"))) << Shown().right(200).toStdString();
        EXPECT_EQ(m_View->GetPageBytes(), body.size());
    }
}

// A server whose certificate this computer does not trust (here the test's
// own, self-signed, under this computer's trust) ends the load at the
// handshake: the short page names why, as OpenSSL's verification tells it;
// the request is never sent, and nothing of the page is shown.
TEST_F(BrowserTls, ACertificateNotTrustedIsToldAndNothingIsAskedOrShown)
{
    m_Trust.reset();
    const ScopedEnvironment systemTrust("SSL_CERT_FILE", std::nullopt);
    m_Tls.SetAnswer("/index.htm", TlsWebPeer::Answer::Page("text/html", kSecurePage));
    m_View->Navigate(m_Tls.Url("/index.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_TRUE(Shown().contains(QStringLiteral("The page cannot be shown"))) << Shown().toStdString();
    EXPECT_TRUE(Shown().contains(
        QStringLiteral("The server's certificate is not trusted: self-signed certificate.")))
        << Shown().toStdString();
    EXPECT_FALSE(Shown().contains(QStringLiteral("Over TLS")));
    EXPECT_EQ(m_View->GetLocationUrl(), m_Tls.Url("/index.htm"));
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(m_Tls.Requests().empty()) << "asked for over a connection not trusted";
    m_Frame.m_Window.resize(640, 200);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_https_not_trusted")).isEmpty());
}

// The size limit holds over TLS, however the body is delimited: the server
// floods twice the limit and what lies between its hands and the view's
// (its own window, the connection's buffers, the TLS socket's buffers for
// the bytes as they came and as they are decrypted and what moves between
// them at once, curl's receive buffer); the view holds no more than the
// limit and closes the connection there.
TEST_F(BrowserTls, APagePastTheSizeLimitIsCutThereOverHttps)
{
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
    const struct {
        const char* name;
        std::string head;
    } rows[] = {
        {"up to a close that never comes", ok + "\r\n"},
        {"a length past the limit",
         ok + "Content-Length: " + std::to_string(CHttpDownload::kSizeLimitBytes + 1) + "\r\n\r\n"},
        {"one huge chunk", ok + "Transfer-Encoding: chunked\r\n\r\nfffffffffff\r\n"},
    };
    const std::uint64_t between = LoopbackBuffers() + TlsWebPeer::kWindowBytes +
                                  3 * static_cast<std::uint64_t>(CHttpGet::kReadBufferBytes);
    const std::uint64_t cut = CHttpDownload::kSizeLimitBytes + between;
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_Tls.SetAnswer("/flood.htm", TlsWebPeer::Answer::Flood(row.head, 2 * cut));
        const std::uint64_t sentBefore = m_Tls.SentBytes();
        m_View->Navigate(m_Tls.Url("/flood.htm"));
        qint64 most = 0;
        ASSERT_TRUE(processEventsUntil(
            [&] {
                most = std::max(most, m_View->GetPageBytesUnderWay());
                return !m_View->IsBusy() && m_Frame.m_AddressTexts.size() > shown;
            },
            kTlsHang));
        ++shown;
        EXPECT_LE(most, CHttpDownload::kSizeLimitBytes);
        EXPECT_TRUE(Shown().contains(QStringLiteral("It is larger than 16 MB, the most a download may take.")))
            << Shown().toStdString();
        ASSERT_TRUE(Closed()) << "the view closes the connection at the limit";
        EXPECT_LE(m_Tls.SentBytes() - sentBefore, cut + row.head.size());
    }
}

// Stop closes a TLS connection at once while one huge chunk flows: the
// server sees the close, having sent no more than the view held and what
// lies between them; nothing of it is held any more.
TEST_F(BrowserTls, StopClosesTheConnectionWhileAHugeChunkFlowsOverHttps)
{
    m_Tls.SetAnswer("/endless.htm", TlsWebPeer::Answer::Endless("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                                                "Transfer-Encoding: chunked\r\n\r\nfffffffffff\r\n"));
    m_View->Navigate(m_Tls.Url("/endless.htm"));
    ASSERT_TRUE(processEventsUntil([&] { return m_View->GetPageBytesUnderWay() > 0; }, kTlsHang));
    const qint64 held = m_View->GetPageBytesUnderWay();
    EXPECT_EQ(m_Tls.OpenConnections(), 1u);
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_VIEW_STOP));
    EXPECT_FALSE(m_View->IsBusy());
    EXPECT_EQ(m_View->GetPageBytesUnderWay(), 0);
    ASSERT_TRUE(Closed()) << "the connection stays open after Stop";
    EXPECT_LE(m_Tls.SentBytes(), static_cast<std::uint64_t>(held) + LoopbackBuffers() + TlsWebPeer::kWindowBytes +
                                     3 * static_cast<std::uint64_t>(CHttpGet::kReadBufferBytes) + 4096);
    Settle();
    EXPECT_TRUE(m_Frame.m_AddressTexts.empty());
    EXPECT_FALSE(Shown().contains(QStringLiteral("cannot be shown")));
}

// A page's redirect goes from http to https and back, each step passing the
// view's decision. A picture's redirect is followed where it is no less
// safe (http to https, https to https), never from https to http: that
// picture shows nothing, and its http address is never asked for.
TEST_F(BrowserTls, RedirectsGoBetweenHttpAndHttpsAsTheViewFollowsThem)
{
    const std::string green = PictureBytes(Qt::green);
    m_Tls.SetAnswer("/secure.htm", TlsWebPeer::Answer::Page("text/html", "<html><head><title>Secure</title></head>"
                                                                         "<body><img src=\"same.png\">"
                                                                         "<img src=\"down.png\"></body></html>"));
    m_Tls.SetAnswer("/same.png", TlsWebPeer::Answer::Redirect(m_Tls.Url("/red.png")));
    m_Tls.SetAnswer("/red.png", TlsWebPeer::Answer::Page("image/png", PictureBytes(Qt::red)));
    m_Tls.SetAnswer("/down.png", TlsWebPeer::Answer::Redirect(Url("/blue.png")));
    Serve("/blue.png", PictureBytes(Qt::blue));
    m_Web.SetAnswer("/go.htm", loggersim::WebAnswer::Redirect(302, m_Tls.Url("/secure.htm")));

    m_View->Navigate(Url("/go.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_EQ(m_View->GetLocationUrl(), m_Tls.Url("/secure.htm"));
    EXPECT_EQ(m_Frame.m_AddressTexts.back(), m_Tls.Url("/secure.htm"));
    EXPECT_EQ(m_Doc->title().toStdString(), "Secure");
    EXPECT_EQ(Picture(QStringLiteral("same.png")).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(Picture(QStringLiteral("down.png")).size(), QSize(1, 1));
    EXPECT_EQ(Requested(), std::vector<std::string>{"/go.htm"}) << "a picture sent from https to http";

    Serve("/plain.htm", "<html><head><title>Plain</title></head><body><img src=\"up.png\"></body></html>");
    m_Web.SetAnswer("/up.png", loggersim::WebAnswer::Redirect(302, m_Tls.Url("/green.png")));
    m_Tls.SetAnswer("/green.png", TlsWebPeer::Answer::Page("image/png", green));
    m_Tls.SetAnswer("/back.htm", TlsWebPeer::Answer::Redirect(Url("/plain.htm")));
    m_View->Navigate(m_Tls.Url("/back.htm"));
    ASSERT_TRUE(LoadedAndShown(2));
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/plain.htm"));
    EXPECT_EQ(m_Doc->title().toStdString(), "Plain");
    EXPECT_EQ(Picture(QStringLiteral("up.png")).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(Requested(), (std::vector<std::string>{"/go.htm", "/plain.htm", "/up.png"}));
    const auto& asked = m_Tls.Requests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/green.png"), 1);
}

}  // namespace
