#include "LaunchView.h"

#include "CardDownloadDialog.h"
#include "ChangePasswordDialog.h"
#include "ConnectionDialog.h"
#include "ControlLibrary.h"
#include "DataListingDialog.h"
#include "DataProcessingDialog.h"
#include "KeychainSecretStore.h"
#include "LoggerConfigDialog.h"
#include "LaunchDoc.h"
#include "LoggerRights.h"
#include "LoggerSession.h"
#include "LoggerStatusDialog.h"
#include "PackedFileCommands.h"
#include "PictureTool.h"
#include "ProbeValuesDialog.h"
#include "ProductionPropertySheet.h"
#include "ReflashLoggerDialog.h"
#include "ResetLoggerDialog.h"
#include "SetLoggerTimeDialog.h"
#include "UsersDialog.h"

#include "AppFolders.h"
#include "AppSettings.h"
#include "BalloonTip.h"
#include "CommandTable.h"
#include "DialogHelpers.h"
#include "LoggerClock.h"
#include "MainWindowHandle.h"
#include "PictureBitmaps.h"
#include "RecentFiles.h"
#include "SettingsDialog.h"
#include "StatusBar.h"

#include "Comweave.h"
#include "RegistryKey.h"
#include "plat/Clock.h"
#include "plat/PrivateProfile.h"
#include "plat/Window.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/MessageBox.h"

#include <QMouseEvent>

#include <algorithm>
#include <chrono>

using plat::ui::Answer;
using plat::ui::Buttons;
using plat::ui::Icon;

