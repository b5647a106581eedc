/*
 * Drives a configuration read or send as a chain in which the reply to one request triggers the
 * next. A read runs from StartReadOnce through a posted command to OnReadFromLogger, then
 * OnEnumReply, then OnGetReply and TransferNextItem until EndRead. A send starts in OnSendToLogger
 * and is carried on by OnSetReply until FinishSend posts the close. m_Mode, m_CurrentItem and
 * m_Continue hold the place in the chain and decide whether a reply still moves it on. Handlers
 * hold a Handling object, which puts off the dialog's end until the outermost of them returns.
 */
#include "LoggerConfigDialog.h"

#include "ConfigReplies.h"
#include "ConfigSheet.h"
#include "DialogHelpers.h"
#include "LoggerReply.h"
#include "LoggerSession.h"
#include "SecretStore.h"
#include "StatusBar.h"

#include "plat/Clock.h"
#include "plat/Window.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using plat::ui::Buttons;
using plat::ui::Icon;
using plat::ui::withControlId;

namespace {

// Posted to the dialog itself: wParam is the command (a button's id).
constexpr std::uint32_t WM_CONFIG_COMMAND = plat::WM_USER + 355;

constexpr int kProgressMax = 86;
constexpr std::int64_t kProgressPeriodMs = 50;
constexpr int kFirstDrawWaitMs = 250;

// Item numbers NextItem steps over, in a read as well as in a send. The first item of a read comes
// from the logger's list in OnEnumReply and does not pass through this test.
bool IsSkippedItem(int item)
{
    return item == 15 || item == 18 || item == 19 || item == 21 || item == 37 || item == 38;
}

}  // namespace

// Builds the widgets but starts no transfer; OnInitDialog arranges the first read. The widgets are
// children of the dialog or of its place widget, so Qt deletes them with it. The settings file's
// name moves into the sheet and is asked back from there when a wait message needs it.
CLoggerConfigDialog::CLoggerConfigDialog(CLoggerSession& session, ISecretStore* secrets, std::string settingsFile,
                                         QWidget* parent, CFolderSettings* folders)
    : CCommsDialog(parent), m_Session(session), m_Folders(folders)
{
    plat::ui::InstallHelpKey(this, [this] { OnHelp(); });
    setWindowTitle(QStringLiteral("Logger Configuration"));

    auto button = [this](const QString& text, int id, void (CLoggerConfigDialog::*handler)()) {
        auto* b = withControlId(new QPushButton(text, this), id);
        // In a QDialog an auto-default button can be pressed by Enter in an edit field. With that
        // off, finishing a number on a page does not start a transfer.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    m_ReadFromLogger = button(QStringLiteral("Read from Logger"), IDC_READ_FROM_LOGGER,
                              &CLoggerConfigDialog::OnReadFromLogger);
    m_ReadFromFile = button(QStringLiteral("Read from File"), IDC_READ_FROM_FILE, &CLoggerConfigDialog::OnReadFromFile);
    m_SendToLogger = button(QStringLiteral("Send to Logger"), IDC_SEND_TO_LOGGER, &CLoggerConfigDialog::OnSendToLogger);
    m_SaveToFile = button(QStringLiteral("Save to\nFile"), IDC_SAVE_TO_FILE, &CLoggerConfigDialog::OnSaveToFile);
    const auto [close, help] =
        plat::ui::MakeDialogButtons(this, {plat::ui::CloseButton(IDC_CLOSE).AutoDefault(false),
                                           plat::ui::HelpButton(IDC_HELP, [this] { OnHelp(); })});
    m_Close = close;

    // The sheet and the waiting widgets share this one area. EnableControls shows either the sheet
    // or the picture, text and bar, so the layout has to hold both.
    auto* place = withControlId(new QWidget(this), IDC_SHEET_PLACE);
    m_Sheet = new CConfigSheet(session, secrets, std::move(settingsFile), place);
    // Every page's tab shows whole: the dialog is as wide as the tab row.
    m_Sheet->setUsesScrollButtons(false);
    m_PleaseWait = withControlId(new QLabel(QStringLiteral("Please Wait..."), place), IDC_PLEASE_WAIT);
    m_PleaseWait->setAlignment(Qt::AlignCenter);
    m_Progress = withControlId(new QProgressBar(place), IDC_PROGRESS);
    m_Progress->setRange(0, kProgressMax);
    m_Progress->setTextVisible(false);
    m_ProgressTimer = new plat::ui::ClockTimer(this);
    // One shot is enough: SetProgress starts the timer again when a later value has to wait.
    m_ProgressTimer->setSingleShot(true);
    connect(m_ProgressTimer, &plat::ui::ClockTimer::timeout, this, [this] { ShowProgress(); });
    m_Picture = withControlId(new QLabel(place), IDC_PICTURE);
    m_Picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    m_Picture->setAlignment(Qt::AlignCenter);
    auto* placeLayout = new QVBoxLayout(place);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    placeLayout->addWidget(m_Sheet, 1);
    placeLayout->addStretch();
    placeLayout->addWidget(m_Picture);
    placeLayout->addWidget(m_PleaseWait);
    placeLayout->addWidget(m_Progress);
    placeLayout->addStretch();

    m_NotConnected = withControlId(new QLabel(QStringLiteral("(not connected to logger)"), this), IDC_NOT_CONNECTED);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_ReadFromLogger, m_ReadFromFile, m_SendToLogger, m_SaveToFile})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_Close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_NotConnected);
    layout->addWidget(place, 1);
    setMinimumSize(640, 560);
}

