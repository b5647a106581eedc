/*
 * Shows the directory of known loggers as a sorted list and runs the commands on it. The array in
 * m_Directory is the master copy: a command changes it, writes the file, rebuilds every row and
 * then finds its row again by name, because neither row pointers nor row positions survive a
 * rebuild. Connecting is left to m_Sequence, which gets the replies, timeouts, timer ticks and
 * modem lines that arrive here and calls back through the IConnectHost methods to switch buttons
 * or open the dialing and login dialogs. Those two dialogs are opened without blocking and report
 * their end to the sequence.
 */
#include "ConnectionDialog.h"

#include "ConnectionIcons.h"
#include "ConnectionSettingsDialog.h"
#include "ConnectionTexts.h"
#include "ConnectionView.h"
#include "DialingDialog.h"
#include "LinkRetryTime.h"
#include "LoggerSession.h"
#include "LoggerString.h"
#include "UserLoginDialog.h"
#include "UsbPortFinder.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMetaObject>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

using plat::ui::Buttons;
using plat::ui::Icon;

namespace {

// Each row keeps its entry's name as the directory holds it.
constexpr int kNameRole = Qt::UserRole;

// The directory's messages, which the program writes in UTF-8.
QString Text(const std::string& text)
{
    // The length is passed along, so the conversion does not depend on a terminating zero.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The bytes serve as a row's key: SelectItem compares them and SelectedName turns them back into a
// LoggerText, so a lookup does not depend on how the name is displayed.
QByteArray NameBytes(const LoggerText& name)
{
    return QByteArray::fromStdString(name.Bytes());
}

// A row of the list, which sorts by name as the program's own language
// sorts, whatever the user's locale: small letters among the capitals, a
// letter with an umlaut or accent beside its plain letter. The C locale
// would put every small letter after "Z", and the user's collation would
// order one directory differently from one desktop to the next.
class ConnectionRow final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Compares by the column the list is sorted on now, so a click on another header sorts by type
    // or details with the same rules. A row outside a list has no sort column and compares by its
    // name.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Static, because sorting calls this for many pairs of rows and one collator serves them
        // all.
        static const QCollator names(QLocale(QLocale::English, QLocale::UnitedStates));
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return names.compare(text(column), other.text(column)) < 0;
    }
};

