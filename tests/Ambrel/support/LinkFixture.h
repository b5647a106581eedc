#pragma once
// The comms window's world in a test: the manual clock, a fresh Comweave
// whose log goes to a private folder, the logger peer with its web server
// on loopback, a private working folder holding "FileCache", a main window
// that records what it is told, and the logger's default port a port of
// the test's own, held closed.

#include "AmbrelContext.h"
#include "ClosedPort.h"
#include "CommsMessages.h"
#include "CommsWindow.h"
#include "DialledHost.h"
#include "EventWait.h"
#include "ProgramLocale.h"
#include "Settle.h"

#include "Comweave.h"
#include "FreshComweave.h"
#include "loggersim/LoggerPeer.h"
#include "loggersim/WebServer.h"

#include "plat/Clock.h"
#include "plat/ui/QtWindow.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace linktest {

inline QCoreApplication& LinkTestApp()
{
    static int argc = 1;
    static char name[] = "ambrel_link_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication* app = QCoreApplication::instance())
        return *app;
    // Never destroyed: Qt's own globals may be gone by the time static
    // objects die at exit.
    static QCoreApplication* app = [] {
        auto* made = new QCoreApplication(argc, argv);
        // As the program starts: the C library's numbers stay the C locale's.
        decimal::KeepProgramNumbersInTheCLocale();
        return made;
    }();
    return *app;
}

