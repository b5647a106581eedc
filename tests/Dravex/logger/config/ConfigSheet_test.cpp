/*
 * Drives the tabbed configuration sheet from its page controls down to what it stores. A test
 * builds a sheet for a logger type, fills the sheet's image or types into controls found by id,
 * then commits through a page's OnOK, a page change or SavePages. The outcome is checked in the
 * image, in the raw text of BKW.ini, in the in-memory secret store and in the recorded message
 * boxes. The session, store, clock and box recorder belong to the test and outlast a rebuilt
 * sheet. Counts of boxes therefore run on until a test clears them, and image values have to be
 * set before the page loads them.
 */
#include "CalibrationPage.h"
#include "ConfigPage.h"
#include "ConfigSheet.h"
#include "ConfigTestSupport.h"
#include "LoggerSession.h"
#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "LoggerTextEditChecks.h"
#include "ModemPage.h"
#include "NetworkPage.h"
#include "ProductionPage.h"
#include "SystemConfigPage.h"

#include "ShellTestFolders.h"
#include "ShellTestSupport.h"

#include "plat/Clock.h"
#include "plat/PrivateProfile.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using configtest::MemorySecretStore;

// Holds what a sheet works with for the length of one test. The sheet is the last member, so it is
// destroyed first, while the session and the store it was given still exist.
class ConfigSheetTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        // The base goes first, since m_root is used below. The config folder made there is the one
        // FileText reads BKW.ini from.
        ShellTestFolders::SetUp();
        shellTestApp();
        std::filesystem::create_directories(m_root + "/config");
    }

    // Sets the logger type before the sheet is constructed, because the set of pages follows from
    // it. A second call replaces the sheet, so pointers got from Control or from a page accessor
    // before it dangle. The sheet is shown because Qt reports a child widget as visible only while
    // its parents are.
    CConfigSheet& Build(std::uint8_t loggerType = 1)
    {
        session.SetLoggerType(loggerType);
        // The new sheet is constructed before the assignment destroys the old one, so for a moment
        // two sheets share the session and the store.
        sheet = std::make_unique<CConfigSheet>(session, &store);
        sheet->show();
        return *sheet;
    }
    // Finds a control by its id anywhere below the current sheet. A missing id and a control of
    // another class both give null; the expectation then reports the id but does not stop the
    // test, so a caller that dereferences the result at once crashes after the message.
    template <class T = QLineEdit>
    T* Control(int id)
    {
        auto* c = qobject_cast<T*>(plat::ui::findControl(sheet.get(), id));
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    // Reads in binary mode, so the tests can look for the exact \r\n line ends. A file that is not
    // there reads as an empty text, in which a search for something unwanted also finds nothing;
    // such a check needs another beside it that finds something.
    std::string FileText() const
    {
        std::ifstream in(m_root + "/config/BKW.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    QStringList Titles() const
    {
        QStringList titles;
        for (int i = 0; i < sheet->count(); ++i)
            titles << sheet->tabText(i);
        return titles;
    }

    // Declared before clockScope, which takes a reference to it: members are constructed in the
    // order they are declared and destroyed in reverse.
    plat::ManualClock clock;
    plat::ScopedClock clockScope{clock};
    // Collects the message boxes the code under test opens, so that no one has to answer them. It
    // keeps adding until clear() is called, which is why a test clears it before a step whose
    // boxes it counts.
    plat::ui::MessageBoxRecorder boxes;
    CLoggerSession session;
    MemorySecretStore store;
    std::unique_ptr<CConfigSheet> sheet;
};

// Type 0 gets six pages and type 2 three. The Modbus page is added on request, to the sheet at
// hand.
TEST_F(ConfigSheetTest, PagesFollowTheLoggerType)
{
    Build(0);
    EXPECT_EQ(Titles(), (QStringList{"System", "Calibration", "Communication", "Network", "Modem", "Production ONLY!"}));
    sheet->AddModbusPage();
    // Asking again must not add a second tab: six pages and one Modbus page make the 7 checked
    // below.
    sheet->AddModbusPage();
    EXPECT_EQ(Titles().back(), QStringLiteral("Modbus"));
    EXPECT_EQ(Titles().size(), 7);
    // A new sheet starts from the logger type alone, so the Modbus tab added to the earlier one is
    // gone.
    Build(2);
    EXPECT_EQ(Titles(), (QStringList{"System", "Calibration", "Production ONLY!"}));
}

// A new password the store does not answer for is told, and goes neither
// into the file in its place nor anywhere else; the next save, the store
// answering, stores it.
TEST_F(ConfigSheetTest, APasswordTheStoreDidNotTakeIsToldAndNotPutInTheFile)
{
    // Type 2 has the Production page but no Modem page, so the ISP password field plays no part in
    // this save.
    Build(2);
    store.answering = false;
    Control(CProductionPage::IDC_RESET_PASSWORD)->setText(QStringLiteral("typed-anew"));
    // False here does not mean that nothing was written: it reports the password that was not
    // kept, while the other sections do reach the file, as the search for [SysConfig] shows.
    EXPECT_FALSE(sheet->SavePages(1));
    const auto told = boxes.boxes();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].text.contains(QStringLiteral("memory is locked or did not answer, so these passwords may "
                                                     "not have been saved")))
        << told[0].text.toStdString();
    EXPECT_TRUE(told[0].text.contains(QStringLiteral(" Reset Password \n"))) << told[0].text.toStdString();
    EXPECT_NE(FileText().find("[SysConfig]"), std::string::npos) << "the rest was saved";
    // Both the password's key and the key that says it is in the store begin with "password", so
    // this also proves that the file does not point to a secret the store never took.
    EXPECT_EQ(FileText().find("password"), std::string::npos) << FileText();
    EXPECT_TRUE(store.secrets.empty());

    EXPECT_EQ(Control(CProductionPage::IDC_RESET_PASSWORD)->placeholderText(),
              QStringLiteral("not read: the memory is locked or did not answer"))
        << "what the store holds is not known";

    // Nothing is typed again before this save. The text of the failed save must still count as
    // new, or it would be lost although the user sees it in the field.
    store.answering = true;
    EXPECT_TRUE(sheet->SavePages(1));
    // The recorder was not cleared, so a count still at 1 means the second save opened no box.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(Control(CProductionPage::IDC_RESET_PASSWORD)->placeholderText(), QString());
    // The secret's name is made from the file's path, the section and the key, so the same key of
    // another settings file has a secret of its own.
    EXPECT_EQ(store.secrets.at(SecretKeyName(m_root + "/config/BKW.ini", ConfigSection::Production, "passwordToReset")),
              "typed-anew");
    EXPECT_EQ(FileText().find("typed-anew"), std::string::npos);
    // The equals sign matters: without it the search would also match
    // passwordToResetInSecretStore, which the next check requires to be there.
    EXPECT_EQ(FileText().find("passwordToReset="), std::string::npos);
    EXPECT_NE(FileText().find("\r\npasswordToResetInSecretStore=1\r\n"), std::string::npos) << FileText();
}

