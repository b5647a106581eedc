// The program connecting to the logger peer as a user does: "Logger
// Connection..." from the Logger menu, Connect, the module-bus poll of the
// communications document ending the dialog, the view and the status bar
// showing the connection, and the link taken down again.

#include "AppTestSupport.h"

#include "ConnectionDialog.h"
#include "LaunchDoc.h"
#include "LaunchView.h"
#include "LoggerDirectory.h"
#include "OwnerDrawStatusBar.h"
#include "RegistryKey.h"
#include "Screenshot.h"

#include "Comweave.h"
#include "loggersim/LoggerPeer.h"
#include "messages/MessageCodes.h"
#include "plat/Window.h"
#include "plat/ui/ControlId.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace {

class LoggerConnectionTest : public AppTest {
protected:
    CLaunchView& view() { return *dynamic_cast<CLaunchView*>(m_app->GetLaunchDoc()->firstView()); }

    // Clock ticks with a moment of real time after each, for the peer.
    bool runUntil(const std::function<bool()>& done, int steps = 2000)
    {
        for (int i = 0; i < steps && !done(); ++i) {
            advance(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            pumpEvents();
        }
        return done();
    }
};

TEST_F(LoggerConnectionTest, TheUserConnectsFromTheLoggerMenuAndDisconnects)
{
    loggersim::LoggerPeer peer;
    ASSERT_TRUE(peer.ListenTcp());
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.passwordStatus = {0, 0, 1};  // open access: no login
        m.AddModule(2, 0, {1, 4, 0}, 5001, "Inputs");
        m.AddModule(5, 1, {2, 0, 1}, 5002, "Pumps");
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
        key["SocketTimeout"].SetInt(30000);
    }

    start();
    m_app->GetMainFrame()->ShowWorkspace(0);
    m_app->GetMainFrame()->OnIdleUpdate();
    QAction* command = m_app->GetMainFrame()->findCommand(ID_LOGGER_CONNECTION);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    pumpEvents();
    CConnectionDialog* dialog = view().GetConnectionDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->SelectedName(), "Plant") << "the connection used last";
    qobject_cast<QPushButton*>(plat::ui::findControl(dialog, CConnectionDialog::IDC_CONNECT))->click();

    // The module poll's end closes the dialog.
    ASSERT_TRUE(runUntil([&] { return view().GetConnectionDialog() == nullptr; }));
    EXPECT_TRUE(m_boxes.boxes().empty());
    CLoggerSession& session = m_app->GetSession();
    EXPECT_TRUE(session.IsConnected());
    EXPECT_TRUE(view().GetConnected());
    EXPECT_EQ(view().GetConnectionType(), kConnectionNetwork);
    CTbusEnumerator& poll = m_app->GetLaunchDoc()->GetBusEnumerator();
    EXPECT_EQ(poll.GetPresentMask(), (1u << 2) | (1u << 5));
    const QString text = view().Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Connected to Plant (Network)."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Slot 2: TSIM-7 isolated inputs \"Inputs\", serial 5001, firmware 1.4.0")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Slot 5: TSIM-2 digital I/O \"Pumps\"")));
    m_app->GetMainFrame()->OnIdleUpdate();
    EXPECT_EQ(m_app->GetMainFrame()->GetStatusBar()->GetPaneText(3), QStringLiteral("Connected: Plant"));
    m_app->GetMainFrame()->resize(900, 600);
    SaveScreenshot(*m_app->GetMainFrame(), QStringLiteral("dravex-connected"));

    // A dialog that needs the link rebuilt posts the disconnect: the request
    // goes out, and 350 ms later Comweave starts afresh.
    peer.ClearRequests();
    ASSERT_TRUE(plat::postMessage(view().handle(), WM_LOGGER_DISCONNECT, 0, 0));
    pumpEvents();
    EXPECT_FALSE(view().GetConnected());
    ASSERT_TRUE(peer.WaitForRequestWithCode(comweave::TSM_DISCO));
    EXPECT_EQ(peer.ClosedConnectionCount(), 0);
    advance(CLaunchView::kDisconnectSettleMs);
    advance(CLaunchView::kReinitialiseMs);
    EXPECT_TRUE(peer.WaitForClosedConnection(1));
    EXPECT_FALSE(session.IsConnected());
    EXPECT_FALSE(session.IsLoggedIn());
    EXPECT_EQ(session.GetLoggerName(), "");
    EXPECT_TRUE(view().Text().contains(QStringLiteral("Not connected.")));
}

}  // namespace
