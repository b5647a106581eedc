// The e-mail icon's dialog driven by control id: a new icon's pages, the
// Data Files page's choices and checks, the Settings page's limit, the
// Message page's rendering, markers and checks, and OK storing only when
// every page passed while Cancel leaves the icon as it was.

#include "AllIconKinds.h"
#include "EmailIcon.h"
#include "EmailIconDialog.h"

#include "AddressBookDialogs.h"
#include "ConstIcon.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "LoggerString.h"
#include "RefusedFileNames.h"
#include "Screenshot.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"
#include "LoggerTextLiteral.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace dialogtest;
using namespace nettest;

using Bytes = std::vector<std::uint8_t>;

namespace {

using Page = CEmailMessagePage;
using Files = CDataFilesPage;
using Settings = CTransferSettingsPage;

class EmailDialog : public ShellTestFolders {
protected:
    EmailDialog() { shellTestApp(); }

    std::unique_ptr<CEmailIconDialog> Open()
    {
        auto dialog = std::make_unique<CEmailIconDialog>(mail);
        dialog->show();
        return dialog;
    }
    static void Edit(QWidget& page, int id, const QString& text)
    {
        if (auto* edit = Control<QLineEdit>(page, id))
            edit->setText(text);
    }
    static QString LabelText(QWidget& page, int id)
    {
        auto* label = Control<QLabel>(page, id);
        return label ? label->text() : QString();
    }
    static bool Enabled(QWidget& page, int id)
    {
        QWidget* control = Control(page, id);
        return control && control->isEnabled();
    }
    // The Settings page's limit typed and left.
    static void TypeLimit(CEmailIconDialog& dialog, const QString& limit)
    {
        CTransferSettingsPage& settings = dialog.GetSheet().GetSettingsPage();
        Edit(settings, Settings::IDC_LIMIT, limit);
        settings.OnLimitKillFocus();
    }
    plat::ui::MessageBoxRecorder::Box OneBox()
    {
        const auto shown = boxes.boxes();
        boxes.clear();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? plat::ui::MessageBoxRecorder::Box{} : shown.back();
    }

    IconNet net{AllIconKinds()};
    CEmailIcon& mail = net.Add<CEmailIcon>(200, 40);
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(EmailDialog, ANewIconShowsItsPlaceholdersNoAttachmentsAndTheFullLimit)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Email Icon");
    CEmailSheet& sheet = dialog->GetSheet();
    ASSERT_EQ(sheet.count(), 3);
    EXPECT_EQ(sheet.tabText(0), "Message");
    EXPECT_EQ(sheet.tabText(1), "Data Files");
    EXPECT_EQ(sheet.tabText(2), "Settings");
    EXPECT_EQ(sheet.currentIndex(), 0);

    Page& message = sheet.GetMessagePage();
    EXPECT_EQ(Text(message, Page::IDC_TO), CEmailIcon::kAddressPlaceholder);
    EXPECT_EQ(Text(message, Page::IDC_FROM), CEmailIcon::kAddressPlaceholder);
    EXPECT_EQ(Text(message, Page::IDC_SUBJECT), CEmailIcon::kSubjectPlaceholder);
    EXPECT_EQ(LabelText(message, Page::IDC_ATTACHMENTS), "(none)");
    EXPECT_TRUE(Checked(message, Page::IDC_EDIT_MODE));

    Files& files = sheet.GetDataFilesPage();
    EXPECT_TRUE(Checked(files, Files::IDC_NONE));
    EXPECT_FALSE(Enabled(files, Files::IDC_ERASE));
    EXPECT_EQ(Control<QAbstractButton>(files, Files::IDC_ERASE)->text(), "Erase data");
    EXPECT_TRUE(Checked(files, Files::IDC_ERASE)) << "the flag stays while it cannot be changed";

    Settings& settings = sheet.GetSettingsPage();
    EXPECT_EQ(Text(settings, Settings::IDC_LIMIT), "2880");
    EXPECT_TRUE(Checked(settings, Settings::IDC_DETAILS));
    EXPECT_TRUE(Enabled(settings, Settings::IDC_DETAILS));
    EXPECT_TRUE(Checked(settings, Settings::IDC_WIN32));
    EXPECT_FALSE(Control(settings, Settings::IDC_FAILURE_GROUP)->isVisibleTo(&settings));
    EXPECT_FALSE(Control(settings, Settings::IDC_FTP_NOTE)->isVisibleTo(&settings));