// A sheet given no store reads a file whose passwords a secret store keeps
// (as a session elsewhere saved them): they are not read, and the box, the
// fields and the question before a send say why; the save leaves them.
TEST_F(ConfigSheetTest, WithNoStoreThePasswordsTheFileLeavesToOneAreToldAsNotRead)
{
    // Type 0 is needed for the Modem page, which holds the second password. The sheet is made by
    // hand because Build has no way to pass a null store, which the second sheet below needs.
    session.SetLoggerType(0);
    sheet = std::make_unique<CConfigSheet>(session, &store);
    Control(CProductionPage::IDC_RESET_PASSWORD)->setText(QStringLiteral("reset-kept"));
    Control(CModemPage::IDC_PASSWORD)->setText(QStringLiteral("isp-kept"));
    ASSERT_TRUE(sheet->SavePages(1));
    const std::string saved = FileText();

    // The session is the same but the store is now null, so this sheet sees the file's note that
    // the passwords are kept elsewhere and has nowhere to ask for them.
    sheet = std::make_unique<CConfigSheet>(session, nullptr);
    boxes.clear();
    sheet->ReadPagesFromSettings(1);
    const auto read = boxes.boxes();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].text, QStringLiteral("These passwords are kept in a secret store, and this session has none "
                                           "running, so they were not read and are not shown: \n ISP Password \n "
                                           "Reset Password \nSaving keeps them as they are stored unless you type new "
                                           "ones."));
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it.
    for (int id : {int(CProductionPage::IDC_RESET_PASSWORD), int(CModemPage::IDC_PASSWORD)}) {
        EXPECT_EQ(Control(id)->text(), QString()) << id;
        EXPECT_EQ(Control(id)->placeholderText(),
                  QStringLiteral("not read: kept in a secret store, and this session has none"))
            << id;
    }
    EXPECT_TRUE(sheet->IsUnreadSecret(kItemPasswordToReset));
    EXPECT_TRUE(sheet->IsUnreadSecret(kItemIspPassword));
    boxes.clear();
    // The answer has to be scripted before the question is asked. Cancel is what makes the call
    // return false, so the send would not go ahead.
    boxes.scriptAnswer(plat::ui::Answer::Cancel);
    EXPECT_FALSE(sheet->AskToSendWithoutUnreadSecrets());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("These passwords are kept in a secret store, and this session had none running when the "
                             "file was read, so they were not read: \n ISP Password \n Reset Password \nThey are "
                             "left out of the send, and the logger keeps its own. Send the rest?"));
    boxes.clear();
    // The two fields are empty because their passwords were not read, not because the user cleared
    // them. A save that took them for cleared would drop the file's notes about the store;
    // comparing the whole file with the earlier one catches that.
    ASSERT_TRUE(sheet->SavePages(1));
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(FileText(), saved);
}

// With a high byte of 1, the low byte is the list index for 0x0100 and for 0x0102 to 0x0104, while
// 0x0105 has no entry and selects nothing. The words tried with another high byte show as entry 4.
// For 0x0300 the list thus shows index 4, an untouched commit keeps 0x0300, and choosing index 1
// then stores 0x0101.
TEST_F(ConfigSheetTest, TheModelListFollowsItem2)
{
    struct Case {
        std::uint16_t brand;
        int index;
        std::uint16_t committed;
    };
    // A word left as shown stays as the logger gave it, one the list shows
    // as another entry's or has none for included; another model chosen is
    // its word.
    const Case cases[] = {
        {0x0100, 0, 0x0101}, {0x0102, 2, 0x0101}, {0x0103, 3, 0x0101}, {0x0104, 4, 0x0101},
        {0x0200, 4, 0x0101}, {0x0000, 4, 0x0101}, {0x0300, 4, 0x0101},
        {0x0105, -1, 0x0101},
    };
    Build();
    for (const Case& c : cases) {
        sheet->Image().brand = c.brand;
        // Loading makes the image's word the one that counts as shown, so the commit below is one
        // without a change. That holds for 0x0105 too: an empty selection is no reason to refuse.
        sheet->SystemPage()->LoadFromImage();
        EXPECT_EQ(Control<QComboBox>(CSystemConfigPage::IDC_MODEL)->currentIndex(), c.index) << std::hex << c.brand;
        ASSERT_TRUE(sheet->SystemPage()->OnOK());
        EXPECT_EQ(sheet->Image().brand, c.brand) << std::hex << c.brand;
        Control<QComboBox>(CSystemConfigPage::IDC_MODEL)->setCurrentIndex(1);  // VA-20
        ASSERT_TRUE(sheet->SystemPage()->OnOK());
        EXPECT_EQ(sheet->Image().brand, c.committed) << std::hex << c.brand;
    }
    sheet->Image().brand = 0x0104;
    sheet->SystemPage()->LoadFromImage();
    // The list is moved away and back before the commit. It ends at the index it was loaded with,
    // 4, so the word must come out as the 0x0104 that was loaded.
    Control<QComboBox>(CSystemConfigPage::IDC_MODEL)->setCurrentIndex(0);
    Control<QComboBox>(CSystemConfigPage::IDC_MODEL)->setCurrentIndex(4);
    ASSERT_TRUE(sheet->SystemPage()->OnOK());
    EXPECT_EQ(sheet->Image().brand, 0x0104) << "chosen back as shown";
    sheet->Image().brand = 0x0102;
    sheet->SystemPage()->LoadFromImage();
    EXPECT_EQ(Control<QComboBox>(CSystemConfigPage::IDC_MODEL)->currentText(), QStringLiteral("ZI-80"));
}

