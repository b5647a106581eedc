#include "LinkFixture.h"

#include "ClosedPort.h"

#include "HttpDownload.h"

#include "LoggerText.h"
#include "LoggerTextCases.h"
#include "ScopedLocale.h"

#include <optional>
#include <string_view>


using linktest::BytesOf;
using linktest::FileText;
using linktest::Told;
using loggersim::WebAnswer;

namespace {

class CommsWindowTest : public linktest::LinkFixture {
protected:
    // A fresh comms window (no host yet), Comweave's server set apart so
    // that the next switch shows.
    void FreshWindow()
    {
        m_Comms = std::make_unique<CCommsWindow>(m_Context);
        ASSERT_EQ(CxSetNetworkServer("unset", 1), TS_COMM_OK);
    }

    // The result of the window's download of path into its place in the cache.
    std::optional<int> Download(const std::string& path)
    {
        std::optional<int> result;
        m_Comms->DownloadFile(m_Comms->MakeUrl(path), m_Comms->CachePath(path), [&](int r) { result = r; });
        if (!RunUntil([&] { return result.has_value(); }))
            return std::nullopt;
        return result;
    }

    // Waits until the part of a stalled body has been written; the silence
    // is counted from then on.
    bool WaitForPartWritten(std::int64_t bytes)
    {
        return RunUntil([&] { return m_Comms->GetDownloadedBytes() == bytes; });
    }

    std::vector<std::string> RequestedPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& r : m_Web.Requests())
            paths.push_back(r.path);
        return paths;
    }
};

TEST_F(CommsWindowTest, TheFirstLineOfTheSettingsGivesTheLinksTcpPort)
{
    struct Row {
        const char* settings;             // null: the file is missing (404)
        std::optional<std::uint16_t> port;  // none: the default port
    };
    const Row rows[] = {
        {"5001\r\nname=Boiler Room\r\n", 5001},
        {"  4661x", 4661},
        {"port=5001", std::nullopt},
        {"70000", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings ? row.settings : "(404)");
        FreshWindow();
        m_Web.ClearRequests();
        m_Web.ClearAnswers();
        if (row.settings)
            m_Web.SetSettingsText(row.settings);
        else
            m_Web.SetAnswer("/settings.cgi", WebAnswer::Status(404));
        ASSERT_TRUE(SwitchTo("127.0.0.1", m_Web.Port()));
        EXPECT_EQ(ServerPort(), row.port.value_or(m_DefaultPort.Port()));
        EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/settings.cgi"});
        if (row.settings)
            EXPECT_EQ(FileText(Cache() / "settings.cgi"), row.settings);
        else
            EXPECT_FALSE(std::filesystem::exists(Cache() / "settings.cgi"));
        std::filesystem::remove(Cache() / "settings.cgi");
    }
}

TEST_F(CommsWindowTest, ASettingsLineNamingThePeersPortConnectsTheLinkToIt)
{
    ConnectToPeer();
    EXPECT_EQ(ServerHost(), "127.0.0.1");
    EXPECT_EQ(ServerPort(), m_Peer.TcpPort());
    EXPECT_EQ(m_Comms->GetHost(), "127.0.0.1");
    EXPECT_EQ(m_Comms->GetWebPort(), m_Web.Port());
    EXPECT_EQ(FileText(Cache() / "settings.cgi"), std::to_string(m_Peer.TcpPort()) + "\r\n");
}

TEST_F(CommsWindowTest, TwoPathsQueuedWhileTheLinkIsUpStartOnePerTick)
{
    ConnectToPeer();
    ServeFile("/custom/boiler.xml", "<page/>");
    ServeFile("/custom/logo.gif", std::string(5000, 'g'));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.xml"));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/logo.gif"));
    Settle();
    EXPECT_EQ(m_Comms->GetQueue().size(), 2u);

    ASSERT_TRUE(TickAndWaitForReport());
    EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_DONE, "/custom/boiler.xml"}})) << "one left: not all done";
    EXPECT_EQ(m_Comms->GetQueue().size(), 1u);

    ASSERT_TRUE(TickAndWaitForReport());
    ASSERT_TRUE(RunUntil([&] { return m_Told.size() == 3; }));
    EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_DONE, "/custom/boiler.xml"},
                                         {WM_DOWNLOAD_DONE, "/custom/logo.gif"},
                                         {WM_DOWNLOAD_ALLDONE, ""}}));
    EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/custom/boiler.xml", "/custom/logo.gif"}));
    EXPECT_EQ(FileText(Cache() / "boiler.xml"), "<page/>");
    EXPECT_EQ(FileText(Cache() / "logo.gif"), std::string(5000, 'g'));
    EXPECT_EQ(CachedNames(), (std::vector<std::string>{"boiler.xml", "logo.gif", "settings.cgi"}));
}

TEST_F(CommsWindowTest, TheRequestCarriesTheDownloadersHeaders)
{
    ConnectToPeer();
    ServeFile("/custom/boiler.xml", "<page/>");
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.xml"));
    Settle();
    ASSERT_TRUE(TickAndWaitForReport());
    const std::vector<loggersim::WebRequest> requests = m_Web.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/custom/boiler.xml");
    EXPECT_EQ(requests[0].Header("Accept"), "text/*");
    EXPECT_EQ(requests[0].Header("User-Agent"), "Ambrel File Downloader");
    EXPECT_EQ(requests[0].Header("Host"), "127.0.0.1:" + std::to_string(m_Web.Port()));
}

