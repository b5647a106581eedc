// "Program USB" offscreen on an in-memory chip: the record written, the
// serial number handed to the page, each failure's box, and the buttons
// hidden while the chip is busy.

#include "ProgramUsbDialog.h"

#include "LoggerTextCases.h"
#include "MemoryEeprom.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>

namespace {

using UsbDlg = CProgramUsbDialog;
using plat::ui::Icon;

// The chip, noting whether the dialog's buttons showed while it was written.
class WatchedEeprom : public MemoryEeprom {
public:
    // The dialog's constructor takes the chip, so a test can fill this in only once both exist.
    // Until then it is empty, and Program tests for that because calling an empty std::function
    // throws.
    std::function<bool()> buttonsShown;
    bool shownWhileBusy = false;

    int Program(const FtProgramData& data) override
    {
        // The flag latches: one sighting during a write stays recorded whatever later writes see.
        // The question is put before the base class handles the write.
        shownWhileBusy = shownWhileBusy || (buttonsShown && buttonsShown());
        return MemoryEeprom::Program(data);
    }
};

// Googletest builds a new fixture for each test, so the recorder starts afresh; a loop inside one
// test has to clear it between passes.
class ProgramUsbTest : public ::testing::Test {
protected:
    void SetUp() override { shellTestApp(); }

    QLineEdit* Serial(UsbDlg& dialog) { return qobject_cast<QLineEdit*>(plat::ui::findControl(&dialog, UsbDlg::IDC_SERIAL)); }
    QPushButton* Button(UsbDlg& dialog, int id) { return qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, id)); }

    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(ProgramUsbTest, ATypedSerialIsWrittenVerifiedAndHandedToThePage)
{
    std::uint32_t pageSerial = 0;
    WatchedEeprom chip;
    UsbDlg dialog(pageSerial, chip);
    dialog.show();
    // Either button showing counts as shown, so the check further down needs both hidden.
    chip.buttonsShown = [&] {
        return Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->isVisible() || Button(dialog, 2)->isVisible();
    };
    EXPECT_EQ(dialog.windowTitle(), "Program USB");
    Serial(dialog)->insert("10518016");
    EXPECT_EQ(Serial(dialog)->text(), "10518016");
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("factory-program-usb")).isEmpty());
    Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->click();

    EXPECT_EQ(pageSerial, 10518016u);
    EXPECT_TRUE(dialog.m_bProgrammed);
    ASSERT_TRUE(chip.received.has_value());
    EXPECT_EQ(*chip.received, LoggerProgramData("10518016"));
    // The flag would also be false if nothing had been written; the assertion on received above
    // rules that out.
    EXPECT_FALSE(chip.shownWhileBusy);
    EXPECT_TRUE(Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->isVisible());
    EXPECT_TRUE(Button(dialog, 2)->isVisible());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "USB Device Programmed And Verified");
    EXPECT_EQ(boxes.boxes()[0].title, "Programming Successful");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Information);
}

// Keys as a keyboard types them, one character each.
void TypeSerialKeys(QWidget* edit, const QString& text)
{
    // sendEvent runs the edit's handler before it returns, so the text can be checked straight
    // after the loop. The key code does not matter, since a line edit inserts the event's text.
    for (const QChar c : text) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &event);
    }
}

