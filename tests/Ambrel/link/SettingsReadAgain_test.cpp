// A settings read that takes its time: the status bar names it as a read
// while it runs, and a failed read read again for a later page of its web
// server runs beside the page, never ahead of it, once however many pages
// come meanwhile, its outcome named when it comes.

#include "LinkFixture.h"

#include "HttpDownload.h"
#include "ServerLogins.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using linktest::Told;
using loggersim::WebAnswer;

namespace {

constexpr const char* kAgainPage = "/custom/boiler.xml";

class SettingsAgainTest : public linktest::LinkFixture {
protected:
    SettingsAgainTest()
    {
        ServeFile(kAgainPage, "<page/>");
        m_Context.logins = std::make_shared<CServerLogins>();
        m_Context.linkStatus = [this](std::string_view text) { m_Statuses.emplace_back(text); };
        m_Context.debugLog = [this](std::string_view line) { m_Logged.emplace_back(line); };
        m_Comms = std::make_unique<CCommsWindow>(m_Context);
        EXPECT_EQ(CxSetNetworkServer("unset", 1), TS_COMM_OK);
        EXPECT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0));
        Settle();
    }

    // What the main frame posts for a page's address: a stop numbering it,
    // the server where it names one, the page.
    void Open(const std::string& host, int webPort, bool server = true)
    {
        m_Told.clear();
        ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_DOWNLOADS, ++m_Request, 0));
        if (server) {
            ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), webPort, host));
        }
        ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), kAgainPage));
    }

    // Steps of stepMs, each once the program rests (a read held by the
    // server waits for the test), until done holds; the clock's move.
    std::optional<std::int64_t> StepUntil(const std::function<bool()>& done, std::int64_t stepMs, int steps,
                                          const std::vector<ambreltest::Side>& sides)
    {
        const std::int64_t start = m_Clock.nowMs();
        for (int step = 0; step <= steps; ++step) {
            if (!ambreltest::Settle(sides, m_Clock))
                return std::nullopt;
            if (done())
                return m_Clock.nowMs() - start;
            m_Clock.advance(stepMs);
        }
        return std::nullopt;
    }
    std::optional<std::int64_t> StepUntil(const std::function<bool()>& done,
                                          std::int64_t stepMs = CCommsWindow::kSwitchStepMs, int steps = 100)
    {
        return StepUntil(done, stepMs, steps, {{&m_Peer, &m_Web}});
    }

    bool PageCame() const
    {
        return m_Told == std::vector<Told>{{WM_DOWNLOAD_DONE, kAgainPage}, {WM_DOWNLOAD_ALLDONE, ""}};
    }
    bool PageTold() const { return m_Told.size() == 2 && !m_Comms->HasDownloads() && !m_Comms->IsBusy(); }

    static std::size_t SettingsAsked(const loggersim::WebServer& web)
    {
        const auto requests = web.Requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
                                                      [](const auto& r) { return r.path == "/settings.cgi"; }));
    }
    std::string Status() const { return m_Statuses.empty() ? std::string() : m_Statuses.back(); }

    // The held settings read of 127.0.0.1 ends, given at last (the link
    // goes to the port they name, no failure told) or silent to the
    // download's limit (that failure named, the link left on the default
    // port).
    void EndRead(bool released)
    {
        const std::string url = "http://127.0.0.1:" + std::to_string(m_Web.Port()) + "/settings.cgi";
        const std::string silence =
            "The server sent nothing for " + std::to_string(CHttpDownload::kSilenceLimitMs / 1000) + " seconds.";
        const std::size_t told = m_Statuses.size();
        if (released)
            m_Web.Release("/settings.cgi");
        else
            m_Clock.advance(CHttpDownload::kSilenceLimitMs);
        ASSERT_TRUE(StepUntil([&] { return !m_Comms->IsReadingSettingsAgain() && !m_Comms->IsBusy(); }));
        ASSERT_GT(m_Statuses.size(), told);
        if (released) {
            ASSERT_TRUE(StepUntil([&] { return m_Comms->GetTcpPort() == m_Peer.TcpPort() && !m_Comms->IsBusy(); },
                                  CCommsWindow::kTickMs, 10));
            EXPECT_EQ(ServerPort(), m_Peer.TcpPort());
            for (std::size_t i = told; i < m_Statuses.size(); ++i)
                EXPECT_FALSE(m_Statuses[i].starts_with("Settings not read")) << m_Statuses[i];
        } else {
            EXPECT_EQ(m_Statuses.back(),
                      "Settings not read from " + url + ": " + silence + " Cannot reach 127.0.0.1 - retrying");
            EXPECT_EQ(ServerPort(), m_DefaultPort.Port());
        }
    }

    plat::WPARAM m_Request = 0;
    std::vector<std::string> m_Statuses;
    std::vector<std::string> m_Logged;
};