// Each failure is told with why, in one form, a sentence from its capital:
// a status, the limit passed, curl's own words.
TEST_F(CommsWindowTest, RefusedAndBrokenAnswersFailAndLeaveNoFile)
{
    struct Row {
        const char* path;
        WebAnswer answer;
        int result;
        std::int64_t partBytes;  // a stalled body: bytes written before the silence
        std::string why;
    };
    const loggersim::Bytes body = BytesOf(std::string(20000, 'b'));
    const std::string past = std::to_string(CHttpDownload::kSizeLimitBytes + 1);
    const Row rows[] = {
        {"/custom/moved.xml", WebAnswer::Redirect(302, "/custom/there.xml"), kDownloadRefused, 0,
         "The server answered with status 302."},
        {"/custom/gone.xml", WebAnswer::Redirect(301, "/custom/there.xml"), kDownloadRefused, 0,
         "The server answered with status 301."},
        {"/custom/other.xml", WebAnswer::Redirect(303, "/custom/there.xml"), kDownloadRefused, 0,
         "The server answered with status 303."},
        {"/custom/secret.xml", WebAnswer::Status(401), kDownloadRefused, 0,
         "The server asks for a user name and password: give them in the address."},
        {"/custom/missing.xml", WebAnswer::Status(404), kDownloadNotFound, 0, "The server answered with status 404."},
        {"/custom/broken.xml", WebAnswer::Status(500), kDownloadRefused, 0, "The server answered with status 500."},
        {"/custom/stalled.gif", WebAnswer::Stall(body, 3000), kDownloadSilent, 3000,
         "The server sent nothing for 30 seconds."},
        {"/custom/huge.gif", WebAnswer::Raw(BytesOf("HTTP/1.1 200 OK\r\nContent-Length: " + past + "\r\n\r\n")),
         kDownloadPastSizeLimit, 0, "It is larger than 16 MB, the most a download may take."},
        {"/custom/cut.gif", WebAnswer::Cut(body, 3000), kDownloadBroken, 0,
         "Transfer closed with 17000 bytes remaining to read."},
        {"/custom/empty.gif", WebAnswer::Raw({}), kDownloadBroken, 0, "Empty reply from server."},
    };
    ConnectToPeer();
    ServeFile("/custom/there.xml", "<page/>");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        m_Web.SetAnswer(row.path, row.answer);

        // The download itself, and its result.
        m_Web.ClearRequests();
        std::optional<int> result;
        m_Comms->DownloadFile(m_Comms->MakeUrl(row.path), m_Comms->CachePath(row.path),
                              [&](int r) { result = r; });
        if (row.partBytes != 0) {
            ASSERT_TRUE(WaitForPartWritten(row.partBytes));
            Advance(CHttpDownload::kSilenceLimitMs - 1);
            EXPECT_FALSE(result) << "silent for less than the limit";
            Advance(1);
        }
        ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, row.result);
        EXPECT_EQ(RequestedPaths(), std::vector<std::string>{row.path}) << "no redirect is followed";

        // Through the queue: the main window is told.
        m_Told.clear();
        ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), row.path));
        Settle();
        Advance(CCommsWindow::kTickMs);
        if (row.partBytes != 0) {
            ASSERT_TRUE(WaitForPartWritten(row.partBytes));
            Advance(CHttpDownload::kSilenceLimitMs);
        }
        ASSERT_TRUE(RunUntil([&] { return m_Told.size() == 2 && !m_Comms->IsBusy(); }));
        EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_FAILED, row.path}, {WM_DOWNLOAD_ALLDONE, ""}}));
        EXPECT_EQ(m_ToldWhys, std::vector<std::string>{row.why});
        m_ToldWhys.clear();
        m_ToldFailures.clear();
        EXPECT_EQ(CachedNames(), std::vector<std::string>{"settings.cgi"}) << "nothing left under any name";
    }
}

// No download is retried, by the window or under it: a reply that announces
// far more than it sends (yet within the size limit) before the connection
// closes fails at its one request, however the close falls against the
// reading of it.
TEST_F(CommsWindowTest, ABodyCutShortIsAskedForOnce)
{
    ConnectToPeer();
    m_Web.SetAnswer("/custom/huge.gif", WebAnswer::CutClaiming(2'000'000, BytesOf(std::string(40, 'h'))));
    constexpr std::size_t kRuns = 50;
    for (std::size_t run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Download("/custom/huge.gif"), kDownloadBroken);
        EXPECT_EQ(CachedNames(), std::vector<std::string>{"settings.cgi"});
    }
    // A request sent again would come after the failure it follows: once
    // the program and the server have nothing left to do, none has come.
    ASSERT_TRUE(ambreltest::Settle(m_Peer, m_Web, m_Clock));
    EXPECT_EQ(m_Web.RequestCount(), kRuns);
}

