// A logger's web server that does not give the comms window its settings:
// one that asks for a login on every path, as nginx's basic authentication
// does, and refuses the settings read (its settings name the logger's own
// TCP port, not the default one); one that fails the read otherwise. Only settings read,
// or a server without them, name a link for the queued page to wait for.

#include "LinkFixture.h"

#include "ClosedPort.h"
#include "HttpDownload.h"

#include <QByteArray>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using linktest::BytesOf;
using linktest::Told;
using loggersim::WebAnswer;

namespace {

const std::string kRefused = "The server refused the user name and password remembered for it, which are no "
                             "longer sent: give them again in the address.";
const std::string kGiven = "The server refused the user name and password given with the address: give the right "
                           "ones in the address.";
const std::string kAsks = "The server asks for a user name and password: give them in the address.";
constexpr const char* kPage = "/custom/boiler.xml";

using Carriage = std::vector<std::pair<std::string, std::string>>;

class SettingsNotReadTest : public linktest::LinkFixture {
protected:
    // At most this after the address the page's fate is told: the switch's
    // two pauses, then the next tick.
    static constexpr std::int64_t kAtOnceMs = 2 * CCommsWindow::kSwitchStepMs + CCommsWindow::kTickMs;
    // Past the link's wait.
    static constexpr std::int64_t kLinkWaitMs = std::int64_t{CCommsWindow::kWaitTicks + 5} * CCommsWindow::kTickMs;

    SettingsNotReadTest()
    {
        ServeFile(kPage, "<page/>");
        m_Peer.WithModel([](loggersim::LoggerModel& m) {
            loggersim::LoggerModel::ProbePoint p;
            p.id = 7;
            p.time = 1;
            m.probes.push_back(p);
            m.streamIntervalMs = 20;
        });
    }

    // A comms window of its own, with its ticks, a session without logins
    // and nothing told yet.
    void Begin()
    {
        m_Context.logins = std::make_shared<CServerLogins>();
        m_Context.linkStatus = [this](std::string_view text) { m_Statuses.emplace_back(text); };
        m_Context.debugLog = [this](std::string_view line) { m_Logged.emplace_back(line); };
        m_Comms = std::make_unique<CCommsWindow>(m_Context);
        ASSERT_EQ(CxSetNetworkServer("unset", 1), TS_COMM_OK);
        ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0));
        Settle();
        m_Web.ClearRequests();
        ClearTold();
    }
    void ClearTold()
    {
        m_Told.clear();
        m_ToldFailures.clear();
        m_ToldWhys.clear();
        m_Statuses.clear();
        m_Logged.clear();
    }

    // The statuses told from the first that names a failed read on: the
    // link's notice after the failure, or the whole status with "alone: "
    // before it where it names none.
    std::vector<std::string> NoticesSinceNamed(const std::string& failure) const
    {
        std::vector<std::string> notices;
        const auto named = std::find_if(m_Statuses.begin(), m_Statuses.end(), [](const std::string& status) {
            return status.starts_with("Settings not read");
        });
        for (auto status = named; status != m_Statuses.end(); ++status)
            notices.push_back(status->starts_with(failure + " ") ? status->substr(failure.size() + 1)
                                                                 : "alone: " + *status);
        return notices;
    }

    // The debug lines that name a settings read as failed.
    std::vector<std::string> FailuresLogged() const
    {
        std::vector<std::string> lines;
        std::copy_if(m_Logged.begin(), m_Logged.end(), std::back_inserter(lines),
                     [](const std::string& line) { return line.starts_with("Settings not read"); });
        return lines;
    }

    // What the main frame posts for the page's address: a stop numbering
    // it, the server with the address's login (none for the link's own
    // server without one), the page.
    void Open(const std::string& login, bool server, int webPort = 0)
    {
        ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_STOP_DOWNLOADS, ++m_Request, 0));
        if (server) {
            ASSERT_TRUE(PostCommsSetServer(m_Comms->GetSafeHwnd(), webPort == 0 ? m_Web.Port() : webPort,
                                           "127.0.0.1", login));
        }
        ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), kPage));
    }

    // The program has nothing left to do but wait for the clock: the peer
    // and its web server idle, and the window's transfer, if any, ended and
    // handled, as are the messages that posted.
    bool Rest()
    {
        return ambreltest::Settle(m_Peer, m_Web, m_Clock) && RunUntil([&] { return !m_Comms->HasTransfer(); }) &&
               ambreltest::Settle(m_Peer, m_Web, m_Clock);
    }

    // Steps of the switch's pause (or of stepMs), each once the program
    // rests, until done holds, up to past the link's wait; the clock's move.
    std::optional<std::int64_t> StepUntil(const std::function<bool()>& done,
                                          std::int64_t stepMs = CCommsWindow::kSwitchStepMs)
    {
        const std::int64_t start = m_Clock.nowMs();
        for (std::int64_t moved = 0; moved <= kLinkWaitMs; moved += stepMs) {
            if (!Rest())
                return std::nullopt;
            if (done())
                return m_Clock.nowMs() - start;
            m_Clock.advance(stepMs);
        }
        return std::nullopt;
    }

    // The page's fate told, and the program at rest.
    bool PageTold() { return m_Told.size() == 2 && !m_Comms->HasDownloads() && !m_Comms->IsBusy(); }

    // The path of each request since the last clearing, with the login it
    // carried ("" for none).
    Carriage Carried() const
    {
        Carriage carried;
        for (const auto& request : m_Web.Requests()) {
            const std::string basic = request.Header("Authorization").value_or("");
            EXPECT_TRUE(basic.empty() || basic.starts_with("Basic ")) << basic;
            const QByteArray login = QByteArray::fromBase64(QByteArray::fromStdString(basic).mid(6));
            carried.emplace_back(request.path, login.toStdString());
        }
        return carried;
    }

    plat::WPARAM m_Request = 0;
    // What the status bar was told, and the debug lines, since the last clearing.
    std::vector<std::string> m_Statuses;
    std::vector<std::string> m_Logged;
};