CLoggerConfigDialog::~CLoggerConfigDialog() = default;

CLoggerConfigDialog::Handling::Handling(CLoggerConfigDialog& dialog) : m_Dialog(dialog)
{
    // Counts and does not merely flag, because a message box inside one handler can let a reply
    // run another. The inner one then takes the count from 2 to 1 and leaves the end to the outer.
    ++m_Dialog.m_Handling;
}

CLoggerConfigDialog::Handling::~Handling()
{
    // The count has to be 0 before done is called, or done would put the end off again. The stored
    // result is taken out first, and nothing touches the dialog after done, since closing may lead
    // to its deletion.
    if (--m_Dialog.m_Handling == 0)
        if (const std::optional<int> end = std::exchange(m_Dialog.m_EndWhenHandled, std::nullopt))
            m_Dialog.done(*end);
}

void CLoggerConfigDialog::reject()
{
    // Only a nested wait of a handler lets the user's close in meanwhile.
    if (m_Handling > 0)
        return;
    CCommsDialog::reject();
}

// Asked for twice while handlers run, the later result replaces the earlier one.
void CLoggerConfigDialog::done(int result)
{
    if (m_Handling > 0) {
        m_EndWhenHandled = result;
        return;
    }
    CCommsDialog::done(result);
}

// Expects EnableControls(false) to have run, which makes m_PleaseWait visible in a connected
// session; otherwise the text set here would not be seen. The work runs synchronously, so on
// return the file has been dealt with.
void CLoggerConfigDialog::WithSettingsFileWait(const QString& doing, const std::function<void()>& work)
{
    const QString file = QString::fromStdString(m_Sheet->SettingsFile());
    const QString fileAlone = QStringLiteral("Please Wait...\n%1 %2").arg(doing, file);
    ISecretStore* store = m_Sheet->SecretStore();
    // The store is named while the session is asked whether it has one, and
    // no longer once it has none: the work then waits for the file alone.
    m_PleaseWait->setText(store ? QStringLiteral("Please Wait...\n%1 %2 and the %3")
                                      .arg(doing, file, QString::fromStdString(store->Name()))
                                : fileAlone);
    m_Close->setEnabled(false);
    if (store && !store->Available())
        m_PleaseWait->setText(fileAlone);
    work();
    // EnableControls changes the text of Close but not whether it is enabled, so it has to be
    // turned on again here. The plain text is put back for the next logger transfer, which shows
    // the same label.
    m_Close->setEnabled(true);
    m_PleaseWait->setText(QStringLiteral("Please Wait..."));
}

void CLoggerConfigDialog::OnHelp()
{
    const Handling handling(*this);
    OpenHelpFile(this, kDialogHelpContextBase + IDD, windowTitle());
}