// Replies a web server may make beside the plain one with its length: a
// chunked body, a body up to the close, an interim answer first; and ones
// that are broken or not HTTP at all.
TEST_F(CommsWindowTest, RepliesAreReadAsHttpHasThem)
{
    struct Row {
        const char* name;
        std::string wire;
        int result;
        const char* written;  // the file's text when written
    };
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const Row rows[] = {
        {"chunked", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=1\r\n world\r\n0\r\nX: 1\r\n\r\n",
         kDownloadWritten, "hello world"},
        {"up to the close", "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<page/>", kDownloadWritten, "<page/>"},
        {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 3\r\n\r\nabc",
         kDownloadWritten, "abc"},
        {"more than announced", ok + "Content-Length: 3\r\n\r\nabcdef", kDownloadWritten, "abc"},
        {"empty", ok + "Content-Length: 0\r\n\r\n", kDownloadWritten, ""},
        {"chunk cut", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", kDownloadBroken, nullptr},
        {"last chunk missing", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", kDownloadBroken, nullptr},
        {"chunk size not hex", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", kDownloadBroken,
         nullptr},
        {"length not a number", ok + "Content-Length: 1x\r\n\r\nabc", kDownloadBroken, nullptr},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", kDownloadBroken, nullptr},
        {"head cut", ok + "Content-Len", kDownloadBroken, nullptr},
        {"closed unanswered", "", kDownloadBroken, nullptr},
        {"not found, body unread", "HTTP/1.1 404 Not Found\r\nContent-Length: 99\r\n\r\nno", kDownloadNotFound,
         nullptr},
        // Hostile and sloppy servers: a reply is read as HTTP/1.1 has it or
        // not at all, never as a guess at what was meant.
        {"one length twice", ok + "Content-Length: 5\r\nContent-Length: 5, 5\r\n\r\nhello", kDownloadWritten,
         "hello"},
        {"two lengths", ok + "Content-Length: 5\r\nContent-Length: 3\r\n\r\nhello", kDownloadBroken, nullptr},
        {"two lengths in one line", ok + "Content-Length: 5, 3\r\n\r\nhello", kDownloadBroken, nullptr},
        {"folded line", ok + "Content-Length: 5\r\nX-Note: a\r\n Content-Length: 3\r\n\r\nhello", kDownloadWritten,
         "hello"},
        {"status of four digits", "HTTP/1.1 2000 OK\r\nContent-Length: 5\r\n\r\nhello", kDownloadBroken, nullptr},
        {"status run into its reason", "HTTP/1.1 200OK\r\nContent-Length: 5\r\n\r\nhello", kDownloadWritten,
         "hello"},
        {"not HTTP/1", "HTTP/9 200 OK\r\nContent-Length: 5\r\n\r\nhello", kDownloadBroken, nullptr},
        {"not found in four digits", "HTTP/1.1 4040 Not Found\r\n\r\n", kDownloadBroken, nullptr},
        {"no reason", "HTTP/1.1 200 \r\nContent-Length: 2\r\n\r\nok", kDownloadWritten, "ok"},
        {"no reason nor its space", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", kDownloadWritten, "ok"},
        {"a coding named like chunked", ok + "Transfer-Encoding: notchunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         kDownloadBroken, nullptr},
        {"compressed, then chunked", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         kDownloadBroken, nullptr},
        {"chunked over a length", ok + "Content-Length: 2\r\nTransfer-Encoding: Chunked\r\n\r\n5;n=\"a;b\"\r\nhello\r\n0\r\n\r\n",
         kDownloadWritten, "hello"},
        {"not found, length malformed", "HTTP/1.1 404 Not Found\r\nContent-Length: x\r\n\r\n", kDownloadBroken,
         nullptr},
        // Header lines ended by LF alone, as HTTP lets a recipient take them.
        {"lines ended by LF", "HTTP/1.1 200 OK\nContent-Length: 5\nX-Note: a\n\nhello", kDownloadWritten, "hello"},
        // No upgrade is asked for, and what follows one is not HTTP.
        {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n\r\n" +
                                    ok + "Content-Length: 3\r\n\r\nabc",
         kDownloadBroken, nullptr},
    };
    ConnectToPeer();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_Web.SetAnswer("/custom/odd.xml", WebAnswer::Raw(BytesOf(row.wire)));
        EXPECT_EQ(Download("/custom/odd.xml"), row.result);
        if (row.written) {
            EXPECT_EQ(FileText(Cache() / "odd.xml"), row.written);
        } else {
            EXPECT_FALSE(std::filesystem::exists(Cache() / "odd.xml"));
        }
        std::filesystem::remove(Cache() / "odd.xml");
        EXPECT_EQ(CachedNames(), std::vector<std::string>{"settings.cgi"}) << "no temporary file left";
    }
}

// A body that runs up to the close ends only at the server's orderly close:
// a reset in its place cuts the transfer, whatever came before it. A reply
// whose length or chunks end it is whole before any close.
TEST_F(CommsWindowTest, OnlyTheServersOrderlyCloseEndsABodyThatRunsUpToIt)
{
    struct Row {
        const char* name;
        std::string wire;
        bool reset;
        int result;
        const char* written;  // the file's text when written
    };
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const Row rows[] = {
        {"up to the close", ok + "Content-Type: text/xml\r\n\r\n<page/>", false, kDownloadWritten, "<page/>"},
        {"up to a reset", ok + "Content-Type: text/xml\r\n\r\n<page/>", true, kDownloadBroken, nullptr},
        {"empty up to a reset", ok + "\r\n", true, kDownloadBroken, nullptr},
        {"length, then a reset", ok + "Content-Length: 7\r\n\r\n<page/>", true, kDownloadWritten, "<page/>"},
        {"chunked, then a reset", ok + "Transfer-Encoding: chunked\r\n\r\n7\r\n<page/>\r\n0\r\n\r\n", true,
         kDownloadWritten, "<page/>"},
        {"length cut by a reset", ok + "Content-Length: 9\r\n\r\n<page/>", true, kDownloadBroken, nullptr},
    };
    ConnectToPeer();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_Web.SetAnswer("/custom/end.xml", row.reset ? WebAnswer::Reset(BytesOf(row.wire))
                                                     : WebAnswer::Raw(BytesOf(row.wire)));
        EXPECT_EQ(Download("/custom/end.xml"), row.result);
        if (row.written) {
            EXPECT_EQ(FileText(Cache() / "end.xml"), row.written);
        } else {
            EXPECT_FALSE(std::filesystem::exists(Cache() / "end.xml"));
        }
        std::filesystem::remove(Cache() / "end.xml");
        EXPECT_EQ(CachedNames(), std::vector<std::string>{"settings.cgi"}) << "no temporary file left";
    }
}

// Another web port of the host the link is on: that web server's settings
// say whether it is the same logger. The link's own TCP port changes nothing
// but the web port; another is another logger behind the same address (as
// behind a router with forwarded ports), switched to as a new host is: the
// queue emptied, the link to the port its settings name. The same web port
// again asks nothing.
TEST_F(CommsWindowTest, AnotherWebPortOfTheSameHostSwitchesTheLinkOnlyToAnotherLogger)
{
    loggersim::WebServer sameLogger{m_Peer};
    ASSERT_TRUE(sameLogger.Listen());
    loggersim::LoggerPeer otherPeer;
    ASSERT_TRUE(otherPeer.ListenTcp());
    loggersim::WebServer otherLogger{otherPeer};
    ASSERT_TRUE(otherLogger.Listen());
    ConnectToPeer();
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.xml"));
    Settle();
    const std::uint16_t tcpPort = ServerPort();

    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), m_Web.Port(), "127.0.0.1"));
    Settle();
    EXPECT_FALSE(m_Comms->IsBusy());
    EXPECT_EQ(m_Web.RequestCount(), 0u);

    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), sameLogger.Port(), "127.0.0.1"));
    Settle();
    ASSERT_TRUE(RunUntil([&] { return sameLogger.RequestCount() == 1 && !m_Comms->IsBusy(); }));
    EXPECT_EQ(sameLogger.Requests().at(0).path, "/settings.cgi");
    EXPECT_EQ(m_Comms->GetWebPort(), sameLogger.Port());
    EXPECT_EQ(m_Comms->GetQueue(), std::deque<std::string>{"/custom/boiler.xml"});
    EXPECT_EQ(ServerPort(), tcpPort);
    EXPECT_EQ(CxGetCommsStatus(), TS_LINK_NET_CONNECTED);
    EXPECT_EQ(m_Peer.ConnectionCount(), 1);

    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), otherLogger.Port(), "127.0.0.1"));
    Settle();
    ASSERT_TRUE(RunUntil([&] { return ServerPort() == otherPeer.TcpPort(); })) << "the other logger's port";
    Advance(CCommsWindow::kSwitchStepMs);
    Advance(CCommsWindow::kSwitchStepMs);
    EXPECT_FALSE(m_Comms->IsBusy());
    EXPECT_EQ(m_Comms->GetWebPort(), otherLogger.Port());
    EXPECT_TRUE(m_Comms->GetQueue().empty());
    EXPECT_TRUE(otherPeer.WaitForConnection(1));
}

// A host is the same host whatever the case of its ASCII letters, under a
// Turkish locale too, whose "I" is not "i" in the other case: its web
// server again is no switch, and the queue stays. (A name with a blank: it
// is never looked up, so that nothing here waits on the network.)
TEST_F(CommsWindowTest, AHostInOtherCasesIsTheSameHostUnderALocaleWithOtherLetterCases)
{
    const ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    FreshWindow();
    ASSERT_TRUE(SwitchTo("Pi Logger", m_Web.Port()));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.xml"));
    Settle();
    for (const char* host : {"PI LOGGER", "pi logger", "Pi Logger"}) {
        SCOPED_TRACE(host);
        ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), m_Web.Port(), host));
        Settle();
        EXPECT_FALSE(m_Comms->IsBusy());
        EXPECT_EQ(m_Comms->GetHost(), "Pi Logger");
        EXPECT_EQ(m_Comms->GetQueue(), std::deque<std::string>{"/custom/boiler.xml"});
    }
}

// The start-up host "loopback" is this machine, an address that always
// resolves: the link goes there on the default port, and no web server is
// asked.
TEST_F(CommsWindowTest, LoopbackInAnyCaseIsThisMachineOnTheDefaultPortWithoutAskingTheWebServer)
{
    for (const char* host : {"LOOPBACK", "Loopback", "loopback"}) {
        SCOPED_TRACE(host);
        FreshWindow();
        ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), m_Web.Port(), host));
        Settle();
        EXPECT_EQ(ServerHost(), "127.0.0.1");
        EXPECT_EQ(ServerPort(), m_DefaultPort.Port());
        Advance(CCommsWindow::kSwitchStepMs);
        Advance(CCommsWindow::kSwitchStepMs);
        EXPECT_FALSE(m_Comms->IsBusy());
        EXPECT_EQ(m_Comms->GetHost(), host);
        EXPECT_EQ(m_Web.RequestCount(), 0u);
    }
}

