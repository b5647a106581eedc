// The Modbus page against the logger peer: item 42 read, shown, edited,
// sent and read back (the logger's own bytes 84 to 99 untouched), and kept
// in the settings file and read from it again.

#include "ConfigTestSupport.h"
#include "ModbusBlock.h"
#include "ModbusPage.h"

#include "plat/PrivateProfile.h"
#include "plat/ui/TreeOptionsCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>

#include <cstring>

namespace {

using namespace configtest;
using loggersim::Bytes;
using Page = CModbusPage;

// Copies the value in the host's byte order. memcpy works at any offset, aligned or not, but
// checks no bounds, so offset + 2 must lie within the block.
void PutU16(Bytes& b, std::size_t offset, std::uint16_t value)
{
    std::memcpy(b.data() + offset, &value, sizeof value);
}

std::uint16_t U16(const Bytes& b, std::size_t offset)
{
    std::uint16_t value = 0;
    std::memcpy(&value, b.data() + offset, sizeof value);
    return value;
}

// A logger filtering its clients at 9600 baud as address 5, serving TCP
// on 1502 to 10.1.1.1, with bytes of its own at 84 to 99.
Bytes LoggersBlock()
{
    Bytes block(modbus::kBlockLength, 0);
    // The 0x0100 picks the second rate of the list, 9600 baud, and the low byte 5 is the logger
    // address.
    PutU16(block, 0, modbus::kFilterClients | 0x0100 | 5);
    PutU16(block, 2, 1502);
    const std::uint8_t first[] = {10, 1, 1, 1};
    std::memcpy(block.data() + 4, first, sizeof first);
    // The cast keeps the low byte: 0xC0 + 84 is 0x114, stored as 0x14, and the run ends at 0x23.
    // Sixteen different non-zero bytes show up a block that was zeroed or shifted on its way.
    for (std::size_t i = 84; i < 100; ++i)
        block[i] = static_cast<std::uint8_t>(0xC0 + i);
    // The delay is kept one less than it is shown, so the 0x0200 appears as 3 on the page; the low
    // byte 3 is the response time-out.
    PutU16(block, 100, modbus::kTcpServer | 0x0200 | 3);
    return block;
}

class ModbusPageTransferTest : public ConfigDialogTest {
protected:
    CConfigSheet& Sheet() { return dialog->Sheet(); }
    // Opens the page as well as returning it. indexOf gives -1 for a page that was not added, and
    // the EXPECTs let the test run on after that.
    Page* ModbusPage()
    {
        Page* page = Sheet().ModbusPage();
        EXPECT_GE(Sheet().indexOf(page), 0) << "the dialog added the page";
        EXPECT_TRUE(Sheet().ActivatePage(Sheet().indexOf(page)));
        return page;
    }
};

TEST_F(ModbusPageTransferTest, Item42IsReadEditedSentAndReadBack)
{
    Connect();
    peer.WithModel([](loggersim::LoggerModel& m) { m.configItems[42] = LoggersBlock(); });
    ConfigDialogTest::Open();
    Page* page = ModbusPage();
    EXPECT_EQ(PageControl(page, Page::IDC_PORT)->text(), QStringLiteral("1502"));
    EXPECT_EQ(PageControl(page, Page::IDC_LOGGER_ADDRESS)->text(), QStringLiteral("5"));
    EXPECT_EQ(PageControl(page, Page::IDC_DELAY)->text(), QStringLiteral("3"));
    EXPECT_EQ(PageControl<QComboBox>(page, Page::IDC_BIT_RATE)->currentText(), QStringLiteral("9600 Baud"));
    EXPECT_TRUE(PageControl<QCheckBox>(page, Page::IDC_TCP_SERVER)->isChecked());
    // The filter bit in the first word adds the address table between the settings and the
    // priority list, hence three tabs.
    ASSERT_EQ(page->Tabs()->count(), 3);
    EXPECT_EQ(page->Tabs()->tabText(1), QStringLiteral("Address Table"));

    PageControl(page, Page::IDC_PORT)->setText(QStringLiteral("1602"));
    page->Tabs()->setCurrentIndex(1);
    plat::ui::CTreeOptionsCtrl* tree = page->Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 16);
    EXPECT_EQ(tree->GetItemText(tree->topLevelItem(0)), QStringLiteral("10.1.1.1"));
    // Rows 1 and 2 stay empty, so the table that is sent must close a gap of two rows.
    tree->SetIPAddress(tree->topLevelItem(3), 0x0A010102);

