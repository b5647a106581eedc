#include "loggersim/LoggerPeer.h"
#include "loggersim/WebFolder.h"
#include "loggersim/WebServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

using loggersim::WebAnswer;

loggersim::Bytes BytesOfText(const std::string& text)
{
    return loggersim::Bytes(text.begin(), text.end());
}

// Sends the request text and reads the answer to the server's close
// (bounded by a receive time-out of 10 s: the server is the outside world).
std::string Exchange(std::uint16_t port, const std::string& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

std::string Get(std::uint16_t port, const std::string& path)
{
    return Exchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Test: one two\r\n\r\n");
}

// A connection that has sent a GET of path; -1 when it could not.
int SendGet(std::uint16_t port, const std::string& path)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What a connection receives up to its end, and how it ended: 0 for the
// server's orderly close, else the error (ECONNRESET for a reset).
std::pair<std::string, int> ReadToTheEnd(int fd)
{
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, static_cast<std::size_t>(n));
    const int error = n == 0 ? 0 : errno;
    ::close(fd);
    return {answer, error};
}

class WebServerTest : public ::testing::Test {
protected:
    WebServerTest()
    {
        EXPECT_TRUE(m_Peer.ListenTcp());
        EXPECT_TRUE(m_Web.Listen());
        m_Peer.WithModel([](loggersim::LoggerModel& m) { m.files["/custom/Boiler.xml"] = BytesOfText("<page/>"); });
    }

    loggersim::LoggerPeer m_Peer;
    loggersim::WebServer m_Web{m_Peer};
};

TEST_F(WebServerTest, AnswersByPathAsScripted)
{
    m_Web.SetAnswer("/custom/moved.xml", WebAnswer::Redirect(302, "/custom/Boiler.xml"));
    m_Web.SetAnswer("/custom/SECRET.xml", WebAnswer::Status(401));
    m_Web.SetAnswer("/custom/broken.xml", WebAnswer::Status(500));
    m_Web.SetAnswer("/custom/cut.gif", WebAnswer::Cut(BytesOfText("abcdefghij"), 4));
    const std::string port = std::to_string(m_Peer.TcpPort());
    const struct {
        const char* path;
        std::string answer;
    } rows[] = {
        {"/custom/boiler.XML", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\n<page/>"},
        {"/custom/Boiler%2Exml?x=1", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\n<page/>"},
        {"/Settings.cgi", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(port.size() + 2) +
                              "\r\nConnection: close\r\n\r\n" + port + "\r\n"},
        {"/custom/moved.xml",
         "HTTP/1.1 302 Found\r\nLocation: /custom/Boiler.xml\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"/custom/secret.xml", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"/custom/broken.xml", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"/custom/none.xml", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"/custom/cut.gif", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nabcd"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Get(m_Web.Port(), row.path), row.answer) << row.path;
    m_Web.SetSettingsText("5001\r\nname=x\r\n");
    EXPECT_EQ(Get(m_Web.Port(), "/settings.cgi"),
              "HTTP/1.1 200 OK\r\nContent-Length: 14\r\nConnection: close\r\n\r\n5001\r\nname=x\r\n");
}

// A folder that asks for a login answers as nginx's basic authentication:
// 401 naming its realm unless the request carries that login; its password
// changed, the old one is refused and the new one taken. Other paths and
// folders are served as ever.
TEST_F(WebServerTest, AFolderAskingForALoginAnswersOnlyThatLogin)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.files["/open/a.htm"] = BytesOfText("<p/>"); });
    const auto get = [&](const std::string& path, const std::string& basic) {
        const std::string answer =
            Exchange(m_Web.Port(), "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                       (basic.empty() ? "" : "Authorization: Basic " + basic + "\r\n") + "\r\n");
        return answer.substr(0, answer.find("\r\n"));
    };
    const std::string ok = "HTTP/1.1 200 OK";
    const std::string refused = "HTTP/1.1 401 Unauthorized";
    // "op:pw1", "op:pw2" and "op:p" in Base64: each padding, and none.
    const std::string pw1 = "b3A6cHcx", pw2 = "b3A6cHcy", p = "b3A6cA==";
    m_Web.RequireLogin("/Custom/", "op:pw1", "Plant floor");
    const struct {
        const char* path;
        std::string basic;
        std::string head;
    } rows[] = {
        {"/custom/boiler.xml", "", refused}, {"/CUSTOM/boiler.xml", pw1, ok}, {"/custom/boiler.xml", pw2, refused},
        {"/custom/none.xml", "", refused},   {"/open/a.htm", "", ok},         {"/settings.cgi", "", ok},
    };
    for (const auto& row : rows)
        EXPECT_EQ(get(row.path, row.basic), row.head) << row.path << " " << row.basic;
    const std::string whole = Exchange(m_Web.Port(), "GET /custom/boiler.xml HTTP/1.1\r\n\r\n");
    EXPECT_NE(whole.find("\r\nWWW-Authenticate: Basic realm=\"Plant floor\"\r\n"), std::string::npos) << whole;
    EXPECT_NE(whole.find("<center>nginx</center>"), std::string::npos) << whole;

    m_Web.RequireLogin("/custom/", "op:pw2", "Plant floor");
    EXPECT_EQ(get("/custom/boiler.xml", pw1), refused);
    EXPECT_EQ(get("/custom/boiler.xml", pw2), ok);
    m_Web.RequireLogin("/custom/", "op:p", "Plant floor");
    EXPECT_EQ(get("/custom/boiler.xml", p), ok);
}

// The logger keeps its files under its own bytes (Windows-1252): an address
// asks for them with those bytes percent-encoded, letter case ignored in
// ASCII only, as the logger compares names. The same name in UTF-8 is
// another name.
TEST_F(WebServerTest, ServesANameInTheLoggersBytesByItsEscapes)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) {
        m.files["/custom/K\xFC" "che.xml"] = BytesOfText("<k/>");
        m.files["/custom/Druck \x96 Nord.xml"] = BytesOfText("<d/>");
    });
    const std::string found = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\n";
    const std::string missing = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    const struct {
        const char* path;
        std::string answer;
    } rows[] = {
        {"/custom/K%FCche.xml", found + "<k/>"},
        {"/custom/k%fcCHE.XML", found + "<k/>"},
        {"/custom/Druck%20%96%20Nord.xml", found + "<d/>"},
        {"/custom/K%C3%BCche.xml", missing},
        {"/custom/K%DCche.xml", missing},
        {"/custom/K", missing},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Get(m_Web.Port(), row.path), row.answer) << row.path;
}

