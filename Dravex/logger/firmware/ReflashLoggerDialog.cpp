/*
 * Runs one firmware reflash of the logger as a state machine, on the open link or through the boot
 * loader on a serial port. Step carries out the action of m_nState, and m_nAwaiting holds the code
 * of the one request still unanswered, so replies and time-outs with another code are dropped. On
 * the link, the outputs choice is written first, then the file is chosen, sent block by block and
 * executed; pings then wait for the reboot, and the session's login is renewed. The serial way
 * programs on a thread that reports back through posted messages only, after which the link is
 * started again. Each way out goes through EndRun, which undoes the timers and the session's
 * link-lost suppression.
 */
#include "ReflashLoggerDialog.h"

#include "ConfigReplies.h"
#include "DialogHelpers.h"
#include "FirmwareImage.h"
#include "FolderSettings.h"
#include "LoggerReply.h"
#include "LoggerSession.h"
#include "MainWindowHandle.h"
#include "ReplyError.h"
#include "SerialPort.h"
#include "ShellMessages.h"
#include "StatusBar.h"
#include "UserRecordField.h"
#include "UserReplies.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <system_error>

namespace {

const QString kReflashTitle = QStringLiteral("Reflash Logger Firmware");
// Configuration item 41, the logger's bit field.
constexpr std::uint8_t kReflashBitFieldItem = 41;
// Ticks of kWaitTimer that fill the bar after the last block. They measure time, not progress:
// once full, the bar stays full while the wait goes on.
constexpr int kRebootProgressSteps = 50;

using plat::ui::Answer;
using plat::ui::Buttons;
using plat::ui::Icon;

// The boot loader's texts end in their own line ends; the log makes each a
// line already.
QString BootLogLine(const std::string& text)
{
    std::string line = text;
    // Only line ends at the end are cut: "Done\r\n" becomes "Done", while one inside the text
    // stays. A text of nothing but line ends gives an empty line.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return QString::fromStdString(line);
}

}  // namespace