// Serials are padded to nine digits, and larger ones take ten. The cases stand at the edges of the
// typed range: 50101000 is one too low and 50101001 the lowest taken, while 0 is accepted although
// it lies below. Each case runs twice, once loaded and left alone, once typed.
TEST_F(ConfigSheetTest, SerialNumbersAreShownWhole)
{
    struct Case {
        std::uint32_t serial;
        const char* shown;
        bool accepted;
    };
    const Case cases[] = {
        {0, "000000000", true},
        {1234, "000001234", false},
        {50101000, "050101000", false},
        {50101001, "050101001", true},
        {4294967295u, "4294967295", true},  // ten digits, neither cut nor negative
        {3000000000u, "3000000000", true},
    };
    Build();
    for (const Case& c : cases) {
        boxes.clear();
        sheet->Image().serialNum = c.serial;
        sheet->SystemPage()->LoadFromImage();
        EXPECT_EQ(Control(CSystemConfigPage::IDC_SERIAL)->text(), QString::fromLatin1(c.shown));
        // Left as shown, it is the logger's own, whatever the range.
        EXPECT_TRUE(sheet->SystemPage()->OnOK());
        EXPECT_EQ(sheet->Image().serialNum, c.serial);
        EXPECT_TRUE(boxes.boxes().empty());
        // Typed, it is checked.
        sheet->Image().serialNum = 77;
        // 77 is loaded first, so that the text typed next differs from the one shown and counts as
        // an edit. It also makes a refused commit visible: the image still holds 77 afterwards.
        sheet->SystemPage()->LoadFromImage();
        Control(CSystemConfigPage::IDC_SERIAL)->setText(QString::fromLatin1(c.shown));
        EXPECT_EQ(sheet->SystemPage()->OnOK(), c.accepted) << c.serial;
        if (c.accepted) {
            EXPECT_EQ(sheet->Image().serialNum, c.serial);
            EXPECT_TRUE(boxes.boxes().empty());
        } else {
            EXPECT_EQ(sheet->Image().serialNum, 77u) << "nothing committed";
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Serial Number must be between 50101001 and 4294967295"));
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Configuration Error"));
        }
    }
    // Typed: beyond 32 bits is refused with the same message.
    boxes.clear();
    // Cut to 32 bits, 9999999999 would become 1410065407, which lies inside the accepted range.
    // The range check alone would let that pass, so the overflow has to be noticed while the
    // digits are being read.
    Control(CSystemConfigPage::IDC_SERIAL)->setText(QStringLiteral("9999999999"));
    EXPECT_FALSE(sheet->SystemPage()->Validate());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Serial Number must be between 50101001 and 4294967295"));
    // A paste of more digits than a serial has is refused whole, never cut
    // to a number no one typed; and so is one that is no number.
    sheet->SystemPage()->SetItemsPresent(7);
    for (const QString& pasted : {QStringLiteral("123456789012"), QStringLiteral("1051807\u00DC6")}) {
        boxes.clear();
        Control(CSystemConfigPage::IDC_SERIAL)->setText(QStringLiteral("5"));
        // Puts the cursor after the 5 without selecting it, so the paste would be added to the
        // text and not replace it. Finding "5" afterwards shows that no part of the paste went in.
        Control(CSystemConfigPage::IDC_SERIAL)->end(false);
        Control(CSystemConfigPage::IDC_SERIAL)->insert(pasted);
        EXPECT_EQ(Control(CSystemConfigPage::IDC_SERIAL)->text(), QStringLiteral("5")) << pasted.toStdString();
        // Delivers the events posted so far, so that a box put off until after the edit has been
        // handled is counted here.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(boxes.boxes().size(), 1u) << "told, not dropped";
    }
    // Leaving the field rewrites it with its leading zeros.
    Control(CSystemConfigPage::IDC_SERIAL)->setText(QStringLiteral("60000"));
    // 60000 is below the lowest serial a commit takes, yet it is padded to nine digits like
    // another: leaving the field formats the number, and the range is left to the validation.
    sheet->SystemPage()->OnSerialKillFocus();
    EXPECT_EQ(Control(CSystemConfigPage::IDC_SERIAL)->text(), QStringLiteral("000060000"));
}

// A MAC field takes hexadecimal digits of either case, two at most: a typing
// or paste of another character is refused by name, one of more digits as
// too long, never cut; a field left holding no such number is told at OK and
// nothing is stored, never a 0 in its place.
TEST_F(ConfigSheetTest, MacFieldsHoldTwoHexDigitsOrTellWhy)
{
    Build();
    sheet->SystemPage()->SetItemsPresent(7);
    // A byte whose text is not empty, so that a refused paste, which must leave "5A" standing, can
    // be told from one that emptied the field.
    sheet->Image().macAddress[3] = 0x5A;
    sheet->SystemPage()->LoadFromImage();
    // The ids of the MAC fields run on from the first, one for each byte. The pointer stays good
    // through both loops because the sheet is not built again.
    QLineEdit* field = Control(CSystemConfigPage::IDC_MAC_FIRST + 3);
    // Typing and pasting differ in what a refusal leaves. Typed into an emptied field, "1," keeps
    // the 1 that came before the comma, while "G1" leaves nothing, as the 1 after the refused G is
    // not taken either. A paste is judged as a whole, so "G1" and "ABC" both leave the old "5A".
    struct Typed {
        const char* text;
        bool paste;
        const char* left;
        const char* title;  // none: taken
        char32_t refused;
    } const typed[] = {
        {"fe", false, "fe", nullptr, 0},
        {"7", true, "7", nullptr, 0},
        {"G1", false, "", "Unacceptable Character", U'G'},
        {"G1", true, "5A", "Unacceptable Character", U'G'},
        {"1,", false, "1", "Unacceptable Character", U','},
        {"ABC", true, "5A", "Number Too Long", 0},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(testing::Message() << (t.paste ? "pasted " : "typed ") << t.text);
        boxes.clear();
        sheet->SystemPage()->LoadFromImage();
        if (t.paste) {
            // Inserting over a selection first removes what is selected. A refused paste must
            // therefore bring the old text back, not just leave out the new one.
            field->selectAll();
            field->insert(QString::fromLatin1(t.text));
        } else {
            field->clear();
            for (const char c : std::string(t.text)) {
                // A line edit inserts the text a key event carries, so the key code can stay
                // unknown. Sending the event straight to the field makes the test independent of
                // which widget has the focus.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QLatin1Char(c)));
                QCoreApplication::sendEvent(field, &press);
            }
        }
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(field->text(), QString::fromLatin1(t.left));
        if (!t.title) {
            EXPECT_TRUE(boxes.boxes().empty());
            continue;
        }
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, QString::fromLatin1(t.title));
        // A zero means that no single character is to blame, as with a paste that is too long, so
        // there is no name to look for in the box.
        if (t.refused) {
            EXPECT_TRUE(boxes.boxes()[0].text.contains(NameCharacter(t.refused))) << boxes.boxes()[0].text.toStdString();
        }
    }
    // setText does not go through the typing checks, which lets the field hold what a user could
    // not type and puts the commit itself to the test. Blanks around a number are ignored, so " ab
    // " gives 0xAB. "G1" and an empty field are refused and leave the byte at 0x5A.
    const struct {
        const char* text;
        std::uint8_t byte;
        QString told;  // empty: stored
    } left[] = {{"7", 7, {}},
                {"fe", 0xFE, {}},
                {" ab ", 0xAB, {}},
                {"G1", 0x5A, NameCharacter(U'G')},
                {"", 0x5A, QStringLiteral("Please enter a hexadecimal number.")}};
    for (const auto& c : left) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        sheet->Image().macAddress[3] = 0x5A;
        sheet->SystemPage()->LoadFromImage();
        field->setText(QString::fromLatin1(c.text));
        // A commit succeeds exactly in the cases that expect no message.
        EXPECT_EQ(sheet->SystemPage()->OnOK(), c.told.isEmpty());
        EXPECT_EQ(sheet->Image().macAddress[3], c.byte);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(boxes.boxes().empty());
            continue;
        }
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_TRUE(boxes.boxes()[0].text.contains(c.told)) << boxes.boxes()[0].text.toStdString();
    }
}