TEST_F(ProgramUsbTest, TheSerialTakesDigitsOnlyAndNothingElseReachesTheChip)
{
    // The edit takes digits alone, as Program Configuration's does: a
    // character typed or pasted that is none is refused whole and told by
    // name, and so are the texts of a user abroad; keys typed behind a
    // refused one wait for its box.
    {
        std::uint32_t pageSerial = 77;
        MemoryEeprom chip;
        UsbDlg dialog(pageSerial, chip);
        dialog.show();
        QLineEdit* serial = Serial(dialog);
        // The literal is split because a hex escape takes in the hex digits that follow it, and
        // the 6 would join \x9C. Six digits go in, Ü is refused, and the 6 typed behind it is
        // dropped, not queued: one 6 typed after the box gives 1051806, not 10518066.
        TypeSerialKeys(serial, QString::fromUtf8("105180\xC3\x9C" "6"));
        EXPECT_EQ(serial->text(), "105180");
        // The box is posted, not opened inside the key handler, so it reaches the recorder when
        // the posted events run.
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QString::fromUtf8("\xE2\x80\x9C\xC3\x9C\xE2\x80\x9D")));
        TypeSerialKeys(serial, QStringLiteral("6"));
        EXPECT_EQ(serial->text(), "1051806");
        // The edit holds seven digits here, so " 1" or "-1" would fit into ten places: it is the
        // character that gets them refused, and their valid digit is not kept either. The last
        // entry is a superscript two, a numeral outside 0 to 9.
        for (const char* pasted : {"105180\xC3\x9C\x36", " 1", "-1", "1e8", "0x1A", "\xC2\xB2"}) {
            SCOPED_TRACE(pasted);
            boxes.clear();
            serial->insert(QString::fromUtf8(pasted));
            EXPECT_EQ(serial->text(), "1051806");
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(boxes.boxes().size(), 1u);
        }
        for (const auto& c : loggertext::kKeptTexts) {
            boxes.clear();
            serial->insert(QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())));
            EXPECT_EQ(serial->text(), "1051806") << c.name;
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(boxes.boxes().size(), 1u) << c.name;
        }
    }
    // What Program Configuration refuses is refused here too, before the
    // chip is touched, when it reached the edit by another road: the page's
    // number stays, the flag stays cleared.
    const char* refused[] = {"105180\xC3\x9C\x36", "10518016 ", "-10518016", "1e8", "4294967296", "0x1A"};
    // 4294967296 is 2^32, one more than a std::uint32_t holds. It is ten characters long and all
    // digits, so neither the length nor the characters give it away: the range has to be checked
    // when the button is pressed.
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        boxes.clear();
        // A start value other than zero tells an untouched number from one that was reset.
        std::uint32_t pageSerial = 77;
        MemoryEeprom chip;
        UsbDlg dialog(pageSerial, chip);
        dialog.show();
        // setText puts the text in without the refusal that insert and typing meet, which leaves
        // the check to the button.
        Serial(dialog)->setText(QString::fromUtf8(typed));
        Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->click();
        EXPECT_EQ(pageSerial, 77u);
        EXPECT_EQ(chip.programCalls, 0);
        EXPECT_FALSE(dialog.m_bProgrammed);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Please enter a valid serial number.");
        EXPECT_EQ(boxes.boxes()[0].title, "Serial Number Error");
        EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error);
        EXPECT_TRUE(Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->isVisible());
    }
    // Leading zeros are digits: the chip keeps the text as typed.
    for (const char* typed : {"4294967295", "0004294967"}) {
        // 4294967295 is the largest number a std::uint32_t holds. For 0004294967 the page gets
        // 4294967, while the record keeps the three zeros.
        boxes.clear();
        std::uint32_t pageSerial = 0;
        MemoryEeprom chip;
        UsbDlg dialog(pageSerial, chip);
        dialog.show();
        Serial(dialog)->insert(typed);
        Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->click();
        EXPECT_EQ(pageSerial, std::stoul(typed)) << typed;
        ASSERT_TRUE(chip.received.has_value());
        EXPECT_EQ(*chip.received, LoggerProgramData(typed));
    }
}

