// "Logger Connection" keeping the directory: what it shows, Add, Edit and
// Delete with the Connection Settings dialog run for real, and what reaches
// "dir.bin".

#include "ConnectTestSupport.h"

#include "ConnectionSettingsDialog.h"
#include "ScopedLocale.h"
#include "Screenshot.h"

#include "SerialTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <clocale>

namespace connecttest {
namespace {

using Settings = CConnectionSettingsDialog;

class ConnectionDialogTest : public ConnectTest {
protected:
    QTreeWidget* List() const
    {
        return qobject_cast<QTreeWidget*>(plat::ui::findControl(dialog.get(), CConnectionDialog::IDC_LIST));
    }

    // The rows as shown, top to bottom: name, type, details.
    std::vector<std::vector<std::string>> Rows() const
    {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = List()->topLevelItem(i);
            rows.push_back({item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString()});
        }
        return rows;
    }

    std::vector<std::string> StoredNames() const
    {
        LoggerDirectory stored;
        ReadLoggerDirectory(directoryPath(), stored);
        std::vector<std::string> names;
        for (const auto& e : stored.Entries)
            names.emplace_back(e.Name);
        return names;
    }

    // The next Connection Settings dialog that opens gets a name and OK (or
    // Cancel when name is empty); the entry it opened with is kept.
    void AnswerSettings(const std::string& name, std::string* shownName = nullptr)
    {
        QTimer::singleShot(0, [name, shownName] {
            auto* settings = dynamic_cast<Settings*>(QApplication::activeModalWidget());
            ASSERT_NE(settings, nullptr);
            auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(settings, Settings::IDC_CONNECTION_NAME));
            if (shownName)
                *shownName = edit->text().toStdString();
            if (name.empty()) {
                settings->reject();
                return;
            }
            edit->setText(QString::fromStdString(name));
            settings->OnOkButton();
        });
    }
};

TEST_F(ConnectionDialogTest, OpensWithTheDirectorySortedAndTheLastConnectionSelected)
{
    LoggerDirectoryEntry bench = Entry("bench", kConnectionRs232);
    bench.ComPortIndex = 2;
    LoggerDirectoryEntry remote = Entry("Remote", kConnectionModem);
    std::strcpy(remote.PhoneNumber, "555-0100");
    LoggerDirectoryEntry field = Entry("Field", kConnectionUsb);
    std::strcpy(field.UsbSerial, "FT1234Z");
    LoggerDirectory directory;
    directory.Entries = {Entry("Plant", kConnectionNetwork), bench, remote, field};
    std::strcpy(directory.Header.LastConnection, "Remote");
    ASSERT_TRUE(WriteLoggerDirectory(directoryPath(), directory).Succeeded());

    serialtest::TempDir machine;  // no USB logger plugged in
    serialtest::ScopedEnv dev("BRACKWEN_DEV_ROOT", machine.dir("dev"));
    serialtest::ScopedEnv sys("BRACKWEN_SYSFS_ROOT", machine.dir("sys"));
    usbFinder = std::make_unique<CUsbPortFinder>();
    Open(true);

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Logger Connection"));
    EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{
                          {"bench", "RS-232", "COM3  38400 bps"},
                          {"Field", "USB", "Virtual Port: Unconnected"},
                          {"Plant", "Network", "192.168.0.111:4660"},
                          {"Remote", "Telephone Modem", "555-0100:     COM1  19200 bps"}}));
    EXPECT_EQ(dialog->SelectedName().Bytes(), "Remote");
    EXPECT_FALSE(Button(CConnectionDialog::IDC_CONNECT)->isEnabled()) << "a logger is connected";
    EXPECT_TRUE(Button(CConnectionDialog::IDC_DISCONNECT)->isEnabled());
    EXPECT_TRUE(Button(CConnectionDialog::IDC_EDIT)->isEnabled());
    EXPECT_TRUE(boxes.boxes().empty());
    SaveScreenshot(*dialog, QStringLiteral("logger-connection"));

    // Plugged in: the port shows once the list is refreshed.
    serialtest::addUsbTty(machine, "ttyUSB0", "usb1/1-1", "0403", "cd20", "FT1234Z");
    serialtest::ScopedEnv map("BRACKWEN_SERIAL_PORT_MAP", machine.file("ports.conf", "COM7=usb:FT1234Z\n"));
    dialog->RefreshList();
    EXPECT_EQ(Rows()[1][2], "Virtual Port:  COM7");
}