// folders may be null and disconnect may be empty; both are tested before use. The boot loader
// starts as a copy of the built-in image, which SetBootLoaderSetup can replace.
CReflashLoggerDialog::CReflashLoggerDialog(int mode, CLoggerSession& session, std::function<void()> disconnect,
                                           QWidget* parent, CFolderSettings* folders)
    : CCommsDialog(parent), m_Session(session), m_Disconnect(std::move(disconnect)), m_Folders(folders),
      m_nMode(mode), m_bootLoader(ControllerLoaderImage().begin(), ControllerLoaderImage().end())
{
    setWindowTitle(kReflashTitle);
    // Template 448 is 355 x 358 dialog units.
    resize(530, 580);

    auto* explanation = new QLabel(
        QStringLiteral("The currently executing Program Net and all data in memory  will be erased during the reflash "
                       "operation.  Sometimes it is desired to maintain Output states (eg if an output is "
                       "controlling cell modem power) during the Reflash operation and until a new Program Net is "
                       "uploaded and Enabled. "),
        this);
    explanation->setWordWrap(true);
    auto* during = new QLabel(QStringLiteral("During Reflash and until a new Program Net is loaded and Enabled:"), this);
    m_KeepOutputs = plat::ui::withControlId(
        new QRadioButton(QStringLiteral("Maintain current logger Output states"), this), IDC_KEEP_OUTPUTS);
    m_OutputsOff = plat::ui::withControlId(
        new QRadioButton(QStringLiteral("Return logger Outputs to default (Off)"), this), IDC_OUTPUTS_OFF);
    // A starting value only: the logger's own setting replaces it when the item asked for in
    // OnInitDialog arrives.
    m_KeepOutputs->setChecked(true);
    m_Commence = plat::ui::withControlId(new QPushButton(QStringLiteral("Select File and Commence Reflash"), this),
                                         IDC_COMMENCE);
    m_Log = plat::ui::withControlId(new QPlainTextEdit(this), IDC_LOG);
    m_Log->setReadOnly(true);
    // A log is never undone: its edits are not kept.
    m_Log->setUndoRedoEnabled(false);
    m_Progress = plat::ui::withControlId(new QProgressBar(this), IDC_PROGRESS);
    m_Progress->setRange(0, 100);
    m_Progress->setValue(0);
    m_Progress->setTextVisible(false);
    // The one button is Cancel while a reflash can still be stopped, and
    // Close after it.
    const auto openHelp = [this] { OpenHelpFile(this, kDialogHelpContextBase + kTemplateId, kReflashTitle); };
    const auto [close, help] = plat::ui::MakeDialogButtons(
        this, {plat::ui::CancelButton(IDC_CLOSE).Default(), plat::ui::HelpButton(IDC_HELP, openHelp)});
    m_CloseButton = close;
    plat::ui::InstallHelpKey(this, openHelp);
    // A push button in a dialog is auto-default and takes the Enter key while it has the focus.
    // Without that, Enter stays with the default close button and does not start a reflash.
    m_Commence->setAutoDefault(false);
    connect(m_Commence, &QPushButton::clicked, this, [this] { OnCommence(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_CloseButton);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(during);
    layout->addWidget(m_KeepOutputs);
    layout->addWidget(m_OutputsOff);
    layout->addWidget(m_Commence);
    layout->addWidget(m_Log, 1);
    layout->addWidget(m_Progress);
    layout->addLayout(buttons);
}

// The dialog can be destroyed without passing through done, so the run is ended here too; a second
// EndRun finds its flags cleared and does nothing more. The join blocks until programming has
// ended, and a std::thread destroyed while still joinable would terminate the program.
CReflashLoggerDialog::~CReflashLoggerDialog()
{
    EndRun();
    // The thread needs nothing of the dialog, but nothing may outlive it.
    if (m_ProgramThread.joinable())
        m_ProgramThread.join();
}

// Takes effect at the next StartSerialBoot, which copies both into the thread's run. An empty
// loader is accepted here, but the thread then reports it and ends as failed.
void CReflashLoggerDialog::SetBootLoaderSetup(std::vector<std::uint8_t> loader, const BootTimings& timings)
{
    m_bootLoader = std::move(loader);
    m_BootTimings = timings;
}


void CReflashLoggerDialog::AppendLog(const QString& text)
{
    // The line goes at the end whatever the cursor; moving the cursor there
    // first would lay the log out once more.
    m_Log->appendPlainText(text);
    m_Log->verticalScrollBar()->setValue(m_Log->verticalScrollBar()->maximum());
}

// Reads the logger's present outputs setting so that the buttons can show it. If the request
// cannot be sent, Commence stays enabled and m_bOutputsItemRead stays false, so OnCommence reads
// the item itself.
void CReflashLoggerDialog::OnInitDialog()
{
    // Commence waits for the item, or for its time-out.
    if (CxCfGet(GetCommsWindow(), kReflashBitFieldItem) == TS_COMM_OK) {
        m_nAwaiting = TSM_CFGET;
        m_Commence->setEnabled(false);
    }
}

void CReflashLoggerDialog::ShowOutputsChoice()
{
    m_KeepOutputs->setChecked(m_nOutputsChoice == 0);
    m_OutputsOff->setChecked(m_nOutputsChoice != 0);
}

// Starts a run only from kIdle with no request open, so a press during a run or after its end does
// nothing. Outside factory mode the outputs choice goes to the logger first, and the file is asked
// for when the TSM_CFSET reply calls Step.
void CReflashLoggerDialog::OnCommence()
{
    if (m_nState != kIdle || m_nAwaiting != 0 || IsEnded())
        return;
    m_Commence->setEnabled(false);
    m_bCommencing = true;
    if (m_nMode == kModeFactory) {
        Step();
        return;
    }
    m_nOutputsChoice = m_KeepOutputs->isChecked() ? 0 : 1;
    int sent = TS_COMM_OK;
    // The item is still unread when the first request failed or timed out. This reads it now, and
    // OnOutputsItem, seeing m_bCommencing, writes it back with the choice kept in
    // m_nOutputsChoice.
    if (!m_bOutputsItemRead) {
        // The item's other bits are the logger's: never written unread.
        sent = CxCfGet(GetCommsWindow(), kReflashBitFieldItem);
        if (sent == TS_COMM_OK)
            m_nAwaiting = TSM_CFGET;
    } else {
        m_wOutputsItem = ItemWithOutputsChoice(m_wOutputsItem, m_nOutputsChoice);
        sent = CxCfSet(GetCommsWindow(), 0, kReflashBitFieldItem, &m_wOutputsItem, sizeof m_wOutputsItem);
        if (sent == TS_COMM_OK)
            m_nAwaiting = TSM_CFSET;
    }
    // The state is still kIdle, so enabling the button is enough for another try.
    if (sent != TS_COMM_OK) {
        m_bCommencing = false;
        m_Commence->setEnabled(true);
        plat::ui::messageBox(QStringLiteral("Error sending bitfield key"), QStringLiteral("Communication Error"),
                             Buttons::Ok, Icon::Warning, this);
    }
}

// True only when m_firmwareFile holds the whole file. Cancelling and an unreadable file both give
// false, and Step closes the dialog for either.
bool CReflashLoggerDialog::ChooseFirmwareFile()
{
    plat::ui::FileDialogRequest request;
    request.mode = plat::ui::FileDialogRequest::Mode::Open;
    const std::string pattern = FirmwareFilePath(m_Folders, "*.bin");
    request.folder = QFileInfo(QString::fromStdString(pattern)).path();
    request.selected = QStringLiteral("*.bin");
    request.filter = QStringLiteral("Firmware Files (*.bin)");
    request.defaultSuffix = QStringLiteral("bin");
    const QStringList chosen = plat::ui::fileDialog(request, nullptr);
    if (chosen.isEmpty())
        return false;
    m_strFirmwarePath = chosen.front();
    if (m_Folders)
        m_Folders->SetReflashFolder(m_strFirmwarePath.toStdString());
    // Read whole now: a file that cannot be sent to its end never starts a run.
    if (ReadFirmwareFile(m_strFirmwarePath.toStdString(), m_firmwareFile) != kFirmwareFileOk) {
        plat::ui::messageBox(QStringLiteral("File (%1) Could Not be Opened").arg(m_strFirmwarePath),
                             QStringLiteral("Reflash"), Buttons::Ok, Icon::None, this);
        return false;
    }
    return true;
}

// Carries out the action of the present state; it does not wait. Replies, time-outs and Fail set
// the state where needed and call it again. States without a case, such as kPasswordStatus, kLogin
// and kSerialBoot, do nothing here because their own handlers move them on.
void CReflashLoggerDialog::Step()
{
    switch (m_nState) {
    case kIdle: {
        m_bCommencing = false;
        // A refused file or a "No" leaves the state at kIdle, so this case can run more than once,
        // and each attempt must start from block 0.
        m_nBlockCount = 0;
        if (!ChooseFirmwareFile()) {
            reject();
            return;
        }
        AppendLog(QStringLiteral("Opening File:   %1").arg(m_strFirmwarePath));
        if (!MatchesLoggerType(m_firmwareFile, m_Session.GetLoggerType())) {
            plat::ui::messageBox(QStringLiteral("error, bin file does not match logger type"), QString(), Buttons::Ok,
                                 Icon::None, this);
            m_firmwareFile.clear();
            m_Commence->setEnabled(true);
            return;
        }
        // The last question before the logger is told to prepare its flash or the boot thread
        // starts. "No" drops the file read and leaves the dialog ready for another attempt.
        if (plat::ui::messageBox(QStringLiteral("Continuing with reflash will delete the program net and any logged "
                                                "data stored in logger memory.\n Are you sure you want to proceed "
                                                "with reflash?"),
                                 QStringLiteral("Reflash"), Buttons::YesNo, Icon::Question, this) != Answer::Yes) {
            m_firmwareFile.clear();
            AppendLog(QStringLiteral("%1  closed.").arg(m_strFirmwarePath));
            AppendLog(QStringLiteral("Reflash Aborted."));
            m_Commence->setEnabled(true);
            return;
        }
        if (m_bSerialBoot)
            StartSerialBoot();
        else
            StartOnLink();
        return;
    }
    case kSending: SendBlock(); return;
    case kLastBlockSent: {
        AppendLog(QStringLiteral("Initiating Reprogramming Operation"));
        // Set before the request goes out, so that a time-out of TSM_FLASHEXEC already counts as
        // the reboot: OnCommsTimeout then goes on to the pings instead of failing the run.
        m_nState = kRebooting;
        const auto guard = FlashGuardWords();
        if (CxFlashExec(GetCommsWindow(), guard[0], guard[1]) != TS_COMM_OK) {
            Fail();
            return;
        }
        m_nAwaiting = TSM_FLASHEXEC;
        return;
    }
    case kRebooting:
        // The logger leaves the link while it reboots, which must not be reported as a lost link.
        // Step comes here again after each ping that times out, so the flag keeps this to once and
        // tells EndRun to lift it.
        if (!m_bLinkLostSuppressed) {
            m_Session.SetSuppressLinkLost(true);
            m_bLinkLostSuppressed = true;
        }
        AppendLog(QStringLiteral("Reprogramming Logger..."));
        SendPing();
        return;
    // Complete means that the new firmware answered. The state is also reached when the login
    // could not be renewed and the link was dropped.
    case kComplete:
        m_Progress->setValue(m_Progress->maximum());
        AppendLog(QStringLiteral("Reflash Complete..."));
        m_CloseButton->setText(QStringLiteral("Close"));
        EndRun();
        return;
    case kFailed:
        m_Progress->setValue(m_Progress->maximum());
        AppendLog(QStringLiteral("Reflash Failed"));
        m_CloseButton->setText(QStringLiteral("Close"));
        EndRun();
        return;
    default: return;
    }
}

// Only prepares the logger. The state is kSending already, so the TSM_FLASHINIT reply makes Step
// send block 0, and each TSM_FLASHDATA reply the next one: a single block is under way at a time.
void CReflashLoggerDialog::StartOnLink()
{
    m_nBytesRemaining = static_cast<int>(m_firmwareFile.size());
    m_nState = kSending;
    m_nFlashAddress = 0;
    // The range is set before the first block can be answered, so that it
    // always covers the whole file.
    m_Progress->setRange(0, m_nBytesRemaining);
    m_Progress->setValue(0);
    AppendLog(QStringLiteral("Initializing Logger for Reflash Operation..."));
    const auto guard = FlashGuardWords();
    if (CxFlashInit(GetCommsWindow(), guard[0], guard[1]) != TS_COMM_OK) {
        Fail();
        return;
    }
    m_nAwaiting = TSM_FLASHINIT;
    // Logged now rather than a second later: a run that ends sooner still
    // shows that the logger was waited for.
    AppendLog(QStringLiteral("Waiting for Response..."));
}

void CReflashLoggerDialog::StartSerialBoot()
{
    m_nState = kSerialBoot;
    // The thread reads the image from its path.
    m_firmwareFile.clear();
    // The run holds its own copies of the path, loader and timings, so the thread never touches a
    // member of the dialog.
    SerialBootRun run{GetCommsWindow(), m_strFirmwarePath.toStdString(), m_bootLoader, m_BootTimings};
    try {
        // std::thread throws when the system cannot start a thread. m_bProgramming is then still
        // false, so the dialog can be closed.
        m_ProgramThread = std::thread(&CReflashLoggerDialog::SerialBootThread, std::move(run));
    } catch (const std::system_error&) {
        AppendLog(BootLogLine("Couldn't start programming thread\n"));
        return;
    }
    // From here done refuses to close the dialog. What the thread has posted meanwhile waits for
    // the event loop, so OnBootDone cannot run before this is set.
    m_bProgramming = true;
    m_CloseButton->hide();
}

// Runs on the programming thread. Each way out posts WM_BOOT_DONE once, with lParam 0 for success
// and 1 for failure; without that message m_bProgramming would stay set and the dialog could not
// be closed.
int CReflashLoggerDialog::SerialBootThread(SerialBootRun run)
{
    const plat::WindowHandle window = run.window;
    // Posted, never sent: the thread does not wait for the GUI.
    const auto log = [window](const std::string& line) {
        // The text is copied to the heap because the caller's string may be gone when the GUI gets
        // to the message. OnWindowMessage takes the copy over and frees it.
        plat::postMessage(window, WM_BOOT_LOG, 0, reinterpret_cast<plat::LPARAM>(new std::string(line)),
                          plat::deleteObject<std::string>);
    };
    // Comweave lets go of COM1: a serial device opens for one holder only.
    CxInitComweave();
    if (run.loader.empty()) {
        log("*** Boot can't load loader ***");
        plat::postMessage(window, WM_BOOT_DONE, 0, 1);
        return 1;
    }
    const std::string portName = "COM1";
    CSerialPort port;
    // Open returns a true value when it fails.
    if (port.Open(portName.c_str(), 19200, false)) {
        log("*** Can't open " + portName + " for FROM programming ***\r\n");
        plat::postMessage(window, WM_BOOT_DONE, 0, 1);
        return 1;
    }
    log("- Open " + portName + " for FROM programming\r\n");
    bool failed = true;
    {
        // The inner block destroys the boot loader object, which works on the port, before the
        // port is closed.
        CBootLoader boot(log, run.loader, run.timings);
        failed = boot.Program(run.imagePath, port);
    }
    port.Close();
    // The last thing the thread does.
    plat::postMessage(window, WM_BOOT_DONE, 0, failed ? 1 : 0);
    return 0;
}

// Back on the GUI thread: brings Comweave up again on COM1 after the thread had the port to
// itself. The join is short, as the message was the thread's last act. The order matters: the
// library is initialised first, then port, line settings and link type are set, and only then is
// it started.
void CReflashLoggerDialog::OnBootDone(std::uintptr_t, std::intptr_t lParam)
{
    if (m_ProgramThread.joinable())
        m_ProgramThread.join();
    m_bProgramming = false;
    m_CloseButton->show();
    m_CloseButton->setText(QStringLiteral("Close"));

    CxInitComweave();
    CxSetComPort(1);
    CxDcb dcb{};
    // The present settings are read first, so that fields not named below keep their values. The
    // thread programmed at 19200 baud; the link runs at 38400.
    CxGetSerialDCB(&dcb);
    dcb.fBinary = 1;
    dcb.fParity = 0;
    dcb.fDsrSensitivity = 0;
    dcb.fDtrControl = 0;  // disabled
    dcb.fRtsControl = 0;  // disabled
    dcb.BaudRate = 38400;
    dcb.ByteSize = 8;
    dcb.StopBits = 0;  // one
    // Failures in these steps are reported but do not stop the sequence, since PollBootComms
    // decides from the status whether the link came up.
    if (CxSetSerialDCB(&dcb) != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("CxSetSerialDCB Failed"), QString(), Buttons::Ok, Icon::None, this);
    if (CxSetCommunicationType(0) != TS_COMM_OK)
        AppendLog(BootLogLine("Problem setting comms type as serial\n"));
    if (CxStartupComms() != TS_COMM_OK)
        AppendLog(BootLogLine("Problem starting comms\n"));
    // Kept in a member because the polling may end many timer ticks after this method has
    // returned.
    m_nBootResult = lParam;
    m_nBootPolls = 0;
    PollBootComms();
}

// Called once directly and then on each tick until the link is up or kBootPolls calls have been
// made. The first call counts: with a limit of 3, calls 1 and 2 would wait and call 3 would end
// the polling, link or no link.
void CReflashLoggerDialog::PollBootComms()
{
    const int status = CxGetCommsStatus();
    // A status that cannot be read is no link either.
    const bool idle = (status & (TS_LINK_NOT_STARTED | TS_LINK_STATUS_FAILED)) != 0;
    ++m_nBootPolls;
    if (idle && m_nBootPolls < kBootPolls) {
        // The next poll on the timer: the GUI goes on meanwhile.
        if (!m_bBootPolling) {
            CommsWindow().setTimer(kBootPollTimer, 1);
            m_bBootPolling = true;
        }
        return;
    }
    // Stopped before EndBootComms, whose message box runs an event loop: a further tick there
    // would poll again and end the run a second time.
    if (m_bBootPolling) {
        CommsWindow().killTimer(kBootPollTimer);
        m_bBootPolling = false;
    }
    EndBootComms(!idle);
}

// The session counts as connected only if the link is up and programming succeeded; a failed run
// is treated as a link that is down, even if the status looks good. The state stays kSerialBoot,
// so this dialog starts no second run.
void CReflashLoggerDialog::EndBootComms(bool online)
{
    if (!online || m_nBootResult != 0) {
        if (m_nBootResult == 0)
            AppendLog(BootLogLine("**** Comms Library Still Idle after 5 second delay\n"));
        m_Session.SetConnected(false);
        // The road took the link; the steps after it need one again.
        AppendLog(QStringLiteral("The link to the logger was closed to program it through its boot loader and is "
                                 "now down."));
        plat::ui::messageBox(QStringLiteral("The link to the logger was closed to program it through its boot "
                                            "loader, and is now down.\n\nConnect to the logger again before the "
                                            "steps that need it."),
                             kReflashTitle, Buttons::Ok, Icon::Warning, this);
        return;
    }
    AppendLog(BootLogLine("Comms Library Initialized and On Line\n"));
    m_Session.SetConnected(true);
    m_Session.SetPasswordsEnabled(false);
    m_Session.SetOpenAccess(true);
}

// Sends block m_nBlockCount; the reply to it brings the next call through Step. The log and the
// bar show the position before this block, so block 0 is shown with the bar at 0 and the whole
// file size remaining.
void CReflashLoggerDialog::SendBlock()
{
    // The block goes out before the log and the bar are drawn: the logger
    // works on it meanwhile, instead of waiting for the drawing.
    const FirmwareBlock block = FirmwareBlockAt(m_firmwareFile, m_nBlockCount);
    const bool sent = CxFlashData(GetCommsWindow(), block.address, block.bytes.data(),
                                  static_cast<std::uint16_t>(block.bytes.size())) == TS_COMM_OK;
    if (LogsSendingLine(m_nBlockCount))
        AppendLog(QStringLiteral("Sending Firmware Update..."));
    if (LogsRemainingLine(m_nBlockCount))
        AppendLog(QStringLiteral("     %1 Bytes Remaining").arg(m_nBytesRemaining));
    ++m_nBlockCount;
    m_Progress->setValue(m_nFlashAddress);
    if (!sent) {
        Fail();
        return;
    }
    m_nAwaiting = TSM_FLASHDATA;
    m_nFlashAddress += kFirmwareBlockSize;
    // A full block is taken off even for a shorter last one, so the count can fall below 0 at the
    // end; it is not logged after that.
    m_nBytesRemaining -= kFirmwareBlockSize;
    if (!block.last)
        return;
    // Set while the last block is still unanswered: its reply then makes Step start the
    // reprogramming instead of sending another block. The bar changes here from bytes to timer
    // ticks.
    m_nState = kLastBlockSent;
    m_Progress->setRange(0, kRebootProgressSteps);
    m_Progress->setValue(0);
    if (!m_bWaitTimer) {
        CommsWindow().setTimer(kWaitTimer, kWaitTimerMs);
        m_bWaitTimer = true;
    }
}

// A ping that was sent but not answered comes back through OnCommsTimeout and Step, which send the
// next. There is no limit on the number: pinging goes on until a reply comes or the dialog is
// closed.
void CReflashLoggerDialog::SendPing()
{
    // Not sent: tried again on the next tick.
    m_nAwaiting = CxPing(GetCommsWindow(), "Reboot Ping") == TS_COMM_OK ? TSM_PING : 0;
}

// Often called from within Step, which it enters again to finish the run. Callers must return
// straight after it, or they would go on working for a run that has ended.
void CReflashLoggerDialog::Fail()
{
    m_nState = kFailed;
    Step();
}

void CReflashLoggerDialog::Disconnect()
{
    if (m_Disconnect)
        m_Disconnect();
}

// Used when the password status request cannot be sent, is answered with an error or gives a reply
// that cannot be read. The logger is then taken to have no passwords.
void CReflashLoggerDialog::SessionWithoutPasswords()
{
    m_Session.SetPasswordsEnabled(false);
    m_Session.SetLoggedIn(false);
    m_Session.SetOpenAccess(true);
    m_Session.SetNoPasswordCapability(true);
}

// Runs at the end of a run, on closing and from the destructor, so it must bear repeating: each
// flag lets its undo happen once. Clearing m_nAwaiting makes late replies and time-outs fall away.
// m_nState is left alone, which keeps a finished dialog from starting again.
void CReflashLoggerDialog::EndRun()
{
    m_nAwaiting = 0;
    m_firmwareFile.clear();
    if (m_bWaitTimer) {
        CommsWindow().killTimer(kWaitTimer);
        m_bWaitTimer = false;
    }
    if (m_bBootPolling) {
        CommsWindow().killTimer(kBootPollTimer);
        m_bBootPolling = false;
    }
    if (m_bLinkLostSuppressed) {
        m_Session.SetSuppressLinkLost(false);
        m_bLinkLostSuppressed = false;
    }
}

// QDialog brings accept, reject and the close box here, so refusing in this one place is enough to
// keep the dialog open while the thread runs.
void CReflashLoggerDialog::done(int result)
{
    // Escape, the close box or anything else: the thread runs to its end.
    if (m_bProgramming) {
        plat::ui::messageBox(QStringLiteral("The logger controller is being programmed.\n\nThis window can be closed "
                                            "when programming has ended."),
                             kReflashTitle, Buttons::Ok, Icon::Warning, this);
        return;
    }
    EndRun();
    CCommsDialog::done(result);
}

void CReflashLoggerDialog::ReportReflashError(std::uint16_t code, const QString& text)
{
    // Four digits with leading zeros: code 26 is shown as 0x001A. Only the digits are made upper
    // case, as the "0x" is added afterwards.
    const QString hex = QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    AppendLog(QStringLiteral("Reflash Error Code (0x%1) Encountered: %2").arg(hex, text));
    m_nState = kFailed;
    // The run is ended before the box opens, so no timer tick or late reply acts on it while the
    // user reads the message.
    Step();
    plat::ui::messageBox(QStringLiteral("Reflash Error Code (0x%1) Encountered\n\n%2").arg(hex, text),
                         QStringLiteral("Error Encountered"), Buttons::Ok, Icon::Error, this);
}

void CReflashLoggerDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded() || reply.m_MessageCode != m_nAwaiting)
        return;
    // Cleared before the reply is handled, because the handlers set it to their next request;
    // clearing it afterwards would make that request's reply be ignored.
    m_nAwaiting = 0;
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    const bool error = reply.IsErrorReply();
    // The two password replies come before the general error check: the firmware is already
    // running by then, so an error there ends the run as complete and not as a failed reflash.
    switch (reply.m_MessageCode) {
    case TSM_PWSTATUS:
        if (error) {
            SessionWithoutPasswords();
            m_nState = kComplete;
            Step();
        } else {
            OnPasswordStatus(payload);
        }
        return;
    case TSM_PASSWD:
        if (error) {
            Disconnect();
            m_nState = kComplete;
            Step();
        } else {
            OnLogin(payload);
        }
        return;
    default: break;
    }
    if (error) {
        const ReplyError e = ReadReplyError(reply);
        ReportReflashError(e.code, e.text);
        return;
    }
    switch (reply.m_MessageCode) {
    case TSM_CFGET: OnOutputsItem(reply); return;
    // The outputs choice is stored. The state is still kIdle, so Step now asks for the firmware
    // file.
    case TSM_CFSET: Step(); return;
    case TSM_FLASHINIT:
        AppendLog(QStringLiteral("Logger Initialized"));
        Step();
        return;
    case TSM_FLASHDATA: Step(); return;
    case TSM_FLASHEXEC:
        AppendLog(QStringLiteral("Logger Reprogramming Sequence Started - Please Wait..."));
        m_nState = kRebooting;
        Step();
        return;
    case TSM_PING:
        // The logger is back on its new firmware.
        if (CxPwStatus(GetCommsWindow()) == TS_COMM_OK) {
            // Leaving kRebooting also stops the wait timer from sending further pings.
            m_nState = kPasswordStatus;
            m_nAwaiting = TSM_PWSTATUS;
            return;
        }
        SessionWithoutPasswords();
        Disconnect();
        m_nState = kFailed;
        Step();
        return;
    default: return;
    }
}