// Settings refused (401) are told at once for the page, in the words the
// download gives the refusal, and the page is not asked: not when the
// settings were read with no login, with a login typed wrong (told as the
// one given, never as one remembered), or with the login remembered for
// the server, whose password has since changed; nor
// when the page is asked again without a login. A login given for the
// server again, by the page's address (typed, or a link's: the frame hands
// it with the server), by a web page of the server (the browser view keeps
// it), or by the next address while the refused read is still under way,
// has the settings read again with it: a wrong one is told at once again,
// and the right one takes the link to the logger's port, the page comes and
// the logger's live values go on.
TEST_F(SettingsNotReadTest, RefusedSettingsAreToldAtOnceAndALoginGivenAgainReadsThem)
{
    enum class Road { Address, WebPage };
    const struct {
        const char* name;
        std::string typed;  // the first address's login
        bool remembered;    // the right login was taken before, and the password changed since
        bool meanwhile;     // the next address comes while the refused read is under way
        Road road;          // how the login is given again
        bool wrongAgain;    // a wrong one first
    } rows[] = {
        {"no login, given by an address", "", false, false, Road::Address, false},
        {"a login typed wrong, the right one by an address", "plant:typo", false, false, Road::Address, false},
        {"a login typed wrong, another wrong, then the right one", "plant:typo", false, false, Road::Address, true},
        {"a login typed wrong, the right one by a web page", "plant:typo", false, false, Road::WebPage, false},
        {"the remembered login, the password changed, the new one by an address", "", true, false, Road::Address,
         false},
        {"the remembered login, the password changed, the new one by a web page", "", true, false, Road::WebPage,
         false},
        {"a login typed wrong, the right one while its read is under way", "plant:typo", false, true, Road::Address,
         false},
    };
    // A row's fatal failure ends that row alone.
    const auto run = [&](const auto& row) {
        ASSERT_NO_FATAL_FAILURE(Begin());
        std::string right = "plant:pw1";
        m_Web.RequireLogin("/", right, "Plant floor");
        if (row.remembered) {
            // Taken, with the page and its link, then another logger's page
            // (this machine's) and the password changed.
            ASSERT_NO_FATAL_FAILURE(Open(right, true));
            ASSERT_TRUE(StepUntil([&] { return PageTold(); }));
            ASSERT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_DONE, kPage}, {WM_DOWNLOAD_ALLDONE, ""}}));
            ASSERT_TRUE(SwitchTo("LOOPBACK", 0));
            right = "plant:pw2";
            m_Web.RequireLogin("/", right, "Plant floor");
            m_Web.ClearRequests();
            ClearTold();
        }
        const std::string refusedWith = row.remembered ? "plant:pw1" : row.typed;
        const std::string refusedWhy = refusedWith.empty() ? kAsks : row.remembered ? kRefused : kGiven;

        if (row.meanwhile) {
            m_Web.Hold("/settings.cgi");
            ASSERT_NO_FATAL_FAILURE(Open(row.typed, true));
            Settle();
            ASSERT_TRUE(m_Web.WaitForRequests(1));
            ASSERT_NO_FATAL_FAILURE(Open(right, true));
            ASSERT_TRUE(ambreltest::Settle(m_Peer, m_Web, m_Clock));
            m_Web.Release("/settings.cgi");
        } else {
            ASSERT_NO_FATAL_FAILURE(Open(row.typed, true));
            const std::optional<std::int64_t> waited = StepUntil([&] { return PageTold(); });
            ASSERT_TRUE(waited);
            EXPECT_LE(*waited, kAtOnceMs) << "the page waited for a link its settings never named";
            EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_FAILED, kPage}, {WM_DOWNLOAD_ALLDONE, ""}}));
            EXPECT_EQ(m_ToldFailures, std::vector<int>{kDownloadRefused});
            EXPECT_EQ(m_ToldWhys, std::vector<std::string>{refusedWhy});
            EXPECT_EQ(Carried(), (Carriage{{"/settings.cgi", refusedWith}}));
            EXPECT_EQ(ServerPort(), m_DefaultPort.Port());

            // Asked again without a login: told again at once, the server
            // not asked, as it would refuse again.
            m_Web.ClearRequests();
            ClearTold();
            ASSERT_NO_FATAL_FAILURE(Open("", false));
            const std::optional<std::int64_t> again = StepUntil([&] { return PageTold(); });
            ASSERT_TRUE(again);
            EXPECT_LE(*again, CCommsWindow::kTickMs);
            EXPECT_EQ(m_ToldWhys, std::vector<std::string>{refusedWhy});
            EXPECT_TRUE(Carried().empty());
        }

        const auto giveAgain = [&](const std::string& login) {
            m_Web.ClearRequests();
            ClearTold();
            if (row.road == Road::WebPage) {
                m_Context.logins->Keep(QUrl(QString::fromStdString("http://" + login + "@127.0.0.1:" +
                                                                   std::to_string(m_Web.Port()) + "/index.htm")));
            }
            Open(login, row.road == Road::Address);
        };
        if (row.wrongAgain) {
            ASSERT_NO_FATAL_FAILURE(giveAgain("plant:typo2"));
            const std::optional<std::int64_t> waited = StepUntil([&] { return PageTold(); });
            ASSERT_TRUE(waited);
            EXPECT_LE(*waited, 2 * CCommsWindow::kTickMs) << "the settings read again, then the refusal told";
            EXPECT_EQ(m_ToldWhys, std::vector<std::string>{kGiven});
            EXPECT_EQ(Carried(), (Carriage{{"/settings.cgi", "plant:typo2"}}));
        }
        if (!row.meanwhile) {
            ASSERT_NO_FATAL_FAILURE(giveAgain(right));
        }
        ASSERT_TRUE(StepUntil([&] {
            return PageTold() && m_Comms->GetStreamState() == CCommsWindow::STREAM_REQUEST_STREAMING;
        })) << m_Told.size();
        EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_DONE, kPage}, {WM_DOWNLOAD_ALLDONE, ""}}));
        EXPECT_EQ(ServerPort(), m_Peer.TcpPort());
        EXPECT_EQ(m_Comms->GetTcpPort(), m_Peer.TcpPort());
        Carriage carried = Carried();
        if (row.meanwhile) {
            // The read cut short, as the server held its answer.
            ASSERT_FALSE(carried.empty());
            EXPECT_EQ(carried.front(), std::make_pair(std::string("/settings.cgi"), row.typed));
            carried.erase(carried.begin());
        }
        EXPECT_EQ(carried, (Carriage{{"/settings.cgi", right}, {kPage, right}}));
        EXPECT_EQ(linktest::FileText(Cache() / "boiler.xml"), "<page/>");
        std::filesystem::remove(Cache() / "boiler.xml");
        m_Comms.reset();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        run(row);
    }
}

