/*
 * Takes the user from the connection dialog to a connected logger and back. A connect updates the
 * session, starts the module poll of the document and leaves the dialog open until
 * OnModulePollDone closes it. A disconnect clears the session's logger data and then sets the link
 * up anew in two timed steps, tracked by m_TeardownStep: 1 waits for ReinitialiseLink, 2 for
 * EndLinkTeardown, 0 is idle. The text shown is rebuilt by ShowConnectionSummary from the session
 * and the poll.
 */
#include "LaunchView.h"

#include "ConnectionDialog.h"
#include "ConnectionTexts.h"
#include "DravexApp.h"
#include "LaunchDoc.h"
#include "LoggerSession.h"
#include "MainFrame.h"
#include "ProbeDataStore.h"

#include "AppFolders.h"
#include "AppSettings.h"
#include "MainWindowHandle.h"
#include "StatusBar.h"

#include "Comweave.h"
#include "plat/PrivateProfile.h"
#include "plat/Window.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/MessageBox.h"

using plat::ui::Buttons;
using plat::ui::Icon;

CLaunchView::CLaunchView(QWidget* parent)
    : CPlaceholderView(QStringLiteral("The logger picture"), parent), m_TeardownTimer(new plat::ui::ClockTimer(this))
{
    const int type = static_cast<int>(plat::GetPrivateProfileInt("Dravex2", "LastCommType", 0, kDravexSettingsFile));
    // A stored type outside 0 to 3 falls back to 0.
    m_CommType = type >= 0 && type <= 3 ? type : 0;
    m_TeardownTimer->setSingleShot(true);
    // One single-shot timer serves both steps, so the step number decides what its timeout means;
    // ReinitialiseLink starts it again for the second step.
    connect(m_TeardownTimer, &plat::ui::ClockTimer::timeout, this, [this] {
        if (m_TeardownStep == 1)
            ReinitialiseLink();
        else if (m_TeardownStep == 2)
            EndLinkTeardown();
    });
    ShowConnectionSummary();
}

CLaunchView::~CLaunchView() = default;

void CLaunchView::SetRunState(bool enabled)
{
    m_RunState = enabled ? kRunStateEnabled : kRunStateStopped;
    SetStatusText(enabled ? QStringLiteral("Logger Enabled") : QStringLiteral("Logger Stopped"));
}

// This changes only the type named in the next summary; it neither redraws the view nor writes the
// setting.
void CLaunchView::SetConnectionType(int type)
{
    m_CommType = type;
}

void CLaunchView::ShowConnectionDialog()
{
    CDravexApp* app = GetDravexApp();
    // The pointer doubles as the mark of an open dialog, so a second request while one is up does
    // nothing.
    if (!app || !app->GetMainFrame() || m_pConnectionDialog)
        return;
    m_RunState = 0;
    ConnectionContext context{app->GetSession(), app->GetMainFrame()->GetUsbPortFinder(), this,
                              GetStartFolder() + "/" + kLoggerDirectoryFileName};
    m_pConnectionDialog = new CConnectionDialog(m_Connected, std::move(context));
    m_pConnectionDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(m_pConnectionDialog, &QDialog::finished, this, [this] {
        // The dialog is still emitting its signal here, so it is deleted later rather than at
        // once. Clearing the pointer lets the next dialog open and keeps OnModulePollDone from
        // using this one.
        m_pConnectionDialog->deleteLater();
        m_pConnectionDialog = nullptr;
        plat::postMessage(GetMainWindowHandle(), WM_CONNECTION_DIALOG_CLOSED, 0, 0);
    });
    m_pConnectionDialog->setWindowModality(Qt::ApplicationModal);
    // The call returns at once; the outcome arrives through the finished handler above.
    m_pConnectionDialog->show();
}

void CLaunchView::OnLoggerConnected(const LoggerState& state)
{
    CDravexApp* app = GetDravexApp();
    if (!app)
        return;
    CLoggerSession& session = app->GetSession();
    m_Connected = true;
    session.SetConnected(true);
    session.SetInterfaceVersion(state.Version());

    std::uint32_t library = 0x102;
    CxGetCommLibVersion(&library);
    const std::uint32_t required = state.Version();
    // A library that is too old only brings up a message; the connect goes on afterwards.
    if (((required >> 16) & 0xFF) > ((library >> 16) & 0xFF))
        plat::ui::messageBox(QString::asprintf("Comweave.dll needs to be updated to at least %u.%u", required >> 24,
                                               (required >> 16) & 0xFF),
                             QStringLiteral("Interface Version"), Buttons::Ok, Icon::Error, this);
    session.SetLoggerEnabled(state.IsEnabled());

    SetStatusText(QStringLiteral("Reading Hardware Configuration..."));
    if (auto* doc = dynamic_cast<CLaunchDoc*>(document())) {
        doc->GetBusEnumerator().Start(this);
    }
}