// A reset answer ends with a reset, not the close; a held answer waits,
// its connection idle, until the test lets it go, and then comes as it
// would have, as does every later one.
TEST_F(WebServerTest, AResetAnswerEndsWithAResetAndAHeldOneComesWhenLetGo)
{
    m_Web.SetAnswer("/custom/reset.xml", WebAnswer::Reset(BytesOfText("HTTP/1.1 200 OK\r\n\r\n<pa")));
    EXPECT_EQ(ReadToTheEnd(SendGet(m_Web.Port(), "/custom/reset.xml")),
              std::make_pair(std::string("HTTP/1.1 200 OK\r\n\r\n<pa"), ECONNRESET));
    m_Web.SetAnswer("/custom/raw.xml", WebAnswer::Raw(BytesOfText("HTTP/1.1 200 OK\r\n\r\n<page/>")));
    EXPECT_EQ(ReadToTheEnd(SendGet(m_Web.Port(), "/custom/raw.xml")),
              std::make_pair(std::string("HTTP/1.1 200 OK\r\n\r\n<page/>"), 0));

    m_Web.ClearRequests();
    m_Web.Hold("/CUSTOM/boiler.xml");
    const int held = SendGet(m_Web.Port(), "/custom/Boiler.xml");
    ASSERT_GE(held, 0);
    ASSERT_TRUE(m_Web.WaitForRequests(1));
    EXPECT_TRUE(m_Web.WaitForIdle());
    char byte = 0;
    EXPECT_EQ(::recv(held, &byte, 1, MSG_DONTWAIT), -1) << "nothing is answered while held";
    EXPECT_EQ(Get(m_Web.Port(), "/settings.cgi").rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << "other paths are answered";
    m_Web.Release("/custom/boiler.xml");
    const std::string found = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\n<page/>";
    EXPECT_EQ(ReadToTheEnd(held), std::make_pair(found, 0));
    EXPECT_TRUE(m_Web.WaitForIdle());
    EXPECT_EQ(Get(m_Web.Port(), "/custom/boiler.xml"), found);
    EXPECT_EQ(m_Web.RequestCount(), 3u);
}

// A stalled answer trickles as the test says: each SendMore sends the next
// bytes of its body and nothing comes between them; once the body is all
// sent the answer is whole and closes. An endless answer sends its head,
// then filler bytes for as long as the client takes them, and waits (idle)
// while the client takes none.
TEST_F(WebServerTest, AStalledAnswerTricklesAsToldAndAnEndlessOneNeverEnds)
{
    m_Web.SetAnswer("/settings.cgi", WebAnswer::Stall(BytesOfText("5001\r\n"), 1));
    const int trickled = SendGet(m_Web.Port(), "/settings.cgi");
    ASSERT_GE(trickled, 0);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\n";
    // What the connection has received by now, the server idle.
    std::string received;
    const auto take = [&] {
        EXPECT_TRUE(m_Web.WaitForIdle());
        char buffer[256];
        ssize_t n;
        while ((n = ::recv(trickled, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            received.append(buffer, static_cast<std::size_t>(n));
        return received;
    };
    EXPECT_EQ(take(), head + "5");
    m_Web.SendMore("/SETTINGS.cgi", 1);
    EXPECT_EQ(take(), head + "50");
    m_Web.SendMore("/custom/other.gif", 1);
    EXPECT_EQ(take(), head + "50") << "another path's answer";
    m_Web.SendMore("/settings.cgi", 2);
    EXPECT_EQ(take(), head + "5001");
    m_Web.SendMore("/settings.cgi", 100);
    EXPECT_EQ(ReadToTheEnd(trickled), std::make_pair(std::string("\r\n"), 0)) << "the rest, then the close";

    const std::string endlessHead = "HTTP/1.0 200 OK\r\n\r\n";
    m_Web.SetAnswer("/custom/endless.xml", WebAnswer::Endless(BytesOfText(endlessHead)));
    const int endless = SendGet(m_Web.Port(), "/custom/endless.xml");
    ASSERT_GE(endless, 0);
    std::string start;
    constexpr std::size_t kMuch = 4 * 1024 * 1024;
    std::size_t got = 0;
    char buffer[65536];
    while (got < kMuch) {
        const ssize_t n = ::recv(endless, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0) << "the body ended";
        if (start.size() < endlessHead.size() + 8)
            start.append(buffer, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(start.substr(0, endlessHead.size() + 8), endlessHead + "eeeeeeee");
    EXPECT_TRUE(m_Web.WaitForIdle()) << "idle while the client takes nothing";
    ::close(endless);
    EXPECT_TRUE(m_Web.WaitForIdle());
    EXPECT_EQ(Get(m_Web.Port(), "/custom/boiler.xml").rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << "the server goes on";
}

// A flooding answer sends its head and so many filler bytes as fast as the
// client takes them, then holds the connection open, idle; the server
// counts the connection open until its client closes it.
TEST_F(WebServerTest, AFloodSendsItsBytesThenHoldsUntilTheClientCloses)
{
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffff\r\n";
    constexpr std::uint64_t kFlood = 3 * 65536 + 5;
    m_Web.SetAnswer("/custom/flood.xml", WebAnswer::Flood(BytesOfText(head), kFlood));
    EXPECT_EQ(m_Web.OpenConnections(), 0u);
    const int flood = SendGet(m_Web.Port(), "/custom/flood.xml");
    ASSERT_GE(flood, 0);
    std::string received;
    char buffer[65536];
    while (received.size() < head.size() + kFlood) {
        const ssize_t n = ::recv(flood, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0) << "the flood ended early";
        received.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(received, head + std::string(kFlood, 'e'));
    EXPECT_TRUE(m_Web.WaitForIdle()) << "idle once the flood is sent";
    EXPECT_EQ(::recv(flood, buffer, sizeof buffer, MSG_DONTWAIT), -1) << "nothing more, the connection open";
    EXPECT_EQ(m_Web.OpenConnections(), 1u);
    EXPECT_EQ(m_Web.SentBytes(), head.size() + kFlood);
    ::close(flood);
    EXPECT_TRUE(m_Web.WaitForConnectionsClosed());
    EXPECT_EQ(m_Web.OpenConnections(), 0u);
}

TEST_F(WebServerTest, RecordsEachRequestWithItsHeaders)
{
    Get(m_Web.Port(), "/custom/boiler.xml");
    EXPECT_EQ(Exchange(m_Web.Port(), "POST /custom/boiler.xml HTTP/1.1\r\nHost: h\r\n\r\n"),
              "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(Exchange(m_Web.Port(), "nonsense\r\n\r\n"),
              "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(m_Web.WaitForRequests(2));
    const std::vector<loggersim::WebRequest> requests = m_Web.Requests();
    ASSERT_EQ(requests.size(), 2u) << "what is not a request is not recorded";
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/custom/boiler.xml");
    EXPECT_EQ(requests[0].headers,
              (std::vector<std::pair<std::string, std::string>>{{"Host", "127.0.0.1"}, {"X-Test", "one two"}}));
    EXPECT_EQ(requests[0].Header("x-test"), "one two");
    EXPECT_EQ(requests[0].Header("Accept"), std::nullopt);
    EXPECT_EQ(requests[1].method, "POST");
    m_Web.ClearRequests();
    EXPECT_EQ(m_Web.RequestCount(), 0u);
}

// A served folder beside a file and a folder that must stay out of reach,
// with symbolic links inside it that lead out and one that stays in.
class WebFolderTest : public WebServerTest {
protected:
    WebFolderTest()
    {
        std::string top = (std::filesystem::temp_directory_path() / "loggersim-web-XXXXXX").string();
        EXPECT_NE(nullptr, ::mkdtemp(top.data()));
        m_Top = top;
        namespace fs = std::filesystem;
        fs::create_directories(m_Top / "site" / "custom");
        fs::create_directories(m_Top / "outside");
        Write(m_Top / "secret.txt", "secret");
        Write(m_Top / "outside" / "away.txt", "away");
        Write(m_Top / "site" / "index.htm", "<p>start</p>");
        Write(m_Top / "site" / "custom" / "Page1.xml", "<page1/>");
        Write(m_Top / "site" / "custom" / "Boiler.xml", "<folder's own/>");
        fs::create_symlink(m_Top / "secret.txt", m_Top / "site" / "custom" / "out.txt");
        fs::create_symlink("../../secret.txt", m_Top / "site" / "custom" / "up.txt");
        fs::create_symlink(m_Top / "outside", m_Top / "site" / "away");
        fs::create_symlink("Page1.xml", m_Top / "site" / "custom" / "same.xml");
        m_Web.ServeFolder(m_Top / "site");
    }
    ~WebFolderTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Top, ignored);
    }
    static void Write(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path m_Top;
};

std::string Found(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

const std::string kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

TEST_F(WebFolderTest, ServesTheFolderByNameAndNothingOutsideIt)
{
    const struct {
        const char* path;
        std::string answer;
    } rows[] = {
        {"/", Found("<p>start</p>")},
        {"/INDEX.HTM", Found("<p>start</p>")},
        {"/custom/page1.XML", Found("<page1/>")},
        {"/Custom/Page1%2exml?x=1", Found("<page1/>")},
        {"/custom/same.xml", Found("<page1/>")},                  // a link that stays inside
        {"/custom/Boiler.xml", Found("<page/>")},                 // the model's file comes first
        {"/custom/", kNotFound},                                  // a folder is no file
        {"/custom", kNotFound},
        {"/custom//Page1.xml", kNotFound},
        {"/custom/./Page1.xml", kNotFound},
        {"/../secret.txt", kNotFound},
        {"/custom/../../secret.txt", kNotFound},
        {"/custom/%2E%2E/%2e%2e/secret.txt", kNotFound},
        {"/custom/..%5C..%5Csecret.txt", kNotFound},
        {"/custom/Page1.xml%00.gif", kNotFound},
        {"/custom/out.txt", kNotFound},                           // a link out, absolute
        {"/custom/up.txt", kNotFound},                            // a link out, relative
        {"/away/away.txt", kNotFound},                            // through a linked folder out
        {"/missing.htm", kNotFound},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Get(m_Web.Port(), row.path), row.answer) << row.path;
}

TEST(WebFolder, FindsFilesOnlyInsideTheFolder)
{
    // What is not a folder serves nothing; a path must start at the top.
    EXPECT_EQ(loggersim::FindWebFolderFile("/nonexistent-folder-of-the-peer", "/index.htm"), std::nullopt);
    EXPECT_EQ(loggersim::FindWebFolderFile(std::filesystem::temp_directory_path(), "index.htm"), std::nullopt);
    EXPECT_EQ(loggersim::FindWebFolderFile(std::filesystem::temp_directory_path(), ""), std::nullopt);
}

}  // namespace