TEST_F(ConfigSheetTest, TheSmallModelsHardwareShowsForLoggersOtherThanType0)
{
    for (std::uint8_t type : {0, 1}) {
        Build(type);
        // The bit is set in the session's table before LoadFromImage, because the page takes the
        // state of its boxes from there when it loads.
        session.GetHardwareBitTable().Set(kBitLcd);
        sheet->SystemPage()->LoadFromImage();
        QWidget* page = sheet->SystemPage();
        // The search starts at the System page and not at the sheet, because the Production page
        // has a box with the id 1523 as well and a search of the whole sheet could return that
        // one.
        auto box = [&](int id) { return qobject_cast<QCheckBox*>(plat::ui::findControl(page, id)); };
        auto* group = qobject_cast<QGroupBox*>(plat::ui::findControl(page, CSystemConfigPage::IDC_SMALL_MODEL_GROUP));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->isVisible(), type != 0);
        EXPECT_EQ(box(1523)->isVisible(), type != 0);
        EXPECT_TRUE(box(1521)->isVisible());
        // The box reports the hardware here and is not meant to be changed, so it is disabled yet
        // checked. Both hold for type 0 too, where it is hidden.
        EXPECT_FALSE(box(1523)->isEnabled());
        EXPECT_TRUE(box(1523)->isChecked());
    }
}

