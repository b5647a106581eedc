#include "UsersDialog.h"

#include "DialogChores.h"
#include "DialogHelpers.h"
#include "LoggerReply.h"
#include "LoggerSession.h"
#include "UserTextBox.h"
#include "MainWindowHandle.h"
#include "ReplyErrors.h"
#include "StatusBar.h"
#include "UserPropertiesDialog.h"
#include "UserRecordField.h"
#include "UserReplies.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kUsersDialogTitle = QStringLiteral("Users");
// The Users dialog has no topic of its own in the help file.
constexpr int kHelpTopic = kDialogHelpContextBase;
// Configuration item 19: two rights words turn passwords off, giving
// everybody every right but password management.
constexpr std::uint8_t kPasswordItem = 19;
constexpr std::uint32_t kPasswordsOffRights[2] = {0x7FFFFFFFu, 0xFFFFFFFFu};

using plat::ui::Answer;
using plat::ui::Buttons;
using plat::ui::Icon;

void UsersDialogBox(QWidget* parent, const QString& text, const QString& title, Icon icon = Icon::Warning)
{
    plat::ui::messageBox(text, title, Buttons::Ok, icon, parent);
}

QIcon UserIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 120), 1));
    p.setBrush(QColor(90, 130, 210));
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    p.drawRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
    return QIcon(picture);
}

}  // namespace

CUsersDialog::CUsersDialog(CLoggerSession& session, QWidget* parent) : CCommsDialog(parent), m_Session(session)
{
    setWindowTitle(kUsersDialogTitle);

    m_List = plat::ui::withControlId(new QTreeWidget(this), IDC_USER_LIST);
    m_List->setColumnCount(1);
    m_List->setHeaderLabels({QStringLiteral("User Name")});
    m_List->setColumnWidth(0, 320);
    m_List->setRootIsDecorated(false);
    m_List->setIconSize(QSize(16, 16));
    m_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_List->setMinimumSize(330, 260);
    connect(m_List, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });

    struct Command {
        int id;
        const char* text;
        void (CUsersDialog::*handler)();
    };
    const Command commands[] = {
        {IDC_ADD, "&Add", &CUsersDialog::OnAdd},
        {IDC_EDIT, "&Edit", &CUsersDialog::OnEdit},
        {IDC_COPY, "&Copy", &CUsersDialog::OnCopy},
        {IDC_DELETE, "&Delete", &CUsersDialog::OnDelete},
        {IDC_DISABLE_PASSWORDS, "Disable Passwords...", &CUsersDialog::OnDisablePasswords},
    };
    auto* side = new QVBoxLayout;
    for (const Command& command : commands) {
        auto* button = plat::ui::withControlId(new QPushButton(QString::fromLatin1(command.text), this), command.id);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, handler = command.handler] { (this->*handler)(); });
        side->addWidget(button);
        if (command.id == IDC_DISABLE_PASSWORDS)
            m_DisablePasswords = button;
    }
    m_DisablePasswords->setEnabled(false);
    side->addStretch();

    const DialogButtons made = MakeOkCancelButtons(
        this, IDC_OK, IDC_CANCEL, [this] { accept(); }, IDC_HELP,
        [this] { OpenHelpFile(this, kHelpTopic, kUsersDialogTitle); });
    made.cancel->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(made.ok);
    bottom->addWidget(made.cancel);
    bottom->addWidget(made.help);

    auto* top = new QHBoxLayout;
    top->addWidget(m_List);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
}

CUsersDialog::~CUsersDialog()
{
    ForgetEntries();
}

void CUsersDialog::OnInitDialog()
{
    m_State = kStateReading;
    m_NextIndex = 0;
    RequestUser(0);
}

void CUsersDialog::RequestUser(int index)
{
    if (CxPassMan(GetCommsWindow(), kUserRead, static_cast<std::uint8_t>(index), "", "", 0, 0) != TS_COMM_OK)
        m_State = kStateIdle;
}