    EXPECT_FALSE(SaveScreenshot(*dialog, "email-icon-message").isEmpty());
    sheet.SetActivePage(1);
    EXPECT_FALSE(SaveScreenshot(*dialog, "email-icon-data-files").isEmpty());
    sheet.SetActivePage(2);
    EXPECT_FALSE(SaveScreenshot(*dialog, "email-icon-settings").isEmpty());

    Click(*dialog, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{kDialogHelpContextBase + CEmailIconDialog::IDD}));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(EmailDialog, TheDataChoiceEnablesTheSinceGroupRawDataAndTheEraseText)
{
    auto dialog = Open();
    Files& files = dialog->GetSheet().GetDataFilesPage();
    dialog->GetSheet().SetActivePage(1);
    Click(files, Files::IDC_HISTOGRAM);
    EXPECT_TRUE(Enabled(files, Files::IDC_RAW));
    EXPECT_TRUE(Enabled(files, Files::IDC_SINCE_SESSION));
    EXPECT_TRUE(Checked(files, Files::IDC_SINCE_LAST));
    EXPECT_TRUE(Checked(files, Files::IDC_CSV)) << "data chosen without a format is comma-separated";
    EXPECT_EQ(Control<QAbstractButton>(files, Files::IDC_ERASE)->text(),
              "ERASE all prior Histogram data after successful transfer");
    EXPECT_TRUE(Enabled(files, Files::IDC_ERASE));
    EXPECT_FALSE(Enabled(files, Files::IDC_TIME_AGO));

    Click(files, Files::IDC_SINCE_TIME_AGO);
    EXPECT_TRUE(Enabled(files, Files::IDC_TIME_AGO));
    EXPECT_TRUE(Enabled(files, Files::IDC_TIME_UNITS));
    Click(files, Files::IDC_RAW);
    EXPECT_FALSE(Enabled(files, Files::IDC_FILE_NAME)) << "raw histogram files take no name";

    Click(files, Files::IDC_RECENT);
    EXPECT_FALSE(Checked(files, Files::IDC_SINCE_LAST));
    EXPECT_FALSE(Checked(files, Files::IDC_SINCE_TIME_AGO));
    EXPECT_FALSE(Enabled(files, Files::IDC_SINCE_LAST));
    EXPECT_TRUE(Checked(files, Files::IDC_CSV)) << "raw data became comma-separated";
    EXPECT_EQ(Control<QAbstractButton>(files, Files::IDC_ERASE)->text(), "Erase data");

    Click(files, Files::IDC_ALL_SEQUENTIAL);
    EXPECT_EQ(Control<QAbstractButton>(files, Files::IDC_ERASE)->text(),
              "ERASE all prior Sequential data after successful transfer");
    EXPECT_TRUE(Enabled(files, Files::IDC_FILE_NAME));
    dialog->GetSheet().SetActivePage(0);
    EXPECT_EQ(LabelText(dialog->GetSheet().GetMessagePage(), Page::IDC_ATTACHMENTS), "YES");
}

TEST_F(EmailDialog, DataFileChecksRunInTheirOrderAndARefusalStoresNothing)
{
    auto dialog = Open();
    CEmailSheet& sheet = dialog->GetSheet();
    Files& files = sheet.GetDataFilesPage();
    sheet.SetActivePage(2);
    Click(sheet.GetSettingsPage(), Settings::IDC_DOS);
    sheet.SetActivePage(1);
    Click(files, Files::IDC_ALL_SEQUENTIAL);
    const TransferSettings before = mail.GetTransferSettings();

    // The erase question comes first; Cancel keeps the dialog open.
    boxes.scriptAnswer(plat::ui::Answer::Cancel);
    Click(*dialog, CIconDialog::IDC_OK);
    auto box = OneBox();
    EXPECT_EQ(box.title, "Caution!");
    EXPECT_EQ(box.text, "The function to 'ERASE all prior Sequential data after successful transfer' has been "
                        "checked.\nThis will delete ALL of that type of data from memory\n- including data OLDER "
                        "than the data that was transferred.\nAre you sure?");
    EXPECT_EQ(box.buttons, plat::ui::Buttons::OkCancel);
    EXPECT_TRUE(dialog->isVisible());

    SetChecked(&files, Files::IDC_ERASE, false);
    Click(*dialog, CIconDialog::IDC_OK);
    box = OneBox();
    EXPECT_EQ(box.title, "Data Files");
    EXPECT_EQ(box.text, "Filename Base is a required field for these Data Files");
    EXPECT_EQ(box.icon, plat::ui::Icon::Warning);

    Edit(files, Files::IDC_FILE_NAME, "ABCDEFGHI");
    Click(files, Files::IDC_SINCE_TIME_AGO);
    Edit(files, Files::IDC_TIME_AGO, "300");
    Control<QComboBox>(files, Files::IDC_TIME_UNITS)->setCurrentIndex(3);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(OneBox().text, "Since Time Ago has a 248 day maximum");

    Edit(files, Files::IDC_TIME_AGO, "2");
    Control<QComboBox>(files, Files::IDC_TIME_UNITS)->setCurrentIndex(2);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(OneBox().text, "Filename not compatible with selected format") << "nine letters, where 8 fit";
    EXPECT_EQ(Text(files, Files::IDC_FILE_NAME), "ABCDEFGHI") << "left as typed";
    EXPECT_EQ(mail.GetTransferSettings(), before) << "nothing stored by a refused OK";
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(OneBox().text, "Filename not compatible with selected format") << "refused until mended";

    Edit(files, Files::IDC_FILE_NAME, "ABCD#EFG");
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_EQ(OneBox().text, "Filename not compatible with selected format");
    EXPECT_EQ(Text(files, Files::IDC_FILE_NAME), "ABCD#EFG");

    Edit(files, Files::IDC_FILE_NAME, "ABCD");
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(dialog->isVisible());
    const TransferSettings& stored = mail.GetTransferSettings();
    EXPECT_EQ(stored.fileNameBase.Bytes(), "ABCD");
    EXPECT_EQ(stored.timeAgo, 2u * 60 * 60) << "2 hours in seconds";
    EXPECT_EQ(stored.flags, transfer::kDetailsOrPassive | transfer::kFormatComma | transfer::kSinceTimeAgo |
                                transfer::kNamesDos);
    const Bytes record = WriteRecord(mail, true);
    EXPECT_EQ(Bytes(record.begin() + 70, record.begin() + 76), (Bytes{0x45, 0x20, 0, 0, 0x1C, 0x20}));

    auto again = Open();
    Files& shown = again->GetSheet().GetDataFilesPage();
    EXPECT_EQ(Text(shown, Files::IDC_TIME_AGO), "2");
    EXPECT_EQ(Control<QComboBox>(shown, Files::IDC_TIME_UNITS)->currentText(), "Hours");
    EXPECT_TRUE(Checked(shown, Files::IDC_SINCE_TIME_AGO));
}

// A file name base that the characters allowed refuse stays as typed, on a
// page the user may not be looking at; allowing all characters then stores
// it whole.
TEST_F(EmailDialog, ARefusedFileNameStaysAsTypedAndAllCharactersStoreItWhole)
{
    for (const transfertest::RefusedFileName& c : transfertest::kRefusedFileNames) {
        SCOPED_TRACE(c.typed);
        auto dialog = Open();
        CEmailSheet& sheet = dialog->GetSheet();
        Files& files = sheet.GetDataFilesPage();
        Settings& settings = sheet.GetSettingsPage();
        sheet.SetActivePage(2);
        Click(settings, c.allowed);
        sheet.SetActivePage(1);
        Click(files, Files::IDC_ALL_SEQUENTIAL);
        SetChecked(&files, Files::IDC_ERASE, false);
        const QString typed = QString::fromUtf8(c.typed);
        Edit(files, Files::IDC_FILE_NAME, typed);
        sheet.SetActivePage(2);

        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(OneBox().text, "Filename not compatible with selected format");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Text(files, Files::IDC_FILE_NAME), typed);

        Click(settings, Settings::IDC_ALL_CHARACTERS);
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_FALSE(dialog->isVisible());
        const TransferSettings& stored = mail.GetTransferSettings();
        EXPECT_EQ(stored.fileNameBase, ToLoggerText(typed));
        EXPECT_EQ(stored.flags & transfer::kNamesMask, transfer::kNamesAll);
        boxes.clear();
    }
}

