#include "UserPropertiesDialog.h"

#include "DialogChores.h"
#include "DialogHelpers.h"
#include "LoggerReply.h"
#include "LoggerSession.h"
#include "UserTextBox.h"
#include "MainWindowHandle.h"
#include "ReplyErrors.h"
#include "StatusBar.h"
#include "UserRecordField.h"
#include "UserReplies.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kUserPropertiesDialogTitle = QStringLiteral("User Properties");
constexpr std::uint16_t kErrorUserExists = 0x010B;

using plat::ui::Buttons;
using plat::ui::Icon;

void Box(QWidget* parent, const QString& text, const QString& title = kUserPropertiesDialogTitle, Icon icon = Icon::Warning)
{
    plat::ui::messageBox(text, title, Buttons::Ok, icon, parent);
}

// A 16-pixel box: empty, ticked, or ticked and greyed for a locked row.
QPixmap StatePicture(RightState state)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const bool locked = state == RightState::Locked;
    p.setPen(QPen(locked ? QColor(128, 128, 128) : QColor(0, 0, 0), 1));
    p.setBrush(locked ? QColor(212, 208, 200) : QColor(255, 255, 255));
    p.drawRect(QRectF(1.5, 1.5, 12, 12));
    if (state != RightState::Unchecked) {
        p.setPen(QPen(locked ? QColor(128, 128, 128) : QColor(0, 0, 0), 2));
        const QPointF tick[] = {{4.0, 7.5}, {6.5, 10.5}, {11.5, 4.5}};
        p.drawPolyline(tick, 3);
    }
    return picture;
}

}  // namespace

CUserPropertiesDialog::CUserPropertiesDialog(Mode mode, int userIndex, CLoggerSession& session, QWidget* parent)
    : CCommsDialog(parent), m_Mode(mode), m_UserIndex(userIndex), m_Session(session)
{
    plat::ui::InstallHelpKey(this, [this] { OpenHelpFile(this, kHelpTopic, kUserPropertiesDialogTitle); });
    setWindowTitle(kUserPropertiesDialogTitle);
    for (RightState state : {RightState::Unchecked, RightState::Checked, RightState::Locked})
        m_StatePictures[static_cast<std::size_t>(state) - 1] = StatePicture(state);

    m_NameBox = plat::ui::withControlId(new QLineEdit(this), IDC_USER_NAME);
    SetUpUserTextBox(m_NameBox, false);
    m_PasswordBox = plat::ui::withControlId(new QLineEdit(this), IDC_PASSWORD);
    SetUpUserTextBox(m_PasswordBox, true);

    m_Rights = plat::ui::withControlId(new QTreeWidget(this), IDC_RIGHTS_LIST);
    m_Rights->setColumnCount(1);
    m_Rights->setHeaderLabels({QStringLiteral("Permissions")});
    m_Rights->setColumnWidth(0, 220);
    m_Rights->setRootIsDecorated(false);
    m_Rights->setSelectionMode(QAbstractItemView::NoSelection);
    m_Rights->setFocusPolicy(Qt::NoFocus);
    m_Rights->setIconSize(QSize(16, 16));
    m_Rights->setMinimumSize(250, 300);
    for (const UserRight& right : kUserRights)
        new QTreeWidgetItem(m_Rights, {QString::fromLatin1(right.name)});
    // The list's own click handling (selection, expansion) is replaced by ours.
    m_Rights->viewport()->installEventFilter(this);

    auto* fields = new QGridLayout;
    auto* nameLabel = new QLabel(QStringLiteral("User Name:"), this);
    nameLabel->setBuddy(m_NameBox);
    auto* passwordLabel = new QLabel(QStringLiteral("Password:"), this);
    passwordLabel->setBuddy(m_PasswordBox);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_NameBox, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(m_PasswordBox, 1, 1);

    const DialogButtons made = MakeOkCancelButtons(
        this, IDC_OK, IDC_CANCEL, [this] { OnOK(); }, IDC_HELP,
        [this] { OpenHelpFile(this, kHelpTopic, kUserPropertiesDialogTitle); });
    m_OkButton = made.ok;
    made.cancel->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_OkButton);
    buttons->addWidget(made.cancel);
    buttons->addWidget(made.help);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(m_Rights);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);
}

CUserPropertiesDialog::~CUserPropertiesDialog()
{
    Forget();
}

void CUserPropertiesDialog::SetMasks(std::uint32_t maskA, std::uint32_t maskB)
{
    m_MaskA = maskA;
    m_MaskB = maskB;
}