TEST_F(ConfigSheetTest, LeavingAPageKeepsWhatWasTypedAndARefusalKeepsThePage)
{
    Build();
    Control(CSystemConfigPage::IDC_UNIT_NAME)->setText(QStringLiteral("Edited"));
    // Leaving a page commits it and entering one loads it from the image, so the name has to
    // survive a trip through the image to be there on return.
    ASSERT_TRUE(sheet->ActivatePage(1));
    ASSERT_TRUE(sheet->ActivatePage(0));
    EXPECT_EQ(Control(CSystemConfigPage::IDC_UNIT_NAME)->text(), QStringLiteral("Edited"));

    sheet->SystemPage()->SetItemsPresent(1);
    // 1234 is below the lowest serial accepted, so the System page refuses the commit that leaving
    // it calls for. The sheet must then stay on index 0 and show just the page's own box.
    Control(CSystemConfigPage::IDC_SERIAL)->setText(QStringLiteral("1234"));
    EXPECT_FALSE(sheet->ActivatePage(1));
    EXPECT_EQ(sheet->currentIndex(), 0);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(ConfigSheetTest, TheActivatePageMessageActivatesThePageAndAlwaysAnswers1)
{
    Build(0);
    // Posted to the sheet, as a page does.
    ASSERT_TRUE(plat::postMessage(sheet->GetSafeHwnd(), WM_CONFIG_ACTIVATE_PAGE, 3, 0));
    // The message was only queued by the post. The page changes when the event loop gets to it, so
    // the index may not be checked earlier.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->currentIndex(), 3);
    EXPECT_EQ(sheet->OnActivatePageMessage(0), 1);
    EXPECT_EQ(sheet->currentIndex(), 0);

    // A page that refuses to be left, and indexes past the last page, change
    // nothing; the answer is 1 all the same.
    sheet->SystemPage()->SetItemsPresent(1);
    Control(CSystemConfigPage::IDC_SERIAL)->setText(QStringLiteral("1234"));
    EXPECT_EQ(sheet->OnActivatePageMessage(1), 1);
    EXPECT_EQ(sheet->currentIndex(), 0);
    EXPECT_EQ(boxes.boxes().size(), 1u) << "the page said why";
    // A serial within the range makes the page willing to be left. Without it, the index would
    // stay 0 in the loop below because of the refusal, and the loop would prove nothing about bad
    // indexes.
    Control(CSystemConfigPage::IDC_SERIAL)->setText(QStringLiteral("123456789"));
    Control(CSystemConfigPage::IDC_UNIT_NAME)->setText(QStringLiteral("Edited"));
    // The six pages have indexes 0 to 5, so 6 is the first past the end. 0x100000001 would become
    // page 1 if it were cut to 32 bits, and the value with its bits all set would become -1 as a
    // signed number. The index must be checked at its full width before it is narrowed.
    for (plat::WPARAM index : {plat::WPARAM{6}, plat::WPARAM{0x100000001ull}, ~plat::WPARAM{0}}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(sheet->OnActivatePageMessage(index), 1);
        EXPECT_EQ(sheet->currentIndex(), 0);
    }
    EXPECT_EQ(sheet->OnActivatePageMessage(5), 1);
    EXPECT_EQ(sheet->currentIndex(), 5);
    EXPECT_STREQ(sheet->Image().unitName, "Edited") << "the System page committed when left";
}

TEST_F(ConfigSheetTest, CalibrationDatesAndTheReadOnlySetting)
{
    Build();
    CCalibrationPage& page = *sheet->CalibrationPage();
    // Slot 0 is the last calibration and slot 1 the due date. The time is not a midnight, so a
    // commit that made it anew from a bare date would change it and be noticed.
    sheet->Image().SetCalibTime(0, 1'600'000'123);
    sheet->Image().SetCalibTime(1, 0);  // none
    sheet->Image().SetCalibComments(LoggerText::FromLoggersOwnBytes("first"));
    // Activating the page loads it from the image, so the times and comments have to be in the
    // image by now.
    ASSERT_TRUE(sheet->ActivatePage(1));
    EXPECT_EQ(Control(CCalibrationPage::IDC_LAST_DATE)->text(), CCalibrationPage::DateText(1'600'000'123));
    EXPECT_EQ(Control<QPlainTextEdit>(CCalibrationPage::IDC_COMMENTS)->toPlainText(), QStringLiteral("first"));

    // A date left as it was keeps its time, and no date left empty keeps
    // none; one typed without a valid date is now.
    ASSERT_TRUE(page.OnOK());
    EXPECT_EQ(sheet->Image().CalibTime(0), 1'600'000'123u);
    EXPECT_EQ(sheet->Image().CalibTime(1), 0u);
    Control(CCalibrationPage::IDC_DUE_DATE)->setText(QStringLiteral("soon"));
    ASSERT_TRUE(page.OnOK());
    // The manual clock stands still, so the time the commit took and the one read here agree to
    // the second.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(clock.wallNow().time_since_epoch()).count();
    EXPECT_EQ(sheet->Image().CalibTime(1), static_cast<std::uint32_t>(now));

    Control(CCalibrationPage::IDC_DUE_DATE)->setText(QStringLiteral("03/15/2027"));
    Control<QPlainTextEdit>(CCalibrationPage::IDC_COMMENTS)->setPlainText(QStringLiteral("checked"));
    ASSERT_TRUE(page.OnOK());
    // A typed date means midnight in local time, so the number depends on the machine's time zone.
    // The expected value is worked out by the same rule and not written as a constant.
    EXPECT_EQ(sheet->Image().CalibTime(1),
              QDateTime(QDate(2027, 3, 15), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch());
    EXPECT_EQ(sheet->Image().CalibComments().Bytes(), "checked");

    // The setting goes straight into the file while the page is open. The page picks it up on
    // being activated, hence the change to page 0 and back.
    ASSERT_TRUE(plat::WritePrivateProfileString("Hidden", "MakeCalControlsReadOnly", "1", "BKW.ini"));
    ASSERT_TRUE(sheet->ActivatePage(0));
    ASSERT_TRUE(sheet->ActivatePage(1));
    EXPECT_TRUE(Control(CCalibrationPage::IDC_LAST_DATE)->isReadOnly());
    EXPECT_TRUE(Control(CCalibrationPage::IDC_DUE_DATE)->isReadOnly());
    EXPECT_TRUE(Control<QPlainTextEdit>(CCalibrationPage::IDC_COMMENTS)->isReadOnly());
    // With the fields read-only, a commit must still leave the due date as it was.
    const std::uint32_t due = sheet->Image().CalibTime(1);
    ASSERT_TRUE(page.OnOK());
    EXPECT_EQ(sheet->Image().CalibTime(1), due);
}

TEST_F(ConfigSheetTest, TheUnitTextsAreShownAndCommittedWithTheLoggersOwnBytes)
{
    // What the logger holds, in its code page: shown as the user reads it,
    // and committed unedited with the very bytes it came with, a name longer
    // than the page types included.
    Build();
    std::vector<std::string> held;
    for (const auto& c : loggertext::kKeptTexts)
        held.emplace_back(c.bytes);
    // The upper half of the code page is cut into pieces, since it is longer than a unit text can
    // be. The long name is added last on purpose: the checks after the loop work on the text still
    // shown.
    held.push_back(loggertext::HighBytes().substr(0, 45));
    held.push_back(loggertext::HighBytes().substr(45, 45));
    held.push_back(loggertext::HighBytes().substr(90));
    held.emplace_back(loggertext::kLongLoggerName);
    for (const std::string& bytes : held) {
        ConfigImage& image = sheet->Image();
        // A reply carries the text with its terminating zero, so one is added and counted in the
        // size given to StoreItem.
        const std::string reply = bytes + '\0';
        ASSERT_TRUE(image.StoreItem(kItemUnitName, reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()));
        ASSERT_TRUE(image.StoreItem(kItemUnitId, reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()));
        sheet->SystemPage()->LoadFromImage();
        EXPECT_EQ(Control(CSystemConfigPage::IDC_UNIT_NAME)->text(), FromLoggerText(LoggerText::FromLoggersOwnBytes(bytes)));
        // The image is emptied once the page has loaded it. What is found after the commit must
        // then come from the page and cannot be a leftover of StoreItem.
        image.SetText(kItemUnitName, {});
        image.SetText(kItemUnitId, {});
        ASSERT_TRUE(sheet->SystemPage()->OnOK());
        EXPECT_EQ(image.Text(kItemUnitName).Bytes(), bytes);
        EXPECT_EQ(image.Text(kItemUnitId).Bytes(), bytes);
    }
    EXPECT_TRUE(boxes.boxes().empty());
    // The logger's 29 characters are shown whole, and may be shortened.
    auto* name = Control(CSystemConfigPage::IDC_UNIT_NAME);
    EXPECT_EQ(name->text().size(), 29);
    // One character is removed from the end. The remaining 28 are still more than the 20 the page
    // lets a user type, and the commit has to take them all the same.
    name->end(false);
    name->backspace();
    ASSERT_TRUE(sheet->SystemPage()->OnOK());
    EXPECT_EQ(sheet->Image().Text(kItemUnitName).Bytes(), loggertext::kLongLoggerName.substr(0, 28));
}

TEST_F(ConfigSheetTest, TheUnitTextsTakeTwentyCharactersTheLoggerCanKeep)
{
    Build();
    for (int id : {CSystemConfigPage::IDC_UNIT_NAME, CSystemConfigPage::IDC_UNIT_ID}) {
        EXPECT_TRUE(loggertext::TakesAtMost(Control(id), 20, boxes)) << id;
        EXPECT_TRUE(loggertext::RefusesWhatTheLoggerCannotKeep(Control(id), boxes)) << id;
    }
    // The helpers above provoke refusals, whose boxes would otherwise be counted with those of the
    // checks below.
    boxes.clear();
    for (const auto& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        auto* name = Control(CSystemConfigPage::IDC_UNIT_NAME);
        name->clear();
        name->insert(QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())));
        ASSERT_TRUE(sheet->SystemPage()->OnOK());
        EXPECT_EQ(sheet->Image().Text(kItemUnitName).Bytes(), c.bytes);
    }
    // A text that reached the edit by another road is refused at the commit,
    // named, and nothing is committed: not the other field's new text either.
    ASSERT_TRUE(sheet->SystemPage()->OnOK());
    const std::string name = sheet->Image().Text(kItemUnitName).Bytes();
    const std::string id = sheet->Image().Text(kItemUnitId).Bytes();
    // Both fields take a turn at being the bad one, so the refusal is tried whichever of them the
    // commit looks at first. A commit that stored one field before checking the other would leave
    // "Neu" in the image in one of the two rounds.
    for (const int refused : {CSystemConfigPage::IDC_UNIT_ID, CSystemConfigPage::IDC_UNIT_NAME}) {
        SCOPED_TRACE(refused);
        const int other = refused == CSystemConfigPage::IDC_UNIT_ID ? CSystemConfigPage::IDC_UNIT_NAME
                                                                    : CSystemConfigPage::IDC_UNIT_ID;
        boxes.clear();
        Control(other)->clear();
        Control(other)->insert(QStringLiteral("Neu"));
        Control(refused)->setText(QStringLiteral("Kessel \u65E5"));
        EXPECT_FALSE(sheet->SystemPage()->OnOK());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_TRUE(boxes.boxes()[0].text.contains(NameCharacter(U'\u65E5')));
        EXPECT_EQ(sheet->Image().Text(kItemUnitName).Bytes(), name);
        EXPECT_EQ(sheet->Image().Text(kItemUnitId).Bytes(), id);
        Control(refused)->setText(QString());
    }
}

TEST_F(ConfigSheetTest, CalibrationCommentsTakeTwentyCharactersAndKeepTheLoggersTwentyOne)
{
    Build();
    CCalibrationPage& page = *sheet->CalibrationPage();
    ASSERT_TRUE(sheet->ActivatePage(1));
    auto* comments = Control<QPlainTextEdit>(CCalibrationPage::IDC_COMMENTS);
    EXPECT_TRUE(loggertext::RefusesWhatTheLoggerCannotKeep(comments, boxes));
    boxes.clear();
    comments->clear();
    comments->insertPlainText(QStringLiteral("K\u00FChler gepr\u00FCft \u2013 ok!"));  // 20 characters
    ASSERT_TRUE(page.OnOK());
    // The literal is split after \xFC because a hexadecimal escape runs on for as long as
    // hexadecimal digits follow, and it would swallow the f. The dash becomes the single byte
    // 0x96, so 20 characters are 20 bytes.
    EXPECT_EQ(sheet->Image().CalibComments().Bytes(), "K\xFChler gepr\xFC" "ft \x96 ok!");
    // This would be the 21st character. It is refused at the edit, which stays at 20, and the box
    // about it arrives with the posted events.
    comments->insertPlainText(QStringLiteral("?"));
    EXPECT_EQ(comments->toPlainText().size(), 20);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Text Too Long"));

    // The logger's comments fill their 21 characters: shown and kept whole.
    const std::string held = "Gro\xDF" "e K\xFChlhalle S\xFC" "d \x96";  // 21
    // One character more than can be typed. The limit for typing must not be applied to a text the
    // logger itself supplied, neither when it is shown nor when it is committed.
    ASSERT_TRUE(sheet->Image().SetCalibComments(LoggerText::FromLoggersOwnBytes(held)));
    page.LoadFromImage();
    EXPECT_EQ(comments->toPlainText(), FromLoggerText(LoggerText::FromLoggersOwnBytes(held)));
    ASSERT_TRUE(page.OnOK());
    EXPECT_EQ(sheet->Image().CalibComments().Bytes(), held);
}

TEST_F(ConfigSheetTest, CalibrationCommentsLeftAsShownGoBackWithTheLoggersOwnBytes)
{
    // Every byte of the code page, 21 at a time, and the two the edit shows
    // otherwise than it holds them: a no-break space (0xA0) and a carriage
    // return (0x0D), which the edit shows as a line break.
    Build();
    CCalibrationPage& page = *sheet->CalibrationPage();
    std::vector<std::string> held;
    const std::string high = loggertext::HighBytes();
    // The last piece may be shorter, as substr stops at the end of the string.
    for (std::size_t at = 0; at < high.size(); at += ConfigImage::kCalibCommentsChars)
        held.push_back(high.substr(at, ConfigImage::kCalibCommentsChars));
    held.emplace_back("gepr\xFC" "ft\xA0" "am 3.\xA0Mai");
    held.emplace_back("Zeile 1\rZeile 2\r\n3");
    held.emplace_back("\r");
    for (const std::string& bytes : held) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        ASSERT_TRUE(sheet->Image().SetCalibComments(LoggerText::FromLoggersOwnBytes(bytes)));
        page.LoadFromImage();
        // Emptied for the same reason as the unit texts: the bytes compared below must have been
        // put there by the commit.
        sheet->Image().SetCalibComments({});
        ASSERT_TRUE(page.OnOK());
        EXPECT_EQ(sheet->Image().CalibComments().Bytes(), bytes);
        // A second commit, as leaving the page and Send make, the same.
        ASSERT_TRUE(page.OnOK());
        EXPECT_EQ(sheet->Image().CalibComments().Bytes(), bytes);
    }
    EXPECT_TRUE(boxes.boxes().empty());

    // Edited, the comments are what the edit holds.
    auto* comments = Control<QPlainTextEdit>(CCalibrationPage::IDC_COMMENTS);
    // The edit still shows the last text of the loop, a lone carriage return, as a line break. An
    // edit gives up the bytes kept from the logger, so the break is now stored as \n and the
    // result is "\n!", not "\r!".
    comments->moveCursor(QTextCursor::End);
    comments->insertPlainText(QStringLiteral("!"));
    ASSERT_TRUE(page.OnOK());
    EXPECT_EQ(sheet->Image().CalibComments().Bytes(), "\n!");
}

TEST_F(ConfigSheetTest, AModemTextTheLoggerHoldsLongerThanTypedStaysWholeAndACutIsTold)
{
    // The 47-byte ISP phone and the 257-byte scripts: a logger's text that
    // fills what a request carries goes back whole; one that fills the
    // field itself, a byte more, stays with the logger.
    Build(0);
    CModemPage& page = *sheet->ModemPage();
    // The index is looked up from the page itself, so the test does not depend on where the Modem
    // tab stands.
    ASSERT_TRUE(sheet->ActivatePage(sheet->indexOf(&page)));
    struct Case {
        int item;
        int id;
        std::size_t held;
        bool leftToTheLogger;
    } cases[] = {
        {kItemIspPhone, CModemPage::IDC_PHONE, 46, false},
        {kItemOriginateScript, CModemPage::IDC_ORIGINATE_SCRIPT, 256, false},
        {kItemIspPhone, CModemPage::IDC_PHONE, 47, true},
        {kItemOriginateScript, CModemPage::IDC_ORIGINATE_SCRIPT, 257, true},
        {kItemAnswerScript, CModemPage::IDC_ANSWER_SCRIPT, 257, true},
        {kItemPagerScript, CModemPage::IDC_PAGER_SCRIPT, 257, true},
    };
    const std::string high = loggertext::HighBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << ", " << c.held);
        // The lengths in the table rest on this: a phone field of 47 bytes takes 46 characters and
        // a script field of 257 takes 256. The field's last byte is the one a terminator would
        // use.
        ASSERT_EQ(ConfigTypedChars(c.item) + 1, ConfigTextCapacity(c.item));
        std::string bytes;
        while (bytes.size() < c.held)
            bytes += "+47 \xD8" + high;
        // The pattern is repeated until it is long enough and then cut to the exact length. No
        // terminator is added, so a phone text of 47 bytes takes up the entire field.
        bytes.resize(c.held);
        ConfigImage& image = sheet->Image();
        ASSERT_TRUE(image.StoreItem(c.item, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        page.LoadFromImage();
        ASSERT_TRUE(page.OnOK());
        EXPECT_EQ(image.Text(c.item).Bytes(), bytes);
        // The image gives the text back whole in both kinds of case, so comparing bytes cannot
        // tell them apart. This flag does: 46 bytes for the phone are an ordinary text, 47 are
        // marked as the logger's own.
        EXPECT_EQ(image.HoldsLoggersOwnLongerText(c.item), c.leftToTheLogger);
    }
    EXPECT_TRUE(boxes.boxes().empty());

    // Edited and still longer than the item carries: cut, and told.
    auto* phone = Control(CModemPage::IDC_PHONE);
    phone->end(false);
    // Selects the last character, so the 9 replaces it and the length stays 47. That edits the
    // text without needing room for one more character.
    phone->cursorBackward(true);
    phone->insert(QStringLiteral("9"));
    ASSERT_EQ(phone->text().size(), 47);
    ASSERT_TRUE(page.OnOK());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Text Too Long"));
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("Phone # holds at most 46 characters: it goes to the logger cut to its first 46."));
    // The 9 was the 47th character and so is the one cut off. The commit succeeds in spite of the
    // cut; the box is what tells the user.
    EXPECT_EQ(sheet->Image().Text(kItemIspPhone).Bytes(), ToLoggerText(phone->text().left(46))->Bytes());
}

TEST_F(ConfigSheetTest, AFileWithoutTheSectionsListsEveryMissingKey)
{
    Build(0);
    // Nothing has been saved yet, so the keys are missing one and all. They must be gathered into
    // a single box, which the count of 23 and the last entry show to be complete.
    sheet->ReadPagesFromSettings(1);
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    const auto& box = shown[0];
    EXPECT_EQ(box.title, QStringLiteral("Configuration"));
    EXPECT_EQ(box.icon, plat::ui::Icon::Warning);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("In BKW.ini, cannot find: \n macAddress in section SysConfig \n")));
    EXPECT_TRUE(box.text.contains(QStringLiteral(
        " enableEthernet in section CfgComm \n enableModem in section CfgComm \n enableDialup in section CfgComm \n"
        " enableOptionalUse in section CfgComm \n EmailMinsBetween in section CfgComm \n"
        " EmailRetries in section CfgComm \n FTPinter in section CfgComm \n FTPtry in section CfgComm \n")));
    EXPECT_TRUE(box.text.endsWith(QStringLiteral(" dialOutTimeout in section Modem \n"))) << "not cut";
    EXPECT_EQ(box.text.count(QStringLiteral(" in section ")), 23);
    // Without a "Production" section the reset password is empty.
    EXPECT_EQ(Control(CProductionPage::IDC_RESET_PASSWORD)->text(), QString());
}