// The host "loopback" is this machine for the web server as for the link:
// a page of it, in any case, comes from the web server there.
TEST_F(CommsWindowTest, APageOfTheHostLoopbackComesFromThisMachinesWebServer)
{
    ServeFile("/custom/here.xml", "<page/>");
    for (const char* host : {"loopback", "LOOPBACK"}) {
        SCOPED_TRACE(host);
        m_Web.ClearRequests();
        const std::string path = "/custom/here.xml";
        std::optional<int> result;
        m_Comms->DownloadFile("http://" + std::string(host) + ":" + std::to_string(m_Web.Port()) + path,
                              m_Comms->CachePath(path), [&](int r) { result = r; });
        ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, kDownloadWritten);
        EXPECT_EQ(FileText(Cache() / "here.xml"), "<page/>");
        EXPECT_EQ(RequestedPaths(), std::vector<std::string>{path});
        std::filesystem::remove(Cache() / "here.xml");
    }
}

// A host's name may be written beyond ASCII: it is dialled and named in
// the request by its ASCII form (IDNA, as the name service knows it), as
// "１２７.０.０.１" in full-width digits is this machine. Only the path and
// the query go on the request as written, and must be ASCII.
TEST_F(CommsWindowTest, AHostWrittenBeyondAsciiIsAskedByItsAsciiForm)
{
    ServeFile("/custom/here.xml", "<page/>");
    const std::string wide = "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.\xEF\xBC\x90.\xEF\xBC\x90.\xEF\xBC\x91";
    const std::string port = std::to_string(m_Web.Port());
    const struct {
        std::string url;
        int result;
    } rows[] = {
        {"http://" + wide + ":" + port + "/custom/here.xml", kDownloadWritten},
        {"http://" + wide + ":" + port + "/custom/here.xml?n=1", kDownloadWritten},
        {"http://" + wide + ":" + port + "/custom/h\xC3\xA9re.xml", kDownloadRefused},
        {"http://" + wide + ":" + port + "/custom/here.xml?n=\xC3\xA9", kDownloadRefused},
        {"http://127.0.0.1:" + port + "/custom/here.xml?n=\x7F", kDownloadRefused},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        m_Web.ClearRequests();
        std::optional<int> result;
        m_Comms->DownloadFile(row.url, m_Comms->CachePath("/custom/here.xml"), [&](int r) { result = r; });
        ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, row.result);
        const std::vector<loggersim::WebRequest> requests = m_Web.Requests();
        if (row.result != kDownloadWritten) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Header("Host"), "127.0.0.1:" + port);
        EXPECT_EQ(FileText(Cache() / "here.xml"), "<page/>");
        std::filesystem::remove(Cache() / "here.xml");
    }
}

TEST_F(CommsWindowTest, ANewHostEmptiesTheQueue)
{
    ConnectToPeer();
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.xml"));
    Settle();
    ASSERT_EQ(m_Comms->GetQueue().size(), 1u);
    ASSERT_TRUE(SwitchTo("LOOPBACK", 0));
    EXPECT_TRUE(m_Comms->GetQueue().empty());
    EXPECT_EQ(m_Comms->GetWebPort(), 80);
}

TEST_F(CommsWindowTest, ServerPathsStayInsideTheFileCache)
{
    struct Row {
        const char* path;
        const char* stored;  // empty: failed without a request
    };
    const Row rows[] = {
        {"boiler.xml", "boiler.xml"},
        {"/custom/..\\..\\x", "x"},
        {"/custom/a\x01\x7F" "b.gif", "ab.gif"},
        {"/custom/..", ""},
        {"/custom/", ""},
    };
    ConnectToPeer();
    std::vector<Told> expected;
    for (const Row& row : rows) {
        if (*row.stored)
            ServeFile(row.path[0] == '/' ? row.path : std::string("/") + row.path, row.path);
        ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), row.path));
        expected.push_back({*row.stored ? WM_DOWNLOAD_DONE : WM_DOWNLOAD_FAILED, row.path});
    }
    expected.push_back({WM_DOWNLOAD_ALLDONE, ""});
    Settle();
    for (std::size_t i = 0; i < std::size(rows); ++i)
        ASSERT_TRUE(TickAndWaitForReport());
    ASSERT_TRUE(RunUntil([&] { return m_Told.size() == expected.size(); }));
    EXPECT_EQ(m_Told, expected);
    EXPECT_EQ(CachedNames(), (std::vector<std::string>{"ab.gif", "boiler.xml", "settings.cgi", "x"}));
    for (const Row& row : rows) {
        if (*row.stored) {
            EXPECT_EQ(FileText(Cache() / row.stored), row.path);
        }
    }
    EXPECT_EQ(m_Web.RequestCount(), 3u) << "none for a path without a safe name";
    std::vector<std::string> work;
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder / "work"))
        work.push_back(entry.path().filename().string());
    EXPECT_EQ(work, std::vector<std::string>{"FileCache"});
}

// A queued path is the name's characters (UTF-8); the logger keeps the file
// under its own bytes (every byte of the code page a name holds among them),
// and the request names those, escaped. The cache keeps
// the name as it is shown; a name no logger keeps is asked for by none.
TEST_F(CommsWindowTest, APathIsAskedForByTheLoggersBytes)
{
    const std::string kuehler = "/custom/K\xC3\xBChler \xE2\x82\xAC.gif";
    const std::string greek = "/custom/\xCE\xB1-Sonde.xml";
    ConnectToPeer();
    ServeFile("/custom/K\xFChler \x80.gif", "picture");
    ServeFile("/custom/K\xC3\xBChler \xE2\x82\xAC.gif", "the same name in UTF-8 is another");
    m_Web.ClearRequests();
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), kuehler));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), greek));
    Settle();
    ASSERT_TRUE(TickAndWaitForReport());
    ASSERT_TRUE(TickAndWaitForReport());
    ASSERT_TRUE(RunUntil([&] { return m_Told.size() == 3; }));
    EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_DONE, kuehler},
                                        {WM_DOWNLOAD_FAILED, greek},
                                        {WM_DOWNLOAD_ALLDONE, ""}}));
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/custom/K%FChler%20%80.gif"});
    EXPECT_EQ(FileText(Cache() / "K\xC3\xBChler \xE2\x82\xAC.gif"), "picture");

    // Every byte of the code page a name may hold (not the five it leaves
    // undefined, the C1 controls U+0081.., which no name holds), a few to
    // a name, each asked for by its bytes escaped and kept as shown.
    std::string high = loggertext::HighBytes();
    std::erase_if(high,
                  [](char c) { return std::string_view("\x81\x8D\x8F\x90\x9D").find(c) != std::string_view::npos; });
    for (std::size_t at = 0; at < high.size(); at += 16) {
        const std::string bytes = high.substr(at, 16);
        const std::string shown = LoggerText::FromLoggersOwnBytes(bytes).ToUtf8();
        SCOPED_TRACE(shown);
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string request = "/custom/";
        for (const char c : bytes)
            request += {'%', kHex[static_cast<unsigned char>(c) >> 4], kHex[c & 0x0F]};
        ServeFile("/custom/" + bytes + ".gif", bytes);
        m_Told.clear();
        m_Web.ClearRequests();
        ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/" + shown + ".gif"));
        Settle();
        ASSERT_TRUE(TickAndWaitForReport());
        EXPECT_EQ(m_Told,
                  (std::vector<Told>{{WM_DOWNLOAD_DONE, "/custom/" + shown + ".gif"}, {WM_DOWNLOAD_ALLDONE, ""}}));
        EXPECT_EQ(RequestedPaths(), std::vector<std::string>{request + ".gif"});
        EXPECT_EQ(FileText(Cache() / (shown + ".gif")), bytes);
    }

    // The downloader sends an address as it is written, and takes only one
    // written in ASCII: a name's bytes are its sender's to say.
    m_Web.ClearRequests();
    std::optional<int> result;
    m_Comms->DownloadFile("http://127.0.0.1:" + std::to_string(m_Web.Port()) + kuehler, (Cache() / "x").string(),
                          [&](int r) { result = r; });
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, kDownloadRefused);
    EXPECT_TRUE(RequestedPaths().empty());
}

