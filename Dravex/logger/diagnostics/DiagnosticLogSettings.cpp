/*
 * Shows the logger's diagnostic log mask as check boxes and sends a new choice back as a chain of
 * requests, with m_Step naming the reply awaited. The query sent at opening fills the boxes and
 * enables OK. OK gathers the mask and reads item 41; that reply leads to SendItem, the write's
 * reply to the start of the log, and the start's reply to accept. A send that fails on the way
 * from OK leaves the dialog open and idle, while an error reply handled here ends it. Clearing the
 * log and opening the files dialog leave m_Step alone.
 */
#include "DiagnosticLogSettings.h"

#include "DialogChores.h"
#include "ConfigReplies.h"
#include "DiagnosticFilesDialog.h"
#include "DiagnosticLogControl.h"
#include "DialogHelpers.h"
#include "LoggerReply.h"
#include "ReplyErrors.h"
#include "StatusBar.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kDiagnosticLogSettingsTitle = QStringLiteral("Diagnostic Log Settings");

// Configuration item 41, a bit field: bit 0 diagnostic mode on, bit 1 the
// outputs kept during a reflash.
constexpr std::uint8_t kBitFieldItem = 41;
// The bits SendItem replaces together. Bit 1 is in this mask but not in kDiagnosticOn, which is
// how it gets cleared.
constexpr std::uint16_t kDiagnosticBits = 0x0003;
constexpr std::uint16_t kDiagnosticOn = 0x0001;

// The position is the bit number, so the order must not change: "Modbus" at 18 is mask 0x00040000
// and control 21 + 18 = 39.
const char* const kCategoryNames[CDiagnosticLogSettings::kCategoryCount] = {
    "Debug00", "Debug01", "Debug02", "Debug03", "Debug04", "Debug05", "Debug06", "Debug07",
    "Debug08", "Debug09", "Debug10", "Debug11", "Debug12", "Debug13", "Debug14", "Debug15",
    "Debug16", "Email/FTP Details", "Modbus", "Modem", "Email / FTP", "LDM", "-7 Comm", "-7 Data",
    "D-Logging", "Clocking", "Messaging", "Net Scan", "User IO", "HW Test", "System",
};

using plat::ui::Buttons;
using plat::ui::Icon;

}  // namespace