QPushButton* MakeButton(const QString& label, int id, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    plat::ui::setControlId(button, id);
    // With auto-default on, a button that has the focus would take Enter for itself. Off, Enter
    // goes to the dialog's default button, which is Close.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// m_Sequence is built from references into m_Context, not from the parameter, which has been moved
// from by then. m_Context must therefore stay declared before m_Sequence in the class.
CConnectionDialog::CConnectionDialog(bool connected, ConnectionContext context, QWidget* parent)
    : CCommsDialog(parent), m_Context(std::move(context)),
      m_Sequence(*this, m_Context.session, m_Context.usbFinder, m_Context.view)
{
    setWindowTitle(QStringLiteral("Logger Connection"));
    m_Directory.Header.Version = kLoggerDirectoryVersion;
    m_Directory.Header.Count = 0;

    m_List = new QTreeWidget(this);
    plat::ui::setControlId(m_List, IDC_LIST);
    m_List->setRootIsDecorated(false);
    m_List->setSelectionMode(QAbstractItemView::SingleSelection);
    m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_List->setIconSize(QSize(18, 18));
    m_List->setHeaderLabels({QStringLiteral("Logger Name"), QStringLiteral("Connection Type"),
                             QStringLiteral("Connection Details")});
    m_List->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_List->header()->setStretchLastSection(true);
    m_List->setColumnWidth(0, 176);
    m_List->setColumnWidth(1, 120);
    m_List->setColumnWidth(2, 250);
    // Sorting stays on while rows are added, so a row's position says nothing about its entry's
    // index in m_Directory. Rows and entries are matched by name only.
    m_List->setSortingEnabled(true);
    m_List->sortByColumn(0, Qt::AscendingOrder);
    m_List->setMinimumSize(560, 300);

    m_Add = MakeButton(QStringLiteral("Add"), IDC_ADD, this);
    m_Edit = MakeButton(QStringLiteral("Edit"), IDC_EDIT, this);
    m_Delete = MakeButton(QStringLiteral("Delete"), IDC_DELETE, this);
    m_Connect = MakeButton(QStringLiteral("Connect"), IDC_CONNECT, this);
    m_Disconnect = MakeButton(QStringLiteral("Disconnect"), IDC_DISCONNECT, this);
    const auto [close, help] = plat::ui::MakeDialogButtons(
        this, {plat::ui::CloseButton(IDC_CLOSE, [this] { OnOK(); }).Default().AutoDefault(false),
               plat::ui::HelpButton(IDC_HELP, {})});
    m_Close = close;

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_Add, m_Edit, m_Delete})
        buttons->addWidget(b);
    buttons->addSpacing(16);
    buttons->addWidget(m_Connect);
    buttons->addWidget(m_Disconnect);
    buttons->addStretch();
    buttons->addWidget(m_Close);
    buttons->addWidget(help);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_List, 1);
    layout->addLayout(buttons);

    connect(m_Add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_Edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_List, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(m_Delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_Connect, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(m_Disconnect, &QPushButton::clicked, this, [this] { OnDisconnect(); });

    // Opening.
    m_Connect->setEnabled(!connected);
    m_Disconnect->setEnabled(connected);
    // The sequence is involved only now because EnableButton uses the button pointers without a
    // check, and they are null until the code above has run. Without a view there is nobody to ask
    // for the connection type, so nothing is taken over.
    if (connected && m_Context.view)
        m_Sequence.TakeOverConnection(m_Context.view->GetConnectionType());
    m_Context.usbFinder.FindDevices();
    ReadDirectory();
    RefreshList();
    // Needs the rows that RefreshList has just made. If the last connected logger is no longer in
    // the directory, no row matches and the selection is left alone.
    SelectItem(FixedStringText(m_Directory.Header.LastConnection));
}

// Both timers of the sequence run on the communications window, which belongs to the base class
// and so still exists here. The retry time is set again from the session's own value, so that what
// a connection made of it does not outlast the dialog.
CConnectionDialog::~CConnectionDialog()
{
    CommsWindow().killTimer(CConnectSequence::kStatusTimer);
    CommsWindow().killTimer(CConnectSequence::kStepTimer);
    // A modem's slow line had four times the retry time.
    CxSetRetryTime(LinkRetryTime(m_Context.session.GetRetryTime()));
}

bool CConnectionDialog::ReadDirectory()
{
    const LoggerDirectoryResult result = ReadLoggerDirectory(m_Context.directoryPath, m_Directory);
    // The message is tested apart from the success, so a result can succeed and still have
    // something to tell the user.
    if (!result.Message.empty())
        plat::ui::messageBox(Text(result.Message), Text(result.Title), Buttons::Ok, Icon::Warning, this);
    return result.Succeeded();
}

bool CConnectionDialog::WriteDirectory()
{
    const LoggerDirectoryResult result = WriteLoggerDirectory(m_Context.directoryPath, m_Directory);
    if (!result.Message.empty())
        plat::ui::messageBox(Text(result.Message), Text(result.Title), Buttons::Ok, Icon::Warning, this);
    return result.Succeeded();
}

// Clearing the list deletes its rows and with them the selection. A caller that wants a row
// selected afterwards must call SelectItem, and no row pointer may be kept across this call.
void CConnectionDialog::RefreshList()
{
    const bool any = !m_Directory.Entries.empty();
    m_Edit->setEnabled(any);
    m_Delete->setEnabled(any);
    m_List->clear();
    // Looked up afresh before the loop, since the details text of each entry is made with the
    // finder's help.
    m_Context.usbFinder.FindDevices();
    for (const LoggerDirectoryEntry& entry : m_Directory.Entries) {
        // Giving the list as parent both inserts the row and makes the list its owner.
        auto* item = new ConnectionRow(m_List);
        const LoggerText name = FixedStringText(entry.Name);
        item->setText(0, FromLoggerText(name));
        item->setData(0, kNameRole, NameBytes(name));
        item->setIcon(0, ConnectionTypeImage(entry.ConnectionType));
        item->setText(1, Text(GetConnectionTypeText(entry.ConnectionType)));
        item->setText(2, FromLoggerText(GetConnectionDetailsText(entry, m_Context.usbFinder)));
    }
}

// Compares the stored bytes, so the match is exact even though the list sorts by looser language
// rules. Without a match the selection stays as it is.
void CConnectionDialog::SelectItem(const LoggerText& name)
{
    const QByteArray bytes = NameBytes(name);
    for (int i = 0; i < m_List->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_List->topLevelItem(i);
        if (item->data(0, kNameRole).toByteArray() != bytes)
            continue;
        // Selects the row as well as making it current, because SelectedName goes by the
        // selection.
        m_List->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
        m_List->scrollToItem(item);
        return;
    }
}

LoggerText CConnectionDialog::SelectedName() const
{
    const QList<QTreeWidgetItem*> selected = m_List->selectedItems();
    return selected.isEmpty() ? LoggerText{}
                              : LoggerText::FromLoggersOwnBytes(selected.front()->data(0, kNameRole).toByteArray().toStdString());
}

// Hands out a copy, so changing it does not change the directory. Without a match, entry is left
// untouched.
bool CConnectionDialog::FindEntry(const LoggerText& name, LoggerDirectoryEntry& entry) const
{
    const int index = m_Directory.FindEntry(name);
    if (index < 0)
        return false;
    entry = m_Directory.Entries[static_cast<std::size_t>(index)];
    return true;
}

// Removes one entry at most, the one FindEntry would find; an unknown name changes nothing.
void CConnectionDialog::RemoveEntry(const LoggerText& name)
{
    const int index = m_Directory.FindEntry(name);
    if (index >= 0)
        m_Directory.Entries.erase(m_Directory.Entries.begin() + index);
}

// Looks at the name alone. An entry that is itself still in the array would count as its own
// duplicate, so OnEdit takes it out first.
bool CConnectionDialog::EntryExists(const LoggerDirectoryEntry& entry) const
{
    return m_Directory.FindEntry(FixedStringText(entry.Name)) >= 0;
}

// Blocks until the dialog is closed. The dialog writes straight into entry and may have changed
// some fields even when this returns false, so a caller that needs the old values must keep a
// copy.
bool CConnectionDialog::EditEntry(LoggerDirectoryEntry& entry)
{
    CConnectionSettingsDialog settings(&entry, m_Context.usbFinder, this);
    return settings.exec() == QDialog::Accepted;
}

void CConnectionDialog::OnAdd()
{
    LoggerDirectoryEntry entry = MakeNewLoggerDirectoryEntry();
    if (!EditEntry(entry))
        return;
    // After the message the next attempt is queued instead of called, so this call returns first
    // and a row of duplicates does not pile up on the stack.
    if (EntryExists(entry)) {
        plat::ui::messageBox(QStringLiteral("An entry with that name already exists"),
                             QStringLiteral("Configuration Error"), Buttons::Ok, Icon::Error, this);
        // A fresh Add starts over from the defaults.
        QMetaObject::invokeMethod(this, [this] { OnAdd(); }, Qt::QueuedConnection);
        return;
    }
    m_Directory.Entries.push_back(entry);
    WriteDirectory();
    RefreshList();
    SelectItem(FixedStringText(entry.Name));
}

// Takes the entry out of the array, edits a copy and appends the result, so an edited entry moves
// to the end of the directory even if the user cancels. Every path after the removal must append
// one of the two copies before WriteDirectory, or the logger would be lost from the file.
void CConnectionDialog::OnEdit()
{
    // Nothing is selected: there is no entry to edit.
    LoggerDirectoryEntry entry{};
    if (!FindEntry(SelectedName(), entry))
        return;
    const LoggerDirectoryEntry unchanged = entry;
    // Out of the array, so that keeping the name does not count as a duplicate.
    RemoveEntry(FixedStringText(entry.Name));
    const bool edited = EditEntry(entry);
    if (edited && EntryExists(entry)) {
        plat::ui::messageBox(QStringLiteral("An entry with that name already exists"),
                             QStringLiteral("Communications Error"), Buttons::Ok, Icon::Error, this);
        m_Directory.Entries.push_back(unchanged);
        WriteDirectory();
        RefreshList();
        QMetaObject::invokeMethod(this, [this] { OnAdd(); }, Qt::QueuedConnection);
        return;
    }
    m_Directory.Entries.push_back(edited ? entry : unchanged);
    WriteDirectory();
    RefreshList();
    SelectItem(FixedStringText(m_Directory.Entries.back().Name));
}

void CConnectionDialog::OnDelete()
{
    const LoggerText name = SelectedName();
    if (name.empty())
        return;
    const plat::ui::Answer answer = plat::ui::messageBox(
        QStringLiteral("Are you sure you want to permanently delete\nthe following connection:\n\n '%1' ?")
            .arg(FromLoggerText(name)),
        QStringLiteral("Delete Connection"), Buttons::YesNo, Icon::Question, this);
    if (answer != plat::ui::Answer::Yes)
        return;
    RemoveEntry(name);
    // Written at once: a deletion is permanent, whichever way the dialog is left.
    WriteDirectory();
    RefreshList();
}

// The way out through Close, which saves once more before the entries are dropped; clearing them
// first would write an empty directory. Escape goes through reject, which writes nothing.
void CConnectionDialog::OnOK()
{
    WriteDirectory();
    m_List->clear();
    m_Directory.Entries.clear();
    accept();
}

// Close does not pass through here, so it is not held back by this test; the sequence can disable
// that button through EnableButton.
void CConnectionDialog::reject()
{
    if (m_Sequence.IsBusy())
        return;
    CCommsDialog::reject();
}

void CConnectionDialog::OnConnect()
{
    LoggerDirectoryEntry entry{};
    if (!FindEntry(SelectedName(), entry)) {
        plat::ui::messageBox(QStringLiteral("No logger is selected.\n\nPlease select a logger from the list and retry."),
                             QStringLiteral("Unable to connect"), Buttons::Ok, Icon::Warning, this);
        return;
    }
    // Copies the size of the entry's field, so LastConnection must be at least that large. Only
    // memory changes here; the name reaches the file with the next WriteDirectory, for example
    // through OnConnectionStored.
    std::memcpy(m_Directory.Header.LastConnection, entry.Name, sizeof entry.Name);
    m_Directory.Header.LastConnection[sizeof m_Directory.Header.LastConnection - 1] = '\0';
    m_Sequence.Connect(entry);
}

void CConnectionDialog::OnDisconnect()
{
    m_Sequence.Disconnect();
}

void CConnectionDialog::OnCommsReply(const CReplyMessage& reply)
{
    m_Sequence.OnCommsReply(reply);
}

// The sequence number is dropped; m_Sequence judges a timeout by its code alone.
void CConnectionDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    m_Sequence.OnCommsTimeout(code);
}