TEST_F(EmailDialog, TheLimitKeepsRoomForTheHeaderAndItsMaximum)
{
    auto dialog = Open();
    Settings& settings = dialog->GetSheet().GetSettingsPage();
    dialog->GetSheet().SetActivePage(2);
    TypeLimit(*dialog, "100");
    auto box = OneBox();
    EXPECT_EQ(box.text, "No room for header");
    EXPECT_EQ(box.title, "Settings");
    EXPECT_FALSE(Checked(settings, Settings::IDC_DETAILS));
    EXPECT_FALSE(Enabled(settings, Settings::IDC_DETAILS));

    TypeLimit(*dialog, "150");
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(Enabled(settings, Settings::IDC_DETAILS));
    EXPECT_FALSE(Checked(settings, Settings::IDC_DETAILS));

    TypeLimit(*dialog, "3000");
    box = OneBox();
    EXPECT_EQ(box.text, "Limiting Request to maximum size");
    EXPECT_EQ(box.title, "Settings");
    EXPECT_EQ(Text(settings, Settings::IDC_LIMIT), "2880");

    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(mail.GetTransferSettings().limit, 2880);
    EXPECT_EQ(mail.GetTransferSettings().flags & transfer::kDetailsOrPassive, 0);
}

TEST_F(EmailDialog, ASmallerLimitWarnsOfTheMessageItCuts)
{
    EmailContent content = mail.GetContent();
    content.text = LoggerText::FromLoggersOwnBytes(std::string(200, 'm'));
    mail.SetContent(content);
    auto dialog = Open();
    dialog->GetSheet().SetActivePage(2);
    TypeLimit(*dialog, "180");
    auto box = OneBox();
    EXPECT_EQ(box.text, "New limit will truncate Message");
    EXPECT_EQ(box.title, "Email Icon");

    dialog->GetSheet().SetActivePage(0);
    Page& message = dialog->GetSheet().GetMessagePage();
    EXPECT_EQ(message.GetWorkingTemplate().size(), 180u) << "cut to the limit when the page comes back";
    EXPECT_EQ(message.GetLineLength(), 180);
    EXPECT_EQ(message.GetLines(), 1);
}