TEST_F(CommsWindowTest, WhileTheLinkIsDownQueuedFilesNeverStart)
{
    m_Peer.RefuseConnections(std::chrono::hours(1));
    ASSERT_TRUE(SwitchTo("127.0.0.1", m_Web.Port()));
    ASSERT_TRUE(StepUntilStatus(TS_LINK_NET_NOT_CONNECTED));
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.xml"));
    Settle();
    for (int tick = 0; tick < 10; ++tick) {
        Advance(CCommsWindow::kTickMs);
        ASSERT_EQ(CxGetCommsStatus(), TS_LINK_NET_NOT_CONNECTED);
        EXPECT_FALSE(m_Comms->IsBusy());
    }
    EXPECT_EQ(m_Comms->GetQueue(), std::deque<std::string>{"/custom/boiler.xml"});
    EXPECT_TRUE(m_Comms->GetCurrentPath().empty());
    EXPECT_TRUE(m_Told.empty());
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/settings.cgi"});
}

// A link that never comes up: the queued files wait as long as a waiting
// state of the stream, 500 ticks, then fail, the page with them.
TEST_F(CommsWindowTest, QueuedFilesFailWhenTheLinkNeverComesUp)
{
    m_Peer.RefuseConnections(std::chrono::hours(1));
    ASSERT_TRUE(SwitchTo("127.0.0.1", m_Web.Port()));
    ASSERT_TRUE(StepUntilStatus(TS_LINK_NET_NOT_CONNECTED));
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.xml"));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.gif"));
    Settle();
    for (int tick = 1; tick < CCommsWindow::kWaitTicks; ++tick)
        Advance(CCommsWindow::kTickMs);
    EXPECT_TRUE(m_Told.empty());
    EXPECT_EQ(m_Comms->GetQueue().size(), 2u);
    Advance(CCommsWindow::kTickMs);
    EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_FAILED, "/custom/boiler.xml"},
                                         {WM_DOWNLOAD_FAILED, "/custom/boiler.gif"},
                                         {WM_DOWNLOAD_ALLDONE, ""}}));
    EXPECT_TRUE(m_Comms->GetQueue().empty());
    EXPECT_FALSE(m_Comms->HasDownloads());
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/settings.cgi"});
}

// The web server of an address names a TCP port where no logger is, so the
// link never comes up: the next address on the same host with another web
// port reads that server's settings and switches the link, so that its page
// comes.
TEST_F(CommsWindowTest, AnotherWebPortOfAHostWhoseLinkNeverCameUpSwitchesTheLink)
{
    // Its settings name a port where nothing listens.
    loggersim::WebServer other{m_Peer};
    ASSERT_TRUE(other.Listen());
    const ambreltest::ClosedLoopbackPort held;
    const std::uint16_t closed = held.Port();
    ASSERT_NE(closed, 0);
    other.SetSettingsText(std::to_string(closed) + "\r\n");
    ASSERT_TRUE(SwitchTo("127.0.0.1", other.Port()));
    EXPECT_EQ(ServerPort(), closed);
    ASSERT_TRUE(StepUntilStatus(TS_LINK_NET_NOT_CONNECTED));
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0));
    Settle();

    ServeFile("/custom/boiler.xml", "<page/>");
    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), m_Web.Port(), "127.0.0.1"));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.xml"));
    Settle();
    ASSERT_TRUE(RunUntil([&] { return ServerPort() == m_Peer.TcpPort(); })) << "the logger's port from its settings";
    Advance(CCommsWindow::kSwitchStepMs);
    Advance(CCommsWindow::kSwitchStepMs);
    ASSERT_TRUE(StepUntilConnected());
    ASSERT_TRUE(TickAndWaitForReport());
    EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_DONE, "/custom/boiler.xml"}, {WM_DOWNLOAD_ALLDONE, ""}}));
    EXPECT_EQ(m_Comms->GetWebPort(), m_Web.Port());
}

// Stop drops what is queued and the download under way, a download about to
// start too, and tells nothing of them; the next file comes as usual.
TEST_F(CommsWindowTest, AStopDropsTheQueueAndTheDownloadUnderWayUnreported)
{
    ConnectToPeer();
    m_Web.SetAnswer("/custom/slow.gif", WebAnswer::Stall(BytesOf(std::string(9000, 's')), 1000));
    ServeFile("/custom/next.gif", "next");
    ServeFile("/custom/other.xml", "<page/>");
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/slow.gif"));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/next.gif"));
    Settle();
    Advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(WaitForPartWritten(1000));
    EXPECT_TRUE(m_Comms->HasDownloads());
    // A path that came during the download joins the queue; the stop drops it too.
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/other.xml"));
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_DOWNLOADS, 0, 0));
    Settle();
    EXPECT_FALSE(m_Comms->IsBusy());
    EXPECT_FALSE(m_Comms->HasDownloads());
    EXPECT_TRUE(m_Comms->GetQueue().empty());
    for (int tick = 0; tick < 3; ++tick)
        Advance(CCommsWindow::kTickMs);
    Advance(CHttpDownload::kSilenceLimitMs);
    Settle();
    EXPECT_TRUE(m_Told.empty());
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/custom/slow.gif"});

    // A start the tick has posted and the window not yet taken.
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/next.gif"));
    Settle();
    m_Clock.advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_DOWNLOADS, 0, 0));
    Settle();
    EXPECT_FALSE(m_Comms->HasDownloads());
    Advance(CCommsWindow::kTickMs);
    EXPECT_TRUE(m_Told.empty());
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/custom/slow.gif"});

    // Ready for the next page.
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/other.xml"));
    Settle();
    ASSERT_TRUE(TickAndWaitForReport());
    EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_DONE, "/custom/other.xml"}, {WM_DOWNLOAD_ALLDONE, ""}}));
}