TEST_F(ConfigSheetTest, TextsOfTheFileThatTheLoggerCannotKeepWhollyAreTold)
{
    Build(0);
    // A full save first gives the file its keys, so the reading below finds none missing and the
    // box speaks just of the texts altered here.
    ASSERT_TRUE(sheet->SavePages(1));
    boxes.clear();
    // 47 characters, where the unit name carries 46; a domain of 45 is whole.
    const std::string name = "Kesselraum S\xC3\xBC" "dost";  // 17 characters
    ASSERT_TRUE(plat::WritePrivateProfileString("SysConfig", "unitName", (name + std::string(30, '-')).c_str(),
                                                "BKW.ini"));
    // The three bytes are one character in the file's UTF-8, U+65E5, which the logger's code page
    // does not have. The text is skipped as a whole, not read with something put in that
    // character's place.
    ASSERT_TRUE(plat::WritePrivateProfileString("SysConfig", "unitID", "Kessel \xE6\x97\xA5", "BKW.ini"));
    const std::string domain(44, 'd');
    // 45 characters, but 46 bytes in the file, because the last one takes two in UTF-8. Reading it
    // whole shows that the limit counts the logger's characters and not the file's bytes.
    ASSERT_TRUE(plat::WritePrivateProfileString("Network", "domainName", (domain + "\xC3\xA9").c_str(), "BKW.ini"));

    sheet->ReadPagesFromSettings(1);
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    const auto& box = shown[0];
    EXPECT_EQ(box.text, QStringLiteral("In BKW.ini, these texts are longer than the logger keeps and were shortened: \n"
                                       " unitName in section SysConfig, at most 46 characters \n"
                                       "\nIn BKW.ini, these texts hold a character the logger cannot keep and were not "
                                       "read: \n unitID in section SysConfig, \u201C\u65E5\u201D (U+65E5) \n"));
    EXPECT_EQ(box.title, QStringLiteral("Configuration"));
    EXPECT_EQ(box.icon, plat::ui::Icon::Warning);
    // The 17 characters of the name and 29 dashes make 46, so one of the 30 dashes is dropped. The
    // box reports this, and the field below shows the shortened text.
    EXPECT_EQ(sheet->Image().Text(kItemUnitName).Bytes(), "Kesselraum S\xFC" "dost" + std::string(29, '-'));
    EXPECT_EQ(Control(CSystemConfigPage::IDC_UNIT_NAME)->text(),
              QString::fromUtf8(name) + QString(29, QLatin1Char('-')));
    EXPECT_EQ(sheet->Image().Text(kItemDomainName).Bytes(), domain + "\xE9");
}

