/*
 * Turns menu choices, picture gestures and link messages into logger requests, and keeps the
 * picture, the status bar and the session in step with the connection. Commands are rows of the
 * services' table: a menu or posted command goes through onCommand, handlesCommand and RunCommand,
 * while a picture gesture can reach RunCommand directly. Most requests only start here; their
 * replies and time-outs come back through windowProc. A disconnect runs in timed steps held in
 * m_TeardownStep, and a transfer dialog borrows the view's replies from AttachTransfer until it
 * finishes.
 */
#include "LaunchView.h"

#include "ConnectionDialog.h"
#include "ControlLibrary.h"
#include "LaunchDoc.h"
#include "LinkRetryTime.h"
#include "LoggerRights.h"
#include "LoggerSession.h"
#include "PictureTool.h"
#include "SetLoggerTimeDialog.h"

#include "AppFolders.h"
#include "AppSettings.h"
#include "BalloonTip.h"
#include "CommandTable.h"
#include "DialogHelpers.h"
#include "LoggerClock.h"
#include "MainWindowHandle.h"
#include "PictureBitmaps.h"
#include "RecentFiles.h"
#include "StatusBar.h"

#include "Comweave.h"
#include "RegistryKey.h"
#include "plat/Clock.h"
#include "plat/PrivateProfile.h"
#include "plat/Window.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/MessageBox.h"

#include <QMouseEvent>

#include <chrono>

using plat::ui::Answer;
using plat::ui::Buttons;
using plat::ui::Icon;

namespace {

// Posted to the view itself: wParam is a command of its table.
constexpr std::uint32_t WM_VIEW_COMMAND = plat::WM_USER + 202;

QString Text(const char* text)
{
    return QString::fromLatin1(text);
}

}  // namespace

CLaunchView::CLaunchView(CommsWindowServices services, QWidget* parent)
    : CDravexView(parent), m_Services(std::move(services)), m_BalloonTip(new CBalloonTip),
      m_ModuleSlots(ModuleSlotLayouts()), m_TeardownTimer(new plat::ui::ClockTimer(this)),
      m_TipTimer(new plat::ui::ClockTimer(this)), m_RunRepeatTimer(new plat::ui::ClockTimer(this))
{
    const int type = static_cast<int>(plat::GetPrivateProfileInt("Dravex2", "LastCommType", 0, kDravexSettingsFile));
    // A stored type outside 0 to 3 falls back to 0: a saved 7 gives 0, a saved 2 is kept.
    m_CommType = type >= 0 && type <= 3 ? type : 0;
    m_BalloonTip->Create(this);
    m_BalloonTip->SetIcon(TipIcon());
    m_TeardownTimer->setSingleShot(true);
    // One timer serves both teardown stages, and the step decides which is due. At step 0 a
    // timeout does nothing.
    connect(m_TeardownTimer, &plat::ui::ClockTimer::timeout, this, [this] {
        if (m_TeardownStep == 1)
            ReinitialiseLink();
        else if (m_TeardownStep == 2)
            EndLinkTeardown();
    });
    m_TipTimer->setSingleShot(true);
    connect(m_TipTimer, &plat::ui::ClockTimer::timeout, this, [this] { OnTipTimer(); });
    m_RunRepeatTimer->setSingleShot(true);
    connect(m_RunRepeatTimer, &plat::ui::ClockTimer::timeout, this, [this] { SendRunRequest(); });
    setMinimumSize(800, 600);
    // The picture's tool exists once the first communications view does.
    CPictureTool::Instance();
}

CLaunchView::~CLaunchView()
{
    // The tip is held by a plain pointer and made with new in the constructor, so it must be
    // released here.
    delete m_BalloonTip;
}

CLaunchDoc* CLaunchView::GetDocument() const
{
    // Null when there is no document yet or it is of another type, so callers that can run without
    // one must test the result.
    return dynamic_cast<CLaunchDoc*>(document());
}

void CLaunchView::onInitialUpdate()
{
    CDravexView::onInitialUpdate();
    AddMenuItems();
    UsePictureTool();
    BuildLoggerPicture();
    CxSetLoggingFlags(ReadCommLoggingFlags());
}