// Each report names the main frame's address it was made for, as the last
// stop numbered it, a failure's as a success's: a stop without a number
// (Stop) keeps the last.
TEST_F(CommsWindowTest, EachReportNamesTheAddressTheLastStopNumbered)
{
    ConnectToPeer();
    ServeFile("/custom/page.xml", "<page/>");
    const auto fetch = [&](plat::WPARAM stop, const char* path) {
        m_Told.clear();
        m_ToldParams.clear();
        if (!plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_DOWNLOADS, stop, 0) ||
            !PostCommsQueueFile(m_Comms->GetSafeHwnd(), path))
            return false;
        Settle();
        return TickAndWaitForReport();
    };
    ASSERT_TRUE(fetch(7, "/custom/page.xml"));
    EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_DONE, "/custom/page.xml"}, {WM_DOWNLOAD_ALLDONE, ""}}));
    EXPECT_EQ(m_ToldParams, (std::vector<plat::WPARAM>{7, 0}));
    ASSERT_TRUE(fetch(0, "/custom/none.gif"));
    EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_FAILED, "/custom/none.gif"}, {WM_DOWNLOAD_ALLDONE, ""}}));
    EXPECT_EQ(m_ToldParams, (std::vector<plat::WPARAM>{7, 0}));
    ASSERT_TRUE(fetch(8, "/custom/page.xml"));
    EXPECT_EQ(m_ToldParams, (std::vector<plat::WPARAM>{8, 0}));
}

// A file's download holds back the next file and a switch, nothing else:
// the stream goes on with the ticks, a path queued joins the queue at once,
// and no other file starts; a new web port waits, and what comes after it
// waits behind it, ticks counting as one. At its end what waited is
// handled in order, and the tick due meanwhile starts the next file.
TEST_F(CommsWindowTest, ADownloadHoldsBackOnlyTheNextFileAndASwitch)
{
    // Another web server of the same logger.
    loggersim::WebServer second{m_Peer};
    ASSERT_TRUE(second.Listen());
    ConnectToPeer();
    m_Web.SetAnswer("/custom/slow.gif", WebAnswer::Stall(BytesOf(std::string(9000, 's')), 1000));
    for (const char* path : {"/custom/one.gif", "/custom/two.gif", "/custom/three.gif"})
        ServeFile(path, path);
    for (const char* path : {"/custom/slow.gif", "/custom/one.gif", "/custom/two.gif"})
        ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), path));
    Settle();
    Advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(WaitForPartWritten(1000));
    EXPECT_FALSE(m_Comms->IsBusy());

    // While it runs: a path queued, ticks due; the login the first tick
    // began goes on.
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/three.gif"));
    Settle();
    EXPECT_EQ(m_Comms->GetQueue(),
              (std::deque<std::string>{"/custom/one.gif", "/custom/two.gif", "/custom/three.gif"}));
    ASSERT_TRUE(ambreltest::StepUntil(
        m_Peer, m_Web, m_Clock, [&] { return m_Comms->GetStreamState() > CCommsWindow::STREAM_REQUEST_STATE_INFO; },
        CCommsWindow::kTickMs, 20))
        << "the stream waited for the file";
    EXPECT_EQ(m_Comms->GetCurrentPath(), "/custom/slow.gif");
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/custom/slow.gif"}) << "one file at a time";
    EXPECT_TRUE(m_Told.empty());

    // A new web port waits for the file, and the ticks behind it.
    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), second.Port(), "127.0.0.1"));
    for (int tick = 0; tick < 3; ++tick)
        Advance(CCommsWindow::kTickMs);
    EXPECT_EQ(m_Comms->GetWebPort(), m_Web.Port());
    EXPECT_EQ(second.RequestCount(), 0u);

    // Its end: what waited is handled in order (the port changes twice,
    // each web server's settings read, and the link stays) and the tick
    // that waited starts one download.
    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), m_Web.Port(), "127.0.0.1"));
    Advance(CHttpDownload::kSilenceLimitMs);
    ASSERT_TRUE(RunUntil([&] { return m_Told.size() == 2 && !m_Comms->IsBusy(); }));
    EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_FAILED, "/custom/slow.gif"},
                                         {WM_DOWNLOAD_DONE, "/custom/one.gif"}}));
    EXPECT_EQ(m_Comms->GetQueue(), (std::deque<std::string>{"/custom/two.gif", "/custom/three.gif"}));
    EXPECT_EQ(m_Comms->GetWebPort(), m_Web.Port());
    EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/custom/slow.gif", "/settings.cgi", "/custom/one.gif"}));
    EXPECT_EQ(second.RequestCount(), 1u);
    EXPECT_EQ(m_Peer.ConnectionCount(), 1);
}

TEST_F(CommsWindowTest, ASetServerAndAPathDuringASwitchAreHandledAfterItInOrder)
{
    m_Web.SetAnswer("/settings.cgi", WebAnswer::Stall(BytesOf("5001\r\n"), 2));
    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), m_Web.Port(), "127.0.0.1"));
    Settle();
    ASSERT_TRUE(WaitForPartWritten(2));
    ASSERT_TRUE(m_Comms->IsBusy());
    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), 0, "LOOPBACK"));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.xml"));
    Settle();
    EXPECT_TRUE(m_Comms->GetHost().empty());
    EXPECT_TRUE(m_Comms->GetQueue().empty());
    EXPECT_EQ(m_Comms->GetWebPort(), m_Web.Port());

    // The settings stay silent: the switch goes on with the default port.
    Advance(CHttpDownload::kSilenceLimitMs);
    ASSERT_TRUE(RunUntil([] { return ServerHost() == "127.0.0.1"; }));
    EXPECT_EQ(ServerPort(), m_DefaultPort.Port());
    Advance(CCommsWindow::kSwitchStepMs);
    Advance(CCommsWindow::kSwitchStepMs);
    // Then the next switch, and only then the path: the new host did not
    // empty the queue behind it.
    EXPECT_EQ(m_Comms->GetHost(), "127.0.0.1");
    EXPECT_TRUE(m_Comms->IsBusy()) << "the switch to LOOPBACK under way";
    Advance(CCommsWindow::kSwitchStepMs);
    Advance(CCommsWindow::kSwitchStepMs);
    EXPECT_FALSE(m_Comms->IsBusy());
    EXPECT_EQ(m_Comms->GetHost(), "LOOPBACK");
    EXPECT_EQ(m_Comms->GetWebPort(), 80);
    EXPECT_EQ(m_Comms->GetQueue(), std::deque<std::string>{"/custom/boiler.xml"});
    EXPECT_EQ(CachedNames(), std::vector<std::string>{}) << "no settings file from a cut transfer";
}