void CUserPropertiesDialog::OnInitDialog()
{
    m_InitialPassword = m_Password;
    m_InitialMaskA = m_MaskA;
    m_InitialMaskB = m_MaskB;
    // The logger's name is shown whole (it may be longer than a typed one);
    // an edit never reads it back from the box.
    if (m_Mode == kModeEdit)
        m_NameBox->setReadOnly(true);
    ShowUserText(m_NameBox, m_UserName);
    ShowUserText(m_PasswordBox, m_Password);
    // The logger's password stays as it is, whole, until the box is changed.
    m_PasswordChanged = false;
    connect(m_PasswordBox, &QLineEdit::textChanged, this, [this] { m_PasswordChanged = true; });
    m_Boxes.Load(m_MaskA, m_MaskB, m_KeepAdministrator != 0);
    if (m_Mode == kModeAdd)
        m_Boxes.Check(kRowDravexAccess);
    RedrawRights();
    (m_Mode == kModeEdit ? m_PasswordBox : m_NameBox)->setFocus();
}

bool CUserPropertiesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_Rights->viewport() ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick &&
         event->type() != QEvent::MouseButtonRelease))
        return CCommsDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease)
        return true;
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QModelIndex index = m_Rights->indexAt(at);
    if (!index.isValid())
        return true;
    if (m_OwnAccount) {
        OnRightClicked(index.row());
        return true;
    }
    // Only a click on the picture changes the row.
    const QRect cell = m_Rights->visualRect(index);
    if (at.x() < cell.left() + m_Rights->iconSize().width() + 6)
        OnRightClicked(index.row());
    return true;
}

void CUserPropertiesDialog::OnRightClicked(int row)
{
    if (row < 0 || row >= static_cast<int>(kUserRightCount))
        return;
    if (m_OwnAccount) {
        Box(this, QStringLiteral("Users cannot modify their own permissions"), QStringLiteral("Invalid Operation"));
        return;
    }
    if (m_Boxes.Click(static_cast<std::size_t>(row)))
        RedrawRights();
}

void CUserPropertiesDialog::RedrawRights()
{
    for (std::size_t row = 0; row < kUserRightCount; ++row) {
        const RightState state = m_Boxes.State(row);
        QTreeWidgetItem* item = m_Rights->topLevelItem(static_cast<int>(row));
        item->setIcon(0, QIcon(m_StatePictures[static_cast<std::size_t>(state) - 1]));
        item->setData(0, Qt::UserRole, static_cast<int>(state));
        item->setForeground(0, state == RightState::Locked ? palette().color(QPalette::Disabled, QPalette::Text)
                                                           : palette().color(QPalette::Active, QPalette::Text));
    }
}

void CUserPropertiesDialog::SetRequest(int request)
{
    m_Request = request;
    m_OkButton->setEnabled(request == kRequestNone && !m_LoginSent);
}

void CUserPropertiesDialog::OnOK()
{
    // One request at a time: its reply decides what follows.
    if (m_Request != kRequestNone || m_LoginSent)
        return;
    if (m_NameBox->text().isEmpty()) {
        Box(this, QStringLiteral("Please enter a User Name"));
        m_NameBox->setFocus();
        return;
    }
    if (m_PasswordBox->text().isEmpty()) {
        Box(this, QStringLiteral("Please enter a User Password"));
        m_PasswordBox->setFocus();
        return;
    }
    // An edit keeps the name it was given (and an untouched password), so a
    // name or password longer than a typed one goes back whole.
    const bool add = m_Mode == kModeAdd;
    if (add && !ReadUserText(m_NameBox, m_UserName))
        return;
    if ((add || m_PasswordChanged) && !ReadUserText(m_PasswordBox, m_Password))
        return;
    m_MaskA = m_Boxes.MaskA();
    m_MaskB = m_Boxes.MaskB();

    if (m_Mode == kModeEdit && m_Password == m_InitialPassword && m_MaskA == m_InitialMaskA &&
        m_MaskB == m_InitialMaskB) {
        reject();
        return;
    }
    const UserTextLimits limits{add ? kTypedTextLimits.name : kLoggerTextMaxLength,
                                add || m_PasswordChanged ? kTypedTextLimits.password : kLoggerTextMaxLength};
    UserRecord record;
    const bool built = record.Build(add ? kUserAdd : kUserEdit, static_cast<std::uint8_t>(m_UserIndex), m_UserName,
                                    m_Password, m_MaskA, m_MaskB, limits);
    if (!built || CxPassMan(GetCommsWindow(), record.Function(), record.Index(), record.NameField(),
                            record.PasswordField(), record.MaskA(), record.MaskB()) != TS_COMM_OK) {
        Box(this, add ? QStringLiteral("Problem Adding New User") : QStringLiteral("Problem Editing User Properties"));
        return;
    }
    SetRequest(add ? kRequestAdd : kRequestEdit);
}

void CUserPropertiesDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded())
        return;
    if (reply.m_MessageCode == TSM_PASSMAN)
        OnUserReply(reply);
    else if (reply.m_MessageCode == TSM_PASSWD)
        OnLoginReply(reply);
}