void CLaunchView::onUpdate(plat::ui::View* sender)
{
    // The check waits until there is a session and the trending document is open.
    // CheckControlLibrary sets m_LibraryChecked, so later updates skip it.
    if (!m_LibraryChecked && Session() && m_Services.trendingOpen && m_Services.trendingOpen())
        CheckControlLibrary(m_Services.controlLibrary ? m_Services.controlLibrary() : nullptr, *Session());
    CDravexView::onUpdate(sender);
}

void CLaunchView::CheckControlLibrary(CControlLibrary* library, CLoggerSession& session)
{
    // With no library the result stays kNotLoaded, so a missing binding gives the same warning as
    // a failed version query.
    int result = CControlLibrary::kNotLoaded;
    if (library) {
        library->Load();
        // The library writes its version without a terminator: the last
        // byte is kept for one.
        char version[60] = {};
        result = library->GetLibVersion(version, sizeof version - 1);
        if (result == 0)
            session.SetControlLibraryVersion(version);
    }
    if (result != 0)
        plat::ui::messageBox(QString::asprintf("WARNING: An error was encountered while initializing the control "
                                               "library\n\nEnsure the latest version of libTSControls.so is "
                                               "installed.\n\nErrorCode : %d",
                                               result),
                             QStringLiteral("Problem Initializing Control Library"), Buttons::Ok, Icon::Warning, this);
    // The retry time is loaded whether or not the library answered. The flag is also set after a
    // failure, so the warning does not come back with each update.
    session.LoadRetryTime();
    m_LibraryChecked = true;
}

void CLaunchView::OnActivateView()
{
    UsePictureTool();
    if (m_Services.recentFiles)
        m_Services.recentFiles->ShowRecentFileList(IRecentFiles::List::Data);
}

void CLaunchView::AddMenuItems()
{
    m_MenusAdded = true;
    if (!m_Services.mainMenu || !m_Services.commands)
        return;
    for (const CommsCommand* command : CommandsOfMenu(*m_Services.commands, CommsMenu::kLoggerAtFirstShow))
        m_Services.mainMenu->AppendCommand(QStringLiteral("&Logger"), command->id, QString::fromLatin1(command->text));
}

void CLaunchView::SetRunState(bool enabled)
{
    m_RunState = enabled ? kRunStateEnabled : kRunStateStopped;
    SetStatusText(enabled ? QStringLiteral("Logger Enabled") : QStringLiteral("Logger Stopped"));
    UpdateRunButtons();
}

void CLaunchView::SetConnectionType(int type)
{
    m_CommType = type;
}

// --- connection

void CLaunchView::ShowConnectionDialog()
{
    // The last test keeps a second dialog from opening over the first. The pointer becomes null
    // again only in the finished handler below.
    if (!Session() || !m_Services.usbPorts || m_pConnectionDialog)
        return;
    m_RunState = kRunStateUnknown;
    ConnectionContext context{*Session(), *m_Services.usbPorts, this,
                              GetStartFolder() + "/" + kLoggerDirectoryFileName};
    m_pConnectionDialog = new CConnectionDialog(m_Connected, std::move(context));
    // Deletion on close is off because the finished handler disposes of the dialog itself. It uses
    // deleteLater since it runs inside the dialog's own signal, where an immediate delete would
    // destroy the sender.
    m_pConnectionDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(m_pConnectionDialog, &QDialog::finished, this, [this] {
        m_pConnectionDialog->deleteLater();
        m_pConnectionDialog = nullptr;
        plat::postMessage(GetMainWindowHandle(), WM_CONNECTION_DIALOG_CLOSED, 0, 0);
    });
    m_pConnectionDialog->setWindowModality(Qt::ApplicationModal);
    m_pConnectionDialog->show();
}

// Records the new connection in both the view and the session, then starts the module poll. The
// connection dialog stays open meanwhile: OnModulePollDone rebuilds the picture and accepts it.
void CLaunchView::OnLoggerConnected(const LoggerState& state)
{
    CLoggerSession* session = Session();
    if (!session)
        return;
    m_Connected = true;
    session->SetConnected(true);
    session->SetInterfaceVersion(state.Version());

    std::uint32_t library = 0x102;
    CxGetCommLibVersion(&library);
    const std::uint32_t required = state.Version();
    // Bits 16 to 23 of the two versions are compared. A logger that reports 0x02050000 against a
    // library at 0x02030000 gives 5 > 3, and the message asks for 2.5. The message is only a
    // notice; the connection goes on after it.
    if (((required >> 16) & 0xFF) > ((library >> 16) & 0xFF))
        plat::ui::messageBox(QString::asprintf("Comweave.dll needs to be updated to at least %u.%u", required >> 24,
                                               (required >> 16) & 0xFF),
                             QStringLiteral("Interface Version"), Buttons::Ok, Icon::Error, this);
    session->SetLoggerEnabled(state.IsEnabled());

    SetStatusText(QStringLiteral("Reading Hardware Configuration..."));
    if (CLaunchDoc* doc = GetDocument())
        doc->GetBusEnumerator().Start(this);
}