void CLoggerConfigDialog::OnInitDialog()
{
    m_Loaded = 0;
    ShowNote(false);
    // Without a connection OnReadFromLogger still runs later, but stops at its kModeOffline check
    // just after EnableControls(false). That leaves the sheet hidden and the four transfer buttons
    // disabled, with Close still usable.
    if (!m_Session.IsConnected()) {
        m_Mode = kModeOffline;
        ShowNote(true);
    }
    // The read starts once the window is drawn: its first drawing is the
    // longest, and the item list's reply would wait behind it. A window not
    // drawn by then (opened under another, say) starts it all the same.
    m_ReadWhenDrawn = true;
    // The dialog is the timer's context object, so the call is dropped if the dialog is gone by
    // then.
    QTimer::singleShot(kFirstDrawWaitMs, this, [this] { StartReadOnce(); });
    m_Sheet->hide();
    m_Progress->setRange(0, kProgressMax);
}

void CLoggerConfigDialog::paintEvent(QPaintEvent* event)
{
    CCommsDialog::paintEvent(event);
    // Runs at each repaint; the flag in StartReadOnce lets just the first one through.
    StartReadOnce();
}

void CLoggerConfigDialog::StartReadOnce()
{
    if (!m_ReadWhenDrawn)
        return;
    // Cleared before posting, so that whichever of the drawing and the timer comes second finds
    // nothing to do.
    m_ReadWhenDrawn = false;
    // Posted and not called directly, because this can run inside paintEvent, where EnableControls
    // would be showing and hiding widgets in the middle of a drawing.
    plat::postMessage(GetCommsWindow(), WM_CONFIG_COMMAND, IDC_READ_FROM_LOGGER, 0);
}

// Takes the commands the dialog posts to itself. For IDC_CLOSE, done finds the count above 0
// because of this method's own Handling, so it stores the result and the close happens as that
// object is destroyed.
void CLoggerConfigDialog::OnWindowMessage(plat::Message& m)
{
    const Handling handling(*this);
    if (m.message == WM_CONFIG_COMMAND) {
        if (m.wParam == IDC_READ_FROM_LOGGER)
            OnReadFromLogger();
        else if (m.wParam == IDC_CLOSE)
            done(QDialog::Rejected);
    } else if (m.message == WM_CONFIG_REREAD_BITFIELD) {
        OnRestartRead();
    }
}

void CLoggerConfigDialog::ShowNote(bool show)
{
    m_NotConnected->setVisible(show);
}

// Counts the start of a transfer as a drawing, and stops a timer left from an earlier one so that
// its old target is not shown in the new transfer.
void CLoggerConfigDialog::StartProgressPeriod()
{
    m_ProgressTimer->stop();
    m_ProgressShownAt = plat::clock().nowMs();
}

void CLoggerConfigDialog::SetProgress(int pos)
{
    // Items arrive far faster than anyone can watch: the bar is redrawn at
    // most every kProgressPeriodMs (the first time a period after the
    // transfer starts), so that drawing does not slow the transfer: the bar
    // draws at once when its value changes.
    m_ProgressTarget = std::min(pos, kProgressMax);
    const std::int64_t now = plat::clock().nowMs();
    if (m_ProgressShownAt < 0 || now - m_ProgressShownAt >= kProgressPeriodMs) {
        ShowProgress();
    } else if (!m_ProgressTimer->isActive()) {
        // With the last drawing 20 ms ago the timer gets 50 - 20 = 30 ms. Calls that arrive
        // meanwhile change just m_ProgressTarget, so the timer draws the newest value and not the
        // one that started it.
        m_ProgressTimer->start(static_cast<std::uint32_t>(kProgressPeriodMs - (now - m_ProgressShownAt)));
    }
}

void CLoggerConfigDialog::ShowProgress()
{
    // Needed when SetProgress draws directly: a timer still pending would draw the same value once
    // more.
    m_ProgressTimer->stop();
    m_ProgressShownAt = plat::clock().nowMs();
    m_Progress->setValue(m_ProgressTarget);
}