// Settings the server fails to give otherwise: the page waits for no link,
// on a port the settings never named, but is asked of the server at the
// next tick, and comes, or tells its own failure. The failed read is named
// with its cause in the debug log, and in the status bar before the link's
// notice through all of them while the link it left (the default port's,
// here held and closed) stays down. A server without settings (404) names
// the logger's default port: the page waits for that link as long as the
// stream waits, and fails with it, and no read is named as failed.
TEST_F(SettingsNotReadTest, SettingsThatFailedLeaveThePageWaitingForNoLink)
{
    const ambreltest::ClosedLoopbackPort closed;
    ASSERT_NE(closed.Port(), 0);
    const std::vector<Told> came = {{WM_DOWNLOAD_DONE, kPage}, {WM_DOWNLOAD_ALLDONE, ""}};
    const std::vector<Told> failed = {{WM_DOWNLOAD_FAILED, kPage}, {WM_DOWNLOAD_ALLDONE, ""}};
    const std::string unreached = "Failed to connect to 127.0.0.1 port " + std::to_string(closed.Port()) + " ";
    const std::string silence =
        "The server sent nothing for " + std::to_string(CHttpDownload::kSilenceLimitMs / 1000) + " seconds.";
    const struct {
        const char* name;
        std::optional<WebAnswer> settings;  // none: no server listens
        bool silent;                        // nothing more comes until the silence limit
        bool waits;                         // for the link on the default port
        std::vector<Told> told;
        std::string why;                    // how it starts
        std::string cause;                  // how the failed read's cause starts; empty: no read named failed
    } rows[] = {
        {"forbidden", WebAnswer::Status(403), false, false, came, "", "The server answered with status 403."},
        {"a server error", WebAnswer::Status(500), false, false, came, "", "The server answered with status 500."},
        {"redirected", WebAnswer::Redirect(302, "/login.htm"), false, false, came, "",
         "The server answered with status 302."},
        {"cut", WebAnswer::Cut(BytesOf("5001\r\n"), 2), false, false, came, "",
         "Transfer closed with 4 bytes remaining to read."},
        {"closed without a reply", WebAnswer::Raw({}), false, false, came, "", "Empty reply from server."},
        {"silent", WebAnswer::Stall(BytesOf("5001\r\n"), 2), true, false, came, "", silence},
        {"no server listens", std::nullopt, false, false, failed, unreached, unreached},
        {"none (404)", WebAnswer::Status(404), false, true, failed, "The link to the logger did not come up.", ""},
    };
    // A row's fatal failure ends that row alone.
    const auto run = [&](const auto& row) {
        ASSERT_NO_FATAL_FAILURE(Begin());
        m_Web.ClearAnswers();
        if (row.settings)
            m_Web.SetAnswer("/settings.cgi", *row.settings);
        const int webPort = row.settings ? m_Web.Port() : closed.Port();
        ASSERT_NO_FATAL_FAILURE(Open("", true, webPort));
        if (row.silent) {
            // The silence counts from the last bytes taken.
            Settle();
            ASSERT_TRUE(RunUntil([&] { return m_Comms->GetDownloadedBytes() == 2; }));
            Advance(CHttpDownload::kSilenceLimitMs);
        }
        std::optional<std::int64_t> waited;
        if (row.waits) {
            // Through the switch's pauses, then tick by tick.
            waited = StepUntil([&] { return !m_Comms->IsBusy() && m_Comms->GetHost() == "127.0.0.1"; });
            ASSERT_TRUE(waited);
            const std::optional<std::int64_t> ticks = StepUntil([&] { return PageTold(); }, CCommsWindow::kTickMs);
            ASSERT_TRUE(ticks);
            EXPECT_GE(*waited + *ticks, std::int64_t{CCommsWindow::kWaitTicks - 1} * CCommsWindow::kTickMs);
            EXPECT_EQ(m_Web.RequestCount(), 1u) << "the page was asked before its link came up";
        } else {
            waited = StepUntil([&] { return PageTold(); });
            ASSERT_TRUE(waited);
            EXPECT_LE(*waited, kAtOnceMs) << "the page waited for a link its settings never named";
        }
        EXPECT_EQ(m_Told, row.told);
        if (row.told == came) {
            EXPECT_EQ(linktest::FileText(Cache() / "boiler.xml"), "<page/>");
            std::filesystem::remove(Cache() / "boiler.xml");
        } else {
            ASSERT_EQ(m_ToldWhys.size(), 1u);
            EXPECT_TRUE(m_ToldWhys[0].starts_with(row.why)) << m_ToldWhys[0];
        }
        EXPECT_EQ(ServerPort(), m_DefaultPort.Port());

        // Named while the link stays down, through its notices: still once
        // the host is found unreachable.
        ASSERT_TRUE(StepUntil([&] {
            return !m_Statuses.empty() && m_Statuses.back().ends_with("Cannot reach 127.0.0.1 - retrying");
        }, CCommsWindow::kTickMs));
        const std::vector<std::string> logged = FailuresLogged();
        if (row.cause.empty()) {
            EXPECT_TRUE(logged.empty()) << logged.front();
            EXPECT_EQ(NoticesSinceNamed(""), std::vector<std::string>{});
        } else {
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_TRUE(logged[0].starts_with("Settings not read from http://127.0.0.1:" + std::to_string(webPort) +
                                              "/settings.cgi: " + row.cause))
                << logged[0];
            EXPECT_EQ(NoticesSinceNamed(logged[0]),
                      (std::vector<std::string>{"Connecting to 127.0.0.1...", "Cannot reach 127.0.0.1 - retrying"}));
        }
        m_Comms.reset();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        run(row);
    }
}

