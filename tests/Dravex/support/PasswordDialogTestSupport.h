#pragma once
// Fixture of the login and change-password dialog tests: the logger peer
// with two user accounts on loopback TCP, a fresh Comweave linked to it with
// its retry tick on a manual clock and its log in a folder of the test's
// own, a stand-in main window and status bar, and the message box recorder.
// After every test, no password typed in it (as typed or in Base64) may be
// found in Comweave's log files, in a message box or in Qt's debug output.

#include "Base64.h"
#include "CommsThreadTestSupport.h"
#include "EventWait.h"
#include "PeerConnection.h"
#include "LoggerSession.h"
#include "OwnedTempFolder.h"
#include "ShellTestSupport.h"
#include "StatusBar.h"

#include "SerialTestSupport.h"
#include "ShellMessages.h"

#include "loggersim/LoggerPeer.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace logintest {

constexpr std::uint32_t kDravexAccess = 0x00010000u;
constexpr std::uint32_t kGetStatus = 0x00002000u;

// Remembers what the dialogs put in pane 1.
class StatusFrameStandIn final : public IStatusFrame {
public:
    QString status;
    void SetMessagePaneText(const QString&) override {}
    void SetStatusPaneText(const QString& text) override { status = text; }
    void AnimateProgress(bool) override {}
    void SetProgressPos(int) override {}
    void SetProgressRange(int) override {}
};

// Everything Qt's debug, warning and error output carried during a test.
inline std::mutex g_debugMutex;
inline std::string g_debugOutput;
inline void KeepDebugOutput(QtMsgType, const QMessageLogContext&, const QString& text)
{
    const std::lock_guard lock(g_debugMutex);
    g_debugOutput += text.toStdString() + '\n';
}