void CUserPropertiesDialog::OnUserReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        const int request = m_Request;
        SetRequest(kRequestNone);
        if (request == kRequestAdd) {
            Box(this, error.code == kErrorUserExists
                          ? QStringLiteral("Unable to add user.\n\nThere is already a user of that name")
                          : QString::asprintf("There was an error (%04X) adding this user\n\nError Text: '",
                                              unsigned{error.code}) +
                                error.text + QLatin1Char('\''));
        } else if (request == kRequestEdit) {
            Box(this, error.code == kErrorUserExists
                          ? QStringLiteral("Unable to modify user.\n\nThere is already a user of that name")
                          : QString::asprintf("There was an error (%04X) updating this user\n\nError Text: '",
                                              unsigned{error.code}) +
                                error.text + QLatin1Char('\''));
        } else {
            ShowRequestError(this, error.code, error.text);
        }
        return;
    }
    const std::optional<UserReply> answer = ReadUserReply(ReplyPayload(reply));
    if (!answer)
        return;
    if (answer->function == kUserAdd) {
        SetRequest(kRequestNone);
        if (m_UserIndex != 0) {
            accept();
            return;
        }
        // The logger had no users: passwords are on now, and the new user
        // is logged in at once so that this program keeps its access.
        SendLogin();
    } else if (answer->function == kUserEdit) {
        SetRequest(kRequestNone);
        // The logger now knows one's own account by the new password only: a
        // later login from the session (after a reconnection) must use it.
        if (m_OwnAccount)
            m_Session.SetPassword(m_Password);
        accept();
    }
}

void CUserPropertiesDialog::SendLogin()
{
    LoginScratchRecord record;
    const bool encoded = record.SetName(m_UserName) && record.SetPassword(m_Password);
    if (!encoded || CxPassWd(GetCommsWindow(), record.Name(), record.Password(), "") != TS_COMM_OK) {
        Box(this, QStringLiteral("Login problem after adding password"), QStringLiteral("Login Failed"));
        return;
    }
    m_LoginSent = 1;
    m_OkButton->setEnabled(false);
}

void CUserPropertiesDialog::OnLoginReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        m_LoginSent = 0;
        SetRequest(kRequestNone);
        const ReplyError error = ReadReplyError(reply);
        if (error.code == kErrorNotAuthenticated)
            Box(this, QStringLiteral("Unable to authenticate user\n\nLogin Unsuccessful"), QStringLiteral("User Login"));
        else
            Box(this,
                QString::asprintf("There was an error (%04X) while logging in\n\nError Text: '", unsigned{error.code}) +
                    error.text + QLatin1Char('\''),
                QStringLiteral("User Login"));
        return;
    }
    const std::optional<LoginRights> rights = ReadLoginReply(ReplyPayload(reply));
    if (!rights) {
        m_LoginSent = 0;
        SetRequest(kRequestNone);
        return;
    }
    m_LoginSent = 0;
    m_Session.SetUserName(m_UserName);
    m_Session.SetPassword(m_Password);
    m_Session.SetLoggedIn(true);
    m_Session.SetPermissionMaskA(rights->maskA);
    m_Session.SetPermissionMaskB(rights->maskB);
    m_Session.SetPasswordsEnabled(true);
    Box(this, QStringLiteral("User addition successful.\n\nYou are now logged in as this user"),
        QStringLiteral("User Login"), Icon::Information);
    accept();
}

void CUserPropertiesDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded())
        return;
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, kWorkspaceCommunications);
    SetStatus(QStringLiteral("Timeout"), 0);
    if (code == TSM_PASSWD) {
        m_LoginSent = 0;
        SetRequest(kRequestNone);
        Box(this, QStringLiteral("There was a communication timeout while\nattempting to login after adding the user."),
            kUserPropertiesDialogTitle, Icon::Error);
    } else if (code == TSM_PASSMAN) {
        QString text = QStringLiteral("A communication timeout was detected");
        if (m_Request == kRequestAdd)
            text = QStringLiteral("There was a communication timeout error\nwhile attempting to modify the add the user");
        else if (m_Request == kRequestEdit)
            text = QStringLiteral("There was a communication timeout error\nwhile attempting to modify the user "
                                  "information");
        SetRequest(kRequestNone);
        Box(this, text, kUserPropertiesDialogTitle, Icon::Error);
    } else {
        Box(this, QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"), Icon::Error);
    }
}

void CUserPropertiesDialog::done(int result)
{
    // The caller reads the fields while the dialog finishes; they go after.
    CCommsDialog::done(result);
    Forget();
}

void CUserPropertiesDialog::Forget()
{
    WipeSecret(m_Password);
    WipeSecret(m_InitialPassword);
    if (m_PasswordBox)
        ClearSecretBox(m_PasswordBox);
}