// A failed read stays named in the status bar, before the link's notice,
// until values arrive: whatever accepts a connection on the port the link
// went to. Where something there takes the link and never answers, through
// the stream's whole wait for its login and the login begun anew; where a
// logger answers, until its values come, the status then showing the link
// alone, as it goes on to.
TEST_F(SettingsNotReadTest, AFailedReadIsNamedUntilValuesArriveWhateverTakesTheLink)
{
    const struct {
        const char* name;
        WebAnswer settings;
        bool logger;  // a logger on the port the link goes to; else a listener that never answers
        std::string cause;
    } rows[] = {
        {"forbidden, nothing answers", WebAnswer::Status(403), false, "The server answered with status 403."},
        {"a server error, nothing answers", WebAnswer::Status(500), false, "The server answered with status 500."},
        {"cut, nothing answers", WebAnswer::Cut(BytesOf("5001\r\n"), 2), false, "Transfer closed with 4 bytes remaining to read."},
        {"forbidden, a logger answers", WebAnswer::Status(403), true, "The server answered with status 403."},
        {"a server error, a logger answers", WebAnswer::Status(500), true, "The server answered with status 500."},
        {"cut, a logger answers", WebAnswer::Cut(BytesOf("5001\r\n"), 2), true, "Transfer closed with 4 bytes remaining to read."},
    };
    // A row's fatal failure ends that row alone.
    const auto run = [&](const auto& row) {
        ASSERT_NO_FATAL_FAILURE(Begin());
        // A listener of the row's own: connections the last row left in its
        // backlog would hold this one's off.
        ambreltest::ClosedLoopbackPort silent;
        ASSERT_TRUE(silent.Listen());
        m_Context.defaultTcpPort = row.logger ? m_Peer.TcpPort() : silent.Port();
        m_Web.ClearAnswers();
        m_Web.SetAnswer("/settings.cgi", row.settings);
        ASSERT_NO_FATAL_FAILURE(Open("", true));
        ASSERT_TRUE(StepUntil([&] { return PageTold(); }));
        EXPECT_EQ(m_Told, (std::vector<Told>{{WM_DOWNLOAD_DONE, kPage}, {WM_DOWNLOAD_ALLDONE, ""}}));
        std::filesystem::remove(Cache() / "boiler.xml");
        const std::vector<std::string> logged = FailuresLogged();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_TRUE(logged[0].starts_with("Settings not read from http://127.0.0.1:" + std::to_string(m_Web.Port()) +
                                          "/settings.cgi: " + row.cause))
            << logged[0];

        if (!row.logger) {
            ASSERT_TRUE(StepUntil([&] {
                return m_Comms->GetStreamState() == CCommsWindow::STREAM_REQUEST_LOGGING_IN;
            }, CCommsWindow::kTickMs)) << "the link never came up";
            // The login's whole wait, and into the next.
            for (int tick = 0; tick < CCommsWindow::kWaitTicks + 5; ++tick) {
                ASSERT_TRUE(Rest());
                m_Clock.advance(CCommsWindow::kTickMs);
            }
            ASSERT_TRUE(Rest());
            const std::vector<std::string> notices = NoticesSinceNamed(logged[0]);
            EXPECT_NE(std::find(notices.begin(), notices.end(), "Logging in to 127.0.0.1..."), notices.end())
                << "the link never came up";
            for (const std::string& notice : notices)
                EXPECT_FALSE(notice.starts_with("alone: ")) << notice;
        } else {
            ASSERT_TRUE(StepUntil([&] {
                return m_Comms->GetStreamState() == CCommsWindow::STREAM_REQUEST_STREAMING && m_Statuses.back() == "Ready";
            }, CCommsWindow::kTickMs)) << m_Statuses.back();
            // The logger's current values come before its stream's answer.
            EXPECT_EQ(NoticesSinceNamed(logged[0]),
                      (std::vector<std::string>{"Connecting to 127.0.0.1...", "Logging in to 127.0.0.1...",
                                                "alone: Logging in to 127.0.0.1...", "alone: Ready"}));
            // The stream goes on, and the status with it.
            const std::size_t told = m_Statuses.size();
            for (int tick = 0; tick < 10; ++tick) {
                ASSERT_TRUE(Rest());
                m_Clock.advance(CCommsWindow::kTickMs);
            }
            ASSERT_TRUE(Rest());
            EXPECT_EQ(m_Statuses.size(), told) << m_Statuses.back();
        }
        m_Comms.reset();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        run(row);
    }
}

