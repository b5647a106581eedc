/*
 * Reads the logger's remote constants and switches, shows them in an editable tree and sends them
 * back on request. Opening asks for the first part of the list, each reply asks for the next, and
 * the last one builds the tree. Each item keeps the value known from the logger beside the pending
 * one of a sending, plus the tree handles through which the edited value is read. A sending counts
 * requests and acknowledgements, and pending values become the known ones when the counts agree.
 */
#include "RemoteControlDialog.h"

#include "DialogHelpers.h"
#include "LoggerReply.h"
#include "LoggerRights.h"
#include "LoggerSession.h"
#include "LoggerString.h"
#include "NumberEdit.h"
#include "OptionEditors.h"
#include "PictureBitmaps.h"
#include "ReplyErrors.h"
#include "StatusBar.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using plat::ui::Answer;
using plat::ui::Buttons;
using plat::ui::Icon;

namespace {

constexpr int kImageStrip = 502;
// Positions of the pictures within the strip, so their order has to match the bitmap's.
enum TreeImage { kGroupImage = 0, kConstantImage = 1, kSwitchImage = 2 };
constexpr const char* kEditorClass = "COptionsEdit";

const QString kRemoteControlDialogTitle = QStringLiteral("Remote Control Options...");

QImage ImageStrip()
{
    QImage strip(PictureBitmapSize(kImageStrip), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it first keeps them from showing where the
    // picture leaves gaps.
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    DrawPictureBitmap(painter, kImageStrip, strip.rect());
    return strip;
}

}  // namespace

CRemoteControlDialog::CRemoteControlDialog(const CLoggerSession& session, QWidget* parent)
    : CCommsDialog(parent), m_Session(session)
{
    setWindowTitle(kRemoteControlDialogTitle);
    m_Tree = plat::ui::withControlId(new plat::ui::CTreeOptionsCtrl(this), IDC_TREE);
    m_Tree->setMinimumSize(340, 300);
    auto* send = plat::ui::withControlId(new QPushButton(QStringLiteral("&Send Values to Logger"), this), IDC_SEND);
    send->setAutoDefault(false);
    // No button is the default, so that Return closes no dialog that holds
    // values not yet sent (keyPressEvent).
    const auto [close, help] = plat::ui::MakeDialogButtons(
        this, {plat::ui::CloseButton(IDC_CLOSE).Text(QStringLiteral("&Close")).AutoDefault(false),
               plat::ui::HelpButton(IDC_HELP, [this] { OpenHelpFile(this, 0, kRemoteControlDialogTitle); })
                   .Text(QStringLiteral("&Help"))});
    connect(send, &QPushButton::clicked, this, [this] { OnSend(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(send);
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Tree, 1);
    layout->addLayout(buttons);
}

CRemoteControlDialog::~CRemoteControlDialog() = default;

// Takes Return and Enter away from QDialog, whose own handling would look for a default button to
// press. Other keys, Escape among them, go to the base class.
void CRemoteControlDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        CCommsDialog::keyPressEvent(event);
        return;
    }
    // Return presses the button that has the focus; in a value it ends the
    // editing, the text kept in the tree for Send.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        button->click();
    } else if (plat::ui::CTreeOptionsEditor* editor = m_Tree->ActiveEditor()) {
        // The editor sits on the value's row, and its parent is the row with the constant's name,
        // which has no edit box. Selecting that row therefore leaves the value without opening
        // another editor.
        m_Tree->SelectItem(editor->GetTreeItem()->parent());
        m_Tree->setFocus();
    }
}

// The tree stays empty until the whole list is in. The pictures are set beforehand, as the rows
// refer to them by index.
void CRemoteControlDialog::OnInitDialog()
{
    m_Tree->SetImageStrip(ImageStrip());
    RequestList(RemoteIconListRequest());
}

void CRemoteControlDialog::ShowUnableToSend()
{
    plat::ui::messageBox(QStringLiteral("Unable to send icon request to logger"), QStringLiteral("Communication Error"),
                         Buttons::Ok, Icon::Warning, this);
}

// Used for the first part and for each following one. m_ReadingList is true only while a request
// is out, and OnCommsReply goes by it when a list part arrives, so a request that cannot be sent
// ends the reading with a warning.
bool CRemoteControlDialog::RequestList(const RemoteIconData& data)
{
    m_ReadingList = CxIcpMsg(GetCommsWindow(), kRemoteIconType, data.data(), static_cast<int>(data.size())) ==
                    TS_COMM_OK;
    if (!m_ReadingList)
        ShowUnableToSend();
    return m_ReadingList;
}

void CRemoteControlDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded())
        return;
    switch (reply.m_MessageCode) {
    case TSM_ICPMSG:
        // The list is read once; a part that comes after it is not added again.
        if (m_ReadingList)
            OnListReply(reply);
        break;
    case TSM_ICONMSG:
        OnValueReply(reply);
        break;
    default:
        break;
    }
}

// Sorts the records of one part into constants and switches, keeping the logger's order within
// each. Nothing is shown yet: with three parts, the first two just add items and ask for
// part->next, and the third builds the tree.
void CRemoteControlDialog::OnListReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        EndListingWithError(error.code, error.text);
        return;
    }
    const std::optional<RemoteIconPart> part = ReadRemoteIconPart(ReplyPayload(reply));
    if (!part) {
        // A part too short for its head says where no next part starts: the
        // listing ends here, as a refused one does, rather than waiting.
        EndListingWithError(0, QStringLiteral("Reply with insufficient data received"));
        return;
    }
    for (const RemoteIconRecord& record : part->records) {
        auto item = std::make_unique<CRemoteControlItem>();
        item->m_IconId = record.id;
        item->m_Name = record.name;
        if (record.isSwitch) {
            item->m_State = record.state;
            m_Switches.push_back(std::move(item));
        } else {
            item->m_Value = record.value;
            m_Constants.push_back(std::move(item));
        }
    }
    if (!part->IsLast()) {
        RequestList(RemoteIconListRequest(part->next));
        return;
    }
    // Cleared before the tree is built, so that a stray further part can no longer add items that
    // have no row.
    m_ReadingList = false;
    BuildTree();
}

void CRemoteControlDialog::EndListingWithError(std::uint16_t code, const QString& text)
{
    // No tree is built: the items of the parts read so far go too, so that
    // nothing the user never saw can be sent.
    m_ReadingList = false;
    m_Constants.clear();
    m_Switches.clear();
    ShowRequestError(this, code, text);
}

// Stores each row's handle in its item. ReadConstants and OnSend later find the edited text and
// the chosen button through these handles, so they stay usable only as long as the rows do.
void CRemoteControlDialog::BuildTree()
{
    m_Tree->DeleteAllItems();
    plat::ui::HTREEITEM constants = m_Tree->InsertGroup(QStringLiteral("Remote Constants"), kGroupImage);
    for (auto& constant : m_Constants) {
        // The name above its value, which is edited in place.
        constant->m_hItem = m_Tree->InsertGroup(FromLoggerText(constant->m_Name), kConstantImage, constants);
        constant->m_hValue = m_Tree->InsertItem(FloatFieldText(constant->m_Value), -1, constant->m_hItem);
        m_Tree->AddEditBox(constant->m_hValue, kEditorClass);
        m_Tree->Expand(constant->m_hItem);
    }
    plat::ui::HTREEITEM switches = m_Tree->InsertGroup(QStringLiteral("Remote Switches"), kGroupImage);
    for (auto& remoteSwitch : m_Switches) {
        remoteSwitch->m_hItem = m_Tree->InsertGroup(FromLoggerText(remoteSwitch->m_Name), kSwitchImage, switches);
        // State 1 marks High and any other number marks Low, so a switch starts with exactly one
        // of its two buttons chosen.
        remoteSwitch->m_hHigh =
            m_Tree->InsertRadioButton(QStringLiteral("High"), remoteSwitch->m_hItem, remoteSwitch->m_State == 1);
        remoteSwitch->m_hLow =
            m_Tree->InsertRadioButton(QStringLiteral("Low"), remoteSwitch->m_hItem, remoteSwitch->m_State != 1);
        m_Tree->Expand(remoteSwitch->m_hItem);
    }
    m_Tree->Expand(constants);
    m_Tree->Expand(switches);
    m_Tree->SetFirstVisible(constants);
}

// Fills values in the order of m_Constants, which lets OnSend pair them by index. It stops at the
// first text refused and returns false; values then holds just the constants before it and must
// not be used.
bool CRemoteControlDialog::ReadConstants(std::vector<float>& values)
{
    // What is being typed counts.
    if (plat::ui::CTreeOptionsEditor* editor = m_Tree->ActiveEditor())
        editor->StoreToItem();
    values.clear();
    for (const auto& constant : m_Constants) {
        // An untouched value goes back as it came, bit for bit.
        QString refusal;
        const std::optional<float> value =
            ReadFloatField(m_Tree->GetItemText(constant->m_hValue), constant->m_Value, &refusal);
        if (!value) {
            // The two-argument arg() puts in both texts in one pass, so a "%2" inside a constant's
            // name is left as it is and not taken for the place of the refusal.
            plat::ui::messageBox(QStringLiteral("The value of the remote constant \"%1\" was not taken.\n\n%2\n\n"
                                                "No values were sent to the logger.")
                                     .arg(FromLoggerText(constant->m_Name), refusal),
                                 QStringLiteral("Remote Control"), Buttons::Ok, Icon::Warning, this);
            // Open for mending, as a refused field is.
            m_Tree->SelectItem(constant->m_hValue);
            return false;
        }
        values.push_back(*value);
    }
    return true;
}

