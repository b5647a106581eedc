// The program connecting to the logger peer as a user does: "Logger
// Connection..." from the Logger menu, Connect, the module-bus poll of the
// communications document ending the dialog, the view and the status bar
// showing the connection, and the link taken down again.

#include "ConnectedAppTest.h"

#include "OwnerDrawStatusBar.h"
#include "Screenshot.h"
#include "TbusNode.h"

#include "plat/Window.h"

#include <QTreeWidget>

namespace {

class LoggerConnectionTest : public ConnectedAppTest {
protected:
    std::vector<const CTbusNode*> moduleNodes()
    {
        std::vector<const CTbusNode*> nodes;
        for (const auto& object : doc().GetObjects())
            if (const auto* node = dynamic_cast<const CTbusNode*>(object.get()))
                nodes.push_back(node);
        return nodes;
    }
    int elementBitmap(int commandId)
    {
        const CDravexCtrl* e = element(commandId);
        return e ? e->GetBitmapId() : 0;
    }
};

TEST_F(LoggerConnectionTest, TheUserConnectsFromTheLoggerMenuAndDisconnects)
{
    prepare([](loggersim::LoggerModel& m) {
        m.AddModule(2, 0, {1, 4, 0}, 5001, "Inputs");
        m.AddModule(5, 1, {2, 0, 1}, 5002, "Pumps");
    });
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
    EXPECT_EQ(dialog->SelectedName().Bytes(), "Plant") << "the connection used last";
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
    // The picture shows the network connection and the two modules, in
    // the order of their slots.
    const std::vector<const CTbusNode*> nodes = moduleNodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->GetModule().Address(), 2);
    EXPECT_EQ(nodes[0]->GetPosition(), (CRect{20, 250, 85, 483}));
    EXPECT_EQ(nodes[1]->GetModule().Address(), 5);
    EXPECT_EQ(nodes[1]->GetBitmapId(), 438) << "the last module ends the bus";
    EXPECT_EQ(elementBitmap(kPictureConnection), 393) << "the network's connected device";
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
    ASSERT_TRUE(peer.WaitForRequestWithCode(loggersim::TSM_DISCO));
    EXPECT_EQ(peer.ClosedConnectionCount(), 0);
    advance(CLaunchView::kDisconnectSettleMs);
    advance(CLaunchView::kReinitialiseMs);
    EXPECT_TRUE(peer.WaitForClosedConnection(1));
    EXPECT_FALSE(session.IsConnected());
    EXPECT_FALSE(session.IsLoggedIn());
    EXPECT_TRUE(session.GetLoggerName().empty());
    EXPECT_TRUE(moduleNodes().empty());
    EXPECT_EQ(elementBitmap(kPictureConnection), 397) << "the network's disconnected device";
}

}  // namespace