// A message the main window was told: its number and the server path of
// its block (empty for WM_DOWNLOAD_ALLDONE).
struct Told {
    std::uint32_t message = 0;
    std::string path;
    bool operator==(const Told&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Told& t)
{
    return out << "0x" << std::hex << t.message << std::dec << " " << t.path;
}

inline loggersim::Bytes BytesOf(const std::string& text)
{
    return loggersim::Bytes(text.begin(), text.end());
}

inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LinkFixture : public ::testing::Test {
protected:
    LinkFixture()
    {
        LinkTestApp();
        std::string folder = (std::filesystem::temp_directory_path() / "ambrel-link-XXXXXX").string();
        EXPECT_NE(nullptr, mkdtemp(folder.data()));
        m_Folder = folder;
        std::filesystem::create_directories(m_Folder / "work" / "FileCache");
        m_Comweave = std::make_unique<comweavetest::FreshComweave>();
        EXPECT_EQ(CxSetLogPrefixString((m_Folder / "Serial").c_str()), TS_COMM_OK);
        EXPECT_EQ(CxInitComweave(), TS_COMM_OK);
        EXPECT_EQ(CxSetEndian(1), TS_COMM_OK);
        // The connect time-out runs on the manual clock: the steps of a test
        // must not run it out.
        EXPECT_EQ(CxSetSocketConnectTimeout(65535), TS_COMM_OK);
        EXPECT_EQ(CxSetRetryTime(100), TS_COMM_OK);
        EXPECT_TRUE(m_Peer.ListenTcp());
        EXPECT_TRUE(m_Web.Listen());
        EXPECT_NE(m_DefaultPort.Port(), 0);
        m_Context.mainWindow = m_Main.handle();
        m_Context.workFolder = (m_Folder / "work").string();
        m_Context.defaultTcpPort = m_DefaultPort.Port();
        m_Comms = std::make_unique<CCommsWindow>(m_Context);
    }

    ~LinkFixture() override
    {
        m_Comms.reset();
        m_Comweave.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }

    std::filesystem::path Cache() const { return m_Folder / "work" / "FileCache"; }

    // The names in "FileCache", sorted.
    std::vector<std::string> CachedNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Cache()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The GUI thread's events until done() holds (the peer and Comweave's
    // threads answer in real time); false when it did not within the guard
    // against a hang.
    static bool RunUntil(const std::function<bool()>& done)
    {
        return processEventsUntil(done, ambreltest::kGuard);
    }

    // Handles what is posted now and what that posts in turn.
    static void Settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    // Moves the clock and handles the timers that fall due.
    void Advance(std::int64_t ms)
    {
        m_Clock.advance(ms);
        Settle();
    }

    // Posts a switch to host with the web port, and steps its two pauses once
    // the link's server is set (to host as dialled); true when the switch is
    // done. Not for another web port of the host the link is on.
    bool SwitchTo(const std::string& host, int webPort)
    {
        if (!PostCommsSetServer(m_Comms->GetSafeHwnd(), webPort, host))
            return false;
        Settle();
        if (!RunUntil([&] { return ServerHost() == DialledHost(host); }))
            return false;
        Advance(CCommsWindow::kSwitchStepMs);
        Advance(CCommsWindow::kSwitchStepMs);
        return !m_Comms->IsBusy() && m_Comms->GetHost() == host;
    }

    // The server Comweave was last given.
    static std::string ServerHost()
    {
        char name[256] = {};
        std::uint16_t port = 0;
        CxGetNetworkServer(name, sizeof name, &port);
        return name;
    }
    static std::uint16_t ServerPort()
    {
        char name[256] = {};
        std::uint16_t port = 0;
        CxGetNetworkServer(name, sizeof name, &port);
        return port;
    }

    // Steps the clock until Comweave reports the link status: it follows
    // the talker's state on the link's retry tick. Each step goes to the
    // link's next deadline once its threads wait with nothing else to do (a
    // connection the peer took has been taken by the talker too).
    bool StepUntilStatus(int status)
    {
        for (int i = 0; i < 200; ++i) {
            if (!m_Clock.waitUntilIdle(ambreltest::kGuard))
                return false;
            Settle();
            if (CxGetCommsStatus() == status)
                return true;
            if (!m_Clock.advanceWhenIdle(ambreltest::kGuard))
                return false;
        }
        return CxGetCommsStatus() == status;
    }

    // Steps the clock until the link reports itself connected to the peer.
    bool StepUntilConnected()
    {
        return m_Peer.WaitForConnection(1) && StepUntilStatus(TS_LINK_NET_CONNECTED);
    }

    // Switches to the peer (its web port, its TCP port from its settings)
    // and waits for the link to come up; the comms timer then runs.
    void ConnectToPeer()
    {
        ASSERT_TRUE(SwitchTo("127.0.0.1", m_Web.Port()));
        ASSERT_TRUE(StepUntilConnected());
        ASSERT_TRUE(plat::postMessage(m_Comms->GetSafeHwnd(), WM_COMMS_START_TIMER, 0, 0));
        Settle();
        ASSERT_EQ(m_Comms->GetTimerId(), CCommsWindow::kTimerId);
        m_Web.ClearRequests();
    }

    void ServeFile(const std::string& path, const std::string& text)
    {
        m_Peer.WithModel([&](loggersim::LoggerModel& m) { m.files[path] = BytesOf(text); });
    }

    // One tick of the comms timer and the download it starts, to its report.
    bool TickAndWaitForReport()
    {
        const std::size_t told = m_Told.size();
        Advance(CCommsWindow::kTickMs);
        return RunUntil([&] { return m_Told.size() > told && !m_Comms->IsBusy(); });
    }

    plat::ManualClock m_Clock;
    plat::ScopedClock m_ClockScope{m_Clock};
    // Where the link goes when no settings name a port: nothing listens
    // there until a test has it listen.
    ambreltest::ClosedLoopbackPort m_DefaultPort;
    std::filesystem::path m_Folder;
    std::unique_ptr<comweavetest::FreshComweave> m_Comweave;
    loggersim::LoggerPeer m_Peer;
    loggersim::WebServer m_Web{m_Peer};
    std::vector<Told> m_Told;
    // The wParam of each, in the same order.
    std::vector<plat::WPARAM> m_ToldParams;
    // The result each failure carries, and why, in the same order.
    std::vector<int> m_ToldFailures;
    std::vector<std::string> m_ToldWhys;
    plat::ui::QtWindow m_Main{[this](plat::Message& m) {
        std::string path;
        if (m.message == WM_DOWNLOAD_DONE && m.lParam)
            path = *m.take<std::string>();
        if (m.message == WM_DOWNLOAD_FAILED && m.lParam) {
            const std::unique_ptr<DownloadFailure> failure = m.take<DownloadFailure>();
            path = failure->path;
            m_ToldFailures.push_back(failure->result);
            m_ToldWhys.push_back(failure->why);
        }
        m_Told.push_back({m.message, path});
        m_ToldParams.push_back(m.wParam);
    }};
    AmbrelContext m_Context;
    std::unique_ptr<CCommsWindow> m_Comms;
};

}  // namespace linktest