// A new host's settings read that its web server holds while it answers
// pages, long after the last switch: the status bar says the settings are
// being read, however long the read takes, never that the host cannot be
// reached; once it ends the link's notices follow (given: the link to the
// port they name; silent to the download's limit: the failure named, then
// the link's notice).
TEST_F(SettingsAgainTest, ASlowSettingsReadIsToldAsARead)
{
    const std::string silence =
        "The server sent nothing for " + std::to_string(CHttpDownload::kSilenceLimitMs / 1000) + " seconds.";
    const struct {
        const char* name;
        std::string host;  // the next host, which the last row's is not
        bool released;     // else silent until the download's silence limit
    } rows[] = {
        {"released", "localhost", true},
        {"silent", "127.0.0.1", false},
    };
    ASSERT_NO_FATAL_FAILURE(Open("127.0.0.1", m_Web.Port()));
    ASSERT_TRUE(StepUntil([&] { return PageTold(); }));
    ASSERT_TRUE(PageCame());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_Clock.advance(2 * CCommsWindow::kUnreachableMs);
        ASSERT_TRUE(ambreltest::Settle(m_Peer, m_Web, m_Clock));
        loggersim::WebServer slow{m_Peer};
        ASSERT_TRUE(slow.Listen());
        slow.Hold("/settings.cgi");
        const std::vector<ambreltest::Side> sides = {{&m_Peer, &m_Web}, {&m_Peer, &slow}};
        m_Statuses.clear();
        ASSERT_NO_FATAL_FAILURE(Open(row.host, slow.Port()));
        ASSERT_TRUE(RunUntil([&] { return slow.RequestCount() == 1; }));
        ASSERT_TRUE(ambreltest::Settle(sides, m_Clock));
        const std::string reading = "Reading settings from " + row.host + "...";
        EXPECT_EQ(m_Statuses, std::vector<std::string>{reading});
        // Past the time a link may take to come up, the read still under way.
        m_Clock.advance(CCommsWindow::kUnreachableMs + CCommsWindow::kTickMs);
        ASSERT_TRUE(ambreltest::Settle(sides, m_Clock));
        EXPECT_TRUE(m_Comms->IsBusy());
        EXPECT_EQ(m_Comms->GetLinkNotice(), LinkNotice::ReadingSettings);
        m_Statuses.clear();
        if (row.released)
            slow.Release("/settings.cgi");
        else
            m_Clock.advance(CHttpDownload::kSilenceLimitMs);
        ASSERT_TRUE(StepUntil([&] { return PageTold() && !m_Statuses.empty(); }, CCommsWindow::kSwitchStepMs, 100,
                              sides));
        EXPECT_TRUE(PageCame());
        const std::string connecting = "Connecting to " + row.host + "...";
        EXPECT_EQ(m_Statuses.front(),
                  row.released ? connecting
                               : "Settings not read from http://" + row.host + ":" + std::to_string(slow.Port()) +
                                     "/settings.cgi: " + silence + " " + connecting);
        EXPECT_EQ(m_Comms->GetTcpPort(), row.released ? m_Peer.TcpPort() : m_DefaultPort.Port());
        for (const std::string& status : m_Statuses)
            EXPECT_EQ(status.find("Cannot reach"), std::string::npos) << status;
    }
}