// The values a failed read waits for are the link's it left them for: a
// reply to the values asked of the logger the link leaves, which comes
// while the switch reads the next web server's settings and is handled
// after it, says nothing of what answers on the port the link went to, and
// the failed read stays named.
TEST_F(SettingsNotReadTest, ALateValuesReplyOfTheLoggerLeftKeepsTheFailedReadNamed)
{
    ASSERT_NO_FATAL_FAILURE(Begin());
    loggersim::WebServer failing{m_Peer};
    ASSERT_TRUE(failing.Listen());
    failing.SetAnswer("/settings.cgi", WebAnswer::Status(500));
    failing.Hold("/settings.cgi");
    const auto valuesAsked = [&] {
        const std::vector<loggersim::ReceivedRequest> requests = m_Peer.Requests();
        return std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.code == TSM_RTGET; });
    };
    // The peer's logger, its values not answered until the link has them asked.
    m_Peer.SetReply(TSM_RTGET, loggersim::Reply::Silent());
    ASSERT_NO_FATAL_FAILURE(Open("", true));
    ASSERT_TRUE(StepUntil([&] { return m_Comms->GetStreamState() == CCommsWindow::STREAM_REQUEST_GETTING_PROBES; },
                          CCommsWindow::kTickMs));
    const auto asked = valuesAsked();
    m_Peer.HoldReplies(true);
    m_Peer.ResetReply(TSM_RTGET);
    m_Clock.advance(CCommsWindow::kTickMs);
    ASSERT_TRUE(RunUntil([&] { return valuesAsked() > asked; }));

    // Another web server of the host, whose settings fail; the values'
    // reply comes while they are read.
    ClearTold();
    ASSERT_NO_FATAL_FAILURE(Open("", true, failing.Port()));
    ASSERT_TRUE(RunUntil([&] { return failing.RequestCount() == 1; }));
    m_Peer.HoldReplies(false);
    ASSERT_TRUE(RunUntil([&] { return m_Comms->GetDeferredCount(WM_COMMS_REPLY) > 0; }));
    failing.Release("/settings.cgi");
    ASSERT_TRUE(ambreltest::Settle({{&m_Peer, &m_Web}, {&m_Peer, &failing}}, m_Clock));
    ASSERT_TRUE(StepUntil([&] { return PageTold() && m_Comms->GetHost() == "127.0.0.1" && !m_Comms->IsBusy(); }));
    EXPECT_EQ(ServerPort(), m_DefaultPort.Port());
    const std::vector<std::string> logged = FailuresLogged();
    ASSERT_EQ(logged.size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return m_Statuses.back().ends_with("Cannot reach 127.0.0.1 - retrying"); },
                          CCommsWindow::kTickMs));
    EXPECT_EQ(NoticesSinceNamed(logged[0]),
              (std::vector<std::string>{"Connecting to 127.0.0.1...", "Cannot reach 127.0.0.1 - retrying"}));
    m_Comms.reset();
}