TEST_F(ConfigSheetTest, TextsSavedToTheFileReadBackWhole)
{
    // One width for the edit, the file and the logger: 45 characters typed
    // are saved, read back and shown whole, with no box.
    Build(0);
    const QString full = QStringLiteral("\u00E9") + QString(44, QLatin1Char('x'));
    // Each pair is a tab index of the type 0 sheet and a control on that page. They are in tab
    // order, so moving on to the next page commits the one just filled.
    const int edits[][2] = {{3, CNetworkPage::IDC_DOMAIN},
                            {4, CModemPage::IDC_PHONE},
                            {4, CModemPage::IDC_USER_NAME},
                            {4, CModemPage::IDC_PASSWORD},
                            {5, CProductionPage::IDC_RESET_PASSWORD}};
    for (const auto& [page, id] : edits) {
        ASSERT_TRUE(sheet->ActivatePage(page));
        auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(sheet->widget(page), id));
        ASSERT_NE(edit, nullptr) << id;
        edit->clear();
        edit->insert(full);
        EXPECT_EQ(edit->text(), full) << id;
    }
    ASSERT_TRUE(sheet->SavePages(1));
    // Clears the image, so the texts checked after the reading must have come back from the file
    // or the secret store.
    for (int item : {kItemDomainName, kItemIspPhone, kItemIspUserName, kItemIspPassword, kItemPasswordToReset})
        sheet->Image().SetText(item, {});
    sheet->ReadPagesFromSettings(1);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
    for (int item : {kItemDomainName, kItemIspPhone, kItemIspUserName, kItemIspPassword, kItemPasswordToReset})
        EXPECT_EQ(sheet->Image().Text(item).Bytes(), "\xE9" + std::string(44, 'x')) << item;
    for (const auto& [page, id] : edits) {
        auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(sheet->widget(page), id));
        EXPECT_EQ(edit->text(), full) << id;
    }
    // The first character is two bytes in the file's UTF-8 and one byte, 0xE9, in the image. The
    // line end in the search makes sure that nothing was added after the 45th character.
    EXPECT_NE(FileText().find("domainName=\xC3\xA9" + std::string(44, 'x') + "\r\n"), std::string::npos);
}

// Files this process writes may grow to limit bytes at most while it
// lives: a write past it fails, as on a disk that is full.
class FileSizeLimit {
public:
    // Going past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with an error instead. The signal is therefore ignored before the limit is
    // lowered. Both settings apply to the whole process, including files the test runner writes.
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_Previous);
        m_PreviousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_Previous;
        // A soft limit may not exceed the hard one. The hard limit is left as it is, so the
        // destructor can raise the soft one again without special rights.
        lower.rlim_cur = std::min(limit, m_Previous.rlim_max);
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        // The reverse of the constructor's order: the limit is lifted before the signal gets its
        // old handler back, so there is no moment in which a long write could end the process.
        setrlimit(RLIMIT_FSIZE, &m_Previous);
        std::signal(SIGXFSZ, m_PreviousSignal);
    }
    // A copy would restore the limits when it is destroyed, while the first object still relies on
    // them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_Previous{};
    void (*m_PreviousSignal)(int) = SIG_DFL;
};

