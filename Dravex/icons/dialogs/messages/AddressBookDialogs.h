#pragma once
// The dialogs around the e-mail address book (AddressBook.h): "Address
// Book", where addresses are added and deleted; "Add Address To Address
// Book", which checks a new address; and "Email Address Selection", which
// moves addresses from the book into a message's To list or From field.

#include "AddressBook.h"

#include <QDialog>
#include <QString>

class QListWidget;
class QLineEdit;

class CAddAddressDialog final : public QDialog {
public:
    enum { IDD = 490 };
    enum ControlId { IDC_OK = 1, IDC_CANCEL = 2, IDC_ADDRESS = 1179, IDC_HELP = 57670 };
    static constexpr const char* kTitle = "Invalid Email Address";

    // result gets the address after OK.
    explicit CAddAddressDialog(QString& result, QWidget* parent = nullptr);

    // An address must not be blank and must hold "@" and ".".
    void accept() override;

private:
    QString& m_Result;
    QLineEdit* m_Edit;
};

class CAddressBookDialog final : public QDialog {
public:
    enum { IDD = 347 };
    enum ControlId { IDC_OK = 1, IDC_CANCEL = 2, IDC_DELETE = 1182, IDC_ADD = 1183, IDC_LIST = 1341,
                     IDC_HELP = 57670 };
    static constexpr int kMaxDeletesPerPress = 100;

    explicit CAddressBookDialog(QWidget* parent = nullptr, CAddressBook book = CAddressBook());

    void OnAdd();
    void OnDelete();
    // Writes the book from the list, then closes.
    void accept() override;

private:
    CAddressBook m_Book;
    QListWidget* m_List;
};

class CAddressSelectDialog final : public QDialog {
public:
    enum { IDD = 489 };
    enum ControlId { IDC_OK = 1, IDC_CANCEL = 2, IDC_ADD = 1036, IDC_REMOVE = 1256, IDC_BOOK = 1451,
                     IDC_MESSAGE = 1452, IDC_HELP = 57670 };
    enum class Mode { To, From };
    static constexpr int kMaxToAddresses = 15;
    static constexpr int kMaxFieldChars = 256;

    // field: the message's To or From text, replaced after OK by one the
    // logger keeps (an address of the book it cannot keep is refused, told).
    CAddressSelectDialog(Mode mode, QString& field, QWidget* parent = nullptr, CAddressBook book = CAddressBook());

    void OnAddToEmail();
    void OnRemoveFromEmail();
    void accept() override;

private:
    Mode m_Mode;
    QString& m_Field;
    CAddressBook m_Book;
    QListWidget* m_BookList;
    QListWidget* m_MessageList;
};