// A web server that trickles its settings (a length of 100000 announced,
// then a byte now and then, each within the silence) would hold the switch,
// and every message after it, for as long as it trickles. A new address's
// stop ends the settings download at once: the switch goes on as for
// settings that could not be read (the default TCP port), and what comes
// next is handled.
TEST_F(CommsWindowTest, AStopEndsTheSettingsDownloadOfASwitchAtOnce)
{
    loggersim::WebServer trickling{m_Peer};
    ASSERT_TRUE(trickling.Listen());
    std::string settings = std::to_string(m_Peer.TcpPort()) + "\r\n";
    settings.resize(100000, ' ');
    trickling.SetAnswer("/settings.cgi", WebAnswer::Stall(BytesOf(settings), 2));
    ServeFile("/custom/boiler.xml", "<page/>");
    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), trickling.Port(), "127.0.0.1"));
    Settle();
    ASSERT_TRUE(WaitForPartWritten(2));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/x.xml"));
    for (std::int64_t written = 3; written < 8; ++written) {
        Advance(CHttpDownload::kSilenceLimitMs / 3);
        trickling.SendMore("/settings.cgi", 1);
        ASSERT_TRUE(WaitForPartWritten(written));
    }
    ASSERT_TRUE(m_Comms->IsBusy());
    EXPECT_TRUE(m_Comms->HasDownloads());

    // The new address: its stop, its server, its page.
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_DOWNLOADS, 1, 0));
    ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), m_Web.Port(), "127.0.0.1"));
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.xml"));
    Settle();
    EXPECT_EQ(ServerPort(), m_DefaultPort.Port()) << "the switch went on without the settings";
    EXPECT_EQ(CachedNames(), std::vector<std::string>{}) << "no settings file from a stopped transfer";
    Advance(CCommsWindow::kSwitchStepMs);
    Advance(CCommsWindow::kSwitchStepMs);
    ASSERT_TRUE(RunUntil([&] { return ServerPort() == m_Peer.TcpPort(); })) << "the next address's settings";
    Advance(CCommsWindow::kSwitchStepMs);
    Advance(CCommsWindow::kSwitchStepMs);
    EXPECT_FALSE(m_Comms->IsBusy());
    EXPECT_EQ(m_Comms->GetWebPort(), m_Web.Port());
    EXPECT_EQ(m_Comms->GetQueue(), std::deque<std::string>{"/custom/boiler.xml"});
    ASSERT_TRUE(StepUntilConnected());
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0));
    Settle();
    ASSERT_TRUE(TickAndWaitForReport());
    EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_DONE, "/custom/boiler.xml"}, {WM_DOWNLOAD_ALLDONE, ""}}));
}

// Stop alone (no new address) while a switch reads the settings of a server
// that trickles them: the user left that address, and the switch with it.
// The link stays with the logger it had, its stream logs in there again,
// and nothing is told; whether the address named another web port of the
// link's host or another host (written beyond ASCII, which the downloader
// dials as this machine and Comweave could not).
TEST_F(CommsWindowTest, AStopAloneDuringASwitchsSettingsLeavesTheLinkWithTheLoggerItHad)
{
    loggersim::WebServer trickling{m_Peer};
    ASSERT_TRUE(trickling.Listen());
    std::string settings = "4661\r\n";
    settings.resize(100000, ' ');
    trickling.SetAnswer("/settings.cgi", WebAnswer::Stall(BytesOf(settings), 2));
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        loggersim::LoggerModel::ProbePoint p;
        p.id = 7;
        p.time = 1;
        m.probes.push_back(p);
        m.streamIntervalMs = 20;
    });
    // The stream logs in from its rest: a tick, the login's answer, a
    // tick, the state, probe list and values.
    const auto logIn = [&] {
        for (const int state : {CCommsWindow::STREAM_REQUEST_STATE_INFO, CCommsWindow::STREAM_REQUEST_STREAMING}) {
            Advance(CCommsWindow::kTickMs);
            ASSERT_TRUE(RunUntil([&] { return m_Comms->GetStreamState() == state; })) << state;
        }
    };
    ConnectToPeer();
    ASSERT_NO_FATAL_FAILURE(logIn());
    const std::string wide = "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.\xEF\xBC\x90.\xEF\xBC\x90.\xEF\xBC\x91";
    for (const std::string& host : {std::string("127.0.0.1"), wide}) {
        SCOPED_TRACE(host);
        m_Told.clear();
        trickling.ClearRequests();
        ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), trickling.Port(), host));
        ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/x.xml"));
        Settle();
        ASSERT_TRUE(RunUntil([&] { return trickling.RequestCount() == 1 && m_Comms->GetDownloadedBytes() == 2; }));
        ASSERT_TRUE(m_Comms->IsBusy());
        ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_DOWNLOADS, 0, 0));
        Settle();
        Advance(CCommsWindow::kSwitchStepMs);
        Advance(CCommsWindow::kSwitchStepMs);
        EXPECT_FALSE(m_Comms->IsBusy());
        EXPECT_FALSE(m_Comms->HasDownloads());
        EXPECT_EQ(ServerHost(), "127.0.0.1");
        EXPECT_EQ(ServerPort(), m_Peer.TcpPort());
        EXPECT_EQ(m_Comms->GetHost(), "127.0.0.1");
        EXPECT_EQ(m_Comms->GetWebPort(), m_Web.Port());
        EXPECT_EQ(m_Comms->GetTcpPort(), m_Peer.TcpPort());
        EXPECT_EQ(m_Comms->GetNoticeHost(), "127.0.0.1");
        EXPECT_EQ(m_Peer.ConnectionCount(), 1) << "the link was not made again";
        EXPECT_TRUE(m_Told.empty());
        // Another host ended the stream when its switch began.
        if (m_Comms->GetStreamState() == CCommsWindow::STREAM_REQUEST_IDLE) {
            ASSERT_NO_FATAL_FAILURE(logIn());
        }
        EXPECT_EQ(m_Comms->GetStreamState(), CCommsWindow::STREAM_REQUEST_STREAMING);
    }
}

// However a server sends it, a download is bounded: a body past the size
// limit, running up to a close that never comes or announced so, fails as
// any failed download does, told to the main window with the limit it
// passed, and leaves nothing on the disk; one of the limit's size is taken
// whole.
TEST_F(CommsWindowTest, ABodyPastTheSizeLimitFailsAndLeavesNothing)
{
    struct Row {
        const char* name;
        std::string head;
        int result;
    };
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string limit = std::to_string(CHttpDownload::kSizeLimitBytes);
    const Row rows[] = {
        {"up to a close that never comes", ok + "\r\n", kDownloadPastSizeLimit},
        {"a length past the limit", ok + "Content-Length: " + std::to_string(CHttpDownload::kSizeLimitBytes + 1) +
                                         "\r\n\r\n",
         kDownloadPastSizeLimit},
        {"a length of eighteen digits", ok + "Content-Length: 999999999999999999\r\n\r\n", kDownloadPastSizeLimit},
        {"a chunk past the limit", ok + "Transfer-Encoding: chunked\r\n\r\n" + "fffffffffff\r\n",
         kDownloadPastSizeLimit},
        {"a length of the limit", ok + "Content-Length: " + limit + "\r\n\r\n", kDownloadWritten},
    };
    ConnectToPeer();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_Web.SetAnswer("/custom/endless.gif", WebAnswer::Endless(BytesOf(row.head)));
        m_Told.clear();
        m_ToldFailures.clear();
        ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/endless.gif"));
        Settle();
        Advance(CCommsWindow::kTickMs);
        ASSERT_TRUE(RunUntil([&] { return m_Told.size() == 2; }));
        EXPECT_EQ(m_Told, (std::vector<Told>{{row.result == kDownloadWritten ? WM_DOWNLOAD_DONE : WM_DOWNLOAD_FAILED,
                                              "/custom/endless.gif"},
                                             {WM_DOWNLOAD_ALLDONE, ""}}));
        EXPECT_EQ(m_ToldFailures, row.result == kDownloadWritten ? std::vector<int>{} : std::vector<int>{row.result});
        if (row.result == kDownloadWritten) {
            EXPECT_EQ(std::filesystem::file_size(Cache() / "endless.gif"),
                      static_cast<std::uintmax_t>(CHttpDownload::kSizeLimitBytes));
            std::filesystem::remove(Cache() / "endless.gif");
        }
        EXPECT_EQ(CachedNames(), std::vector<std::string>{"settings.cgi"}) << "no temporary file left";
    }
}