class EmailMessageDialog : public EmailDialog {
protected:
    void SetUp() override
    {
        EmailDialog::SetUp();
        auto& level = net.Add<CConstIcon>(10, 10, CConstIcon::kConstantTypeId);
        level.SetName(LoggerText::FromLoggersOwnBytes("Level"));
        auto& pump = net.Add<CAndIcon>(10, 60);
        pump.SetName(LoggerText::FromLoggersOwnBytes("Pump"));
        Wire(level, 0, mail, 0);
        Wire(pump, 0, mail, 1);
    }
    static QPlainTextEdit* MessageEdit(Page& page) { return Control<QPlainTextEdit>(page, Page::IDC_MESSAGE); }
    static QString TestText(Page& page) { return Control<QPlainTextEdit>(page, Page::IDC_TEST_TEXT)->toPlainText(); }
};

TEST_F(EmailMessageDialog, InputsAreListedWithTheirFormatsAndRendered)
{
    auto dialog = Open();
    Page& page = dialog->GetSheet().GetMessagePage();
    auto* list = Control<QListWidget>(page, Page::IDC_INPUTS);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "0 Level ");
    EXPECT_EQ(list->item(1)->text(), "1 Pump ");
    EXPECT_EQ(list->item(2)->text(), "") << "the spare input has no source";
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(Text(page, Page::IDC_LOW), "xx") << "a number's default format";
    EXPECT_EQ(Text(page, Page::IDC_HIGH), "x");
    EXPECT_EQ(LabelText(page, Page::IDC_HIGH_LABEL), ".");

    MessageEdit(page)->setPlainText("Level ^0 and ^1, ^2");
    list->setCurrentRow(1);
    EXPECT_EQ(LabelText(page, Page::IDC_LOW_LABEL), "Low:");
    Edit(page, Page::IDC_LOW, "OFF");
    Edit(page, Page::IDC_HIGH, "RUNNING");
    Click(page, Page::IDC_TEST_MODE);
    EXPECT_EQ(TestText(page), "Date/Time\nSerial #\nUnit ID\nUnit Name\n\nLevel ##.# and RUNNING, ^2");
    EXPECT_FALSE(MessageEdit(page)->isVisibleTo(&page));
    Click(page, Page::IDC_NAMES_MODE);
    EXPECT_EQ(TestText(page), "Date/Time\nSerial #\nUnit ID\nUnit Name\n\nLevel Level and Pump, ^2");
    Click(page, Page::IDC_EDIT_MODE);

    // The width rules while a number's format is typed.
    list->setCurrentRow(0);
    Edit(page, Page::IDC_LOW, "xxxxxxxx");
    Edit(page, Page::IDC_HIGH, "xxx");
    EXPECT_EQ(Text(page, Page::IDC_LOW), "xxxxxxx");
    EXPECT_EQ(Text(page, Page::IDC_HIGH), "xxx");

    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    const EmailContent& stored = mail.GetContent();
    EXPECT_EQ(stored.text.Bytes(), "Level ^0 and ^1, ^2");
    EXPECT_EQ(stored.map, (std::vector<int>{0, 1}));
    EXPECT_EQ(stored.inputTexts[0], (email::InputText{"xxxxxxx"_lt, "xxx"_lt}));
    EXPECT_EQ(stored.inputTexts[1], (email::InputText{"OFF"_lt, "RUNNING"_lt}));
    const Bytes record = WriteRecord(mail, true);
    EXPECT_EQ(record[76], 2);
}