// Switches between the editing state (true) and the transfer state (false). A path that ends a
// transfer with the dialog still open calls it with true to bring the sheet back. The session is
// asked again on each call, so a changed connection or right takes effect here.
void CLoggerConfigDialog::EnableControls(bool enable)
{
    for (QPushButton* b : {m_ReadFromLogger, m_ReadFromFile, m_SendToLogger, m_SaveToFile})
        b->setEnabled(enable);
    // With no connection there is no transfer to show and no sheet to edit, so both sets of
    // widgets are hidden and Close does not turn into Cancel.
    if (!m_Session.IsConnected()) {
        m_Sheet->hide();
        m_Picture->hide();
        m_Progress->hide();
        m_PleaseWait->hide();
        m_Close->setText(QStringLiteral("Close"));
        return;
    }
    // Comes after the loop above, which would otherwise enable sending for a user without the
    // right.
    if (!m_Session.IsOperationAllowed(TSM_CFSET))
        m_SendToLogger->setEnabled(false);
    m_Sheet->setVisible(enable);
    m_Picture->setVisible(!enable);
    m_Progress->setVisible(!enable);
    m_PleaseWait->setVisible(!enable);
    m_Close->setText(enable ? QStringLiteral("Close") : QStringLiteral("Cancel"));
    // The Modbus page joins the sheet the first time the controls come back in a connected
    // session. The test keeps later calls from adding it again.
    if (enable && !m_Sheet->HasModbusPage())
        m_Sheet->AddModbusPage();
}

// Asks for the list of items; the values are requested once OnEnumReply has that list. m_Loaded is
// set at the start, not at the end, so saving and sending pass their check even after a read that
// broke off.
void CLoggerConfigDialog::OnReadFromLogger()
{
    const Handling handling(*this);
    m_Loaded = 1;
    m_Continue = 1;
    EnableControls(false);
    m_CurrentItem = kItemNone;
    m_ExpectedLength = 0;
    if (m_Mode == kModeOffline)
        return;
    if (CxCfEnum(GetCommsWindow()) == TS_COMM_OK) {
        StartProgressPeriod();
    } else {
        ShowNote(true);
        m_Picture->hide();
        SetProgress(60);
        m_Progress->hide();
        m_PleaseWait->hide();
    }
}

void CLoggerConfigDialog::OnReadFromFile()
{
    const Handling handling(*this);
    // Lets OnSaveToFile and OnSendToLogger past their m_Loaded check after a read from the file as
    // well.
    m_Loaded = 1;
    m_Continue = 1;
    EnableControls(false);
    WithSettingsFileWait(QStringLiteral("Reading"), [this] { m_Sheet->ReadPagesFromSettings(1); });
    EnableControls(true);
    m_Sheet->UpdateLinkFlags();
    m_Sheet->RefreshPages();
}

void CLoggerConfigDialog::OnSaveToFile()
{
    const Handling handling(*this);
    if (!m_Loaded)
        return;
    m_Continue = 1;
    EnableControls(false);
    WithSettingsFileWait(QStringLiteral("Saving to"), [this] { m_Sheet->SavePages(1); });
    EnableControls(true);
}

void CLoggerConfigDialog::OnSendToLogger()
{
    const Handling handling(*this);
    // The button is disabled without the right; nothing else may send either.
    if (!m_Loaded || !m_Session.IsOperationAllowed(TSM_CFSET) || !m_Sheet->ValidatePages())
        return;
    m_Continue = 1;
    m_SendComplete = false;
    EnableControls(false);
    // The order matters: the question about unread secrets comes only after the pages went into
    // the image without a refusal. A no to either gives the controls back with nothing sent.
    if (!m_Sheet->SavePages(0) || !m_Sheet->AskToSendWithoutUnreadSecrets()) {
        m_Continue = 0;
        EnableControls(true);
        return;
    }
    if (m_Session.IsLoggerEnabled()) {
        const auto answer = plat::ui::messageBox(
            QStringLiteral("Configuration information cannot be send to the\nLogger while it is enabled.\n\n"
                           "If you continue, the logging session will be stopped. Do you want to continue."),
            QStringLiteral("Stop Logging Session?"), Buttons::OkCancel, Icon::Question, this);
        if (answer != plat::ui::Answer::Ok) {
            m_Continue = 0;
            EnableControls(true);
            return;
        }
        // Its reply is not waited for: it runs beside the first item.
        CxRun(GetCommsWindow(), 0);
    }
    // Leaves the offline mode a time-out may have set, in which TransferNextItem would refuse to
    // send. It also makes OnGetReply drop a late reply from a read.
    m_Mode = kModeIdle;
    m_ExpectedLength = 0;
    m_Present.fill(1);
    // NextItem adds 1 and keeps eight bits, so 255 becomes 256 & 0xFF = 0 and the send begins with
    // item 0.
    m_CurrentItem = 255;
    StartProgressPeriod();
    // With nothing to send, no reply would come to end the transfer, so it is ended here. Failed
    // needs no handling, because a refused request has reset the state already.
    if (TransferNextItem(1) == Step::NoMoreItems)
        FinishSend();
}