void CUsersDialog::OnCommsReply(const CReplyMessage& reply)
{
    if (IsEnded())
        return;
    if (reply.m_MessageCode == TSM_PASSMAN)
        OnUserReply(reply);
    else if (reply.m_MessageCode == TSM_CFSET)
        OnPasswordsReply(reply);
}

void CUsersDialog::OnUserReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        const ReplyError error = ReadReplyError(reply);
        if (m_State == kStateReading) {
            EndListing();
        } else if (m_State == kStateDeleting) {
            m_State = kStateIdle;
            m_DeleteRow = -1;
            UsersDialogBox(this,
                QString::asprintf("An error occurred while deleting\nthe specified user entry.\n\nError Code = %d\n\n"
                                  "Message: ",
                                  int{error.code}) +
                    error.text,
                QStringLiteral("Delete User"), Icon::Information);
        } else {
            ShowRequestError(this, error.code, error.text);
        }
        return;
    }
    const std::optional<UserReply> answer = ReadUserReply(ReplyPayload(reply));
    if (!answer)
        return;
    if (answer->user) {
        OnUserRecord(*answer->user);
        return;
    }
    if (m_State == kStateDeleting && (answer->function == kUserDelete || answer->function == kUserDeleteLast))
        OnDeleted();
}

void CUsersDialog::OnUserRecord(const ReadUserRecord& record)
{
    // A record that comes after the listing has ended (a late answer) adds nothing.
    if (m_State != kStateReading)
        return;
    AppendEntry(record.entry, m_NextIndex);
    if (m_NextIndex >= kLastIndex) {
        EndListing();
        return;
    }
    ++m_NextIndex;
    RequestUser(m_NextIndex);
}

void CUsersDialog::AppendEntry(const UserEntry& entry, int row)
{
    m_Entries.push_back(entry);
    auto* item = new QTreeWidgetItem({UserText(entry.name)});
    item->setIcon(0, UserIcon());
    m_List->insertTopLevelItem(std::clamp(row, 0, m_List->topLevelItemCount()), item);
}

void CUsersDialog::EndListing()
{
    m_State = kStateIdle;
    if (!m_Entries.empty()) {
        m_Session.SetOpenAccess(false);
        m_DisablePasswords->setEnabled(true);
    } else {
        m_Session.SetOpenAccess(true);
    }
}

void CUsersDialog::OnDeleted()
{
    if (m_DeleteRow >= 0 && m_DeleteRow < static_cast<int>(m_Entries.size())) {
        m_Entries.erase(m_Entries.begin() + m_DeleteRow);
        delete m_List->takeTopLevelItem(m_DeleteRow);
    }
    if (!m_Entries.empty()) {
        m_Session.SetOpenAccess(false);
    } else {
        m_Session.SetOpenAccess(true);
        m_DisablePasswords->setEnabled(false);
        CxDisco(GetCommsWindow());
        m_Session.SetPasswordsEnabled(false);
        m_Session.SetLoggedIn(false);
    }
    m_State = kStateIdle;
    m_DeleteRow = -1;
}

void CUsersDialog::OnPasswordsReply(const CReplyMessage& reply)
{
    if (reply.IsErrorReply()) {
        setEnabled(true);
        m_State = kStateIdle;
        return;
    }
    if (m_State != kStatePasswordsOff)
        return;
    m_Session.SetPasswordsEnabled(false);
    m_Session.SetLoggedIn(false);
    reject();
}

void CUsersDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    if (IsEnded())
        return;
    plat::postMessage(GetMainWindowHandle(), WM_SHOW_WORKSPACE, 0, kWorkspaceCommunications);
    if (code == TSM_PASSMAN && m_State == kStateReading) {
        UsersDialogBox(this, QStringLiteral("Timeout received while requesting User List.\n\nCheck Logger Connection"),
            QStringLiteral("User Selection"));
        m_State = kStateIdle;
        return;
    }
    if (code == TSM_CFSET) {
        setEnabled(true);
        m_State = kStateIdle;
        return;
    }
    if (code == TSM_DISCO)
        return;
    // A delete that timed out removed nothing here: the dialog is ready for
    // another try (the logger may or may not have deleted the user).
    if (code == TSM_PASSMAN && m_State == kStateDeleting) {
        m_State = kStateIdle;
        m_DeleteRow = -1;
    }
    SetStatus(QStringLiteral("Timeout"), 0);
    UsersDialogBox(this, QStringLiteral("** TIMEOUT **"), QStringLiteral("Communication Timeout"), Icon::Error);
}

int CUsersDialog::SelectedEntry() const
{
    if (m_List->selectedItems().size() != 1)
        return -1;
    const int row = m_List->indexOfTopLevelItem(m_List->currentItem());
    return row >= 0 && row < static_cast<int>(m_Entries.size()) ? row : -1;
}

bool CUsersDialog::IsLastAdministrator(std::size_t entry) const
{
    if (m_Entries.size() == 1)
        return true;
    const auto administrators = std::count_if(m_Entries.begin(), m_Entries.end(),
                                              [](const UserEntry& e) { return (e.maskA & kAdministratorBit) != 0; });
    if (administrators <= 1)
        return entry < m_Entries.size() && (m_Entries[entry].maskA & kAdministratorBit) != 0;
    return false;
}

void CUsersDialog::OpenProperties(CUserPropertiesDialog* dialog, std::function<void(CUserPropertiesDialog&)> onOk)
{
    m_Properties = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog, onOk = std::move(onOk)](int result) {
        m_Properties = nullptr;
        if (result == QDialog::Accepted && !IsEnded())
            onOk(*dialog);
    });
    dialog->open();
}

void CUsersDialog::OnAdd()
{
    const int count = static_cast<int>(m_Entries.size());
    if (count > kMaxUsers) {
        UsersDialogBox(this,
            QStringLiteral("The Maximum number of users has been reached.\n\nYou cannot add more users to the system."),
            QStringLiteral("Add User"));
        return;
    }
    auto* dialog = new CUserPropertiesDialog(CUserPropertiesDialog::kModeAdd, count, m_Session, this);
    // The first user is always an administrator.
    dialog->SetKeepAdministrator(count == 0);
    OpenProperties(dialog, [this](CUserPropertiesDialog& d) {
        UserEntry entry;
        entry.name = d.GetUserName();
        entry.password = d.GetPassword();
        entry.maskA = d.GetMaskA();
        entry.maskB = d.GetMaskB();
        AppendEntry(entry, static_cast<int>(m_Entries.size()));
        m_Session.SetOpenAccess(false);
        m_DisablePasswords->setEnabled(true);
    });
}

void CUsersDialog::OnEdit()
{
    const int row = SelectedEntry();
    if (row < 0)
        return;
    const UserEntry& entry = m_Entries[static_cast<std::size_t>(row)];
    auto* dialog = new CUserPropertiesDialog(CUserPropertiesDialog::kModeEdit, row, m_Session, this);
    dialog->SetUserName(entry.name);
    dialog->SetPassword(entry.password);
    dialog->SetMasks(entry.maskA, entry.maskB);
    dialog->SetKeepAdministrator(IsLastAdministrator(static_cast<std::size_t>(row)));
    dialog->SetOwnAccount(entry.name == m_Session.GetUserName());
    OpenProperties(dialog, [this, row](CUserPropertiesDialog& d) {
        if (row >= static_cast<int>(m_Entries.size()))
            return;
        UserEntry& e = m_Entries[static_cast<std::size_t>(row)];
        e.name = d.GetUserName();
        e.password = d.GetPassword();
        e.maskA = d.GetMaskA();
        e.maskB = d.GetMaskB();
        m_List->topLevelItem(row)->setText(0, UserText(e.name));
    });
}