// Counts a request only if it went out, so m_SentCount is the number of acknowledgements to wait
// for. After a failure the caller must stop sending.
bool CRemoteControlDialog::SendValue(CRemoteControlItem& item, const RemoteIconData& data)
{
    if (CxIconMsg(GetCommsWindow(), kRemoteIconType, item.m_IconId, data.data(), static_cast<int>(data.size())) !=
        TS_COMM_OK) {
        // Keeps a partial sending from being reported as complete. If three requests go out and
        // the fourth fails, three acknowledgements would match the count of three, and this flag
        // is what holds back the report.
        m_SendFailed = true;
        ShowUnableToSend();
        return false;
    }
    ++m_SentCount;
    return true;
}

// Sends each switch and then each constant, changed or not. The steps run from the rights check
// through reading the values to the question, so the user is asked to confirm only what can be
// sent, and nothing has gone out if any of them ends the method.
void CRemoteControlDialog::OnSend()
{
    if (!m_Session.IsOperationAllowed(TSM_ICONMSG)) {
        plat::ui::messageBox(QString::fromLatin1(kNoRightsText), QStringLiteral("Modify Remote Control Settings"),
                             Buttons::Ok, Icon::Warning, this);
        return;
    }
    // A constant that is not a number stops the whole sending: a running
    // net must not get a value nobody meant.
    std::vector<float> values;
    if (!ReadConstants(values))
        return;
    if (plat::ui::messageBox(QStringLiteral("Are you sure you want to change Remote Icon values"),
                             QStringLiteral("Remote Control"), Buttons::YesNo, Icon::Question, this) != Answer::Yes)
        return;
    // Each sending is counted from zero, and this has to come before the first SendValue, which
    // adds to the count.
    m_SentCount = 0;
    m_AckCount = 0;
    m_SendFailed = false;
    for (auto& remoteSwitch : m_Switches) {
        // High alone decides: if it is not chosen, the switch is sent as low. The choice is kept
        // as pending, because m_State should still be the logger's last confirmed state until the
        // replies are in.
        remoteSwitch->m_PendingState = m_Tree->GetRadioButton(remoteSwitch->m_hHigh) ? 1 : 0;
        if (!SendValue(*remoteSwitch, RemoteSwitchRequest(remoteSwitch->m_PendingState == 1)))
            return;
    }
    for (std::size_t i = 0; i < m_Constants.size(); ++i) {
        CRemoteControlItem& constant = *m_Constants[i];
        constant.m_PendingValue = values[i];
        if (!SendValue(constant, RemoteConstantRequest(constant.m_PendingValue)))
            return;
    }
}

// Counts acknowledgements and reports once, when the last one expected arrives. A refused item
// shows its error and is not counted: with five sent and one refused, the count stops at four, so
// no success is reported and the known values stay as they were.
void CRemoteControlDialog::OnValueReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        ShowRequestError(this, error.code, error.text);
        return;
    }
    // A payload of another size is no acknowledgement, and with no sending open there is nothing
    // to count it towards.
    if (ReplyPayload(reply).size() != 6 || m_SentCount == 0)
        return;
    ++m_AckCount;
    if (m_AckCount != m_SentCount || m_SendFailed)
        return;
    // From here on the sent values are the known ones. For a constant this matters at the next
    // sending, when ReadConstants compares the text with m_Value to tell an untouched value.
    for (auto& remoteSwitch : m_Switches)
        remoteSwitch->m_State = remoteSwitch->m_PendingState;
    for (auto& constant : m_Constants)
        constant->m_Value = constant->m_PendingValue;
    // One report per sending.
    m_SentCount = 0;
    // With both counts back at zero, a late extra reply is turned away by the check above.
    m_AckCount = 0;
    plat::ui::messageBox(QStringLiteral("Remote Control Values Updated."), QStringLiteral("Logger Updated"),
                         Buttons::Ok, Icon::Information, this);
}

// Reports a timeout of any request. One during the listing also ends the reading, so a part that
// arrives late is ignored. One during a sending adds no acknowledgement, so the success report
// does not appear for it.
void CRemoteControlDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded())
        return;
    if (code == TSM_ICPMSG)
        m_ReadingList = false;
    SetStatus(QStringLiteral("Timeout"), 0);
    plat::ui::messageBox(QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"), Buttons::Ok,
                         Icon::Error, this);
}
