#pragma once
// The program connected to the logger peer over loopback TCP, the way a user
// connects: the Logger Connection dialog with the directory's "Plant" entry.
// Tests then drive the communications window and watch the peer's model.

#include "AppTestSupport.h"
#include "Comweave.h"
#include "ConnectionDialog.h"
#include "DravexCtrl.h"
#include "EventWait.h"
#include "LaunchDoc.h"
#include "LaunchView.h"
#include "LoggerDirectory.h"
#include "LoggerSession.h"
#include "PeerConnection.h"

#include "RegistryKey.h"

#include "loggersim/LoggerPeer.h"
#include "loggersim/MessageCodes.h"
#include "plat/ui/ControlId.h"

#include <QAction>
#include <QPushButton>

#include <chrono>
#include <cstring>
#include <functional>

class ConnectedAppTest : public AppTest {
protected:
    CLaunchView& view() { return *dynamic_cast<CLaunchView*>(m_app->GetLaunchDoc()->firstView()); }
    CLaunchDoc& doc() { return *m_app->GetLaunchDoc(); }
    CLoggerSession& session() { return m_app->GetSession(); }

    // Clock ticks, each once the program has nothing left to do but wait
    // for the clock (settle()): the clock never runs ahead of an answer, so
    // nothing is resent or timed out behind the test's back however slowly
    // the machine runs.
    bool runUntil(const std::function<bool()>& done, int steps = 2000, int tickMs = 100)
    {
        for (int i = 0; i <= steps; ++i) {
            if (!settle(done))
                return false;
            if (done())
                return true;
            if (i < steps)
                advance(tickMs);
        }
        return false;
    }

    // Until the program waits for nothing but the clock (peertest::Settle),
    // or done() holds as events are handled.
    bool settle(const std::function<bool()>& done = {})
    {
        pumpEvents();
        if (done && done())
            return true;
        const bool settled = peertest::Settle(peer, m_clock, done);
        pumpEvents();
        return settled;
    }

    // Real time for the peer to answer, without the clock moving: each
    // answer is taken as soon as it is posted to the GUI thread. The limit
    // only guards against a hang.
    bool waitUntil(const std::function<bool()>& done)
    {
        return processEventsUntil(
            [&] {
                pumpEvents();
                return done();
            },
            peertest::kGuard);
    }

    // The peer listening, set up by model, and the directory's "Plant"
    // entry naming it as the connection used last.
    void prepare(const std::function<void(loggersim::LoggerModel&)>& model = {})
    {
        ASSERT_TRUE(peer.ListenTcp());
        peertest::AnswerRoundTrips(peer);
        peer.WithModel([&](loggersim::LoggerModel& m) {
            m.passwordStatus = {0, 0, 1};  // open access: no login
            if (model)
                model(m);
        });
        LoggerDirectory directory;
        LoggerDirectoryEntry entry = MakeNewLoggerDirectoryEntry();
        std::strcpy(entry.Name, "Plant");
        std::strcpy(entry.Address, "127.0.0.1");
        entry.TcpPort = peer.TcpPort();
        directory.Entries.push_back(entry);
        std::strcpy(directory.Header.LastConnection, "Plant");
        ASSERT_TRUE(WriteLoggerDirectory(m_root + "/start/dir.bin", directory).Succeeded());
        {
            // The socket has all the time it needs on the manual clock.
            CRegistryKey key(CRegistryKey::kCreate);
            ASSERT_TRUE(key.Open("Software\\Brackwen\\Dravex", HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
            EXPECT_TRUE(key["SocketTimeout"].SetInt(30000));
        }
    }

    // Starts the program and connects it to the peer, set up by model first.
    void connect(const std::function<void(loggersim::LoggerModel&)>& model = {})
    {
        prepare(model);
        if (HasFatalFailure())
            return;
        start();
        m_app->GetMainFrame()->ShowWorkspace(0);
        command(ID_LOGGER_CONNECTION);
        CConnectionDialog* dialog = view().GetConnectionDialog();
        ASSERT_NE(dialog, nullptr);
        qobject_cast<QPushButton*>(plat::ui::findControl(dialog, CConnectionDialog::IDC_CONNECT))->click();
        // The program gives the socket the whole time-out to come up before
        // its first request. Once the link is up and until that request, no
        // answer is awaited: the clock may go on in whole seconds.
        ASSERT_TRUE(runUntil([&] { return CxGetCommsStatus() == TS_LINK_NET_CONNECTED; }));
        ASSERT_TRUE(stepWhenAnswered([&] { return programRequests() > 0 || view().GetConnectionDialog() == nullptr; },
                                     100, 1000));
        ASSERT_TRUE(stepWhenAnswered([&] { return view().GetConnectionDialog() == nullptr; }));
        ASSERT_TRUE(session().IsConnected());
        // What the connection set off after it (the module poll's last
        // requests) is answered before the test goes on.
        ASSERT_TRUE(peertest::Quiet(peer));
        m_boxes.clear();
        peer.ClearRequests();
    }

    // The requests the program sent, not the test's own round trips.
    std::size_t programRequests() const
    {
        std::size_t n = 0;
        for (const auto& r : peer.Requests())
            n += peertest::IsRoundTrip(r) ? 0 : 1;
        return n;
    }

    // Clock ticks, each once everything the program has sent has been
    // answered and the answers handled (a round trip of the test's own):
    // runUntil with the link up throughout.
    bool stepWhenAnswered(const std::function<bool()>& done, int steps = 2000, int tickMs = 100)
    {
        for (int i = 0; i < steps && !done(); ++i) {
            if (!peertest::Quiet(peer))
                return false;
            if (!done())
                advance(tickMs);
        }
        return done();
    }

    // Runs a menu command as the user does; false when it is disabled.
    bool command(int id)
    {
        m_app->GetMainFrame()->OnIdleUpdate();
        QAction* action = m_app->GetMainFrame()->findCommand(id);
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        pumpEvents();
        return true;
    }

    const CDravexCtrl* element(int commandId)
    {
        for (const auto& object : doc().GetObjects())
            if (const auto* e = dynamic_cast<const CDravexCtrl*>(object.get()); e && e->GetCommandId() == commandId)
                return e;
        return nullptr;
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& box : m_boxes.boxes())
            texts << box.title + QStringLiteral(": ") + box.text;
        return texts;
    }

    loggersim::LoggerModel model() { return peer.Model(); }

    loggersim::LoggerPeer peer;
};
