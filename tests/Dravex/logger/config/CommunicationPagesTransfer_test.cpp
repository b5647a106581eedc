/*
 * Runs the configuration dialog against a simulated logger and checks that edits on the
 * Communication, Network and Modem pages arrive there as the expected item bytes. The first test
 * changes the three pages and the SMTP dialog, sends once, then compares both the recorded
 * requests and the simulator's own items. The second types a number past its range and checks that
 * the send goes no further than the message box.
 */
#include "CommunicationPage.h"
#include "ConfigTestSupport.h"
#include "ModemPage.h"
#include "NetworkPage.h"
#include "SmtpSettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace configtest;
using loggersim::TSM_CFSET;
using loggersim::Bytes;
using Comm = CCommunicationPage;

class CommPagesTransferTest : public ConfigDialogTest {
protected:
    CConfigSheet& Sheet() { return dialog->Sheet(); }
    // Hides the base class's Open, so the tests write ConfigDialogTest::Open to bring up the
    // dialog itself, and must do so before they call this one.
    void Open(QWidget* page) { ASSERT_TRUE(Sheet().ActivatePage(Sheet().indexOf(page))); }
};

TEST_F(CommPagesTransferTest, EditsOnTheThreePagesReachTheLoggersItems)
{
    Connect();
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.SetConfigU16(14, 0x5000);  // read as 50 00: Ethernet, no modem, dial-out, no web server
        m.SetConfigU16(33, 90);
    });
    ConfigDialogTest::Open();
    ASSERT_EQ(Sheet().count(), 7);
    QWidget* comm = Sheet().CommunicationPage();
    Open(comm);
    EXPECT_EQ(PageControl(comm, Comm::IDC_EMAIL_MINUTES)->text(), QStringLiteral("1"));
    // With Ethernet already on, turning the modem on forces answer only: the first byte of item 14
    // goes from 0x50 to 0x30, losing 0x40 and gaining 0x20.
    PageControl<QCheckBox>(comm, Comm::IDC_ENABLE_MODEM)->click();
    PageControl(comm, Comm::IDC_EMAIL_MINUTES)->setText(QStringLiteral("1092"));

    QWidget* net = Sheet().NetworkPage();
    Open(net);
    const int ip[4] = {192, 168, 1, 10};
    for (int i = 0; i < 4; ++i)
        PageControl(net, CNetworkPage::SegmentId(CNetworkPage::kIpAddress, i))->setText(QString::number(ip[i]));
    bool answered = false;
    // Queued before the click, because the click stays in the dialog's modal loop until the dialog
    // closes.
    QTimer::singleShot(0, [&] {
        auto* smtp = dynamic_cast<CSmtpSettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(smtp, nullptr);
        PageControl<QCheckBox>(smtp, CSmtpSettingsDialog::IDC_USE_AUTHENTICATION)->click();
        PageControl(smtp, CSmtpSettingsDialog::IDC_USER_NAME)->setText(QStringLiteral("mailer"));
        PageControl(smtp, CSmtpSettingsDialog::IDC_PASSWORD)->setText(QStringLiteral("smtp-pw"));
        PageControl<QPushButton>(smtp, CSmtpSettingsDialog::IDC_OK)->click();
        answered = !smtp->isVisible();
    });
    PageControl<QPushButton>(net, CNetworkPage::IDC_SMTP_SETTINGS)->click();
    ASSERT_TRUE(answered);

    QWidget* modem = Sheet().ModemPage();
    Open(modem);
    PageControl(modem, CModemPage::IDC_RINGS)->setText(QStringLiteral("3"));

    // Drops the requests made so far, so that the ones found below belong to the send.
    peer.ClearRequests();
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());

    // The bytes on the link, after the flag and item bytes of each request.
    auto sent = [&](unsigned item) {
        const auto request = SetRequestFor(item);
        return request ? Bytes(request->payload.begin() + 2, request->payload.end()) : Bytes();
    };
    EXPECT_EQ(sent(14), (Bytes{0x30, 0x00})) << "both links: answer only";
    // 1092 minutes are 65520 seconds, 0xFFF0, sent high byte first.
    EXPECT_EQ(sent(33), (Bytes{0xFF, 0xF0}));
    EXPECT_EQ(sent(8), (Bytes{0xC0, 0xA8, 0x01, 0x0A}));
    EXPECT_EQ(sent(30), (Bytes{0x00, 0x03}));
    const Bytes smtp = sent(6);
    // Two flag bytes, 64 for the user name and 16 for the password make 82, which puts the two
    // texts at offsets 2 and 66.
    ASSERT_EQ(smtp.size(), 82u);
    EXPECT_EQ(smtp[0] | smtp[1], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&smtp[2])), "mailer");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&smtp[66])), "smtp-pw");
    // The logger holds them.
    const loggersim::LoggerModel after = peer.Model();
    EXPECT_EQ(after.ConfigU16(14), 0x3000);
    EXPECT_EQ(after.ConfigU32(8), 0xC0A8010Au);
    EXPECT_EQ(after.configItems.at(6), smtp);
}

TEST_F(CommPagesTransferTest, ARefusedEntrySendsNothing)
{
    Connect();
    ConfigDialogTest::Open();
    QWidget* comm = Sheet().CommunicationPage();
    Open(comm);
    // One past the limit: 1093 * 60 is 65580, more than 16 bits hold.
    PageControl(comm, Comm::IDC_EMAIL_MINUTES)->setText(QStringLiteral("1093"));
    peer.ClearRequests();
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Minutes Between Email Retries must be between 0 and 1092"));
    // Lets a request still on its way arrive, so that the count of zero means none was sent.
    SyncWithPeer();
    EXPECT_EQ(CountRequests(TSM_CFSET), 0u);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Sheet().currentWidget(), comm);
}

}  // namespace