// A read that failed, but by 404, is read again at the next page of that
// host, beside it, once for the page however many files it asks for, and
// never again for it: the page is asked of the server at once, as before,
// and settings given again take the link to the port they name. Settings the server does not have (404) name
// the default port, and are not asked for again.
TEST_F(SettingsNotReadTest, AFailedReadIsReadAgainAtTheNextPageOfThatHost)
{
    constexpr const char* kPicture = "/custom/boiler.gif";
    ServeFile(kPicture, "GIF89a");
    const std::optional<WebAnswer> given;  // the settings the peer's server gives
    const struct {
        const char* name;
        WebAnswer first;
        std::optional<WebAnswer> then;  // none: given
        bool readAgain;
        bool named;  // the settings read again name the logger's port
    } rows[] = {
        {"a server error, then given", WebAnswer::Status(500), given, true, true},
        {"cut, then given", WebAnswer::Cut(BytesOf("5001\r\n"), 2), given, true, true},
        {"closed without a reply, then given", WebAnswer::Raw({}), given, true, true},
        {"a server error twice", WebAnswer::Status(500), WebAnswer::Status(500), true, false},
        {"none (404) twice", WebAnswer::Status(404), WebAnswer::Status(404), false, false},
    };
    const std::vector<Told> came = {{WM_DOWNLOAD_DONE, kPage}, {WM_DOWNLOAD_DONE, kPicture}, {WM_DOWNLOAD_ALLDONE, ""}};
    // A row's fatal failure ends that row alone.
    const auto run = [&](const auto& row) {
        ASSERT_NO_FATAL_FAILURE(Begin());
        // Settings that name none take the link to the logger, so that the
        // 404 row's page comes too.
        if (!row.readAgain)
            m_Context.defaultTcpPort = m_Peer.TcpPort();
        m_Web.ClearAnswers();
        m_Web.SetAnswer("/settings.cgi", row.first);
        // Each page: its address, its page, then its picture.
        const auto page = [&](bool server) {
            m_Web.ClearRequests();
            ClearTold();
            ASSERT_NO_FATAL_FAILURE(Open("", server));
            ASSERT_TRUE(PostCommsQueueFile(m_Comms->GetSafeHwnd(), kPicture));
            ASSERT_TRUE(StepUntil([&] { return m_Told.size() == 3 && !m_Comms->HasDownloads() && !m_Comms->IsBusy(); }))
                << m_Told.size();
            EXPECT_EQ(m_Told, came);
            // Nothing more is asked however long it waits.
            for (int tick = 0; tick < 10; ++tick) {
                ASSERT_TRUE(Rest());
                m_Clock.advance(CCommsWindow::kTickMs);
            }
            ASSERT_TRUE(Rest());
        };
        // A read again runs beside the page: in whatever order the server
        // takes them.
        const auto paths = [&] {
            std::vector<std::string> asked;
            for (const auto& [path, login] : Carried())
                asked.push_back(path);
            std::sort(asked.begin(), asked.end());
            return asked;
        };
        const std::vector<std::string> withRead = {kPicture, kPage, "/settings.cgi"};
        const std::vector<std::string> withoutRead = {kPicture, kPage};

        ASSERT_NO_FATAL_FAILURE(page(true));
        EXPECT_EQ(paths(), withRead);
        m_Web.ClearAnswers();
        if (row.then)
            m_Web.SetAnswer("/settings.cgi", *row.then);

        // The next page of the host, and the one after.
        ASSERT_NO_FATAL_FAILURE(page(false));
        EXPECT_EQ(paths(), row.readAgain ? withRead : withoutRead);
        const std::uint16_t linked = row.named || !row.readAgain ? m_Peer.TcpPort() : m_DefaultPort.Port();
        EXPECT_EQ(ServerPort(), linked);
        EXPECT_EQ(m_Comms->GetTcpPort(), linked);
        ASSERT_NO_FATAL_FAILURE(page(false));
        EXPECT_EQ(paths(), row.readAgain && !row.named ? withRead : withoutRead);
        if (row.named) {
            ASSERT_TRUE(StepUntil([&] { return m_Comms->GetStreamState() == CCommsWindow::STREAM_REQUEST_STREAMING; },
                                  CCommsWindow::kTickMs))
                << "the logger's values came over the link the settings named";
        }
        std::filesystem::remove(Cache() / "boiler.xml");
        std::filesystem::remove(Cache() / "boiler.gif");
        m_Comms.reset();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        run(row);
    }
}

}  // namespace