TEST_F(ConfigSheetTest, ASectionThatCannotBeWrittenNamesItsPageAndLosesNothing)
{
    Build();
    store.running = false;  // the reset password goes to the file
    Control(CProductionPage::IDC_RESET_PASSWORD)->setText(QStringLiteral("pw"));
    ASSERT_TRUE(sheet->SavePages(1));
    boxes.clear();
    // The file as it stood before the failures, with both sections in it. It is the measure for
    // the size limit and for the comparison after each attempt.
    const std::string before = FileText();
    ASSERT_NE(before.find("[Production]"), std::string::npos);

    struct Case {
        int control;
        QString message;
        QString title;
    };
    const Case cases[] = {
        {CSystemConfigPage::IDC_UNIT_NAME, QStringLiteral("Unable to access BKW.ini (System page)"),
         QStringLiteral("System Configuration")},
        {CProductionPage::IDC_RESET_PASSWORD, QStringLiteral("Unable to access BKW.ini (Production ONLY! page)"),
         QStringLiteral("Production Configuration")},
    };
    for (const Case& c : cases) {
        boxes.clear();
        QLineEdit* field = Control(c.control);
        const QString kept = field->text();
        // A longer text than the file can grow by: its section fails part-way.
        field->setText(QString(15, QLatin1Char('x')));
        {
            // The file may grow by 8 bytes. The password goes from 2 characters to 15, which is 13
            // more, so its section cannot be written in full. The block ends right after the save,
            // so the limit does not touch what the test writes later.
            const FileSizeLimit full(before.size() + 8);
            EXPECT_FALSE(sheet->SavePages(1));
        }
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.message);
        EXPECT_EQ(boxes.boxes()[0].title, c.title);
        EXPECT_EQ(FileText(), before) << "every section as it was";
        // Puts the field back, so that the next round fails on its own page. Left at fifteen
        // characters, the unit name would make the System page fail again.
        field->setText(kept);
    }
}

// A text with a line break, which a settings file cannot hold, is left out
// and named in one box; every other key is written.
TEST_F(ConfigSheetTest, ATextWithALineBreakIsLeftOutByNameAndTheRestWritten)
{
    Build();
    store.running = false;  // the reset password goes to the file
    Control(CSystemConfigPage::IDC_UNIT_ID)->setText(QStringLiteral("Tank 9"));
    // Setting the text from code keeps the line break in it, so the save has to deal with it.
    Control(CSystemConfigPage::IDC_UNIT_NAME)->setText(QStringLiteral("two\nlines"));
    Control(CProductionPage::IDC_RESET_PASSWORD)->setText(QStringLiteral("pass\rword"));
    // Leaving out a text still counts as a successful save and returns true, with a box to name
    // it; a password that a store did not take returns false.
    ASSERT_TRUE(sheet->SavePages(1));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const auto told = boxes.boxes()[0];
    EXPECT_EQ(told.title, QStringLiteral("Configuration"));
    EXPECT_EQ(told.text, QStringLiteral("In BKW.ini, these texts hold a line break, which a settings file cannot hold, "
                                        "and were not written; everything else was: \n unitName in section SysConfig, "
                                        "U+000A \n passwordToReset in section Production, U+000D \n"));
    const std::string text = FileText();
    EXPECT_NE(text.find("unitID=Tank 9"), std::string::npos);
    EXPECT_NE(text.find("calib="), std::string::npos);
    // The key must be missing altogether. A first line "two" written under it would later be read
    // as the unit's whole name.
    EXPECT_EQ(text.find("unitName"), std::string::npos);
    EXPECT_EQ(text.find("passwordToReset"), std::string::npos);
}

TEST_F(ConfigSheetTest, AResetPasswordKeptInTheFileIsPrivateAndTheUserIsToldOnce)
{
    Build();
    store.running = false;
    Control(CProductionPage::IDC_RESET_PASSWORD)->setText(QStringLiteral("pw-in-file"));
    // Saved twice, so that a notice given at each save would show up as a count of 2.
    ASSERT_TRUE(sheet->SavePages(1));
    ASSERT_TRUE(sheet->SavePages(1));
    int told = 0;
    const auto shown = boxes.boxes();
    for (const auto& box : shown) {
        told += box.text.contains(QStringLiteral("only you can read")) ? 1 : 0;
        EXPECT_FALSE(box.text.contains(QStringLiteral("pw-in-file")));
    }
    // At most one and not exactly one, because the notice is given once in the life of the process
    // and an earlier test of the same run may already have used it up.
    EXPECT_LE(told, 1) << "once per run";
    struct stat st{};
    ASSERT_EQ(::stat((m_root + "/config/BKW.ini").c_str(), &st), 0);
    // The mask drops the bits for the kind of file. 0600 lets the owner read and write and gives
    // group and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // With the store running, the file keeps no clear copy.
    store.running = true;
    // The password is not typed again. The save has to hand it to the store and also take the copy
    // out of the file that the earlier saves put there.
    ASSERT_TRUE(sheet->SavePages(1));
    EXPECT_EQ(FileText().find("pw-in-file"), std::string::npos);
    // A zero in the first place empties the password in the image, so the text read back must come
    // from the store.
    sheet->Image().passwordToReset[0] = 0;
    sheet->ReadPagesFromSettings(1);
    EXPECT_EQ(Control(CProductionPage::IDC_RESET_PASSWORD)->text(), QStringLiteral("pw-in-file"));
}

TEST_F(ConfigSheetTest, ProductionBoxesMapToTheirBits)
{
    // Pairs of a box's control id and its bit in the hardware table. The ids do not follow the
    // order of the bits, for instance 1525 is bit 19 and 1523 is bit 20, so neither can be worked
    // out from the other.
    const std::pair<int, int> boxes16[] = {{1508, 4},  {1537, 7},  {1511, 8},  {1512, 9},  {1513, 10}, {1514, 11},
                                           {1594, 12}, {1592, 13}, {1589, 14}, {1517, 15}, {1515, 16}, {1516, 17},
                                           {1522, 18}, {1525, 19}, {1523, 20}, {1524, 21}};
    Build();
    CProductionPage& page = *sheet->ProductionPage();
    for (const auto& [id, bit] : boxes16) {
        // Starts each round from an empty table and reloads the page, so no box is left checked
        // from the round before. After the commit exactly one of the 32 bits may be set: for box
        // 1537, bit 7.
        session.GetHardwareBitTable() = HardwareBitTable();
        page.LoadFromImage();
        auto* box = qobject_cast<QCheckBox*>(plat::ui::findControl(&page, id));
        ASSERT_NE(box, nullptr) << id;
        box->setChecked(true);
        ASSERT_TRUE(page.OnOK());
        for (int b = 0; b < 32; ++b)
            EXPECT_EQ(session.GetHardwareBitTable().Test(b), b == bit) << "box " << id << " bit " << b;
    }
    // Sixty characters are more than the item holds. The length reported by GetItemBuffer counts
    // the terminating zero, so the 45 characters that are kept come out as 46.
    Control(CProductionPage::IDC_RESET_PASSWORD)->setText(QString(60, QLatin1Char('p')));
    ASSERT_TRUE(page.OnOK());
    int length = 0;
    sheet->GetItemBuffer(1, kItemPasswordToReset, &length);
    EXPECT_EQ(length, 46) << "45 characters and the terminator";
}

}  // namespace