TEST_F(EmailMessageDialog, InsertPutsTheMarkerAtTheCaret)
{
    auto& more = net.Add<CConstIcon>(10, 110, CConstIcon::kConstantTypeId);
    for (int i = 2; i <= 12; ++i)
        Wire(more, 0, mail, i);
    auto dialog = Open();
    Page& page = dialog->GetSheet().GetMessagePage();
    QPlainTextEdit* edit = MessageEdit(page);
    edit->setPlainText("AB");
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(1);
    edit->setTextCursor(cursor);
    Control<QListWidget>(page, Page::IDC_INPUTS)->setCurrentRow(12);
    Click(page, Page::IDC_INSERT);
    EXPECT_EQ(edit->toPlainText(), "A^12B");
    EXPECT_EQ(page.GetRendering().map, (std::vector<int>{12}));
}

TEST_F(EmailMessageDialog, OkRefusesMissingHeadersAndAMessageLongerThanTheLimit)
{
    auto dialog = Open();
    Page& page = dialog->GetSheet().GetMessagePage();
    const EmailContent before = mail.GetContent();
    Edit(page, Page::IDC_SUBJECT, "");
    Click(*dialog, CIconDialog::IDC_OK);
    auto box = OneBox();
    EXPECT_EQ(box.text, "To, From and Subject are required fields for Message");
    EXPECT_EQ(box.title, "Email Icon");
    EXPECT_EQ(box.icon, plat::ui::Icon::Error);
    EXPECT_EQ(mail.GetContent(), before);

    Edit(page, Page::IDC_SUBJECT, "Tank");
    MessageEdit(page)->setPlainText(QString(3000, QLatin1Char('a')));
    EXPECT_EQ(page.GetRendering().count, 3000) << "a limit of a whole line renders a second one";
    Click(*dialog, CIconDialog::IDC_OK);
    box = OneBox();
    EXPECT_EQ(box.text, "Message exceeds Settings limit");
    EXPECT_EQ(box.title, "Email Icon");
    EXPECT_EQ(MessageEdit(page)->toPlainText().size(), 2880) << "the message is cut to the limit";
    EXPECT_EQ(mail.GetContent(), before);
}

TEST_F(EmailMessageDialog, AFullRenderingTurnsALongerTextBackToTheLastOne)
{
    TransferSettings settings = mail.GetTransferSettings();
    settings.limit = 160;
    mail.SetTransferSettings(settings);
    auto dialog = Open();
    Page& page = dialog->GetSheet().GetMessagePage();
    EXPECT_EQ(page.GetLines(), 1);
    EXPECT_EQ(page.GetLineLength(), 160);
    const QString full = QString(150, QLatin1Char('a')) + QStringLiteral(" ^0 ^0");
    MessageEdit(page)->setPlainText(full);
    EXPECT_EQ(page.GetRendering().count, 150 + 5 + 5);
    MessageEdit(page)->setPlainText(full + QStringLiteral(" xyz"));
    EXPECT_EQ(MessageEdit(page)->toPlainText(), full);
    EXPECT_TRUE(boxes.boxes().empty());
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(mail.GetContent().text.Bytes(), full.toStdString());
}