inline std::string Base64Of(const std::string& text)
{
    std::string out(64, '\0');
    const int n = CBase64().Encode(text.data(), static_cast<int>(text.size()), out.data(), 64);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

class PasswordDialogTest : public ::testing::Test {
protected:
    // alice may connect from Dravex; bob may not.
    static constexpr const char* kAlicePassword = "Secret-1";
    static constexpr const char* kBobPassword = "Hidden7x";

    void SetUp() override
    {
        shellTestApp();
        m_previousHandler = qInstallMessageHandler(&KeepDebugOutput);
        {
            const std::lock_guard lock(g_debugMutex);
            g_debugOutput.clear();
        }
        SetStatusFrame(&statusFrame);

        ASSERT_TRUE(m_logOwned.Make(std::filesystem::temp_directory_path(), "login-log")) << m_logOwned.Failure();
        m_logDir = m_logOwned.Path();
        ASSERT_EQ(CxSetLogPrefixString((m_logDir / "Serial").c_str()), TS_COMM_OK);

        ASSERT_TRUE(peer.ListenTcp());
        peer.WithModel([](loggersim::LoggerModel& m) {
            m.users = {{"alice", kAlicePassword, kDravexAccess | kGetStatus, 0x5},
                       {"bob", kBobPassword, kGetStatus, 0}};
        });
        Secret(kAlicePassword);
        Secret(kBobPassword);
    }

    void TearDown() override
    {
        ports.reset();
        const std::string logs = LogFiles();
        const std::vector<plat::ui::MessageBoxRecorder::Box> shown = boxes.boxes();
        const std::string frames = LoggedFrameBytes();
        std::string debug;
        {
            const std::lock_guard lock(g_debugMutex);
            debug = g_debugOutput;
        }
        for (const std::string& secret : m_secrets) {
            for (const std::string& form : {secret, Base64Of(secret)}) {
                EXPECT_EQ(logs.find(form), std::string::npos) << "in Comweave's log: " << form;
                EXPECT_EQ(frames.find(form), std::string::npos) << "in a frame in Comweave's log: " << form;
                EXPECT_EQ(debug.find(form), std::string::npos) << "in debug output: " << form;
                for (const auto& box : shown)
                    EXPECT_FALSE(box.text.contains(QString::fromStdString(form))) << "in a box: " << form;
            }
        }
        qInstallMessageHandler(m_previousHandler);
        SetStatusFrame(nullptr);
        std::error_code ec;
        RemoveOwnedFolder(m_logDir, ec);
    }

    // A password the test types: it must never show up anywhere.
    void Secret(const std::string& password) { m_secrets.push_back(password); }

    // Starts the link to the peer, as the connection dialog would.
    void Connect()
    {
        ASSERT_NO_FATAL_FAILURE(peertest::ConnectToPeer(peer, clock));
        session.SetConnected(true);
    }

    // The same over a serial line: the peer on a pseudo-terminal as COM5.
    void ConnectOverPty()
    {
        ASSERT_TRUE(peer.OpenPty());
        peertest::AnswerRoundTrips(peer);
        ports = std::make_unique<serialtest::ScopedPortMap>("COM5=" + peer.PtyPath() + "\n");
        ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
        ASSERT_EQ(CxSetEndian(1), TS_COMM_OK);
        ASSERT_EQ(CxSetCommunicationType(0), TS_COMM_OK);
        ASSERT_EQ(CxSetComPort(5), TS_COMM_OK);
        ASSERT_EQ(CxStartupComms(), TS_COMM_OK);
        ASSERT_EQ(CxGetCommsStatus(), TS_LINK_SERIAL_OPEN);
        session.SetConnected(true);
    }

    // Processes the GUI thread's events until done() holds: the peer answers
    // in its own time; the limit only guards against a hang.
    template <class Done>
    static bool PumpUntil(Done done, std::chrono::milliseconds limit = peertest::kGuard)
    {
        return processEventsUntil(done, limit);
    }
    bool WaitForBoxes(std::size_t count) { return PumpUntil([&] { return boxes.boxes().size() >= count; }); }

    // Retry tick by retry tick until a box comes: the request's time-out.
    // Each tick once every answer on its way has come (peertest::StepUntil).
    bool AdvanceUntilBox()
    {
        return peertest::StepUntil(peer, clock, [&] { return !boxes.boxes().empty(); }, 1200, 2000);
    }
    // What a request's time-out shows: its one box, "Timeout" on the status
    // bar and the workspace on the communications page.
    void ExpectTimeoutShown(const char* text)
    {
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
        EXPECT_EQ(shown[0].title, "Communication Timeout");
        EXPECT_EQ(shown[0].icon, plat::ui::Icon::Error);
        EXPECT_EQ(statusFrame.status, "Timeout");
        bool workspace = false;
        for (const auto& p : mainWindow.take())
            workspace |= p.message == WM_SHOW_WORKSPACE && p.wParam == 0 && p.lParam == kWorkspaceCommunications;
        EXPECT_TRUE(workspace);
    }

    template <class T = QWidget>
    static T* Control(QDialog& dialog, int id)
    {
        auto* c = qobject_cast<T*>(plat::ui::findControl(&dialog, id));
        EXPECT_NE(c, nullptr) << "control " << id;
        return c;
    }
    static void Type(QDialog& dialog, int id, const QString& text) { Control<QLineEdit>(dialog, id)->setText(text); }
    static void Press(QDialog& dialog, int id) { Control<QPushButton>(dialog, id)->click(); }
    static QString Text(QDialog& dialog, int id) { return Control<QLineEdit>(dialog, id)->text(); }

    int PasswordRequests() const
    {
        int n = 0;
        for (const auto& r : peer.Requests())
            n += r.code == TSM_PASSWD ? 1 : 0;
        return n;
    }

    // Every byte of every file Comweave's log wrote.
    std::string LogFiles() const
    {
        std::string all;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_logDir, ec)) {
            std::ifstream in(entry.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    }

    // The bytes of the frames the log shows in hexadecimal (TX and RX
    // lines), one after the other, so that a text cut across lines is found.
    std::string LoggedFrameBytes() const
    {
        static const std::regex kHexColumn("((?:[0-9A-F]{2} )*[0-9A-F]{2}) {8}");
        std::string bytes;
        std::istringstream in(LogFiles());
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("TX", 0) != 0 && line.rfind("RX", 0) != 0)
                continue;
            std::smatch m;
            if (!std::regex_search(line, m, kHexColumn))
                continue;
            std::istringstream hex(m[1].str());
            std::string pair;
            while (hex >> pair)
                bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
        }
        return bytes;
    }

    plat::ManualClock clock;
    plat::ScopedClock clockScope{clock};
    loggersim::LoggerPeer peer;
    commstest::ComweaveInstance comweave;
    FakeMainWindow mainWindow;
    StatusFrameStandIn statusFrame;
    plat::ui::MessageBoxRecorder boxes;
    CLoggerSession session;
    // The serial port map of ConnectOverPty.
    std::unique_ptr<serialtest::ScopedPortMap> ports;

private:
    OwnedTempFolder m_logOwned;  // a killed run's is the next run's to remove
    std::filesystem::path m_logDir;
    std::vector<std::string> m_secrets;
    QtMessageHandler m_previousHandler = nullptr;
};

}  // namespace logintest