// For a timer message wParam is the timer's id. For a modem line lParam is a pointer to the
// characters, so the sender must keep them alive until this has run.
void CConnectionDialog::OnWindowMessage(plat::Message& m)
{
    if (m.message == plat::WM_TIMER)
        m_Sequence.OnTimer(m.wParam);
    else if (m.message == WM_COMMS_MODEMLINE)
        m_Sequence.OnModemLine(reinterpret_cast<const char*>(m.lParam));
}

void CConnectionDialog::EnableButton(Button button, bool enable)
{
    switch (button) {
    case Button::Connect: m_Connect->setEnabled(enable); break;
    case Button::Disconnect: m_Disconnect->setEnabled(enable); break;
    case Button::Close: m_Close->setEnabled(enable); break;
    }
}

// Returns as soon as the dialog is open, and the outcome comes later through finished. The dialog
// is still emitting that signal when the handler runs, which is why it is released with
// deleteLater and not deleted on the spot.
void CConnectionDialog::RunDialing(const LoggerDirectoryEntry& entry)
{
    auto* dialing = new CDialingDialog(entry, this);
    connect(dialing, &QDialog::finished, this, [this, dialing](int result) {
        dialing->deleteLater();
        m_Sequence.OnDialingEnded(result == QDialog::Accepted);
    });
    dialing->open();
}

// Works like RunDialing, but passes on no result: the sequence learns only that the login dialog
// has ended.
void CConnectionDialog::RunLogin()
{
    auto* login = new CUserLoginDialog(m_Context.session, this);
    connect(login, &QDialog::finished, this, [this, login] {
        login->deleteLater();
        m_Sequence.OnLoginEnded();
    });
    login->open();
}