namespace {

// Posted to the view itself: wParam is a command of its table.
constexpr std::uint32_t WM_VIEW_COMMAND = plat::WM_USER + 202;
// The link's retry tick while the firmware is reflashed.
constexpr std::uint16_t kReflashRetryTimeMs = 2400;

QString Text(const char* text)
{
    return QString::fromLatin1(text);
}

// The view's commands; all but those marked need a connected logger.
struct ViewCommand {
    int id;
    bool alwaysEnabled;
};

constexpr ViewCommand kViewCommands[] = {
    {ID_LOGGER_CONNECTION, true},          {ID_VIEW_LOGGER_STATUS, false},     {ID_VIEW_PROBE_VALUES, false},
    {ID_SET_LOGGER_TIME, false},           {ID_DOWNLOAD_DATA, false},          {ID_DOWNLOAD_NET, false},
    {ID_UPLOAD_NET, false},                {ID_ENABLE_LOGGING, false},         {ID_STOP_LOGGING, false},
    {ID_CLEAR_MEMORY, false},              {ID_LOGGER_CONFIGURATION, false},   {ID_REFLASH_FIRMWARE, false},
    {ID_RESET_LOGGER, false},              {ID_PLOT_XID_FILE, true},           {ID_CONVERT_XID_FILE, true},
    {ID_VERIFY_DATA_FILE, true},           {ID_SCAN_CARD, true},               {ID_CARD_DOWNLOAD_DATA, false},
    {ID_DRAVEX_SETTINGS, true},            {CLaunchView::ID_PASSWORD_MANAGEMENT, false},
    {CLaunchView::ID_PRODUCTION_UTILITIES, true},
};

const ViewCommand* FindViewCommand(int id)
{
    for (const ViewCommand& command : kViewCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

}  // namespace

CLaunchView::CLaunchView(CommsWindowServices services, QWidget* parent)
    : CDravexView(parent), m_Services(std::move(services)), m_BalloonTip(new CBalloonTip),
      m_ModuleSlots(ModuleSlotLayouts()), m_TeardownTimer(new plat::ui::ClockTimer(this)),
      m_TipTimer(new plat::ui::ClockTimer(this)), m_RunRepeatTimer(new plat::ui::ClockTimer(this))
{
    const int type = static_cast<int>(plat::GetPrivateProfileInt("Dravex2", "LastCommType", 0, kDravexSettingsFile));
    m_CommType = type >= 0 && type <= 3 ? type : 0;
    m_BalloonTip->Create(this);
    m_BalloonTip->SetIcon(TipIcon());
    m_TeardownTimer->setSingleShot(true);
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
    delete m_BalloonTip;
}

CLaunchDoc* CLaunchView::GetDocument() const
{
    return dynamic_cast<CLaunchDoc*>(document());
}

void CLaunchView::onInitialUpdate()
{
    CDravexView::onInitialUpdate();
    AddMenuItems();
    if (m_RetryTime == 2000)
        if (CLoggerSession* session = Session())
            m_RetryTime = static_cast<int>(session->GetRetryTime());
    UsePictureTool();
    BuildLoggerPicture();
    CxSetLoggingFlags(ReadCommLoggingFlags());
}

void CLaunchView::onUpdate(plat::ui::View* sender)
{
    if (!m_LibraryChecked && Session() && m_Services.trendingOpen && m_Services.trendingOpen())
        CheckControlLibrary(m_Services.controlLibrary ? m_Services.controlLibrary() : nullptr, *Session());
    CDravexView::onUpdate(sender);
}

void CLaunchView::CheckControlLibrary(CControlLibrary* library, CLoggerSession& session)
{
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
    if (!m_Services.mainMenu)
        return;
    m_Services.mainMenu->AppendCommand(QStringLiteral("&Logger"), ID_PASSWORD_MANAGEMENT,
                                       QStringLiteral("&Password Management"));
    m_Services.mainMenu->AppendCommand(QStringLiteral("&Logger"), ID_PRODUCTION_UTILITIES,
                                       QStringLiteral("&Production Utilities"));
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
    if (!Session() || !m_Services.usbPorts || m_pConnectionDialog)
        return;
    m_RunState = kRunStateUnknown;
    ConnectionContext context{*Session(), *m_Services.usbPorts, this,
                              GetStartFolder() + "/" + kLoggerDirectoryFileName};
    m_pConnectionDialog = new CConnectionDialog(m_Connected, std::move(context));
    m_pConnectionDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(m_pConnectionDialog, &QDialog::finished, this, [this] {
        m_pConnectionDialog->deleteLater();
        m_pConnectionDialog = nullptr;
        plat::postMessage(GetMainWindowHandle(), WM_CONNECTION_DIALOG_CLOSED, 0, 0);
    });
    m_pConnectionDialog->setWindowModality(Qt::ApplicationModal);
    m_pConnectionDialog->show();
}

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
    BuildLoggerPicture();
    if (plat::ui::Document* doc = document())
        doc->updateAllViews(nullptr);
    ShowStatusProgress(0);
    SetStatusProgressRange(100);
    SetStatusProgressPos(0);
    if (m_Services.notifyWebPageComms)
        m_Services.notifyWebPageComms();
    if (m_pConnectionDialog)
        m_pConnectionDialog->accept();
}

void CLaunchView::OnLoggerDisconnected()
{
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
    if (CxSetCommunicationType(1) != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("CxSetCommunicationType Failed"), QStringLiteral("Communication"),
                             Buttons::Ok, Icon::None, this);
    m_TeardownStep = 2;
    m_TeardownTimer->start(kReinitialiseMs);
}

void CLaunchView::EndLinkTeardown()
{
    m_TeardownStep = 0;
    m_TeardownTimer->stop();
    if (CxInitComweave() != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("CxInitComweave Failed"), QStringLiteral("Communication"), Buttons::Ok,
                             Icon::None, this);
}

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
    if (DispatchCommsMessage(
            m, [this](const CReplyMessage& reply) { OnLoggerReply(reply); },
            [this](std::uint16_t, std::uint16_t code) { OnLoggerTimeout(code); }))
        return;
    if (m.message == WM_VIEW_COMMAND) {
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
    plat::postMessage(handle(), WM_VIEW_COMMAND, static_cast<plat::WPARAM>(id), 0);
}

bool CLaunchView::handlesCommand(int id) const
{
    const ViewCommand* command = FindViewCommand(id);
    if (!command)
        return false;
    if (command->alwaysEnabled)
        return true;
    const CLoggerSession* session = Session();
    const bool connected = session && session->IsConnected();
    if (id == ID_CARD_DOWNLOAD_DATA)
        return m_CardInstalled && m_CardHasLoggerFolders;
    if (id == ID_PASSWORD_MANAGEMENT)
        return connected && (!session->ArePasswordsEnabled() || session->IsLoggedIn());
    return connected;
}

bool CLaunchView::onCommand(int id)
{
    if (!FindViewCommand(id))
        return false;
    // The menu shows a command disabled when it cannot run; one that arrives
    // anyway (a posted command, a stale menu) does nothing.
    if (!handlesCommand(id))
        return true;
    switch (id) {
    case ID_LOGGER_CONNECTION: ShowConnectionDialog(); break;
    case ID_VIEW_LOGGER_STATUS: OnViewLoggerStatus(); break;
    case ID_VIEW_PROBE_VALUES: OnViewProbeValues(); break;
    case ID_SET_LOGGER_TIME: OnSetLoggerTime(); break;
    case ID_DOWNLOAD_DATA: OnDownloadData(); break;
    case ID_DOWNLOAD_NET: OnDownloadNet(); break;
    case ID_UPLOAD_NET: OnUploadNet(); break;
    case ID_ENABLE_LOGGING: OnEnableLogging(); break;
    case ID_STOP_LOGGING: OnStopLogging(); break;
    case ID_CLEAR_MEMORY: OnClearMemory(); break;
    case ID_LOGGER_CONFIGURATION: OnLoggerConfiguration(); break;
    case ID_REFLASH_FIRMWARE: OnReflashFirmware(); break;
    case ID_RESET_LOGGER: OnResetLogger(); break;
    case ID_PLOT_XID_FILE: OnPackedFileCommand(CDataProcessingDialog::kPlot); break;
    case ID_CONVERT_XID_FILE: OnPackedFileCommand(CDataProcessingDialog::kConvert); break;
    case ID_VERIFY_DATA_FILE: OnPackedFileCommand(CDataProcessingDialog::kVerify); break;
    case ID_SCAN_CARD: OnScanCard(); break;
    case ID_CARD_DOWNLOAD_DATA: OnCardDownloadData(); break;
    case ID_DRAVEX_SETTINGS: {
        auto* dialog = new CSettingsDialog(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        break;
    }
    case ID_PASSWORD_MANAGEMENT: OnPasswordManagement(); break;
    case ID_PRODUCTION_UTILITIES: OnProductionUtilities(); break;
    default: break;
    }
    return true;
}

bool CLaunchView::CheckRight(bool allowed, const char* title)
{
    if (!allowed)
        plat::ui::messageBox(Text(kNoRightsText), Text(title), Buttons::Ok, Icon::Warning, this);
    return allowed;
}

bool CLaunchView::Ask(const char* text, const char* title)
{
    return plat::ui::messageBox(Text(text), Text(title), Buttons::YesNo, Icon::Question, this) == Answer::Yes;
}

void CLaunchView::OnViewLoggerStatus()
{
    if (!CheckRight(Session()->HasRights(0x2000, 0), "View Logger Status"))
        return;
    auto* dialog = new CLoggerStatusDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CLaunchView::OnViewProbeValues()
{
    if (!CheckRight(Session()->IsOperationAllowed(TSM_RTTID), "View Probe Point Values"))
        return;
    auto* dialog = new CProbeValuesDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CLaunchView::OnSetLoggerTime()
{
    auto* dialog = new CSetLoggerTimeDialog(*Session(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CLaunchView::SetLoggerTimeToPc()
{
    if (!CheckRight(Session()->IsOperationAllowed(TSM_TIMESET), "Set Time"))
        return;
    if (!Ask("Set Logger Real-Time Clock to your PC's time?", "Set Logger Time"))
        return;
    const std::optional<std::uint32_t> value =
        LocalTimeToLoggerClock(std::chrono::system_clock::to_time_t(plat::clock().wallNow()));
    if (!value) {
        plat::ui::messageBox(QStringLiteral("The PC's time cannot be held by the logger's clock."),
                             QStringLiteral("Set Logger Time"), Buttons::Ok, Icon::Warning, this);
        return;
    }
    if (CxTimeSet(handle(), *value) != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("Unable to Set Time"), QStringLiteral("Communication Error"), Buttons::Ok,
                             Icon::Warning, this);
}

void CLaunchView::OnDownloadData()
{
    if (!CheckRight(Session()->IsOperationAllowed(TSM_LISTSESSIONS), "Download Data"))
        return;
    if (m_pDataListingDialog || m_WebTransferBusy) {
        plat::ui::messageBox(QStringLiteral("Prior transfer not finished"), QStringLiteral("Download Data"),
                             Buttons::Ok, Icon::Warning, this);
        return;
    }
    DataListingHost host;
    host.requester = handle();
    host.interfaceVersion = static_cast<std::uint8_t>(Session()->GetInterfaceVersion() >> 16);
    host.folders = m_Services.folders;
    host.recentFiles = m_Services.recentFiles;
    auto* dialog = new CDataListingDialog(std::move(host), this);
    AttachDataListing(dialog);
    if (m_pDataListingDialog != dialog) {
        delete dialog;
        return;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] { DetachDataListing(); });
    dialog->open();
}

void CLaunchView::AttachDataListing(CDataListingDialog* dialog)
{
    if (m_RetryTime == 2000)
        m_RetryTime = static_cast<int>(Session()->GetRetryTime());
    // Comweave keeps the retry time in 16 bits: a longer one stays at the most it holds.
    const int raised = std::min(m_RetryTime + kDataListingRetryExtraMs, 0xFFFF);
    if (CxSetRetryTime(static_cast<std::uint16_t>(raised)) != TS_COMM_OK) {
        plat::ui::messageBox(QStringLiteral("Unable to begin Data Download due to communication problem"),
                             QStringLiteral("Data Download"), Buttons::Ok, Icon::Warning, this);
        return;
    }
    m_pDataListingDialog = dialog;
}

void CLaunchView::DetachDataListing()
{
    if (!m_pDataListingDialog)
        return;
    m_pDataListingDialog = nullptr;
    CxSetRetryTime(static_cast<std::uint16_t>(std::min(m_RetryTime, 0xFFFF)));
}

void CLaunchView::OnDownloadNet()
{
    if (!CheckRight(Session()->IsOperationAllowed(TSM_NETGET), "Download Net"))
        return;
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
    if (!CheckRight(Session()->IsOperationAllowed(TSM_NETSET), "Upload Net"))
        return;
    if (m_Services.uploadNet)
        m_Services.uploadNet(this, *Session());
}

void CLaunchView::OnEnableLogging()
{
    if (!CheckRight(Session()->IsOperationAllowed(TSM_RUN), "Enable Logger"))
        return;
    if (!Ask("Enable Logger?", "Enable Logger"))
        return;
    m_EnableStep = kEnableCheckState;
    RunEnableSequence();
}

void CLaunchView::OnStopLogging()
{
    if (!CheckRight(Session()->IsOperationAllowed(TSM_RUN), "Stop Logger"))
        return;
    if (!Ask("Stop Logger?", "Stop Logger"))
        return;
    m_RunRequest = 2;
    if (CxRun(handle(), 0) != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("Unable to stop Logger"), QStringLiteral("Communication Error"),
                             Buttons::Ok, Icon::Warning, this);
}

void CLaunchView::OnClearMemory()
{
    if (!CheckRight(Session()->IsOperationAllowed(TSM_ERASEALL), "Clear Memory"))
        return;
    if (!Ask("Clear all logged data?", "Clear Memory"))
        return;
    if (CxEraseAll(handle()) != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("Unable to erase data"), QStringLiteral("Communication Error"),
                             Buttons::Ok, Icon::Warning, this);
    else
        SetStatus(QStringLiteral("Memory Cleared"), 0);
}

void CLaunchView::DoLoggerConfiguration()
{
    OnLoggerConfiguration();
}

void CLaunchView::OnLoggerConfiguration()
{
    if (!CheckRight(Session()->HasRights(0x10000000, 0), "Logger Configuration"))
        return;
    // The dialog steps through many items: the link waits three times as long for each.
    CLoggerSession* session = Session();
    auto setRetryTime = [session](std::uint32_t factor) {
        CxSetRetryTime(static_cast<std::uint16_t>(std::min<std::uint32_t>(session->GetRetryTime() * factor, 0xFFFF)));
    };
    setRetryTime(3);
    auto* dialog = new CLoggerConfigDialog(*session, GetSecretStore(), kDravexSettingsFile, this, m_Services.folders);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [setRetryTime] { setRetryTime(1); });
    dialog->open();
}

void CLaunchView::OnReflashFirmware()
{
    if (!CheckRight(Session()->IsOperationAllowed(TSM_FLASHINIT), "Reflash Firmware"))
        return;
    if (Session()->IsLoggerEnabled()) {
        plat::ui::messageBox(QStringLiteral("The firmware cannot be reflashed while the Logger is enabled.\n\n"
                                            "Please stop the Logger before performing this operation."),
                             QStringLiteral("Reflash Firmware"), Buttons::Ok, Icon::Warning, this);
        return;
    }
    // The logger answers slowly while it writes its flash: the link waits
    // longer for as long as the dialog is open.
    std::uint16_t retryTime = 0;
    const bool retryTimeRead = CxGetRetryTime(&retryTime) == TS_COMM_OK;
    if (retryTimeRead)
        CxSetRetryTime(kReflashRetryTimeMs);
    auto* dialog = new CReflashLoggerDialog(
        CReflashLoggerDialog::kModeComms, *Session(),
        [view = handle()] { plat::postMessage(view, WM_LOGGER_DISCONNECT, 0, 0); }, this, m_Services.folders);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [retryTimeRead, retryTime] {
        if (retryTimeRead)
            CxSetRetryTime(retryTime);
    });
    dialog->open();
}

void CLaunchView::OnResetLogger()
{
    auto* dialog = new CResetLoggerDialog(*Session(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CLaunchView::OnPasswordManagement()
{
    if (m_PasswordEnablePending)
        return;
    CLoggerSession& session = *Session();
    if (!session.HasPasswordCapability()) {
        plat::ui::messageBox(QStringLiteral("The connected logger does not have password capabilities"),
                             QStringLiteral("Function Not Available"), Buttons::Ok, Icon::Warning, this);
        return;
    }
    if (session.IsConnected() && !session.ArePasswordsEnabled() && !session.IsOpenAccess()) {
        if (plat::ui::messageBox(QStringLiteral("Passwords are currently disabled.\n\nWould you like to enable them?\n\n"
                                                "You will be forced to log in once enabled."),
                                 QStringLiteral("Enable Passwords"), Buttons::YesNoCancel, Icon::Question,
                                 this) != Answer::Yes)
            return;
        if (session.IsLoggerEnabled()) {
            plat::ui::messageBox(QStringLiteral("Passwords cannot be enabled while the Logger is enabled.\n\n"
                                                "Please stop the Logger before enabling passwords."),
                                 QStringLiteral("Unable to Enable Passwords"), Buttons::Ok, Icon::Warning, this);
            return;
        }
        // Configuration item 19 switches passwords on.
        if (CxCfSet(handle(), 1, 19, nullptr, 0) != TS_COMM_OK)
            plat::ui::messageBox(QStringLiteral("A problem was encountered while enabling passwords"),
                                 QStringLiteral("Enable Passwords"), Buttons::Ok, Icon::Warning, this);
        else
            m_PasswordEnablePending = true;
        return;
    }
    if (!session.IsOperationAllowed(TSM_PASSMAN)) {
        OnChangePassword();
        return;
    }
    if (session.IsLoggerEnabled()) {
        plat::ui::messageBox(QStringLiteral("Passwords cannot be modified while the Logger is enabled.\n\n"
                                            "Please stop the Logger before modifying passwords."),
                             QStringLiteral("Unable to Modify Passwords"), Buttons::Ok, Icon::Warning, this);
        return;
    }
    auto* dialog = new CUsersDialog(session, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CLaunchView::OnChangePassword()
{
    CLoggerSession& session = *Session();
    if (!session.ArePasswordsEnabled())
        return;
    if (session.IsLoggerEnabled()) {
        plat::ui::messageBox(QStringLiteral("Passwords cannot be changed while the Logger is enabled.\n\n"
                                            "Please stop the Logger before changing passwords."),
                             QStringLiteral("Unable to Change Password"), Buttons::Ok, Icon::Warning, this);
        return;
    }
    auto* dialog = new CChangePasswordDialog(session, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CLaunchView::OnPackedFileCommand(int mode)
{
    RunPackedFileCommand(mode, {m_Services.folders, m_Services.controlLibrary}, this);
}

void CLaunchView::OnProductionUtilities()
{
    RunProductionSheet(this, {Session(), m_Services.folders, m_Services.setTraceWindow,
                              [view = handle()] { plat::postMessage(view, WM_LOGGER_DISCONNECT, 0, 0); }});
    m_Connected = Session()->IsConnected();
    BuildLoggerPicture();
}

void CLaunchView::OnScanCard()
{
    CCardManager& card = GetDocument()->GetCardManager();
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
        m_CardHasLoggerFolders = card.HasLoggerFolders();
    }
    BuildLoggerPicture();
}

void CLaunchView::OnCardDownloadData()
{
    CCardManager& card = GetDocument()->GetCardManager();
    card.GetLogFolder();
    auto* dialog = new CCardDownloadDialog(card, m_Services.folders, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CLaunchView::OpenLastDownloadedFile()
{
    CRegistryKey key;
    if (!key.Open(FrameworkProfileKey("Settings"), HKEY_CURRENT_USER, KEY_QUERY_VALUE))
        return;
    CRegistryValue& value = key["LastDownloadFile"];
    if (!value.Exists())
        return;
    const std::string path = value.GetString();
    if (!path.empty())
        OpenInDesktopViewer(QString::fromStdString(path), QStringLiteral("Last downloaded file"), this);
}