// Settings that failed (a server error), then hang: the next page of the
// host is asked at once, its settings read again beside it, which the
// status bar names instead of the old failure; a page typed meanwhile is
// asked at once too, and starts no second read; Stop brings no old failure
// back. The read's outcome is named when it comes: given, the link goes to
// the port they name; silent to the download's limit, that failure is
// named. Each row asks the settings twice in all.
TEST_F(SettingsAgainTest, AFailedReadIsReadAgainBesideThePage)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(m_Web.Port()) + "/settings.cgi";
    const struct {
        const char* name;
        bool released;  // else silent until the download's silence limit
    } rows[] = {{"given at last", true}, {"silent to the limit", false}};
    const auto run = [&](const auto& row) {
        m_Web.ClearAnswers();
        m_Web.ClearRequests();
        m_Web.SetAnswer("/settings.cgi", WebAnswer::Status(500));
        ASSERT_NO_FATAL_FAILURE(Open("127.0.0.1", m_Web.Port()));
        ASSERT_TRUE(StepUntil([&] { return PageTold(); }));
        ASSERT_TRUE(PageCame());
        const std::string failed = "Settings not read from " + url + ": The server answered with status 500.";
        ASSERT_TRUE(Status().starts_with(failed)) << Status();

        // The next page of the host: the read hangs, the page comes at once.
        m_Web.ClearAnswers();
        m_Web.Hold("/settings.cgi");
        ASSERT_NO_FATAL_FAILURE(Open("127.0.0.1", m_Web.Port(), false));
        const std::optional<std::int64_t> waited =
            StepUntil([&] { return PageTold(); }, CCommsWindow::kTickMs, 5);
        ASSERT_TRUE(waited) << "the page waited for its settings";
        EXPECT_LE(*waited, CCommsWindow::kTickMs);
        EXPECT_TRUE(PageCame());
        EXPECT_TRUE(m_Comms->IsReadingSettingsAgain());
        EXPECT_EQ(SettingsAsked(m_Web), 2u);
        const std::string reading = "Reading settings from 127.0.0.1... ";
        EXPECT_TRUE(Status().starts_with(reading)) << Status();

        // A page typed meanwhile, then Stop.
        ASSERT_NO_FATAL_FAILURE(Open("127.0.0.1", m_Web.Port(), false));
        ASSERT_TRUE(StepUntil([&] { return PageTold(); }, CCommsWindow::kTickMs, 5));
        EXPECT_TRUE(PageCame());
        ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_DOWNLOADS, 0, 0));
        ASSERT_TRUE(StepUntil([] { return true; }, CCommsWindow::kTickMs, 2));
        m_Clock.advance(CCommsWindow::kTickMs);
        ASSERT_TRUE(ambreltest::Settle(m_Peer, m_Web, m_Clock));
        EXPECT_EQ(SettingsAsked(m_Web), 2u) << "a second read while one was under way";
        EXPECT_TRUE(Status().starts_with(reading)) << Status();

        // The outcome.
        ASSERT_NO_FATAL_FAILURE(EndRead(row.released));
        EXPECT_EQ(SettingsAsked(m_Web), 2u);
        std::filesystem::remove(Cache() / "boiler.xml");
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        run(row);
        // The next row from another host's link.
        ASSERT_TRUE(SwitchTo("LOOPBACK", 0));
    }
}

// A new host's first settings read that hangs while its web server answers
// pages: a second page of the host typed meanwhile is asked at once, the
// read going on beside it, and after Stop a third one too; no second read
// starts while it is under way, the status bar names it throughout, and
// its outcome is named when it comes: given, the link goes to the port they
// name; silent to the download's limit, that failure is named.
TEST_F(SettingsAgainTest, AHangingFirstReadIsReadBesideThePages)
{
    const std::string reading = "Reading settings from 127.0.0.1...";
    const struct {
        const char* name;
        bool released;  // else silent until the download's silence limit
    } rows[] = {{"given at last", true}, {"silent to the limit", false}};
    const auto run = [&](const auto& row) {
        m_Web.ClearRequests();
        m_Web.Hold("/settings.cgi");
        m_Statuses.clear();
        ASSERT_NO_FATAL_FAILURE(Open("127.0.0.1", m_Web.Port()));
        ASSERT_TRUE(RunUntil([&] { return SettingsAsked(m_Web) == 1; }));
        ASSERT_TRUE(ambreltest::Settle(m_Peer, m_Web, m_Clock));
        EXPECT_TRUE(m_Comms->IsBusy());

        // A second page of the host, then Stop and a third: each comes at once.
        for (const bool stop : {false, true}) {
            SCOPED_TRACE(stop ? "after Stop" : "typed while the read hangs");
            if (stop) {
                ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_DOWNLOADS, 0, 0));
            }
            ASSERT_NO_FATAL_FAILURE(Open("127.0.0.1", m_Web.Port(), false));
            const std::optional<std::int64_t> waited =
                StepUntil([&] { return PageTold(); }, CCommsWindow::kSwitchStepMs, 3 * CCommsWindow::kTickMs);
            ASSERT_TRUE(waited) << "the page waited for its settings";
            EXPECT_LE(*waited, CCommsWindow::kTickMs);
            EXPECT_TRUE(PageCame());
            EXPECT_TRUE(m_Comms->IsReadingSettingsAgain());
            EXPECT_EQ(SettingsAsked(m_Web), 1u) << "a second read while one was under way";
            std::filesystem::remove(Cache() / "boiler.xml");
        }
        for (const std::string& status : m_Statuses)
            EXPECT_TRUE(status.starts_with(reading)) << status;

        // The outcome.
        ASSERT_NO_FATAL_FAILURE(EndRead(row.released));
        EXPECT_EQ(SettingsAsked(m_Web), 1u);
        m_Web.Release("/settings.cgi");
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        run(row);
        // The next row from another host's link.
        ASSERT_TRUE(SwitchTo("LOOPBACK", 0));
    }
}

}  // namespace
