// "Program USB" offscreen on an in-memory chip: the record written, the
// serial number handed to the page, each failure's box, and the buttons
// hidden while the chip is busy.

#include "ProgramUsbDialog.h"

#include "LoggerTextEditChecks.h"
#include "MemoryEeprom.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

using UsbDlg = CProgramUsbDialog;
using plat::ui::Icon;

// The chip, noting whether the dialog's buttons showed while it was written.
class WatchedEeprom : public MemoryEeprom {
public:
    std::function<bool()> buttonsShown;
    bool shownWhileBusy = false;

    int Program(const FtProgramData& data) override
    {
        shownWhileBusy = shownWhileBusy || (buttonsShown && buttonsShown());
        return MemoryEeprom::Program(data);
    }
};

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
    chip.buttonsShown = [&] {
        return Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->isVisible() || Button(dialog, 2)->isVisible();
    };
    EXPECT_EQ(dialog.windowTitle(), "Program USB");
    EXPECT_TRUE(loggertext::TakesAtMost(Serial(dialog), 12, boxes));
    boxes.clear();
    Serial(dialog)->setText("10518016");
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("factory-program-usb")).isEmpty());
    Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->click();

    EXPECT_EQ(pageSerial, 10518016u);
    EXPECT_TRUE(dialog.m_bProgrammed);
    ASSERT_TRUE(chip.received.has_value());
    EXPECT_EQ(*chip.received, LoggerProgramData("10518016"));
    EXPECT_FALSE(chip.shownWhileBusy);
    EXPECT_TRUE(Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->isVisible());
    EXPECT_TRUE(Button(dialog, 2)->isVisible());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "USB Device Programmed And Verified");
    EXPECT_EQ(boxes.boxes()[0].title, "Programming Successful");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Information);
}

TEST_F(ProgramUsbTest, TheSerialTakesDigitsOnlyAndNothingElseReachesTheChip)
{
    // What Program Configuration refuses is refused here too, before the
    // chip is touched: the page's number stays, the flag stays cleared.
    const char* refused[] = {"105180\xC3\x9C\x36", "10518016 ", "-10518016", "1e8", "4294967296", "0x1A"};
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        boxes.clear();
        std::uint32_t pageSerial = 77;
        MemoryEeprom chip;
        UsbDlg dialog(pageSerial, chip);
        dialog.show();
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
    boxes.clear();
    std::uint32_t pageSerial = 0;
    MemoryEeprom chip;
    UsbDlg dialog(pageSerial, chip);
    dialog.show();
    Serial(dialog)->setText("004294967295");
    Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->click();
    EXPECT_EQ(pageSerial, 4294967295u);
    ASSERT_TRUE(chip.received.has_value());
    EXPECT_EQ(*chip.received, LoggerProgramData("004294967295"));
}

TEST_F(ProgramUsbTest, ATypingOrPasteOverTwelveCharactersIsRefusedAndTold)
{
    std::uint32_t pageSerial = 0;
    MemoryEeprom chip;
    UsbDlg dialog(pageSerial, chip);
    QLineEdit* serial = Serial(dialog);
    serial->insert(QStringLiteral("12345678901"));
    serial->insert(QStringLiteral("23"));
    EXPECT_EQ(serial->text(), QStringLiteral("12345678901"));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Text Too Long");
    serial->insert(QStringLiteral("2"));
    EXPECT_EQ(serial->text(), QStringLiteral("123456789012"));
}

TEST_F(ProgramUsbTest, AnEmptySerialAbortsWithNothingWritten)
{
    std::uint32_t pageSerial = 77;
    MemoryEeprom chip;
    UsbDlg dialog(pageSerial, chip);
    dialog.show();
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
        dialog.m_bProgrammed = true;
        Serial(dialog)->setText("123456789");
        Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->click();
        EXPECT_FALSE(dialog.m_bProgrammed) << c.what;
        EXPECT_EQ(pageSerial, 123456789u) << c.what;
        ASSERT_EQ(boxes.boxes().size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes()[0].text, c.text) << c.what;
        EXPECT_EQ(boxes.boxes()[0].title, c.title) << c.what;
        EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error) << c.what;
        EXPECT_TRUE(Button(dialog, UsbDlg::IDC_PROGRAM_USB_DEVICE)->isVisible()) << c.what;
        EXPECT_FALSE(chip.open) << c.what;
    }
}

}  // namespace