// Serves two requests. The one from OnInitDialog sets the buttons to the logger's setting; the one
// from OnCommence keeps the user's choice and writes it into the word just read.
void CReflashLoggerDialog::OnOutputsItem(const CReplyMessage& reply)
{
    // The item number, then the word; a logger without the item answers the
    // number alone, and the word starts from 0.
    const std::optional<ConfigItemReply> item = ReadConfigItemReply(ReplyPayload(reply));
    m_wOutputsItem = 0;
    if (item && item->item == kReflashBitFieldItem) {
        if (const std::optional<std::uint16_t> word = item->Word())
            m_wOutputsItem = *word;
    }
    m_bOutputsItemRead = true;
    if (m_bCommencing) {
        // Commence asked for it: the choice made then goes out now.
        m_wOutputsItem = ItemWithOutputsChoice(m_wOutputsItem, m_nOutputsChoice);
        if (CxCfSet(GetCommsWindow(), 0, kReflashBitFieldItem, &m_wOutputsItem, sizeof m_wOutputsItem) ==
            TS_COMM_OK) {
            m_nAwaiting = TSM_CFSET;
            return;
        }
        m_bCommencing = false;
        m_Commence->setEnabled(true);
        plat::ui::messageBox(QStringLiteral("Error sending bitfield key"), QStringLiteral("Communication Error"),
                             Buttons::Ok, Icon::Warning, this);
        return;
    }
    m_nOutputsChoice = OutputsChoiceFromItem(m_wOutputsItem);
    ShowOutputsChoice();
    m_Commence->setEnabled(true);
}