TEST_F(ProgramUsbTest, ATypingOrPasteOverTenDigitsIsRefusedWhole)
{
    // The logger's serial number holds ten digits: a longer paste is not cut
    // to a number that was never typed.
    std::uint32_t pageSerial = 0;
    MemoryEeprom chip;
    UsbDlg dialog(pageSerial, chip);
    QLineEdit* serial = Serial(dialog);
    serial->insert(QStringLiteral("123456789"));
    // Nine digits and two make eleven, one too many; a cut would have left 1234567890. The single
    // 0 inserted next reaches exactly ten and is taken.
    serial->insert(QStringLiteral("01"));
    EXPECT_EQ(serial->text(), QStringLiteral("123456789"));
    QCoreApplication::sendPostedEvents();
    serial->insert(QStringLiteral("0"));
    EXPECT_EQ(serial->text(), QStringLiteral("1234567890"));
    TypeSerialKeys(serial, QStringLiteral("1"));
    EXPECT_EQ(serial->text(), QStringLiteral("1234567890"));
    QCoreApplication::sendPostedEvents();
    serial->clear();
    serial->insert(QStringLiteral("105180160123"));
    EXPECT_TRUE(serial->text().isEmpty());
    QCoreApplication::sendPostedEvents();
    // Each refusal told, none cut without a word.
    ASSERT_EQ(boxes.boxes().size(), 3u);
    for (const auto& box : boxes.boxes())
        EXPECT_EQ(box.title, QStringLiteral("Number Too Long"));
}

TEST_F(ProgramUsbTest, AnEmptySerialAbortsWithNothingWritten)
{
    std::uint32_t pageSerial = 77;
    MemoryEeprom chip;
    UsbDlg dialog(pageSerial, chip);
    dialog.show();
    // An empty edit is told apart from a bad number: it has its own text, and a warning in place
    // of an error.
    Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->click();
    EXPECT_EQ(pageSerial, 77u);
    EXPECT_EQ(chip.programCalls, 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Please enter the serial number before\nprogramming the USB device.");
    EXPECT_EQ(boxes.boxes()[0].title, "Programming Aborted");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Warning);
}

TEST_F(ProgramUsbTest, EachFailureShowsItsBoxAndLeavesTheFlagCleared)
{
    struct Case {
        const char* what;
        std::function<void(MemoryEeprom&)> arrange;
        const char* text;
        const char* title;
    };
    // The box tells which step failed: a missing chip and a failed open share one text, a failed
    // write or close carries its error code, and a failed read back has a title of its own.
    const Case cases[] = {
        {"no chip", [](MemoryEeprom& c) { c.candidates = 0; },
         "Problem Communicating with USB Device\n\nIs it connected to PC ??", "Programming Error"},
        {"two chips", [](MemoryEeprom& c) { c.candidates = 2; },
         "More than one USB serial chip is attached (2).\n\nDisconnect all but the logger and try again.",
         "Programming Error"},
        {"open", [](MemoryEeprom& c) { c.failOpen = true; },
         "Problem Communicating with USB Device\n\nIs it connected to PC ??", "Programming Error"},
        {"no USB", [](MemoryEeprom& c) { c.noContext = true; }, "Problem Programming USB Device (error 1)",
         "Programming Error"},
        {"write", [](MemoryEeprom& c) { c.failProgram = true; }, "Problem Programming USB Device (error 6)",
         "Programming Error"},
        {"close", [](MemoryEeprom& c) { c.failClose = true; }, "Problem Programming USB Device (error 7)",
         "Programming Error"},
        {"read back", [](MemoryEeprom& c) { c.failRead = true; }, "Problem Verifying USB Device (error 5)",
         "Verification Error"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        std::uint32_t pageSerial = 0;
        MemoryEeprom chip;
        c.arrange(chip);
        UsbDlg dialog(pageSerial, chip);
        dialog.show();
        // Set beforehand, so that the click has to clear it; a flag that was false from the start
        // would prove nothing.
        dialog.m_bProgrammed = true;
        Serial(dialog)->setText("123456789");
        Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->click();
        EXPECT_FALSE(dialog.m_bProgrammed) << c.what;
        // Unlike a refused text, a valid number reaches the page even when the chip fails. The
        // page's number alone therefore does not mean success; m_bProgrammed does.
        EXPECT_EQ(pageSerial, 123456789u) << c.what;
        ASSERT_EQ(boxes.boxes().size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes()[0].text, c.text) << c.what;
        EXPECT_EQ(boxes.boxes()[0].title, c.title) << c.what;
        EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error) << c.what;
        EXPECT_TRUE(Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->isVisible()) << c.what;
        // The failed close counts too: the chip must not be left open on that path either.
        EXPECT_FALSE(chip.open) << c.what;
    }
}

}  // namespace