TEST_F(EmailMessageDialog, CancelLeavesTheIconAsItWas)
{
    EmailContent content = mail.GetContent();
    content.text = "Was ^0"_lt;
    content.map = {0};
    content.inputTexts[0] = {"xxx"_lt, ""_lt};
    mail.SetContent(content);
    const Bytes before = WriteRecord(mail, true);
    auto dialog = Open();
    CEmailSheet& sheet = dialog->GetSheet();
    Page& page = sheet.GetMessagePage();
    Edit(page, Page::IDC_TO, "x@y.com");
    MessageEdit(page)->setPlainText("Now ^1");
    sheet.SetActivePage(1);
    Click(sheet.GetDataFilesPage(), Files::IDC_ALL_SEQUENTIAL);
    Edit(sheet.GetDataFilesPage(), Files::IDC_FILE_NAME, "run");
    sheet.SetActivePage(2);
    sheet.SetActivePage(0);
    Click(*dialog, CIconDialog::IDC_CANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(WriteRecord(mail, true), before);
    EXPECT_EQ(mail.GetContent(), content);
}

TEST_F(EmailDialog, TheNewIconsPlaceholdersAreNoAddresses)
{
    std::filesystem::create_directories(m_root + "/config");
    std::ofstream(m_root + "/config/BKW.ini") << "[TS Address Book]\nAddr 1=ops@example.com\nAddr 2=me@example.com\n";
    auto dialog = Open();
    Page& page = dialog->GetSheet().GetMessagePage();
    struct Case {
        int field;
        int plus;
        const char* address;
    };
    for (const Case& c : {Case{Page::IDC_TO, Page::IDC_TO_PICK, "ops@example.com"},
                          Case{Page::IDC_FROM, Page::IDC_FROM_PICK, "me@example.com"}}) {
        SCOPED_TRACE(c.address);
        ASSERT_EQ(Text(page, c.field), QString::fromLatin1(CEmailIcon::kAddressPlaceholder));
        int listed = -1;
        QTimer::singleShot(0, [&] {
            auto* select = dynamic_cast<CAddressSelectDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(select);
            listed = Control<QListWidget>(*select, CAddressSelectDialog::IDC_MESSAGE)->count();
            auto* book = Control<QListWidget>(*select, CAddressSelectDialog::IDC_BOOK);
            for (int i = 0; i < book->count(); ++i)
                book->item(i)->setSelected(book->item(i)->text() == c.address);
            Click(*select, CAddressSelectDialog::IDC_ADD);
            Click(*select, CAddressSelectDialog::IDC_OK);
        });
        Click(page, c.plus);
        EXPECT_EQ(listed, 0);
        EXPECT_EQ(Text(page, c.field), QString::fromLatin1(c.address));
    }
    EXPECT_TRUE(boxes.boxes().empty()) << "no \"Only one 'From' Address\"";
}

TEST_F(EmailDialog, ThePlusButtonsFillToAndFromFromTheAddressBook)
{
    std::filesystem::create_directories(m_root + "/config");
    std::ofstream(m_root + "/config/BKW.ini") << "[TS Address Book]\nAddr 1=ops@example.com\nAddr 2=me@example.com\n";
    auto dialog = Open();
    Page& page = dialog->GetSheet().GetMessagePage();
    Edit(page, Page::IDC_TO, "lab@example.com");
    Edit(page, Page::IDC_FROM, "");
    const auto pick = [](const QString& address, bool ok) {
        QTimer::singleShot(0, [address, ok] {
            auto* select = dynamic_cast<CAddressSelectDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(select);
            auto* book = Control<QListWidget>(*select, CAddressSelectDialog::IDC_BOOK);
            for (int i = 0; i < book->count(); ++i)
                book->item(i)->setSelected(book->item(i)->text() == address);
            Click(*select, CAddressSelectDialog::IDC_ADD);
            Click(*select, ok ? CAddressSelectDialog::IDC_OK : CAddressSelectDialog::IDC_CANCEL);
        });
    };
    pick("ops@example.com", true);
    Click(page, Page::IDC_TO_PICK);
    EXPECT_EQ(Text(page, Page::IDC_TO), "lab@example.com,ops@example.com");
    pick("me@example.com", true);
    Click(page, Page::IDC_FROM_PICK);
    EXPECT_EQ(Text(page, Page::IDC_FROM), "me@example.com");
    pick("ops@example.com", false);
    Click(page, Page::IDC_TO_PICK);
    EXPECT_EQ(Text(page, Page::IDC_TO), "lab@example.com,ops@example.com") << "Cancel changes nothing";
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