// Moves m_CurrentItem on and returns it. From 17, for example, 18 and 19 are stepped over and the
// result is 20. After kItemHardwareBits the walk goes on at kItemSmtpAuth, not at the next number.
int CLoggerConfigDialog::NextItem(int)
{
    int item = m_CurrentItem == kItemHardwareBits ? kItemSmtpAuth : (m_CurrentItem + 1) & 0xFF;
    while (IsSkippedItem(item))
        item = (item + 1) & 0xFF;
    m_CurrentItem = item;
    return item;
}

CLoggerConfigDialog::Step CLoggerConfigDialog::RequestItem(int item)
{
    int length = 0;
    // Called for the field's length alone; OnGetReply measures the reply against it.
    m_Sheet->GetItemBuffer(0, item, &length);
    m_ExpectedLength = length;
    if (CxCfGet(GetCommsWindow(), static_cast<std::uint16_t>(item)) != TS_COMM_OK) {
        OnRequestRefused();
        return Step::Failed;
    }
    return Step::Sent;
}

// Makes one step of a transfer. Sending, it finds the next item that has something to send and
// issues the set request. Reading, it first stores the value just received under m_CurrentItem and
// then requests the next item the logger listed. NoMoreItems means that no reply is outstanding: a
// read has then been ended here, while a send is left for the caller to finish.
CLoggerConfigDialog::Step CLoggerConfigDialog::TransferNextItem(int sending, const std::uint8_t* data, int length)
{
    if (m_Mode == kModeOffline) {
        m_CurrentItem = kItemNone;
        return Step::Failed;
    }
    if (sending) {
        if (NextItem(1) > kLastConfigItem)
            return Step::NoMoreItems;
        int itemLength = 0;
        ConfigImage& image = m_Sheet->Image();
        // A password not read holds nothing to send: the logger keeps its own.
        while (!m_Sheet->GetItemBuffer(0, m_CurrentItem, &itemLength) ||
               image.HoldsLoggersOwnLongerText(m_CurrentItem) || m_Sheet->IsUnreadSecret(m_CurrentItem))
            if (NextItem(1) > kLastConfigItem)
                return Step::NoMoreItems;
        const auto item = static_cast<std::uint8_t>(m_CurrentItem);
        int result;
        if (item == kItemLinkFlags) {
            // Built into a member, so the two bytes outlast this call.
            m_FlagWord = image.BuildFlagWord();
            result = CxCfSet(GetCommsWindow(), 1, item, &m_FlagWord, 2);
        } else if (item == kItemIpAddress) {
            // With DHCP on, four zero bytes go out in place of the address, which stays in the
            // image unchanged.
            m_ZeroAddress = 0;
            result = CxCfSet(GetCommsWindow(), 1, item, image.useDHCP ? &m_ZeroAddress : &image.IPaddress, 4);
        } else {
            const std::uint8_t* field = m_Sheet->GetItemBuffer(1, item, &itemLength);
            result = CxCfSet(GetCommsWindow(), 1, item, field, itemLength);
            if (item == kItemModbus)
                m_Session.SetHardwareWord(ReadHardwareWord({field, static_cast<std::size_t>(itemLength)}));
            else if (item == kItemBrand && image.brand != m_Session.GetHardwareOption())
                // A model word sent as read leaves bit 0 of item 3, which
                // goes next, as the logger holds it.
                m_Session.SetHardwareOption(image.brand);
        }
        if (result != TS_COMM_OK) {
            OnRequestRefused();
            return Step::Failed;
        }
        return Step::Sent;
    }

    ConfigImage& image = m_Sheet->Image();
    // An empty or unaccepted value leaves the image and the session as they were, and the walk
    // still goes on to the next item.
    if (data && length > 0 && image.StoreItem(m_CurrentItem, data, static_cast<std::size_t>(length))) {
        m_Sheet->TookLoggersItem(m_CurrentItem);
        if (m_CurrentItem == kItemLinkFlags)
            m_Sheet->UpdateLinkFlags();
        else if (m_CurrentItem == kItemBrand)
            m_Session.SetHardwareOption(image.brand);
        else if (m_CurrentItem == kItemHardwareBits)
            m_Session.GetHardwareBitTable().Store(data, length);
        else if (m_CurrentItem == kItemPasswordToReset)
            m_Session.SetResetPassword(image.Text(kItemPasswordToReset));
    }
    // Steps at least once, then past items the logger did not list. The bound is tested before the
    // index into m_Present.
    do
        NextItem(0);
    while (m_CurrentItem < kItemNone && !m_Present[static_cast<std::size_t>(m_CurrentItem)]);
    if (m_CurrentItem > kLastConfigItem) {
        EndRead();
        return Step::NoMoreItems;
    }
    return RequestItem(m_CurrentItem);
}