void CLaunchView::OnModulePollDone()
{
    // The picture is rebuilt before the other views are updated, so that they are told once the
    // poll's results are in it.
    BuildLoggerPicture();
    if (plat::ui::Document* doc = document())
        doc->updateAllViews(nullptr);
    ShowStatusProgress(0);
    SetStatusProgressRange(100);
    SetStatusProgressPos(0);
    if (m_Services.notifyWebPageComms)
        m_Services.notifyWebPageComms();
    // Accepting the dialog emits finished, whose handler clears m_pConnectionDialog and tells the
    // main window.
    if (m_pConnectionDialog)
        m_pConnectionDialog->accept();
}

// Clears what belonged to the old connection, asks for the disconnect and starts the timed
// teardown. The session's connected flag is not changed here: the WM_LOGGER_DISCONNECT handler
// clears it before calling this.
void CLaunchView::OnLoggerDisconnected()
{
    // Must come before BuildLoggerPicture, which draws from this flag.
    m_Connected = false;
    // What the pane said of the logger's run state no longer holds.
    m_RunState = kRunStateUnknown;
    SetStatusText(QString());
    BuildLoggerPicture();
    if (m_Services.dropProbeValues)
        m_Services.dropProbeValues();
    if (CLoggerSession* session = Session()) {
        session->SetLoggedIn(false);
        session->SetLoggerName({});
    }
    CxDisco(handle());
    // The link is set up anew a moment later, once the request is on its way.
    m_TeardownStep = 1;
    m_TeardownTimer->start(kDisconnectSettleMs);
}

void CLaunchView::ReinitialiseLink()
{
    // A failure here is reported but does not end the teardown; the second step is still
    // scheduled.
    if (CxSetCommunicationType(1) != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("CxSetCommunicationType Failed"), QStringLiteral("Communication"),
                             Buttons::Ok, Icon::None, this);
    m_TeardownStep = 2;
    m_TeardownTimer->start(kReinitialiseMs);
}

void CLaunchView::EndLinkTeardown()
{
    // The step and the timer are cleared before Comweave is initialised. When FinishLinkTeardown
    // calls this, the timer that ReinitialiseLink has just started is still running and would
    // otherwise fire later.
    m_TeardownStep = 0;
    m_TeardownTimer->stop();
    if (CxInitComweave() != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("CxInitComweave Failed"), QStringLiteral("Communication"), Buttons::Ok,
                             Icon::None, this);
}

// Completes a pending teardown without waiting for the timer. The two tests are deliberately not
// an else-if: from step 1, ReinitialiseLink sets step 2, which the second test then picks up. At
// step 0 nothing happens.
void CLaunchView::FinishLinkTeardown()
{
    if (m_TeardownStep == 1)
        ReinitialiseLink();
    if (m_TeardownStep == 2)
        EndLinkTeardown();
}

// --- messages and commands

void CLaunchView::windowProc(plat::Message& m)
{
    // Logger replies and time-outs are taken first. Of a time-out's two values only the code is
    // passed on.
    if (DispatchCommsMessage(
            m, [this](const CReplyMessage& reply) { OnLoggerReply(reply); },
            [this](std::uint16_t, std::uint16_t code) { OnLoggerTimeout(code); }))
        return;
    if (m.message == WM_VIEW_COMMAND) {
        // The command goes through onCommand, so whether it may run is judged when the message
        // arrives, not when it was posted.
        onCommand(static_cast<int>(m.wParam));
        return;
    }
    if (m.message != WM_LOGGER_DISCONNECT)
        return;
    // The link is going: the session must not go on counting it as connected.
    if (CLoggerSession* session = Session())
        session->SetConnected(false);
    OnLoggerDisconnected();
}