    // Forgets the requests made while opening, so that the one found below comes from this send.
    peer.ClearRequests();
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    const auto request = SetRequestFor(42);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->payload.size(), 2u + modbus::kBlockLength) << "the whole block";

    const Bytes sent = peer.Model().configItems.at(42);
    const Bytes before = LoggersBlock();
    EXPECT_EQ(U16(sent, 2), 1602);
    // The page writes both flag words from its controls, so equal words show that rate, address,
    // roles, time-out and delay survived the round trip.
    EXPECT_EQ(U16(sent, 0), U16(before, 0));
    EXPECT_EQ(U16(sent, 100), U16(before, 100));
    EXPECT_EQ(Bytes(sent.begin() + 4, sent.begin() + 12), (Bytes{10, 1, 1, 1, 10, 1, 1, 2})) << "gap closed";
    EXPECT_EQ(Bytes(sent.begin() + 84, sent.begin() + 100), Bytes(before.begin() + 84, before.begin() + 100));
    EXPECT_EQ(session.GetHardwareWord(), U16(before, 100));

    // Read back by a new dialog.
    dialog.reset();
    ConfigDialogTest::Open();
    page = ModbusPage();
    EXPECT_EQ(PageControl(page, Page::IDC_PORT)->text(), QStringLiteral("1602"));
    page->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(page->Tree()->GetItemText(page->Tree()->topLevelItem(1)), QStringLiteral("10.1.1.2"));
}

TEST_F(ModbusPageTransferTest, TheBlockGoesToTheSettingsFileAndComesBack)
{
    Connect();
    peer.WithModel([](loggersim::LoggerModel& m) { m.configItems[42] = LoggersBlock(); });
    ConfigDialogTest::Open();
    // Called for its effect: a page that was not opened writes no section to the file.
    ModbusPage();
    Press(CLoggerConfigDialog::IDC_SAVE_TO_FILE);
    EXPECT_TRUE(boxes.boxes().empty());
    const std::string text = SettingsText();
    EXPECT_NE(text.find("[Modbus]"), std::string::npos);
    // 1502 is 0x05DE, written low byte first as DE 05, and the last byte is the sum of the others,
    // E3. The address line below ends the same way: 0A + 01 + 01 + 01 = 0D.
    EXPECT_NE(text.find("TCPport=DE05E3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("IPAddress1=0A0101010D\r\n"), std::string::npos);
    // 9600 is 0x2580: the file holds the rate itself, not its index, and 80 + 25 gives A5.
    EXPECT_NE(text.find("RTUBaud=8025A5\r\n"), std::string::npos) << "9600 baud";
    dialog.reset();

    // A logger with its factory block reads the file's settings.
    peer.WithModel([](loggersim::LoggerModel& m) { m = loggersim::LoggerModel(); });
    ConfigDialogTest::Open();
    Page* page = ModbusPage();
    // The port is 502 first, so that the 1502 below can only have come from the file.
    EXPECT_EQ(PageControl(page, Page::IDC_PORT)->text(), QStringLiteral("502"));
    Press(CLoggerConfigDialog::IDC_READ_FROM_FILE);
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    EXPECT_EQ(PageControl(page, Page::IDC_PORT)->text(), QStringLiteral("1502"));
    EXPECT_EQ(PageControl(page, Page::IDC_LOGGER_ADDRESS)->text(), QStringLiteral("5"));
    EXPECT_EQ(PageControl<QComboBox>(page, Page::IDC_BIT_RATE)->currentText(), QStringLiteral("9600 Baud"));

    // A file without the port names the key.
    plat::WritePrivateProfileString("Modbus", "TCPport", nullptr, "BKW.ini");
    // The null value above removed the key. No box has been shown so far, so box 0 is the one
    // about it.
    Press(CLoggerConfigDialog::IDC_READ_FROM_FILE);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Configuration"));
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral(" TCPport in section Modbus \n")))
        << boxes.boxes()[0].text.toStdString();
}

}  // namespace