// Completes a read that ran to its end. The mode returns to idle before the controls come back, so
// a stray get reply can no longer change the image being edited.
void CLoggerConfigDialog::EndRead()
{
    m_Sheet->ReadPagesFromSettings(0);
    m_Mode = kModeIdle;
    EnableControls(true);
    m_Sheet->RefreshPages();
}

void CLoggerConfigDialog::OnRequestRefused()
{
    SetStatus(QStringLiteral("Error"), 0);
    m_Continue = 0;
    m_ExpectedLength = 0;
    // Just a read falls back to idle; kModeOffline has to survive.
    if (m_Mode == kModeReading)
        m_Mode = kModeIdle;
    m_CurrentItem = kItemNone;
    EnableControls(true);
}

void CLoggerConfigDialog::OnCommsReply(const CReplyMessage& reply)
{
    const Handling handling(*this);
    // The upper four bits are masked off before comparing, so 0xA123 would be handled as 0x123.
    const int code = reply.m_MessageCode & 0x0FFF;
    // Answers the stop request of OnSendToLogger, whose reply may arrive among those of the items.
    // It is handled before the test for data, so an empty reply counts too, and having its own
    // code it does not move the send on.
    if (code == TSM_RUN && !reply.IsErrorReply())
        m_Session.SetLoggerEnabled(false);
    if (reply.m_DataSize == 0 || !reply.m_pData)
        return;
    if (reply.IsErrorReply()) {
        // The logger refused: the transfer stops here, with what it has.
        SetStatus(QStringLiteral("Error"), 0);
        m_Continue = 0;
        m_ExpectedLength = 0;
        // Left set, it would make OnGetReply take the first reply of the next read for the re-read
        // word and store it in bitField.
        m_BitFieldReread = 0;
        if (m_Mode == kModeReading)
            m_Mode = kModeIdle;
        m_CurrentItem = kItemNone;
        EnableControls(true);
        return;
    }
    ShowNote(false);
    switch (code) {
    case TSM_CFENUM: OnEnumReply(reply); break;
    case TSM_CFGET: OnGetReply(reply); break;
    case TSM_CFSET: OnSetReply(); break;
    default: break;
    }
}

void CLoggerConfigDialog::OnEnumReply(const CReplyMessage& reply)
{
    const ConfigItemList list = ReadConfigEnumReply(ReplyPayload(reply));
    m_Present = list.present;
    // Packs the first three presence values into bits 0 to 2: 1, 0, 1 gives 1 | 0 | 4 = 5.
    m_Sheet->SetSystemItemsPresent(m_Present[0] | m_Present[1] << 1 | m_Present[2] << 2);
    const int first = list.first;
    if (first < 0) {
        m_Mode = kModeIdle;
        EnableControls(true);
        return;
    }
    if (m_Continue) {
        m_Mode = kModeReading;
        // Set before the request, because the reply is stored under m_CurrentItem.
        m_CurrentItem = first;
        RequestItem(first);
    }
}