// A server that trickles a body, a byte within each silence, is cut at the
// download's time limit on the platform clock, says so, and leaves nothing.
TEST_F(CommsWindowTest, ATricklingBodyFailsAtTheTimeLimit)
{
    ConnectToPeer();
    m_Web.SetAnswer("/custom/boiler.gif", WebAnswer::Stall(BytesOf(std::string(100000, 'g')), 10));
    std::optional<int> result;
    const std::int64_t start = plat::clock().nowMs();
    m_Comms->DownloadFile(m_Comms->MakeUrl("/custom/boiler.gif"), m_Comms->CachePath("/custom/boiler.gif"),
                          [&](int r) { result = r; });
    ASSERT_TRUE(WaitForPartWritten(10));
    const std::int64_t step = CHttpDownload::kSilenceLimitMs - 1000;
    std::int64_t written = 10;
    while (plat::clock().nowMs() + step < start + CHttpDownload::kTimeLimitMs) {
        Advance(step);
        m_Web.SendMore("/custom/boiler.gif", 1);
        ASSERT_TRUE(WaitForPartWritten(++written));
    }
    Advance(start + CHttpDownload::kTimeLimitMs - plat::clock().nowMs() - 1);
    Settle();
    EXPECT_FALSE(result) << "before the limit";
    Advance(1);
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, kDownloadPastTimeLimit);
    EXPECT_EQ(CachedNames(), std::vector<std::string>{"settings.cgi"}) << "no temporary file left";
}

TEST_F(CommsWindowTest, TheUrlNamesTheWebPortUnlessItIs80)
{
    ASSERT_TRUE(SwitchTo("LOOPBACK", 0));
    const struct {
        int webPort;
        const char* path;
        const char* url;
    } rows[] = {
        {0, "/custom/boiler.xml", "http://LOOPBACK/custom/boiler.xml"},
        {80, "/custom/boiler.xml", "http://LOOPBACK/custom/boiler.xml"},
        {8080, "/custom/boiler.xml", "http://LOOPBACK:8080/custom/boiler.xml"},
        {8080, "boiler.xml", "http://LOOPBACK:8080/boiler.xml"},
        // The path's characters in the logger's bytes, escaped.
        {0, "/custom/K\xC3\xBC" "che.xml", "http://LOOPBACK/custom/K%FCche.xml"},
        {0, "/custom/K?che #1.xml", "http://LOOPBACK/custom/K%3Fche%20%231.xml"},
        {0, "/custom/\xE6\x97\xA5.xml", ""},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), row.webPort, "LOOPBACK"));
        Settle();
        EXPECT_EQ(m_Comms->MakeUrl(row.path), row.url);
    }
}

// A host, a login and a server path go whole from the main window to the
// web server, and a path whole back in the window's reports, done or
// failed: none is cut to fit anything. The host names this machine in
// IPv4's numbers, its last written with leading zeros, as the resolver and
// curl read it; cut, it would name 127.0.0.0, where nothing answers.
TEST_F(CommsWindowTest, AHostALoginAndAPathGoWholeToTheServerAndBack)
{
    const std::string password(600, 'w');
    for (const std::size_t hostLength : {60, 120, 253}) {
        SCOPED_TRACE(hostLength);
        FreshWindow();
        const std::string host = "127.0.0." + std::string(hostLength - 9, '0') + "1";
        ASSERT_EQ(host.size(), hostLength);
        ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), m_Web.Port(), host, "op:" + password));
        Settle();
        ASSERT_TRUE(RunUntil([&] { return ServerHost() == host; }));
        Advance(CCommsWindow::kSwitchStepMs);
        Advance(CCommsWindow::kSwitchStepMs);
        ASSERT_FALSE(m_Comms->IsBusy());
        EXPECT_EQ(m_Comms->GetHost(), host);
        EXPECT_EQ(ServerPort(), m_Peer.TcpPort()) << "the settings came from the web server";
        const std::vector<loggersim::WebRequest> asked = m_Web.Requests();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].Header("Authorization"),
                  "Basic " + QByteArray::fromStdString("op:" + password).toBase64().toStdString());
        m_Web.ClearRequests();
        std::filesystem::remove(Cache() / "settings.cgi");
    }
    ASSERT_TRUE(StepUntilConnected());
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0));
    Settle();
    for (const std::size_t length : {300, 2000, 20000}) {
        SCOPED_TRACE(length);
        // In folders of the server's, under a name the cache keeps.
        const std::string folder = "/custom/" + std::string(length - 19, 'f');
        const std::string path = folder + "/boiler.xml";
        const std::string missing = folder + "/absent.xml";
        ASSERT_EQ(path.size(), length);
        ServeFile(path, "<page/>");
        m_Told.clear();
        ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), path));
        Settle();
        EXPECT_EQ(m_Comms->GetQueue(), std::deque<std::string>{path});
        ASSERT_TRUE(TickAndWaitForReport());
        ASSERT_TRUE(RunUntil([&] { return m_Told.size() == 2; }));
        EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_DONE, path}, {WM_DOWNLOAD_ALLDONE, ""}}));
        EXPECT_EQ(FileText(Cache() / "boiler.xml"), "<page/>");
        m_Told.clear();
        ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), missing));
        Settle();
        ASSERT_TRUE(TickAndWaitForReport());
        ASSERT_TRUE(RunUntil([&] { return m_Told.size() == 2; }));
        EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_FAILED, missing}, {WM_DOWNLOAD_ALLDONE, ""}}));
        EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{path, missing}));
        m_Web.ClearRequests();
    }
}

TEST_F(CommsWindowTest, ARecordAndAMainWindowMayBeMissing)
{
    EXPECT_EQ(m_Comms->OnQueueFile(nullptr), 1);
    EXPECT_TRUE(m_Comms->GetQueue().empty());
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_QUEUE_FILE, 0, 0));
    Settle();
    EXPECT_TRUE(m_Comms->GetQueue().empty());
    // Comweave's time-outs are not its concern.
    ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_TIMEOUT, 7, 0));
    Settle();

    ConnectToPeer();
    m_Context.mainWindow = 0;
    ServeFile("/custom/boiler.xml", "<page/>");
    ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), "/custom/boiler.xml"));
    Settle();
    Advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(m_Web.WaitForRequests(1));
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(Cache() / "boiler.xml") && !m_Comms->IsBusy(); }));
    EXPECT_TRUE(m_Told.empty());
}

}  // namespace