// The names sort alike whatever the user's locale: small letters among the
// capitals, a letter with an umlaut or accent beside its plain letter, as
// the program's own language sorts them. The user's locale reaches both the
// C library's collation (the C locale puts every small letter after "Z")
// and Qt's default locale.
TEST_F(ConnectionDialogTest, TheListSortsByNameAlikeUnderEveryLocale)
{
    WriteEntries({Entry("Plant", kConnectionNetwork), Entry("bench", kConnectionRs232),
                  Entry("\xD6lturm", kConnectionNetwork), Entry("Field", kConnectionNetwork),
                  Entry("\xC4" "pfel", kConnectionNetwork), Entry("apfel", kConnectionNetwork),
                  Entry("Remote", kConnectionNetwork)});
    const QLocale previous;
    for (const char* collation : {"C", kDecimalCommaLocale}) {
        const ScopedLocale library(collation);
        ASSERT_TRUE(library.IsSet()) << kMissingLocale;
        ASSERT_STREQ(std::setlocale(LC_COLLATE, nullptr), collation);
        for (const char* locale : {"C", "de_DE", "sv_SE", "en_US"}) {
            QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
            Open();
            std::vector<std::string> names;
            for (const auto& row : Rows())
                names.push_back(row[0]);
            EXPECT_EQ(names, (std::vector<std::string>{"apfel", "\xC3\x84pfel", "bench", "Field", "\xC3\x96lturm",
                                                       "Plant", "Remote"}))
                << collation << ", " << locale;
            dialog.reset();
        }
    }
    QLocale::setDefault(previous);
}

TEST_F(ConnectionDialogTest, AFirstStartHasNoDirectory)
{
    Open();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Problem reading file"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("dir.bin File Could Not be Opened"));
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(Button(CConnectionDialog::IDC_EDIT)->isEnabled());
    EXPECT_FALSE(Button(CConnectionDialog::IDC_DELETE)->isEnabled());
    EXPECT_TRUE(Button(CConnectionDialog::IDC_CONNECT)->isEnabled());
    EXPECT_FALSE(Button(CConnectionDialog::IDC_DISCONNECT)->isEnabled());

    // The first Add makes the file.
    std::string shown;
    AnswerSettings("Plant", &shown);
    Press(CConnectionDialog::IDC_ADD);
    EXPECT_EQ(shown, "MyLogger") << "a new entry starts from the defaults";
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Plant"});
    EXPECT_EQ(dialog->SelectedName().Bytes(), "Plant");
    EXPECT_TRUE(Button(CConnectionDialog::IDC_EDIT)->isEnabled());
}

TEST_F(ConnectionDialogTest, AddingAnExistingNameIsRefusedAndStartsOver)
{
    WriteEntries({Entry("Plant", kConnectionNetwork)});
    Open();
    std::string second;
    AnswerSettings("Plant");
    Press(CConnectionDialog::IDC_ADD);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Configuration Error"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("An entry with that name already exists"));
    // A fresh Add with the defaults follows; this one is cancelled.
    AnswerSettings("", &second);
    QCoreApplication::processEvents();
    EXPECT_EQ(second, "MyLogger");
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Plant"});
}

TEST_F(ConnectionDialogTest, EditKeepsOrRenamesAnEntryAndMovesItLast)
{
    WriteEntries({Entry("Alpha", kConnectionNetwork), Entry("Beta", kConnectionNetwork)});
    Open();

    // Cancelled: unchanged, but now last in the file; the list stays sorted.
    Select("Alpha");
    AnswerSettings("");
    Press(CConnectionDialog::IDC_EDIT);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Beta", "Alpha"}));
    EXPECT_EQ(Rows()[0][0], "Alpha");
    EXPECT_EQ(dialog->SelectedName().Bytes(), "Alpha");

    // Renamed to another entry's name: refused, both kept.
    Select("Beta");
    AnswerSettings("Alpha");
    Press(CConnectionDialog::IDC_EDIT);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Communications Error"));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha", "Beta"}));
    AnswerSettings("");  // the Add that follows
    QCoreApplication::processEvents();

    // Renamed.
    Select("Beta");
    AnswerSettings("Gamma");
    Press(CConnectionDialog::IDC_EDIT);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(dialog->SelectedName().Bytes(), "Gamma");
}

TEST_F(ConnectionDialogTest, ADeletionIsPermanentHoweverTheDialogIsLeft)
{
    WriteEntries({Entry("Alpha", kConnectionNetwork), Entry("Beta", kConnectionNetwork)});
    Open();
    Select("Alpha");
    boxes.scriptAnswer(plat::ui::Answer::No);
    Press(CConnectionDialog::IDC_DELETE);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Delete Connection"));
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("Are you sure you want to permanently delete\nthe following connection:\n\n 'Alpha' ?"));
    EXPECT_EQ(Rows().size(), 2u);

    boxes.scriptAnswer(plat::ui::Answer::Yes);
    Press(CConnectionDialog::IDC_DELETE);
    EXPECT_EQ(Rows().size(), 1u);
    dialog->reject();  // Escape
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Beta"});
    Open();
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(ConnectionDialogTest, CloseWritesTheDirectoryAndEndsWithOk)
{
    // Version 1: written back as version 3 on Close.
    std::vector<std::uint8_t> v1(40 + 592, 0);
    v1[0] = 1;
    v1[4] = 1;
    std::memcpy(v1.data() + 40, "Plant", 5);
    v1[40 + 32] = 1;
    {
        std::ofstream out(directoryPath(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(v1.data()), static_cast<std::streamsize>(v1.size()));
    }
    Open();
    Press(CConnectionDialog::IDC_CLOSE);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(std::filesystem::file_size(directoryPath()), 40u + 848u);
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Plant"});
}

}  // namespace
}  // namespace connecttest