void CLaunchView::PostCommand(int id)
{
    // Posting lets the current handler, such as a mouse event on the picture, return before the
    // command runs.
    plat::postMessage(handle(), WM_VIEW_COMMAND, static_cast<plat::WPARAM>(id), 0);
}

const CommsCommand* CLaunchView::FindCommand(int id) const
{
    // Id 0 finds nothing even if the table has such a row, so a row without an id can be run only
    // from the picture.
    if (id == 0 || !m_Services.commands)
        return nullptr;
    for (const CommsCommand& command : *m_Services.commands)
        if (command.id == id)
            return &command;
    return nullptr;
}

// False for an unknown id as well as for a command that cannot run now; onCommand tells the two
// apart by looking up the row itself.
bool CLaunchView::handlesCommand(int id) const
{
    const CommsCommand* command = FindCommand(id);
    if (!command)
        return false;
    const CLoggerSession* session = Session();
    const bool connected = session && session->IsConnected();
    switch (command->enabled) {
    case CommsEnabled::kAlways: return true;
    case CommsEnabled::kConnected: return connected;
    case CommsEnabled::kConnectedAndLoggedIn:
        // The login counts only while passwords are enabled. The session pointer is valid here,
        // because connected is false without one.
        return connected && (!session->ArePasswordsEnabled() || session->IsLoggedIn());
    case CommsEnabled::kCardWithLoggerFolders: return m_CardInstalled && m_CardHasLoggerFolders;
    }
    return false;
}

// The result says whether the id belongs to this view, not whether the command ran: a disabled
// command still returns true.
bool CLaunchView::onCommand(int id)
{
    const CommsCommand* command = FindCommand(id);
    if (!command)
        return false;
    // The menu shows a command disabled when it cannot run; one that arrives
    // anyway (a posted command, a stale menu) does nothing.
    if (handlesCommand(id))
        RunCommand(*command);
    return true;
}

// Checks the row's right but not its enabled state, which onCommand tests and a direct picture
// gesture does not. A command reached from the picture must therefore test the connection itself
// where it matters. A row with a need requires a session.
void CLaunchView::RunCommand(const CommsCommand& command)
{
    if (command.need.kind != CommsNeed::kNone && !CheckRight(command.need.IsAllowed(*Session()), command.need.title))
        return;
    if (command.run)
        command.run(*this);
}

// Finds the row for a gesture on the picture and runs or posts it. The first matching row in table
// order wins, and the return leaves both loops.
void CLaunchView::RunPictureCommand(int firstId, int secondId)
{
    if (!m_Services.commands)
        return;
    const bool click = secondId == 0;
    // A secondId of 0 is a click, 1 a drop on the logger and 9 a drop on the PC. Any other target
    // gives gesture 0, which only a row with kAnyDrop can match.
    const unsigned gesture = click                      ? CommsPictureUse::kClick
                             : secondId == kLoggerImageId ? CommsPictureUse::kOnLogger
                             : secondId == kPcImageId     ? CommsPictureUse::kOnPc
                                                          : 0;
    for (const CommsCommand& command : *m_Services.commands)
        for (const CommsPictureUse& use : command.picture) {
            if (use.element != firstId)
                continue;
            // kAnyDrop accepts each drop whatever its target, but not a click, which needs kClick.
            if ((use.gestures & gesture) == 0 && !(!click && (use.gestures & CommsPictureUse::kAnyDrop)))
                continue;
            if (use.posted)
                PostCommand(command.id);
            else
                RunCommand(command);
            return;
        }
}

bool CLaunchView::CheckRight(bool allowed, const char* title)
{
    if (!allowed)
        plat::ui::messageBox(Text(kNoRightsText), Text(title), Buttons::Ok, Icon::Warning, this);
    return allowed;
}

bool CLaunchView::Ask(const char* text, const char* title)
{
    // Only Yes counts as consent; any other answer leaves the operation undone.
    return plat::ui::messageBox(Text(text), Text(title), Buttons::YesNo, Icon::Question, this) == Answer::Yes;
}