void CLaunchView::OnModulePollDone()
{
    ShowConnectionSummary();
    if (plat::ui::Document* doc = document())
        doc->updateAllViews(nullptr);
    ShowStatusProgress(0);
    SetStatusProgressRange(100);
    SetStatusProgressPos(0);
    // Accepting comes last, with the summary and the progress bar already settled. It runs the
    // finished handler, which clears m_pConnectionDialog, so the pointer must not be used after
    // this.
    if (m_pConnectionDialog)
        m_pConnectionDialog->accept();
}

void CLaunchView::OnLoggerDisconnected()
{
    // Cleared before the summary is drawn, because ShowConnectionSummary picks its text by this
    // flag.
    m_Connected = false;
    ShowConnectionSummary();
    if (CDravexApp* app = GetDravexApp()) {
        if (CProbeDataStore* store = app->GetProbeDataStore())
            store->Reset();
        app->GetSession().SetLoggedIn(false);
        app->GetSession().SetLoggerName({});
    }
    CxDisco(handle());
    // The link is set up anew a moment later, once the request is on its way.
    m_TeardownStep = 1;
    m_TeardownTimer->start(kDisconnectSettleMs);
}

void CLaunchView::ReinitialiseLink()
{
    // A failure is reported but does not end the teardown; the second step follows either way.
    if (CxSetCommunicationType(1) != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("CxSetCommunicationType Failed"), QStringLiteral("Communication"),
                             Buttons::Ok, Icon::None, this);
    m_TeardownStep = 2;
    m_TeardownTimer->start(kReinitialiseMs);
}

void CLaunchView::EndLinkTeardown()
{
    // The step and the timer are cleared before the link is initialised, so a call from
    // FinishLinkTeardown ahead of the timeout does not leave a second run pending.
    m_TeardownStep = 0;
    m_TeardownTimer->stop();
    if (CxInitComweave() != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("CxInitComweave Failed"), QStringLiteral("Communication"), Buttons::Ok,
                             Icon::None, this);
}

// Completes a pending teardown without waiting for the timer. The two tests are separate on
// purpose: from step 1, ReinitialiseLink moves to step 2 and the second test then finishes the
// work; from step 2 only the second runs, and from step 0 neither does.
void CLaunchView::FinishLinkTeardown()
{
    if (m_TeardownStep == 1)
        ReinitialiseLink();
    if (m_TeardownStep == 2)
        EndLinkTeardown();
}

void CLaunchView::windowProc(plat::Message& m)
{
    if (m.message != WM_LOGGER_DISCONNECT)
        return;
    // The link is going: the session must not go on counting it as connected.
    if (CDravexApp* app = GetDravexApp())
        app->GetSession().SetConnected(false);
    OnLoggerDisconnected();
}

bool CLaunchView::onCommand(int id)
{
    if (id != ID_LOGGER_CONNECTION)
        return false;
    ShowConnectionDialog();
    return true;
}

bool CLaunchView::handlesCommand(int id) const
{
    // Must name the same command that onCommand carries out.
    return id == ID_LOGGER_CONNECTION;
}

void CLaunchView::ShowConnectionSummary()
{
    CDravexApp* app = GetDravexApp();
    auto* doc = dynamic_cast<CLaunchDoc*>(document());
    // The slots can be listed only with a connection, the application and a document of the right
    // type; lacking one of them, the view shows the unconnected text.
    if (!m_Connected || !app || !doc) {
        SetDetail(QStringLiteral("Not connected. \"Logger Connection...\" in the Logger menu connects to a logger."));
        return;
    }
    static const char* const kModuleKinds[] = {"TSIM-7 isolated inputs", "TSIM-2 digital I/O", "TSIM-3 wireless"};
    // Both texts go in through one arg call, so a logger name that happens to contain %2 is not
    // itself filled in.
    QString text = QStringLiteral("Connected to %1 (%2).")
                       .arg(QString::fromStdString(app->GetSession().GetLoggerName()),
                            QString::fromStdString(GetConnectionTypeText(m_CommType)));
    const CTbusEnumerator& poll = doc->GetBusEnumerator();
    if (!poll.DidNotTimeOut())
        text += QStringLiteral("\nThe modules on the bus could not be read.");
    // Empty slots are skipped but numbers are kept: with modules in slots 0 and 2, the lines read
    // Slot 0 and Slot 2.
    for (int slot = 0; slot < CTbusEnumerator::kSlotCount; ++slot) {
        if (!poll.IsSlotPresent(slot))
            continue;
        const TbusModuleRecord& module = poll.GetSlotRecord(slot);
        const auto fw = module.Firmware();
        // The type indexes kModuleKinds, whose order therefore matters: type 1 reads as the second
        // entry, and a type of 3 or more is named unknown instead of reading past the table.
        text += QStringLiteral("\nSlot %1: %2 \"%3\", serial %4, ")
                    .arg(slot)
                    .arg(QString::fromLatin1(module.Type() < 3 ? kModuleKinds[module.Type()] : "unknown module"),
                         QString::fromStdString(module.Name()))
                    .arg(module.SerialNumber());
        text += poll.IsSlotFirmwareValid(slot) ? QStringLiteral("firmware %1.%2.%3").arg(fw[0]).arg(fw[1]).arg(fw[2])
                                               : QStringLiteral("no valid firmware");
    }
    SetDetail(text);
}
