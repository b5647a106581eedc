#pragma once
// Fixtures of the connection tests: the Logger Connection dialog on a private
// start folder, an in-process Comweave whose timers run on a manual clock, the
// logger peer, and a stand-in for the communications window that does what
// the window does when told of a connection (the module-bus poll, which ends
// the dialog).

#include "ConnectionDialog.h"
#include "ConnectionViewStandIn.h"
#include "LoggerSession.h"
#include "TbusEnumerator.h"
#include "UsbPortFinder.h"

#include "CommsThreadTestSupport.h"
#include "PeerConnection.h"
#include "EventWait.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"
#include "StatusBar.h"

#include "loggersim/LoggerPeer.h"
#include "loggersim/MessageCodes.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace connecttest {

using State = CConnectSequence::State;

class TestSessionEnvironment final : public ISessionEnvironment {
public:
    bool OpenSettingsKey() override { return true; }
    std::optional<std::uint32_t> ReadRetryTime() override { return retryTime; }
    bool WriteRetryTime(std::uint32_t ms) override
    {
        retryTime = ms;
        return true;
    }
    void CloseSettingsKey() override {}
    std::string GetFileVersionText() override { return version; }

    std::uint32_t retryTime = 2000;
    // Second number 0, as the peer's firmware: no version warning.
    std::string version = "2, 0, 0, 1";
};

// What the status functions show.
class StatusPanes final : public IStatusFrame {
public:
    StatusPanes() { SetStatusFrame(this); }
    ~StatusPanes() { SetStatusFrame(nullptr); }
    void SetMessagePaneText(const QString&) override {}
    void SetStatusPaneText(const QString& text) override { status.push_back(text); }
    void AnimateProgress(bool on) override { animating = on; }
    void SetProgressPos(int) override {}
    void SetProgressRange(int) override {}
    void SetConnectionPaneText(const QString& text) override { connection = text; }

    std::vector<QString> status;
    QString connection;
    bool animating = false;
};

class ConnectTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        shellTestApp();
        std::filesystem::create_directories(m_root + "/start");
        m_Comweave = std::make_unique<commstest::ComweaveInstance>();
        ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
        ASSERT_EQ(CxSetEndian(1), TS_COMM_OK);
        session.SetEnvironment(&environment);
        view = std::make_unique<ConnectionViewStandIn>(session);
    }

    void TearDown() override
    {
        dialog.reset();
        view.reset();
        CxInitComweave();
        m_Comweave.reset();
        ShellTestFolders::TearDown();
    }

    std::string directoryPath() const { return m_root + "/start/dir.bin"; }

    // Writes the directory file the dialog reads when it opens.
    void WriteEntries(const std::vector<LoggerDirectoryEntry>& entries)
    {
        LoggerDirectory directory;
        directory.Entries = entries;
        ASSERT_TRUE(WriteLoggerDirectory(directoryPath(), directory).Succeeded());
    }

    static LoggerDirectoryEntry Entry(const char* name, std::int32_t type)
    {
        LoggerDirectoryEntry e = MakeNewLoggerDirectoryEntry();
        std::memset(e.Name, 0, sizeof e.Name);
        std::strncpy(e.Name, name, sizeof e.Name - 1);
        e.ConnectionType = type;
        return e;
    }

    LoggerDirectoryEntry NetworkEntry(const char* name = "Plant") const
    {
        LoggerDirectoryEntry e = Entry(name, kConnectionNetwork);
        std::strcpy(e.Address, "127.0.0.1");
        e.TcpPort = peer.TcpPort();
        return e;
    }

    void Open(bool connected = false)
    {
        dialog = std::make_unique<CConnectionDialog>(
            connected, ConnectionContext{session, *usbFinder, view.get(), directoryPath()});
        view->dialog = dialog.get();
        dialog->show();
        QCoreApplication::processEvents();
    }

    void Select(const char* name)
    {
        auto* list = qobject_cast<QTreeWidget*>(plat::ui::findControl(dialog.get(), CConnectionDialog::IDC_LIST));
        ASSERT_NE(list, nullptr);
        const auto items = list->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name;
        list->setCurrentItem(items.front());
    }

    QPushButton* Button(int id) const
    {
        return qobject_cast<QPushButton*>(plat::ui::findControl(dialog.get(), id));
    }
    void Press(int id)
    {
        QPushButton* b = Button(id);
        ASSERT_NE(b, nullptr) << id;
        ASSERT_TRUE(b->isEnabled()) << id;
        b->click();
    }

    CConnectSequence& Sequence() { return dialog->GetSequence(); }

    // The GUI thread's events until done() holds, for at most limitMs of
    // real time (the peer answers in real time; the limit only guards
    // against a hang); false when it did not.
    static bool RunUntil(const std::function<bool()>& done, int limitMs = kReplyWaitMs)
    {
        return processEventsUntil(done, std::chrono::milliseconds(limitMs));
    }

    // Moves the program's clock on and lets its timers run.
    void Advance(std::int64_t ms)
    {
        clock.advance(ms);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Steps the sequence until done() holds: the clock moves one tick at a
    // time, each once the program and the peer have nothing left to do
    // (every request sent has been answered and the answer handled), so it
    // never runs ahead of an answer on its way into the retries, however
    // slowly the machine runs. False when done() does not hold within
    // maxSteps ticks, or on a hang.
    bool Drive(const std::function<bool()>& done, int maxSteps = 600)
    {
        for (int step = 0; step < maxSteps; ++step) {
            if (!peertest::Quiescent(peer, clock))
                return false;
            if (done())
                return true;
            Advance(CConnectSequence::kStatusTickMs);
        }
        return peertest::Quiescent(peer, clock) && done();
    }

    // Comweave's talker has made its next TCP connection, as its log says
    // (the peer's accepting the socket is not enough: the talker's connect
    // time-out runs on the clock).
    bool LinkUp()
    {
        const int wanted = m_LinksSeen + 1;
        return RunUntil([&] {
            int connections = 0;
            for (const std::string& e : m_Comweave->Events())
                connections += e == "Connected to server" || e == "Reconnected to server";
            m_LinksSeen = connections;
            return connections >= wanted;
        });
    }

    static constexpr int kReplyWaitMs = 60000;  // only a guard against a hang

    bool DialogEnded() const { return dialog && !dialog->isVisible(); }

    std::vector<std::uint16_t> RequestCodes() const
    {
        std::vector<std::uint16_t> codes;
        for (const auto& r : peer.Requests())
            if (!r.dropped && (codes.empty() || r.attempt == 1))
                codes.push_back(r.code);
        return codes;
    }

    std::vector<std::pair<QString, QString>> Boxes() const
    {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& b : boxes.boxes())
            out.emplace_back(b.title, b.text);
        return out;
    }

    plat::ManualClock clock;
    plat::ScopedClock useClock{clock};
    plat::ui::MessageBoxRecorder boxes;
    StatusPanes panes;
    FakeMainWindow mainWindow;
    TestSessionEnvironment environment;
    CLoggerSession session;
    // The machine's own USB loggers unless a test gives a fake machine.
    std::unique_ptr<CUsbPortFinder> usbFinder = std::make_unique<CUsbPortFinder>();
    loggersim::LoggerPeer peer;
    std::unique_ptr<ConnectionViewStandIn> view;
    std::unique_ptr<CConnectionDialog> dialog;

private:
    std::unique_ptr<commstest::ComweaveInstance> m_Comweave;
    int m_LinksSeen = 0;
};

}  // namespace connecttest