void CLaunchView::OnSetLoggerTime()
{
    // open returns at once, so the dialog outlives this call and deletes itself when closed.
    auto* dialog = new CSetLoggerTimeDialog(*Session(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Asks for the right first and the confirmation second, so that a user without the right is not
// asked a question that leads nowhere.
void CLaunchView::SetLoggerTimeToPc()
{
    if (!CheckRight(Session()->IsOperationAllowed(TSM_TIMESET), "Set Time"))
        return;
    if (!Ask("Set Logger Real-Time Clock to your PC's time?", "Set Logger Time"))
        return;
    // The clock is read after the question is answered, so the time spent on the answer does not
    // make the value stale. The result is empty when the logger's clock cannot hold the time.
    const std::optional<std::uint32_t> value =
        LocalTimeToLoggerClock(std::chrono::system_clock::to_time_t(plat::clock().wallNow()));
    if (!value) {
        plat::ui::messageBox(QStringLiteral("The PC's time cannot be held by the logger's clock."),
                             QStringLiteral("Set Logger Time"), Buttons::Ok, Icon::Warning, this);
        return;
    }
    // Success here means only that the request was accepted. Whether the clock was set arrives
    // later as a TSM_TIMESET reply in OnLoggerReply.
    if (CxTimeSet(handle(), *value) != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("Unable to Set Time"), QStringLiteral("Communication Error"), Buttons::Ok,
                             Icon::Warning, this);
}

// Makes dialog the receiver of the view's replies until it finishes. The longer retry time is set
// first; if that fails, nothing is attached and the caller gets false.
bool CLaunchView::AttachTransfer(QDialog* dialog, Transfer transfer)
{
    if (CxSetRetryTime(LinkRetryTime(Session()->GetRetryTime(), 1, kDataListingRetryExtraMs)) != TS_COMM_OK) {
        plat::ui::messageBox(QStringLiteral("Unable to begin Data Download due to communication problem"),
                             QStringLiteral("Data Download"), Buttons::Ok, Icon::Warning, this);
        return false;
    }
    m_pTransferDialog = dialog;
    m_Transfer = std::move(transfer);
    // However the dialog ends, finished leads to DetachTransfer, which restores the normal retry
    // time and frees the view for another transfer.
    connect(dialog, &QDialog::finished, this, [this] { DetachTransfer(); });
    return true;
}

void CLaunchView::DetachTransfer()
{
    // A second call does nothing, so the retry time is restored once for each attached dialog.
    if (!m_pTransferDialog)
        return;
    m_pTransferDialog = nullptr;
    m_Transfer = {};
    CxSetRetryTime(LinkRetryTime(Session()->GetRetryTime()));
}

CControlLibrary* CLaunchView::CommsControlLibrary()
{
    return m_Services.controlLibrary ? m_Services.controlLibrary() : nullptr;
}

CCardManager& CLaunchView::CommsCard()
{
    // Requires an attached CLaunchDoc: the pointer is not tested here.
    return GetDocument()->GetCardManager();
}

void CLaunchView::RequestDisconnect()
{
    // Posted, not called directly, so that the requesting code returns before the session and
    // picture are changed.
    plat::postMessage(handle(), WM_LOGGER_DISCONNECT, 0, 0);
}

void CLaunchView::OnDownloadNet()
{
    if (m_Services.downloadNet)
        m_Services.downloadNet(this);
}

void CLaunchView::OnUploadNet()
{
    if (!Session()->IsConnected()) {
        plat::ui::messageBox(QStringLiteral("Please connect to the logger before\nuploading the net"),
                             QStringLiteral("Upload Net"), Buttons::Ok, Icon::Warning, this);
        return;
    }
    // The right is checked here, after the connection: a drop on the picture
    // of a logger last connected comes here too.
    if (!CheckRight(Session()->IsOperationAllowed(TSM_NETSET), "Upload Net"))
        return;
    if (m_Services.uploadNet)
        m_Services.uploadNet(this, *Session());
}

void CLaunchView::OnEnableLogging()
{
    if (!Ask("Enable Logger?", "Enable Logger"))
        return;
    // The rest of the sequence is driven by replies: OnStateReply moves on from this step, and
    // OnRunReply completes it once the logger has accepted the run request.
    m_EnableStep = kEnableCheckState;
    RunEnableSequence();
}

void CLaunchView::OnStopLogging()
{
    if (!Ask("Stop Logger?", "Stop Logger"))
        return;
    // The value 2 marks the pending run request as a stop. OnRunReply uses it to show the stopped
    // state, and SendRunRequest to repeat a stop as a stop. It is set before sending so that the
    // reply finds it.
    m_RunRequest = 2;
    if (CxRun(handle(), 0) != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("Unable to stop Logger"), QStringLiteral("Communication Error"),
                             Buttons::Ok, Icon::Warning, this);
}

void CLaunchView::OnClearMemory()
{
    if (!Ask("Clear all logged data?", "Clear Memory"))
        return;
    if (CxEraseAll(handle()) != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("Unable to erase data"), QStringLiteral("Communication Error"),
                             Buttons::Ok, Icon::Warning, this);
    else
        SetStatus(QStringLiteral("Memory Cleared"), 0);
}

// Returns true when the matter ends here: a request is pending, the logger has no passwords, the
// user declined, or the request was made or failed. False means that there was nothing to offer
// and the caller may go on.
bool CLaunchView::OfferPasswordEnable()
{
    // While an enable request awaits its answer, a second one is neither offered nor sent.
    if (m_PasswordEnablePending)
        return true;
    CLoggerSession& session = *Session();
    if (!session.HasPasswordCapability()) {
        plat::ui::messageBox(QStringLiteral("The connected logger does not have password capabilities"),
                             QStringLiteral("Function Not Available"), Buttons::Ok, Icon::Warning, this);
        return true;
    }
    if (session.IsConnected() && !session.ArePasswordsEnabled() && !session.IsOpenAccess()) {
        if (plat::ui::messageBox(QStringLiteral("Passwords are currently disabled.\n\nWould you like to enable them?\n\n"
                                                "You will be forced to log in once enabled."),
                                 QStringLiteral("Enable Passwords"), Buttons::YesNoCancel, Icon::Question,
                                 this) != Answer::Yes)
            return true;
        if (session.IsLoggerEnabled()) {
            plat::ui::messageBox(QStringLiteral("Passwords cannot be enabled while the Logger is enabled.\n\n"
                                                "Please stop the Logger before enabling passwords."),
                                 QStringLiteral("Unable to Enable Passwords"), Buttons::Ok, Icon::Warning, this);
            return true;
        }
        // Configuration item 19 switches passwords on.
        if (CxCfSet(handle(), 1, 19, nullptr, 0) != TS_COMM_OK)
            plat::ui::messageBox(QStringLiteral("A problem was encountered while enabling passwords"),
                                 QStringLiteral("Enable Passwords"), Buttons::Ok, Icon::Warning, this);
        else
            m_PasswordEnablePending = true;
        return true;
    }
    return false;
}

void CLaunchView::SetTraceWindow(plat::WindowHandle window)
{
    if (m_Services.setTraceWindow)
        m_Services.setTraceWindow(window);
}

void CLaunchView::RefreshLoggerPicture()
{
    // The view keeps its own copy of the connected state for the picture; it is taken from the
    // session before the rebuild.
    m_Connected = Session()->IsConnected();
    BuildLoggerPicture();
}

void CLaunchView::OnScanCard()
{
    CCardManager& card = GetDocument()->GetCardManager();
    // A result of 0 from GetLogFolder is required before the card is examined. A non-zero result
    // clears both flags without a message, while 0 on a drive that is not removable also shows the
    // error.
    const bool specified = card.GetLogFolder() == 0;
    if (!specified || !card.IsDriveRemovable()) {
        m_CardInstalled = false;
        m_CardHasLoggerFolders = false;
        if (specified)
            plat::ui::messageBox(
                QStringLiteral("Directory %1 was not Found\n\n%2")
                    .arg(QString::fromStdString(card.GetLogFolderText()), QString::fromStdString(card.GetLogFolderHint())),
                QStringLiteral("Compact Flash Card Error"), Buttons::Ok, Icon::Error, this);
    } else {
        m_CardInstalled = card.IsCardInstalled();
        // Both flags must be true for handlesCommand to enable the kCardWithLoggerFolders
        // commands.
        m_CardHasLoggerFolders = card.HasLoggerFolders();
    }
    BuildLoggerPicture();
}

void CLaunchView::OpenLastDownloadedFile()
{
    CRegistryKey key;
    // The key is opened for reading only. A missing key, a missing value or an empty path ends the
    // call without a message.
    if (!key.Open(FrameworkProfileKey("Settings"), HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        return;
    CRegistryValue& value = key["LastDownloadFile"];
    if (!value.Exists())
        return;
    const std::string path = value.GetString();
    if (!path.empty())
        OpenInDesktopViewer(QString::fromStdString(path), QStringLiteral("Last downloaded file"), this);
}