void CUsersDialog::OnCopy()
{
    const int row = SelectedEntry();
    if (row < 0)
        return;
    const UserEntry& entry = m_Entries[static_cast<std::size_t>(row)];
    auto* dialog = new CUserPropertiesDialog(CUserPropertiesDialog::kModeAdd, static_cast<int>(m_Entries.size()),
                                             m_Session, this);
    dialog->SetMasks(entry.maskA, entry.maskB);
    OpenProperties(dialog, [this](CUserPropertiesDialog& d) {
        UserEntry copy;
        copy.name = d.GetUserName();
        copy.password = d.GetPassword();
        copy.maskA = d.GetMaskA();
        copy.maskB = d.GetMaskB();
        AppendEntry(copy, static_cast<int>(m_Entries.size()));
    });
}

void CUsersDialog::OnDelete()
{
    if (m_State != kStateIdle)
        return;
    const int row = SelectedEntry();
    if (row < 0)
        return;
    const UserEntry& entry = m_Entries[static_cast<std::size_t>(row)];
    if (m_Entries.size() > 1) {
        if (entry.name == m_Session.GetUserName()) {
            UsersDialogBox(this,
                QStringLiteral("Deleting the currently logged in user is\nnot permitted while other users are\n"
                               "defined.\n\nOperation Aborted..."),
                QStringLiteral("Delete User"));
            return;
        }
        if (IsLastAdministrator(static_cast<std::size_t>(row))) {
            UsersDialogBox(this,
                QStringLiteral("Deleting the last remaining administrator is\nnot permitted while other users are\n"
                               "defined.\n\nOperation Aborted..."),
                QStringLiteral("Delete User"));
            return;
        }
    }
    const QString question =
        QStringLiteral("Are you sure you want to permanently delete\nuser '%1' ?").arg(UserText(entry.name));
    if (plat::ui::messageBox(question, QStringLiteral("Confirm User Deletion"), Buttons::YesNoCancel, Icon::Question,
                             this) != Answer::Yes)
        return;
    int sent;
    if (m_Entries.size() < 2) {
        sent = CxPassMan(GetCommsWindow(), kUserDeleteLast, 0, "", "", 0, 0);
    } else {
        // The name as the logger gave it, whole: it may be longer than a typed one.
        UserRecord record;
        if (!record.Build(kUserDelete, 0, entry.name, std::string(), 0, 0,
                          {kLoggerTextMaxLength, kLoggerTextMaxLength}))
            return;
        sent = CxPassMan(GetCommsWindow(), kUserDelete, 0, record.NameField(), record.PasswordField(), 0, 0);
    }
    if (sent != TS_COMM_OK)
        return;
    m_DeleteRow = row;
    m_State = kStateDeleting;
}

void CUsersDialog::OnDisablePasswords()
{
    if (m_State != kStateIdle)
        return;
    if (plat::ui::messageBox(QStringLiteral("Are you sure you want to disable passwords?"),
                             QStringLiteral("Disable Passwords"), Buttons::YesNoCancel, Icon::Question,
                             this) != Answer::Yes)
        return;
    if (m_Session.IsLoggerEnabled()) {
        UsersDialogBox(this,
            QStringLiteral("Passwords cannot be disabled while the Logger is enabled.\n\nPlease stop the Logger "
                           "before disabling passwords."),
            QStringLiteral("Unable to Disable Passwords"));
        return;
    }
    if (CxCfSet(GetCommsWindow(), 1, kPasswordItem, kPasswordsOffRights, sizeof kPasswordsOffRights) != TS_COMM_OK) {
        UsersDialogBox(this, QStringLiteral("Problem Disabling Passwords"), QStringLiteral("Communication Error"));
        return;
    }
    setEnabled(false);
    m_State = kStatePasswordsOff;
}

void CUsersDialog::done(int result)
{
    if (m_Properties)
        m_Properties->reject();
    CCommsDialog::done(result);
    ForgetEntries();
}

void CUsersDialog::ForgetEntries()
{
    m_Entries.clear();
    m_List->clear();
}