void CLoggerConfigDialog::OnGetReply(const CReplyMessage& reply)
{
    const std::span<const std::uint8_t> payload = ReplyPayload(reply);
    const std::optional<ConfigItemReply> item = ReadConfigItemReply(payload);
    const std::span<const std::uint8_t> value = item ? item->value : std::span<const std::uint8_t>{};
    const int size = static_cast<int>(payload.size());
    const int itemBytes = size - 2;
    // Tested before the mode, since a re-read runs outside a normal read and the check below would
    // drop its reply.
    if (m_BitFieldReread) {
        if (const std::optional<std::uint16_t> word = item ? item->Word() : std::nullopt)
            m_Sheet->Image().bitField = *word;
        m_BitFieldReread = 0;
        EnableControls(true);
        m_Continue = 0;
        m_ExpectedLength = 0;
        return;
    }
    if (m_Mode != kModeReading || m_CurrentItem > kLastConfigItem)
        return;
    // A fixed-width item's bytes, without the item number, must fill its
    // field; a text (and item 3) needs no more than the item number.
    const bool variable = IsConfigTextItem(m_CurrentItem) || m_CurrentItem == kItemHardwareBits;
    // For a fixed field of 4 bytes, a payload of 6 leaves 4 after the item number and passes,
    // while a payload of 5 leaves 3 and is reported. After the message the read goes on with the
    // next item.
    if ((variable ? size : itemBytes) < m_ExpectedLength) {
        plat::ui::messageBox(QString::asprintf("Reply to transmit stage %d (expected %d, got %d)", m_CurrentItem,
                                               m_ExpectedLength, itemBytes),
                             QStringLiteral("Insufficient Data Received"), Buttons::Ok, Icon::Warning, this);
    } else if (!m_Continue) {
        return;
    }
    SetProgress(m_CurrentItem + 1);
    TransferNextItem(0, value.data(), static_cast<int>(value.size()));
}

// An acknowledgement moves the send on by one item. The send ends when kLastConfigItem itself is
// acknowledged, or earlier when no later item has anything to send.
void CLoggerConfigDialog::OnSetReply()
{
    if (m_CurrentItem > kLastConfigItem && m_CurrentItem != 255)
        return;
    if (m_Continue && m_CurrentItem < kLastConfigItem) {
        SetProgress(m_CurrentItem + 1);
        if (TransferNextItem(1) == Step::NoMoreItems)
            FinishSend();
        return;
    }
    FinishSend();
}

void CLoggerConfigDialog::FinishSend()
{
    // Has to be read before m_Continue is cleared on the next line. The posted close then ends the
    // dialog through OnWindowMessage.
    m_SendComplete = m_Continue != 0;
    m_Continue = 0;
    m_ExpectedLength = 0;
    m_CurrentItem = kItemNone;
    plat::postMessage(GetCommsWindow(), WM_CONFIG_COMMAND, IDC_CLOSE, 0);
}

// Reads one item again outside a full read. Returns 1 if the request was refused, with nothing
// changed, and 0 once it is under way. The flag tells OnGetReply to take the answer as this word.
int CLoggerConfigDialog::OnRestartRead()
{
    if (CxCfGet(GetCommsWindow(), kItemBitField) != TS_COMM_OK)
        return 1;
    m_BitFieldReread = 1;
    m_ExpectedLength = 2;
    EnableControls(false);
    return 0;
}

void CLoggerConfigDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    const Handling handling(*this);
    // An unanswered ping is ignored and leaves a running transfer alone.
    if ((code & 0x0FFF) == TSM_PING)
        return;
    SetStatus(QStringLiteral("Timeout"), 0);
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"), Buttons::Ok,
                         Icon::Error, this);
    // Offline makes TransferNextItem refuse further steps, so a reply that comes after the
    // time-out cannot carry on the old transfer.
    m_Mode = kModeOffline;
    ShowNote(true);
    m_Continue = 0;
    m_BitFieldReread = 0;
    EnableControls(true);
}