// Brings the session in line with the new firmware. With passwords off the run is complete at
// once; with passwords on, the name and password held by the session are sent again, and OnLogin
// finishes the run.
void CReflashLoggerDialog::OnPasswordStatus(std::span<const std::uint8_t> payload)
{
    const std::optional<PasswordStatus> status = ReadPasswordStatusReply(payload);
    if (!status) {
        SessionWithoutPasswords();
        m_nState = kComplete;
        Step();
        return;
    }
    m_Session.SetOpenAccess(status->openAccess != 0);
    m_Session.SetPasswordsEnabled(!status->PasswordsOff());
    m_Session.SetNoPasswordCapability(false);
    if (status->PasswordsOff()) {
        m_nState = kComplete;
        Step();
        return;
    }
    if (m_Session.IsLoggedIn()) {
        LoginScratchRecord record;
        // A name or password too long for its field makes no login, never a cut one.
        const bool encoded = record.SetName(m_Session.GetUserName()) && record.SetPassword(m_Session.GetPassword());
        if (encoded && CxPassWd(GetCommsWindow(), record.Name(), record.Password(), "") == TS_COMM_OK) {
            m_nState = kLogin;
            m_nAwaiting = TSM_PASSWD;
            return;
        }
    }
    // Passwords are on, but there was no login to renew or it could not be sent. The link is
    // dropped, while the reflash itself still counts as complete.
    Disconnect();
    m_nState = kComplete;
    Step();
}