CDiagnosticLogSettings::CDiagnosticLogSettings(QWidget* parent, CFolderSettings* folders)
    : CCommsDialog(parent), m_Folders(folders)
{
    plat::ui::InstallHelpKey(this, [this] { OpenHelpFile(this, kHelpTopic, kDiagnosticLogSettingsTitle); });
    // Once the dialog runs: a failed query ends it.
    InitWhenRunning();
    setWindowTitle(kDiagnosticLogSettingsTitle);

    auto* note = plat::ui::withControlId(
        new QLabel(QStringLiteral("NOTE: Using the Diagnostic Log places the Logger into a special diagnostic mode "
                                  "while performing tasks, and should only be used under the supervision of Brackwen "
                                  "Personnel."),
                   this),
        IDC_NOTE);
    note->setWordWrap(true);

    auto* group = new QGroupBox(QStringLiteral("Categories"), this);
    auto* grid = new QGridLayout(group);
    // The grid fills column by column: category 18 lands in row 2, column 2. The 31 categories and
    // "Always" fill four columns of eight exactly, "Always" taking row 7, column 3.
    constexpr int kRows = 8;
    for (int n = 0; n < kCategoryCount; ++n) {
        auto* box = plat::ui::withControlId(new QCheckBox(QString::fromLatin1(kCategoryNames[n]), group),
                                            IDC_FIRST_CATEGORY + n);
        m_Categories[static_cast<std::size_t>(n)] = box;
        grid->addWidget(box, n % kRows, n / kRows);
    }
    m_Always = plat::ui::withControlId(new QCheckBox(QStringLiteral("Always"), group), IDC_ALWAYS);
    m_Always->setChecked(true);
    // It carries no bit: it stays checked whatever is clicked.
    connect(m_Always, &QCheckBox::toggled, m_Always, [this] { m_Always->setChecked(true); });
    grid->addWidget(m_Always, kCategoryCount % kRows, kCategoryCount / kRows);

    auto* logFiles =
        plat::ui::withControlId(new QPushButton(QStringLiteral("Diagnostic Log Files..."), this), IDC_LOG_FILES);
    auto* clear = plat::ui::withControlId(new QPushButton(QStringLiteral("Clear Log File"), this), IDC_CLEAR_LOG);
    const DialogButtons made = MakeOkCancelButtons(
        this, IDC_OK, IDC_CANCEL, [this] { OnOK(); }, IDC_HELP,
        [this] { OpenHelpFile(this, kHelpTopic, kDiagnosticLogSettingsTitle); });
    m_OkButton = made.ok;
    // Until the logger's settings have come.
    m_OkButton->setEnabled(false);
    QPushButton* cancel = made.cancel;
    QPushButton* help = made.help;
    // Push buttons in a dialog are auto-default, and Enter would press whichever of these had the
    // focus.
    for (QPushButton* b : {logFiles, clear, cancel})
        b->setAutoDefault(false);
    connect(logFiles, &QPushButton::clicked, this, [this] { OnLogFiles(); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClearLog(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(logFiles);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(m_OkButton);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

CDiagnosticLogSettings::~CDiagnosticLogSettings() = default;

void CDiagnosticLogSettings::OnInitDialog()
{
    // The step moves on after a successful send, because OnControlReply takes a reply for the
    // query's answer by kStepQuerySent alone.
    if (CxDbFCtl(GetCommsWindow(), 0, kDiagnosticLogQuery) != TS_COMM_OK) {
        plat::ui::messageBox(QStringLiteral("Problem querying Logger"), QStringLiteral("Communication Problem"),
                             Buttons::Ok, Icon::Question, this);
        reject();
        return;
    }
    m_Step = kStepQuerySent;
}

// Starts the chain, and does nothing while a reply is awaited, so a second click cannot send a
// second read. The mask is rebuilt from the boxes: Debug00 and Modbus checked give 0x00040001. Bit
// 31 has no box and goes out as 0.
void CDiagnosticLogSettings::OnOK()
{
    if (m_Step != kStepIdle)
        return;
    m_Mask = 0;
    for (int n = 0; n < kCategoryCount; ++n)
        if (m_Categories[static_cast<std::size_t>(n)]->isChecked())
            m_Mask |= 1u << n;
    // The word's other bits are the logger's: read it before changing two of them.
    if (CxCfGet(GetCommsWindow(), kBitFieldItem) != TS_COMM_OK) {
        plat::ui::messageBox(QStringLiteral("Error sending bitfield key"), QStringLiteral("Communication Error"),
                             Buttons::Ok, Icon::Warning, this);
        return;
    }
    m_Step = kStepItemReadSent;
}

void CDiagnosticLogSettings::SendItem()
{
    // A word of 0x0106 becomes 0x0104 once both bits are masked off, then 0x0105 with bit 0 set.
    // The cast is needed because the operators widen the word to int.
    m_Item41 = static_cast<std::uint16_t>((m_Item41 & ~kDiagnosticBits) | kDiagnosticOn);
    if (CxCfSet(GetCommsWindow(), 0, kBitFieldItem, &m_Item41, sizeof m_Item41) != TS_COMM_OK) {
        plat::ui::messageBox(QStringLiteral("Error sending bitfield key"), QStringLiteral("Communication Error"),
                             Buttons::Ok, Icon::Warning, this);
        m_Step = kStepIdle;
        return;
    }
    m_Step = kStepItemSent;
}

// Sends the same start control as OK does, with the mask last read from the logger or gathered by
// OK, not with boxes clicked since. The step is unchanged, so when idle a good reply is ignored by
// OnControlReply and the dialog stays open.
void CDiagnosticLogSettings::OnClearLog()
{
    if (CxDbFCtl(GetCommsWindow(), m_Mask, kDiagnosticLogStart) != TS_COMM_OK)
        plat::ui::messageBox(QStringLiteral("Problem querying Logger"), QStringLiteral("Communication Problem"),
                             Buttons::Ok, Icon::Question, this);
}

void CDiagnosticLogSettings::OnLogFiles()
{
    // open() returns at once, so the dialog has to live on the heap and delete itself on closing.
    auto* dialog = new CDiagnosticFilesDialog(this, m_Folders);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CDiagnosticLogSettings::Fail(const CReplyMessage& reply)
{
    ShowReplyError(this, reply);
    m_Step = kStepIdle;
    reject();
}

void CDiagnosticLogSettings::OnCommsReply(const CReplyMessage& reply)
{
    // A reply can still come in after accept or reject, before the dialog is deleted.
    if (IsEnded())
        return;
    switch (reply.m_MessageCode) {
    case TSM_DBFCTL:
        if (reply.IsErrorReply())
            Fail(reply);
        else
            OnControlReply(reply);
        break;
    case TSM_CFGET:
        // The step is tested before the error flag, so an item read's reply at another step is
        // ignored even if it is an error. Errors for the other two codes end the dialog at
        // whatever step it is.
        if (m_Step != kStepItemReadSent)
            break;
        if (reply.IsErrorReply())
            Fail(reply);
        else
            OnItemRead(reply);
        break;
    case TSM_CFSET:
        if (reply.IsErrorReply())
            Fail(reply);
        else if (m_Step == kStepItemSent)
            OnItemWritten();
        break;
    default: break;
    }
}

void CDiagnosticLogSettings::OnControlReply(const CReplyMessage& reply)
{
    const std::optional<DiagnosticControlReply> control = ReadDiagnosticControlReply(ReplyPayload(reply));
    if (!control)
        return;
    // The step tells the two control replies apart, as both carry the same message code. A mask of
    // 0x00040001 here checks Debug00 and Modbus.
    if (m_Step == kStepQuerySent) {
        m_Mask = control->mask;
        for (int n = 0; n < kCategoryCount; ++n)
            m_Categories[static_cast<std::size_t>(n)]->setChecked((m_Mask >> n) & 1u);
        m_Always->setChecked(true);
        m_OkButton->setEnabled(true);
        m_Step = kStepIdle;
    } else if (m_Step == kStepStartSent) {
        m_Step = kStepIdle;
        accept();
    }
}

void CDiagnosticLogSettings::OnItemRead(const CReplyMessage& reply)
{
    // The item number, then the word; a logger without the item answers
    // the number alone, and the word starts from 0.
    const std::optional<ConfigItemReply> item = ReadConfigItemReply(ReplyPayload(reply));
    if (item && item->item == kBitFieldItem) {
        if (const std::optional<std::uint16_t> word = item->Word())
            m_Item41 = *word;
    }
    SendItem();
}

void CDiagnosticLogSettings::OnItemWritten()
{
    if ((m_Item41 & kDiagnosticBits) == 0) {
        m_Step = kStepIdle;
        return;
    }
    // The log starts after the logger has confirmed the item, with the mask OnOK gathered; boxes
    // clicked during the exchange do not count. If the send fails, the next OK begins again with
    // the read.
    if (CxDbFCtl(GetCommsWindow(), m_Mask, kDiagnosticLogStart) != TS_COMM_OK) {
        plat::ui::messageBox(QStringLiteral("Problem starting diagnostic log"), QStringLiteral("Communication Error"),
                             Buttons::Ok, Icon::Warning, this);
        m_Step = kStepIdle;
        return;
    }
    m_Step = kStepStartSent;
}

void CDiagnosticLogSettings::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded())
        return;
    // Without the word nothing can follow: OK may be pressed again.
    if (code == TSM_CFGET && m_Step == kStepItemReadSent)
        m_Step = kStepIdle;
    SetStatus(QStringLiteral("Timeout"), 0);
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"), Buttons::Ok,
                         Icon::Error, this);
}

// finished is emitted for accept and reject alike, which is how closed runs whichever way the
// dialog ends. The pointer returned is good until the dialog closes, since closing deletes it.
CDiagnosticLogSettings* RunDiagnosticLogSettings(QWidget* parent, CFolderSettings* folders,
                                                 std::function<void()> closed)
{
    auto* dialog = new CDiagnosticLogSettings(parent, folders);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Calling an empty std::function throws, so nothing is connected without one.
    if (closed)
        QObject::connect(dialog, &QDialog::finished, dialog, [closed = std::move(closed)](int) { closed(); });
    dialog->open();
    return dialog;
}
