#include "AddressBookDialogs.h"

#include "DialogHelpers.h"
#include "EmailIcon.h"
#include "IconDialogParts.h"
#include "LoggerTextEdit.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using plat::ui::withControlId;

namespace {

QListWidget* AddressList(QWidget* parent, int id)
{
    auto* list = withControlId(new QListWidget(parent), id);
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

// The book as the lists show it: one empty entry when it holds none.
void FillWithBook(QListWidget* list, const CAddressBook& book)
{
    list->clear();
    std::vector<std::string> addresses = book.Read();
    if (addresses.empty())
        addresses.emplace_back();
    // The settings file is UTF-8.
    for (const std::string& address : addresses)
        list->addItem(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
}

// The selected rows, last first.
std::vector<int> SelectedRowsFromLast(const QListWidget* list)
{
    std::vector<int> rows;
    for (const QListWidgetItem* item : list->selectedItems())
        rows.push_back(list->row(item));
    std::sort(rows.rbegin(), rows.rend());
    return rows;
}

void RemoveSelected(QListWidget* list, int most)
{
    std::vector<int> rows = SelectedRowsFromLast(list);
    if (rows.size() > static_cast<std::size_t>(most))
        rows.resize(static_cast<std::size_t>(most));
    for (const int row : rows)
        delete list->takeItem(row);
}

void ShowPlain(QWidget* parent, const QString& text)
{
    plat::ui::messageBox(text, QGuiApplication::applicationDisplayName(), plat::ui::Buttons::Ok,
                         plat::ui::Icon::None, parent);
}

}  // namespace

// ---------------------------------------------------------------- add address

CAddAddressDialog::CAddAddressDialog(QString& result, QWidget* parent) : QDialog(parent), m_Result(result)
{
    setWindowTitle(QStringLiteral("Add Address To Address Book"));
    // The addresses go to the logger in e-mail icons: they are its text.
    m_Edit = IdLoggerTextEdit(this, IDC_ADDRESS, static_cast<int>(CAddressBook::kMaxAddressChars));
    m_Edit->setMinimumWidth(280);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(LabelledRow(this, QStringLiteral("New Address:"), m_Edit));
    layout->addLayout(IconDialogButtonRow(*this, [] { return kDialogHelpContextBase + IDD; }));
}

void CAddAddressDialog::accept()
{
    const QString address = m_Edit->text();
    if (!TypedLoggerText(address, this))
        return;
    QString refusal;
    if (address.isEmpty())
        refusal = QStringLiteral("Invalid email address: Address is Blank");
    else if (!address.contains(QLatin1Char('@')))
        refusal = QStringLiteral("Invalid email address: Missing the '@' character.");
    else if (!address.contains(QLatin1Char('.')))
        refusal = QStringLiteral("Invalid email address: Missing the '.' character.");
    if (!refusal.isEmpty()) {
        RefuseError(this, refusal, QString::fromLatin1(kTitle));
        return;
    }
    m_Result = address;
    QDialog::accept();
}

// ---------------------------------------------------------------- address book

CAddressBookDialog::CAddressBookDialog(QWidget* parent, CAddressBook book) : QDialog(parent), m_Book(std::move(book))
{
    setWindowTitle(QStringLiteral("Address Book"));
    m_List = AddressList(this, IDC_LIST);
    auto* add = withControlId(new QPushButton(QStringLiteral("Add"), this), IDC_ADD);
    auto* remove = withControlId(new QPushButton(QStringLiteral("Delete"), this), IDC_DELETE);
    for (QPushButton* button : {add, remove})
        button->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(remove);
    side->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(m_List, 1);
    row->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(IconDialogButtonRow(*this, [] { return kDialogHelpContextBase + IDD; }));
    FillWithBook(m_List, m_Book);
}

void CAddressBookDialog::OnAdd()
{
    QString address;
    CAddAddressDialog add(address, this);
    if (add.exec() == QDialog::Accepted)
        m_List->addItem(address);
}

void CAddressBookDialog::OnDelete()
{
    RemoveSelected(m_List, kMaxDeletesPerPress);
}

void CAddressBookDialog::accept()
{
    std::vector<std::string> addresses;
    for (int i = 0; i < m_List->count(); ++i)
        addresses.push_back(m_List->item(i)->text().toUtf8().toStdString());
    int error = 0;
    const QString file = QString::fromStdString(m_Book.File());
    switch (m_Book.Write(addresses, &error)) {
    case CAddressBook::WriteResult::Written: break;
    case CAddressBook::WriteResult::SectionNotReplaced:
        QApplication::beep();
        RefuseWarning(this, QStringLiteral("Error writing to %1: %2").arg(file).arg(error),
                      QStringLiteral("Address Book"));
        break;
    case CAddressBook::WriteResult::EntryNotWritten:
        RefuseWarning(this, QStringLiteral("Error writing to %1").arg(file), QStringLiteral("Address Book"));
        break;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- address selection

CAddressSelectDialog::CAddressSelectDialog(Mode mode, QString& field, QWidget* parent, CAddressBook book)
    : QDialog(parent), m_Mode(mode), m_Field(field), m_Book(std::move(book))
{
    setWindowTitle(mode == Mode::To ? QStringLiteral("Select 'To' Addresses")
                                    : QStringLiteral("Select 'From' Address"));
    m_BookList = AddressList(this, IDC_BOOK);
    m_MessageList = AddressList(this, IDC_MESSAGE);
    auto* add = withControlId(new QPushButton(QStringLiteral("Add To Email"), this), IDC_ADD);
    auto* remove = withControlId(new QPushButton(QStringLiteral("Remove From Email"), this), IDC_REMOVE);
    for (QPushButton* button : {add, remove})
        button->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { OnAddToEmail(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemoveFromEmail(); });
    connect(m_BookList, &QListWidget::itemDoubleClicked, this, [this] { OnAddToEmail(); });
    connect(m_MessageList, &QListWidget::itemDoubleClicked, this, [this] { OnRemoveFromEmail(); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Address Book"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Email Message Address List"), this), 0, 2);
    grid->addWidget(m_BookList, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_MessageList, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(IconDialogButtonRow(*this, [] { return kDialogHelpContextBase + IDD; }));

    // Cut at every ",", empty ones left out, as the message keeps them. A
    // new icon's placeholder asks for an address and is none.
    const QString placeholder = QString::fromLatin1(CEmailIcon::kAddressPlaceholder).trimmed();
    for (const QString& address : field.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (address.trimmed() != placeholder)
            m_MessageList->addItem(address);
    FillWithBook(m_BookList, m_Book);
}

void CAddressSelectDialog::OnAddToEmail()
{
    const QList<QListWidgetItem*> selected = m_BookList->selectedItems();
    if (m_Mode == Mode::From && (m_MessageList->count() > 0 || selected.size() != 1)) {
        ShowPlain(this, QStringLiteral("Only one 'From' Address is allowed"));
        return;
    }
    if (m_MessageList->count() >= kMaxToAddresses) {
        ShowPlain(this, QStringLiteral("Only %1 'To' Addresses are Allowed").arg(kMaxToAddresses));
        return;
    }
    QStringList added;
    for (const QListWidgetItem* item : selected)
        added << item->text();
    std::sort(added.begin(), added.end());
    for (qsizetype i = 0; i < added.size() && i < kMaxToAddresses; ++i)
        m_MessageList->addItem(added[i]);
}

void CAddressSelectDialog::OnRemoveFromEmail()
{
    RemoveSelected(m_MessageList, kMaxToAddresses);
}

void CAddressSelectDialog::accept()
{
    QStringList addresses;
    for (int i = 0; i < m_MessageList->count(); ++i)
        if (!m_MessageList->item(i)->text().isEmpty())
            addresses << m_MessageList->item(i)->text();
    const QString joined = addresses.join(m_Mode == Mode::To ? QStringLiteral(",") : QString());
    // The field is the logger's text: a book's address it cannot keep is
    // told here, a character a character.
    const std::optional<LoggerText> encoded = TypedLoggerText(joined, this);
    if (!encoded)
        return;
    if (encoded->size() > static_cast<std::size_t>(kMaxFieldChars)) {
        ShowPlain(this, m_Mode == Mode::To ? QStringLiteral("The To addresses may hold at most 256 characters.")
                                           : QStringLiteral("The From address may hold at most 256 characters."));
        return;
    }
    m_Field = joined;
    QDialog::accept();
}