// The new permission masks are taken only from a reply that could be read. Anything else drops the
// link, and the run ends as complete either way.
void CReflashLoggerDialog::OnLogin(std::span<const std::uint8_t> payload)
{
    const std::optional<LoginRights> rights = ReadLoginReply(payload);
    if (rights && m_nState == kLogin) {
        m_Session.SetLoggedIn(true);
        m_Session.SetPermissionMaskA(rights->maskA);
        m_Session.SetPermissionMaskB(rights->maskB);
    } else {
        Disconnect();
    }
    m_nState = kComplete;
    Step();
}

void CReflashLoggerDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded() || code != m_nAwaiting)
        return;
    m_nAwaiting = 0;
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, kWorkspaceCommunications);
    // Tested before the failures below, since silence is expected while the logger reboots: Step
    // simply sends the next ping.
    if (m_nState == kRebooting) {
        Step();
        return;
    }
    // Covers reading and writing the outputs item. If the read timed out, m_bOutputsItemRead is
    // still false and the next press asks for the item again.
    if (m_nState == kIdle) {
        // Nothing sent yet: the button may be pressed again.
        m_bCommencing = false;
        m_Commence->setEnabled(true);
        return;
    }
    if (code == TSM_PASSWD || code == TSM_PWSTATUS) {
        Disconnect();
        m_nState = kFailed;
        Step();
        return;
    }
    SetStatus(QStringLiteral("Timeout"), 0);
    // Set before the box opens: its event loop still delivers timer ticks, and OnWindowMessage
    // ignores them in this state. The failure is logged and the run ended once the box is closed.
    m_nState = kFailed;
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"), Buttons::Ok,
                         Icon::Error, this);
    Step();
}

// Receives the thread's posted messages and the ticks of both timers. A wait tick moves the bar
// and sends a ping only when none is outstanding, so two are never open at once.
void CReflashLoggerDialog::OnWindowMessage(plat::Message& m)
{
    if (m.message == WM_BOOT_LOG) {
        if (const std::unique_ptr<std::string> line = m.take<std::string>())
            AppendLog(BootLogLine(*line));
        return;
    }
    if (m.message == WM_BOOT_DONE) {
        OnBootDone(m.wParam, m.lParam);
        return;
    }
    if (m.message != plat::WM_TIMER)
        return;
    if (m.wParam == kBootPollTimer) {
        PollBootComms();
        return;
    }
    if (m.wParam != kWaitTimer || m_nState == kComplete || m_nState == kFailed)
        return;
    if (m_Progress->value() < m_Progress->maximum())
        m_Progress->setValue(m_Progress->value() + 1);
    // A reboot ping that could not be sent goes again.
    if (m_nState == kRebooting && m_nAwaiting == 0)
        SendPing();
}
