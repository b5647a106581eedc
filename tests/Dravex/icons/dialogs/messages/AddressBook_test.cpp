// The e-mail address book in the settings file and its dialogs: reading
// stops at the first gap, writing replaces the section at once (or not at
// all), addresses are checked before they join the book, and the selection
// dialog keeps the From and To limits.

#include "AddressBook.h"
#include "AddressBookDialogs.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "Screenshot.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/PrivateProfile.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace dialogtest;

namespace {

class AddressBookTest : public ShellTestFolders {
protected:
    AddressBookTest() { shellTestApp(); }

    void WriteSettings(const std::string& text)
    {
        std::filesystem::create_directories(m_root + "/config");
        std::ofstream(m_root + "/config/BKW.ini") << text;
    }
    std::string ReadSettings() const
    {
        std::ifstream in(m_root + "/config/BKW.ini");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static QStringList Rows(QListWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    static void Select(QListWidget* list, const QStringList& texts)
    {
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(texts.contains(list->item(i)->text()));
    }
    plat::ui::MessageBoxRecorder::Box OneBox()
    {
        const auto shown = boxes.boxes();
        boxes.clear();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? plat::ui::MessageBoxRecorder::Box{} : shown.back();
    }

    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(AddressBookTest, ReadingStopsAtTheFirstGapEmptyValueOrPlaceholder)
{
    struct Case {
        const char* settings;
        std::vector<std::string> book;
    };
    const Case cases[] = {
        {"", {}},
        {"[Other]\nAddr 1=x@y.z\n", {}},
        {"[TS Address Book]\nAddr 1=a@b.com\nAddr 2=c@d.com\nAddr 4=e@f.com\n", {"a@b.com", "c@d.com"}},
        {"[ts address book]\naddr 1=a@b.com\nAddr 2=\nAddr 3=c@d.com\n", {"a@b.com"}},
        {"[TS Address Book]\nAddr 1=xxx\nAddr 2=c@d.com\n", {}},
    };
    for (const Case& c : cases) {
        WriteSettings(c.settings);
        EXPECT_EQ(CAddressBook().Read(), c.book) << c.settings;
    }
}

TEST_F(AddressBookTest, WritingReplacesTheSectionWithoutGapsOrEmptyEntries)
{
    WriteSettings("[First]\nkey=1\n[TS Address Book]\nAddr 1=a@b.com\nAddr 2=c@d.com\nAddr 4=e@f.com\n[Last]\nk=2\n");
    EXPECT_EQ(CAddressBook().Write({"c@d.com", "", "g@h.com"}), CAddressBook::WriteResult::Written);
    EXPECT_EQ(CAddressBook().Read(), (std::vector<std::string>{"c@d.com", "g@h.com"}));
    EXPECT_EQ(plat::getProfileText("TS Address Book", "Addr 4", "gone", "BKW.ini"), "gone");
    EXPECT_EQ(plat::getProfileText("First", "key", "", "BKW.ini"), "1");
    EXPECT_EQ(plat::getProfileText("Last", "k", "", "BKW.ini"), "2");

    EXPECT_EQ(CAddressBook().Write({}), CAddressBook::WriteResult::Written);
    EXPECT_EQ(ReadSettings().find("TS Address Book"), std::string::npos) << "an empty book leaves no section";
}

TEST_F(AddressBookTest, TheBookIsUtf8AndAnOlderWindowsCodePageValueReadsAsItWasMeant)
{
    // An older program wrote the second address in the Windows code page.
    WriteSettings("[TS Address Book]\nAddr 1=J\xC3\xBCrgen@b.de\nAddr 2=J\xFCrgen \x80@b.de\n");
    EXPECT_EQ(CAddressBook().Read(),
              (std::vector<std::string>{"J\xC3\xBCrgen@b.de", "J\xC3\xBCrgen \xE2\x82\xAC@b.de"}));
    {
        CAddressBookDialog dialog;
        dialog.show();
        auto* list = Control<QListWidget>(dialog, CAddressBookDialog::IDC_LIST);
        EXPECT_EQ(Rows(list),
                  (QStringList{QStringLiteral("J\u00FCrgen \u20AC@b.de"), QStringLiteral("J\u00FCrgen@b.de")}));
        Click(dialog, CAddressBookDialog::IDC_OK);
    }
    // Written back, the file is UTF-8 throughout.
    const std::string file = ReadSettings();
    EXPECT_NE(file.find("J\xC3\xBCrgen \xE2\x82\xAC@b.de"), std::string::npos) << file;
    EXPECT_EQ(file.find("\xFC"), std::string::npos) << file;

    // Picked into a message, the address is the logger's text again.
    QString field;
    CAddressSelectDialog select(CAddressSelectDialog::Mode::From, field);
    select.show();
    Select(Control<QListWidget>(select, CAddressSelectDialog::IDC_BOOK), {QStringLiteral("J\u00FCrgen \u20AC@b.de")});
    Click(select, CAddressSelectDialog::IDC_ADD);
    Click(select, CAddressSelectDialog::IDC_OK);
    EXPECT_EQ(field, QStringLiteral("J\u00FCrgen \u20AC@b.de"));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(AddressBookTest, AnAddressOfTheBookTheLoggerCannotKeepIsRefusedWhenPicked)
{
    WriteSettings("[TS Address Book]\nAddr 1=\xE6\x97\xA5\xE6\x9C\xAC@b.jp\n");
    QString field = QStringLiteral("kept@b.de");
    CAddressSelectDialog select(CAddressSelectDialog::Mode::To, field);
    select.show();
    Select(Control<QListWidget>(select, CAddressSelectDialog::IDC_BOOK), {QStringLiteral("\u65E5\u672C@b.jp")});
    Click(select, CAddressSelectDialog::IDC_ADD);
    Click(select, CAddressSelectDialog::IDC_OK);
    const auto box = OneBox();
    EXPECT_TRUE(box.text.contains(QStringLiteral("U+65E5"))) << box.text.toStdString();
    EXPECT_TRUE(select.isVisible());
    EXPECT_EQ(field, "kept@b.de");
}

TEST_F(AddressBookTest, AFileThatCannotBeReplacedIsLeftAsItWasAndSaysSo)
{
    // A file where the settings folder should be: nothing can be written there.
    std::ofstream(m_root + "/config") << "not a folder";
    int error = 0;
    EXPECT_EQ(CAddressBook().Write({"a@b.com"}, &error), CAddressBook::WriteResult::SectionNotReplaced);
    EXPECT_NE(error, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_root + "/config"));

    CAddressBookDialog dialog;
    dialog.show();
    Click(dialog, CAddressBookDialog::IDC_OK);
    const auto box = OneBox();
    EXPECT_EQ(box.title, "Address Book");
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error writing to BKW.ini: "))) << box.text.toStdString();
    EXPECT_EQ(box.icon, plat::ui::Icon::Warning);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AddressBookTest, TheBookDialogAddsCheckedAddressesAndDeletesTheSelection)
{
    WriteSettings("[TS Address Book]\nAddr 1=zed@b.com\nAddr 2=amy@b.com\n");
    CAddressBookDialog dialog;
    dialog.show();
    auto* list = Control<QListWidget>(dialog, CAddressBookDialog::IDC_LIST);
    EXPECT_EQ(Rows(list), (QStringList{"amy@b.com", "zed@b.com"})) << "sorted";

    struct Case {
        QString typed;
        QString refusal;
    };
    const Case refused[] = {
        {"", "Invalid email address: Address is Blank"},
        {"bob.example.com", "Invalid email address: Missing the '@' character."},
        {"bob@example", "Invalid email address: Missing the '.' character."},
    };
    for (const Case& c : refused) {
        QTimer::singleShot(0, [&] {
            auto* add = dynamic_cast<CAddAddressDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(add);
            EXPECT_EQ(add->windowTitle(), "Add Address To Address Book");
            Control<QLineEdit>(*add, CAddAddressDialog::IDC_ADDRESS)->setText(c.typed);
            Click(*add, CAddAddressDialog::IDC_OK);
            EXPECT_TRUE(add->isVisible());
            Click(*add, CAddAddressDialog::IDC_CANCEL);
        });
        Click(dialog, CAddressBookDialog::IDC_ADD);
        const auto box = OneBox();
        EXPECT_EQ(box.text, c.refusal);
        EXPECT_EQ(box.title, "Invalid Email Address");
        EXPECT_EQ(box.icon, plat::ui::Icon::Error);
    }
    QTimer::singleShot(0, [] {
        auto* add = dynamic_cast<CAddAddressDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(add);
        Control<QLineEdit>(*add, CAddAddressDialog::IDC_ADDRESS)->setText("kim@b.com");
        EXPECT_FALSE(SaveScreenshot(*add, "email-add-address").isEmpty());
        Click(*add, CAddAddressDialog::IDC_OK);
    });
    Click(dialog, CAddressBookDialog::IDC_ADD);
    EXPECT_EQ(Rows(list), (QStringList{"amy@b.com", "kim@b.com", "zed@b.com"}));

    Select(list, {"amy@b.com", "zed@b.com"});
    Click(dialog, CAddressBookDialog::IDC_DELETE);
    EXPECT_EQ(Rows(list), (QStringList{"kim@b.com"}));
    EXPECT_FALSE(SaveScreenshot(dialog, "email-address-book").isEmpty());
    Click(dialog, CAddressBookDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(CAddressBook().Read(), (std::vector<std::string>{"kim@b.com"}));

    // Every address deleted: no section at all.
    CAddressBookDialog again;
    again.show();
    auto* rows = Control<QListWidget>(again, CAddressBookDialog::IDC_LIST);
    rows->selectAll();
    Click(again, CAddressBookDialog::IDC_DELETE);
    Click(again, CAddressBookDialog::IDC_OK);
    EXPECT_EQ(ReadSettings().find("TS Address Book"), std::string::npos);
}

TEST_F(AddressBookTest, AMissingSectionListsOneEmptyEntry)
{
    CAddressBookDialog dialog;
    dialog.show();
    EXPECT_EQ(Rows(Control<QListWidget>(dialog, CAddressBookDialog::IDC_LIST)), QStringList{QString()});
    Click(dialog, CAddressBookDialog::IDC_OK);
    EXPECT_EQ(ReadSettings().find("Addr"), std::string::npos) << "the empty entry is not written";
}

TEST_F(AddressBookTest, FromTakesOneAddress)
{
    WriteSettings("[TS Address Book]\nAddr 1=a@b.com\nAddr 2=c@d.com\n");
    QString from;
    CAddressSelectDialog dialog(CAddressSelectDialog::Mode::From, from);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Select 'From' Address");
    auto* book = Control<QListWidget>(dialog, CAddressSelectDialog::IDC_BOOK);
    auto* message = Control<QListWidget>(dialog, CAddressSelectDialog::IDC_MESSAGE);
    Select(book, {"a@b.com", "c@d.com"});
    Click(dialog, CAddressSelectDialog::IDC_ADD);
    EXPECT_EQ(OneBox().text, "Only one 'From' Address is allowed");
    EXPECT_EQ(message->count(), 0);

    Select(book, {"c@d.com"});
    Click(dialog, CAddressSelectDialog::IDC_ADD);
    EXPECT_EQ(Rows(message), QStringList{"c@d.com"});
    Select(book, {"a@b.com"});
    Click(dialog, CAddressSelectDialog::IDC_ADD);
    EXPECT_EQ(OneBox().text, "Only one 'From' Address is allowed");
    Click(dialog, CAddressSelectDialog::IDC_OK);
    EXPECT_EQ(from, "c@d.com");
}

TEST_F(AddressBookTest, ToTakesFifteenBeforeEachAddAndAtMost256Characters)
{
    std::string settings = "[TS Address Book]\n";
    for (int n = 1; n <= 17; ++n)
        settings += "Addr " + std::to_string(n) + "=u" + std::to_string(100 + n) + "@example.org\n";
    WriteSettings(settings);
    QString to;
    for (int n = 1; n <= 14; ++n)
        to += QStringLiteral("%1m%2@example.com").arg(to.isEmpty() ? "" : ",").arg(n);
    const QString original = to;
    CAddressSelectDialog dialog(CAddressSelectDialog::Mode::To, to);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Select 'To' Addresses");
    auto* book = Control<QListWidget>(dialog, CAddressSelectDialog::IDC_BOOK);
    auto* message = Control<QListWidget>(dialog, CAddressSelectDialog::IDC_MESSAGE);
    ASSERT_EQ(message->count(), 14);
    Select(book, {"u101@example.org", "u102@example.org", "u103@example.org"});
    Click(dialog, CAddressSelectDialog::IDC_ADD);
    EXPECT_EQ(message->count(), 17) << "fewer than 15 before the press: all three join";
    Click(dialog, CAddressSelectDialog::IDC_ADD);
    EXPECT_EQ(OneBox().text, "Only 15 'To' Addresses are Allowed");
    EXPECT_FALSE(SaveScreenshot(dialog, "email-address-selection").isEmpty());

    Click(dialog, CAddressSelectDialog::IDC_OK);
    EXPECT_EQ(OneBox().text, "The To addresses may hold at most 256 characters.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(to, original);

    QStringList removed{"u101@example.org", "u102@example.org", "u103@example.org"};
    for (int n = 1; n <= 8; ++n)
        removed << QStringLiteral("m%1@example.com").arg(n);
    Select(message, removed);
    Click(dialog, CAddressSelectDialog::IDC_REMOVE);
    EXPECT_EQ(message->count(), 6);
    Click(dialog, CAddressSelectDialog::IDC_OK);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(to, "m10@example.com,m11@example.com,m12@example.com,m13@example.com,m14@example.com,m9@example.com") << "in list order";
}

TEST_F(AddressBookTest, CancelLeavesTheFieldAsItWas)
{
    WriteSettings("[TS Address Book]\nAddr 1=a@b.com\n");
    QString to = "one@x.com,two@x.com";
    CAddressSelectDialog dialog(CAddressSelectDialog::Mode::To, to);
    dialog.show();
    auto* message = Control<QListWidget>(dialog, CAddressSelectDialog::IDC_MESSAGE);
    message->selectAll();
    Click(dialog, CAddressSelectDialog::IDC_REMOVE);
    EXPECT_EQ(message->count(), 0);
    Click(dialog, CAddressSelectDialog::IDC_CANCEL);
    EXPECT_EQ(to, "one@x.com,two@x.com");
}

}  // namespace
