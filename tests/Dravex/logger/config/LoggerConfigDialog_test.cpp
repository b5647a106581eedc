/*
 * Drives the logger configuration dialog against a simulated logger and compares three views of
 * each transfer: the requests that reached the peer, the boxes and status text the user saw, and
 * what the image, pages and session hold afterwards. A typical test connects, gives the peer a
 * model, opens the dialog so that it reads the items, clears the recorded requests, presses a
 * button and pumps events until a status text or the closing window marks the end. Requests, boxes
 * and status text outlive a single transfer, so loops clear them before the step they measure.
 * Failures come from faults set on the model's items, from replies scripted in the peer, or from a
 * link stopped beneath the library.
 */
#include "DialogHelpers.h"
#include "ConfigTestSupport.h"

#include "Cp1252.h"
#include "FreedSecretWatch.h"
#include "LoggerString.h"
#include "LoggerTextCases.h"

#include "CalibrationPage.h"
#include "DiagnosticLogSettings.h"
#include "LoggerStatusDialog.h"
#include "ProductionPage.h"
#include "Screenshot.h"
#include "SystemConfigPage.h"

#include "loggersim/DemoLogger.h"
#include "loggersim/WireBytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

using namespace configtest;
using loggersim::TSM_CFENUM;
using loggersim::TSM_CFGET;
using loggersim::TSM_CFSET;
using loggersim::TSM_RUN;
using loggersim::Bytes;
using Fault = loggersim::LoggerModel::ConfigFault;

// The item number a configuration request is about. A read request carries it as a big-endian
// word, so the bytes 0x00 0x29 give 0 << 8 | 0x29 = 41. For any other code the second byte alone
// is taken, which covers numbers up to 255. A payload of fewer than two bytes yields kItemNone.
unsigned ItemOf(const loggersim::ReceivedRequest& r)
{
    if (r.payload.size() < 2)
        return kItemNone;
    return r.code == TSM_CFGET ? (r.payload[0] << 8 | r.payload[1]) : r.payload[1];
}

// Takes the library's link down: a serial link on a port that cannot be
// opened (the test's port map names COM9 so) is "not started", and the
// library then refuses every request at once.
void StopLink()
{
    // The map that makes COM9 unusable must be in place before this runs. A failed ASSERT leaves
    // only this function, so the caller goes on and has to find out from its own checks that the
    // link is still up.
    ASSERT_EQ(CxSetCommunicationType(0), TS_COMM_OK);
    ASSERT_EQ(CxSetComPort(9), TS_COMM_OK);
    // Start-up is meant to fail here; that failure leaves the link in the not-started state the
    // next line checks.
    EXPECT_NE(CxStartupComms(), TS_COMM_OK);
    ASSERT_NE(CxGetCommsStatus() & TS_LINK_NOT_STARTED, 0);
}

// Watches a dialog's comms window: when a message reaches it while the peer's
// last request is `code` for `item` (any item when negative), that message is
// the reply to it, and the link is taken down just before the dialog handles it.
class StopLinkAtReply final : public QObject {
public:
    // Only a reference to the peer is kept, so the peer must outlive the filter. The item is a
    // signed int to leave room for -1 beside the real numbers.
    StopLinkAtReply(loggersim::LoggerPeer& peer, std::uint16_t code, int item)
        : m_peer(peer), m_code(code), m_item(item)
    {
    }
    // Lets the test prove that the link really was stopped, and makes the filter act once only.
    bool fired = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt's own events have types below QEvent::User and pass untouched; application messages
        // lie at or above it.
        if (fired || event->type() < QEvent::User)
            return false;
        // The event itself is not decoded. Which reply it brings is worked out from the last
        // request the peer recorded.
        const std::vector<loggersim::ReceivedRequest> requests = m_peer.Requests();
        if (requests.empty() || requests.back().code != m_code ||
            (m_item >= 0 && ItemOf(requests.back()) != static_cast<unsigned>(m_item)))
            return false;
        // Set before the link is stopped, so that a message filtered while it goes down cannot
        // stop it a second time.
        fired = true;
        StopLink();
        // The event is passed on, so the dialog handles this reply as usual and meets the stopped
        // link when it asks for the next item.
        return false;
    }

private:
    loggersim::LoggerPeer& m_peer;
    std::uint16_t m_code;
    int m_item;
};

// A logger with a configuration of its own.
void Configured(loggersim::LoggerModel& m)
{
    m.SetConfigU32(0, 123456789);
    m.SetConfigBytes(1, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    m.SetConfigU16(2, 0x0102);
    // Bit n lies in byte n / 8 under the mask 1 << (n % 8): bit 4 is byte 0 with 0x10, bit 8 is
    // byte 1 with 0x01.
    Bytes bits(32, 0);
    bits[0] = 0x10;  // bit 4: revision E board
    bits[1] = 0x01;  // bit 8: analog input 1
    m.SetConfigBytes(3, bits);
    m.SetConfigU32(8, 0xC0A80100u);  // 192.168.1.0: DHCP
    m.SetConfigU32(9, 0xFFFFFF00u);
    m.SetConfigU16(14, 0xFFFF);
    m.SetConfigText(13, "example.org");
    m.SetConfigText(16, "Tank 7");
    m.SetConfigText(17, "North");
    m.SetConfigText(20, "reset-pw");
    // Item 22 is 30 bytes: a 4-byte time at offset 0, another at offset 4, and text from offset 8
    // with 22 bytes of room. The times are copied in the host's own byte order.
    Bytes calib(30, 0);
    const std::uint32_t last = 1'600'000'000, due = 1'650'000'000;
    std::memcpy(calib.data(), &last, 4);
    std::memcpy(calib.data() + 4, &due, 4);
    std::memcpy(calib.data() + 8, "ok", 2);
    m.SetConfigBytes(22, calib);
    m.SetConfigText(23, "mail.example.org");
    m.SetConfigU16(24, 587);
    m.SetConfigText(28, "operator");
    m.SetConfigText(29, "isp-pw");
    m.SetConfigU16(32, 9);
    m.SetConfigText(39, "ATZ");
    m.SetConfigU16(41, 0x0006);
    // The model's existing block is copied and a single byte changed, so its length and the word
    // at offset 100 stay as they were. The 0x77 is a mark: a send that filled the block from
    // anywhere but the logger's own data would lose it.
    Bytes modbus = m.configItems[42];
    modbus[50] = 0x77;
    m.SetConfigBytes(42, modbus);
}

// Follows a read along its whole path: the requests at the peer, the decoded values in the image,
// the hardware option, bit table and reset password in the session, and last the text in the page
// controls.
TEST_F(ConfigDialogTest, AReadAsksForEveryListedItemInOrderAndFillsTheSheetAndTheSession)
{
    Connect();
    peer.WithModel(Configured);
    Open();
    EXPECT_EQ(ItemsRequested(TSM_CFGET), FullReadOrder()) << "item 40 is asked for too";
    EXPECT_TRUE(boxes.boxes().empty());

    // This refers into the open dialog's sheet and must not be used once the dialog is reset or
    // replaced.
    const ConfigImage& image = dialog->Sheet().Image();
    EXPECT_EQ(image.serialNum, 123456789u);
    EXPECT_EQ(image.useDHCP, 1u);
    // The model holds 0xFFFF in item 14 while the image shows 1, so the raw word is turned into a
    // flag and not copied.
    EXPECT_EQ(image.enableOptionalUse, 1u) << "item 14 decoded";
    EXPECT_EQ(dialog->Sheet().liveEthernet, 0);
    EXPECT_EQ(image.bitField, 6);
    EXPECT_EQ(session.GetHardwareOption(), 0x0102);
    // Item 3, read after item 2, is the logger's table as it stands.
    EXPECT_EQ(Bytes(session.GetHardwareBitTable().Bytes().begin(), session.GetHardwareBitTable().Bytes().end()),
              peer.Model().configItems.at(3));
    EXPECT_EQ(session.GetResetPassword().Bytes(), "reset-pw");

    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_SERIAL)->text(), QStringLiteral("123456789"));
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_ID)->text(), QStringLiteral("Tank 7"));
    // IDC_MAC_FIRST + n is the box for byte n of item 1. Byte 1 of 00 1A 2B 3C 4D 5E is 1A.
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_MAC_FIRST + 1)->text(), QStringLiteral("1A"));
    EXPECT_EQ(PageControl<QComboBox>(SystemPage(), CSystemConfigPage::IDC_MODEL)->currentText(), QStringLiteral("ZI-80"));
    EXPECT_FALSE(PageControl<QLineEdit>(SystemPage(), CSystemConfigPage::IDC_SERIAL)->isReadOnly());
    EXPECT_TRUE(PageControl<QComboBox>(SystemPage(), CSystemConfigPage::IDC_MODEL)->isEnabled());
    // The Modbus page joins once the controls come back with a logger.
    EXPECT_NE(dialog->Sheet().PageByTitle(QStringLiteral("Modbus")), nullptr);
    EXPECT_EQ(Control<QPushButton>(*dialog, CLoggerConfigDialog::IDC_CLOSE)->text(), QStringLiteral("Close"));
    EXPECT_FALSE(Control<QLabel>(*dialog, CLoggerConfigDialog::IDC_NOT_CONNECTED)->isVisible());
}

// The read hands the session the reset password it has put in the image:
// the text made of the image's field on the way is wiped before it goes.
TEST(ConfigReadResetPassword, TheSessionTakesItFromTheImageLeavingNoCopyUnwipedBehind)
{
    // Longer than a string keeps in itself, so that its copies live on the heap.
    const std::string password = "Kessel-Reset S\xFC" "d 2024 Nord";
    ConfigImage image;
    ASSERT_TRUE(image.SetText(kItemPasswordToReset, LoggerText::FromLoggersOwnBytes(password)));
    CLoggerSession session;
    {
        // The watch starts after the image has its copy and ends before the session's copy is read
        // below, so it covers the handover alone. Memory still in use, such as the image's field
        // and the local string, does not count; what matters is memory released in between with
        // the password still in it.
        const FreedSecretWatch watch(password);
        session.SetResetPassword(image.Text(kItemPasswordToReset));
        EXPECT_EQ(watch.Found(), 0);
    }
    EXPECT_EQ(session.GetResetPassword().Bytes(), password);
}

// The read waits for the window's first drawing, but not for ever: a window
// the desktop does not draw yet reads all the same.
TEST_F(ConfigDialogTest, AWindowNotDrawnReadsAllTheSame)
{
    Connect();
    peer.WithModel(Configured);
    // Built by hand because updates have to be off before the window is shown for the first time.
    dialog = std::make_unique<CLoggerConfigDialog>(session, &secrets);
    dialog->setUpdatesEnabled(false);
    dialog->show();
    // The sheet appearing is the sign that the read ran, since no drawing will ever announce it
    // here.
    ASSERT_TRUE(WaitForSheet()) << "the read never started";
    EXPECT_EQ(ItemsRequested(TSM_CFGET), FullReadOrder());
}

TEST_F(ConfigDialogTest, TheDemoLoggersIdentityFillsTheSystemAndCalibrationPages)
{
    Connect();
    peer.WithModel([](loggersim::LoggerModel& m) { loggersim::SetUpDemoLogger(m, 1'718'100'000); });
    Open();
    EXPECT_TRUE(boxes.boxes().empty());

    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_ID)->text(), QStringLiteral("BR-0417"));
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_NAME)->text(), QStringLiteral("Boiler Room"));
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_SERIAL)->text(), QStringLiteral("050317204"));
    QStringList mac;
    // The boxes are joined into one string, so a byte that lands in the wrong box is reported
    // together with its neighbours.
    for (int i = 0; i < 6; ++i)
        mac << PageControl(SystemPage(), CSystemConfigPage::IDC_MAC_FIRST + i)->text();
    EXPECT_EQ(mac.join('-'), QStringLiteral("02-42-57-20-48-17"));
    EXPECT_EQ(PageControl<QComboBox>(SystemPage(), CSystemConfigPage::IDC_MODEL)->currentText(), QStringLiteral("VA-20"));

    const ConfigImage& image = dialog->Sheet().Image();
    ASSERT_TRUE(dialog->Sheet().ActivatePage(1));
    // The expected text comes from the page's own DateText applied to the image's time, so the
    // check does not depend on a date format or time zone. The emptiness check at the end keeps
    // the due date from matching merely because both sides are blank.
    EXPECT_EQ(PageControl(CalibrationPage(), CCalibrationPage::IDC_LAST_DATE)->text(), CCalibrationPage::DateText(image.CalibTime(0)));
    EXPECT_EQ(PageControl(CalibrationPage(), CCalibrationPage::IDC_DUE_DATE)->text(), CCalibrationPage::DateText(image.CalibTime(1)));
    EXPECT_FALSE(PageControl(CalibrationPage(), CCalibrationPage::IDC_DUE_DATE)->text().isEmpty());
}

TEST_F(ConfigDialogTest, AReadStartsAtTheFirstListedItemAndAsksOnlyForListedOnes)
{
    // The item list the logger reports, and the read requests that list should lead to, in order.
    struct Case {
        Bytes listed;
        std::vector<unsigned> asked;
    };
    // With {9, 0, 1, 2, 10} the read starts at 9 and only moves upwards: 0, 1 and 2 are already
    // behind it, and 10 is the next one asked for. In {3, 4, 5, 6, 42} the items 4 and 5 are
    // listed and still not asked for.
    const Case cases[] = {
        {{9, 0, 1, 2, 10}, {9, 10}},  // nothing below 9, though listed later
        {{63, 70, 200, 201}, {}},     // nothing to read: the sheet shows at once
        {{3, 4, 5, 6, 42}, {3, 6, 42}},
        {{40, 41}, {40, 41}},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "listed first " << unsigned{c.listed[0]});
        // One peer serves all cases, so the requests of the case before have to go before this one
        // is counted.
        peer.ClearRequests();
        // The list has to be in the model before the dialog opens, because the dialog asks for it
        // at the start of its read.
        peer.WithModel([&](loggersim::LoggerModel& m) { m.listedItems = c.listed; });
        Open();
        EXPECT_EQ(ItemsRequested(TSM_CFGET), c.asked);
        EXPECT_TRUE(ControlsBack());
        dialog.reset();
    }
}

TEST_F(ConfigDialogTest, ShortRepliesAreReportedAndTheReadGoesOn)
{
    Connect();
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.configGetFaults[0] = Fault::Short;
        m.configGetFaults[16] = Fault::Short;  // a text needs no more than its number
        m.configGetFaults[24] = Fault::Short;
    });
    // Boxes are counted and indexed from 0 below, so none may be left over from connecting.
    ASSERT_TRUE(boxes.boxes().empty());
    Open();
    // Three replies are short but only two are reported. Items 0 and 24 have fixed sizes of 4 and
    // 2 bytes; item 16 is a text and may be empty.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Reply to transmit stage 0 (expected 4, got 0)"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Insufficient Data Received"));
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Reply to transmit stage 24 (expected 2, got 0)"));
    EXPECT_EQ(ItemsRequested(TSM_CFGET), FullReadOrder());
}

TEST_F(ConfigDialogTest, AFixedItemMissingSomeOfItsBytesIsReported)
{
    Connect();
    // The item number and two of the serial number's four bytes.
    peer.QueueReply(TSM_CFGET, loggersim::Reply::Data({0, 0, 0x12, 0x34}));
    // The queued reply answers the first read request, which is for item 0; the later ones get the
    // model's answers. Of its four bytes two are the item number, so 4 - 2 = 2 count as data, the
    // "got 2" of the message.
    Open();
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Reply to transmit stage 0 (expected 4, got 2)"));
    EXPECT_EQ(ItemsRequested(TSM_CFGET), FullReadOrder()) << "the read goes on";
}

TEST_F(ConfigDialogTest, ALoggerRefusalAtAnyStageEndsTheTransferWithError)
{
    Connect();
    peer.WithModel(Configured);
    Open();
    // Every item of the read order, then of the send order, refused in turn by
    // the logger; each transfer starts from the controls the last one gave back.
    for (const std::uint16_t code : {TSM_CFGET, TSM_CFSET}) {
        const bool sending = code == TSM_CFSET;
        for (const unsigned item : sending ? FullSendOrder() : FullReadOrder()) {
            SCOPED_TRACE(testing::Message() << (sending ? "send" : "read") << " item " << item);
            peer.ClearRequests();
            // The wait after the press looks for "Error". The text left by the refusal before
            // would end that wait at once, before this transfer had done anything.
            statusFrame.status.clear();
            peer.WithModel([&](loggersim::LoggerModel& m) {
                // Both fault tables are emptied on each pass, so exactly one item in one direction
                // is refused.
                m.configGetFaults.clear();
                m.configSetFaults.clear();
                (sending ? m.configSetFaults : m.configGetFaults)[item] = Fault::Refuse;
            });
            // Without its controls back from the last transfer, the dialog could not take the next
            // press.
            ASSERT_TRUE(ControlsBack());
            Press(sending ? CLoggerConfigDialog::IDC_SEND_TO_LOGGER : CLoggerConfigDialog::IDC_READ_FROM_LOGGER);
            ASSERT_TRUE(PumpUntil([&] { return statusFrame.status == QStringLiteral("Error"); }));
            EXPECT_TRUE(ControlsBack());
            EXPECT_TRUE(dialog->Sheet().isVisible());
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_FALSE(dialog->IsSendComplete());
            EXPECT_EQ(dialog->CurrentItem(), kItemNone);
            EXPECT_EQ(dialog->Mode(), CLoggerConfigDialog::kModeIdle);
            // Requests still on their way have to arrive before the list is examined, or one sent
            // after the refusal could be missed.
            ASSERT_NO_FATAL_FAILURE(SyncWithPeer());
            const std::vector<unsigned> asked = ItemsRequested(code);
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.back(), item) << "nothing is asked for after the refusal";
            EXPECT_EQ(CountRequests(sending ? TSM_CFGET : TSM_CFSET), 0u);
            // At item 0 the serial number itself is what was refused, so the check starts with the
            // item after it.
            if (!sending && item > 0) {
                EXPECT_EQ(dialog->Sheet().Image().serialNum, 123456789u) << "what was read stays";
            }
        }
    }
    EXPECT_TRUE(boxes.boxes().empty());
    // The list is asked for when a dialog opens, so its refusal needs a new dialog.
    dialog.reset();

    // The item list itself.
    peer.ClearRequests();
    statusFrame.status.clear();
    peer.SetReply(TSM_CFENUM, loggersim::Reply::Error(loggersim::kErrorBadRequest, "No list"));
    dialog = std::make_unique<CLoggerConfigDialog>(session, &secrets);
    dialog->show();
    // No item is read after a refused list, so the status text is what marks the end here.
    ASSERT_TRUE(PumpUntil([&] { return statusFrame.status == QStringLiteral("Error"); }));
    EXPECT_TRUE(ControlsBack());
    EXPECT_EQ(CountRequests(TSM_CFGET), 0u);
}

TEST_F(ConfigDialogTest, ARequestTheLibraryRefusesMidTransferGivesTheControlsBack)
{
    // The link stops just before the reply to the item before is handled, so
    // the library refuses the request for `item` at once; no reply will come.
    ports = std::make_unique<serialtest::ScopedPortMap>("COM9=/nonexistent/tty-config-test\n");
    for (const std::uint16_t code : {TSM_CFGET, TSM_CFSET}) {
        const bool sending = code == TSM_CFSET;
        const std::vector<unsigned> order = sending ? FullSendOrder() : FullReadOrder();
        // A send's first request goes from the button; see the test below.
        for (std::size_t i = sending ? 1 : 0; i < order.size(); ++i) {
            const unsigned item = order[i];
            SCOPED_TRACE(testing::Message() << (sending ? "send" : "read") << " item " << item);
            // Each pass ends with the link down and has to bring it up again. The macro is needed
            // because a fatal failure inside a helper does not end the calling test by itself.
            ASSERT_NO_FATAL_FAILURE(Connect());
            peer.WithModel(Configured);
            peer.ClearRequests();
            statusFrame.status.clear();
            dialog = std::make_unique<CLoggerConfigDialog>(session, &secrets);
            // Before the first item, the reply that leads to it is the item list.
            const int before = i == 0 ? -1 : static_cast<int>(order[i - 1]);
            // The trigger is the reply before the one under test. At i = 0 the filter watches for
            // TSM_CFENUM with before = -1; at i = 1 it watches for the reply to order[0], and the
            // request for order[1] is the one refused.
            StopLinkAtReply stop(peer, i == 0 ? TSM_CFENUM : code, before);
            if (sending) {
                // For a send the filter goes on only after the opening read is over and its
                // requests are cleared, so that it sees the replies to the send alone.
                dialog->show();
                ASSERT_TRUE(WaitForSheet());
                peer.ClearRequests();
                dialog->CommsWindow().installEventFilter(&stop);
                Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
            } else {
                // For a read the filter must be in place before the window is shown: the item list
                // is asked for soon after, and its reply may be the one to catch.
                dialog->CommsWindow().installEventFilter(&stop);
                dialog->show();
            }
            ASSERT_TRUE(PumpUntil([&] { return statusFrame.status == QStringLiteral("Error"); }));
            // Ties the "Error" to the stopped link; without this check an unrelated failure would
            // pass the test as well.
            EXPECT_TRUE(stop.fired);
            EXPECT_NE(CxGetCommsStatus() & TS_LINK_NOT_STARTED, 0);
            EXPECT_TRUE(ControlsBack()) << "not left waiting for a reply";
            EXPECT_TRUE(dialog->Sheet().isVisible());
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_FALSE(dialog->IsSendComplete());
            EXPECT_EQ(dialog->CurrentItem(), kItemNone);
            EXPECT_EQ(dialog->Mode(), CLoggerConfigDialog::kModeIdle);
            EXPECT_TRUE(boxes.boxes().empty());
            // A request refused by the library does not reach the peer, so the item under test is
            // missing here and the one before it is the last.
            const std::vector<unsigned> asked = ItemsRequested(code);
            if (before >= 0) {
                ASSERT_FALSE(asked.empty());
                EXPECT_EQ(asked.back(), static_cast<unsigned>(before)) << "the refused item never went";
            } else {
                EXPECT_TRUE(asked.empty());
            }
            dialog.reset();
        }
    }
}

TEST_F(ConfigDialogTest, ARequestTheLibraryRefusesGivesTheControlsBack)
{
    // The session says connected, but the link is not started: the library
    // refuses every request at once, and no reply will ever come.
    session.SetConnected(true);
    // Passing false leaves out the wait for a finished read, which cannot happen without a link.
    Open(false);
    ASSERT_TRUE(PumpUntil([&] { return Control<QLabel>(*dialog, CLoggerConfigDialog::IDC_NOT_CONNECTED)->isVisible(); }))
        << "the item list could not be asked for";
    // Loading from the file brings the controls back without a logger. The send below needs them,
    // since the failed item list has left nothing to send.
    dialog->OnReadFromFile();
    ASSERT_TRUE(ControlsBack());
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    // Checked without pumping events: the refusal is dealt with inside the button press itself.
    EXPECT_EQ(statusFrame.status, QStringLiteral("Error"));
    EXPECT_TRUE(ControlsBack()) << "not left waiting for a reply";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsSendComplete());
    EXPECT_EQ(dialog->CurrentItem(), kItemNone);
    EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(ConfigDialogTest, ATimeOutTakesTheDialogOffline)
{
    Connect();
    peer.WithModel([](loggersim::LoggerModel& m) { m.configGetFaults[17] = Fault::Silent; });
    Open(false);
    // The clock is moved only after the request for item 17 has reached the peer, so the time-out
    // that runs out belongs to that item and not to an earlier one.
    ASSERT_TRUE(PumpUntil([&] { return !ItemsRequested(TSM_CFGET).empty() && ItemsRequested(TSM_CFGET).back() == 17; }));
    ASSERT_TRUE(AdvanceUntilBox());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("** TIMEOUT **"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Communication Timeout"));
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
    EXPECT_EQ(statusFrame.status, QStringLiteral("Timeout"));
    EXPECT_EQ(dialog->Mode(), CLoggerConfigDialog::kModeOffline);
    EXPECT_TRUE(Control<QLabel>(*dialog, CLoggerConfigDialog::IDC_NOT_CONNECTED)->isVisible());
    EXPECT_TRUE(ControlsBack());

    // Offline, a read only disables the buttons.
    const std::size_t enums = CountRequests(TSM_CFENUM);
    Press(CLoggerConfigDialog::IDC_READ_FROM_LOGGER);
    EXPECT_FALSE(ControlsBack());
    // Waits until nothing more is under way, so that a list request sent late would still be
    // counted.
    ASSERT_TRUE(peertest::Quiescent(peer, clock));
    EXPECT_EQ(CountRequests(TSM_CFENUM), enums);
}

TEST_F(ConfigDialogTest, ATimeOutAtAnyItemOfASendTakesTheDialogOffline)
{
    Connect();
    for (const unsigned item : FullSendOrder()) {
        SCOPED_TRACE(testing::Message() << "send item " << item);
        peer.WithModel([&](loggersim::LoggerModel& m) {
            Configured(m);
            m.configSetFaults.clear();
            // Only the sending side is silent, so the read done by Open below completes normally
            // on each pass.
            m.configSetFaults[item] = Fault::Silent;
        });
        Open();
        peer.ClearRequests();
        statusFrame.status.clear();
        boxes.clear();
        Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<unsigned> asked = ItemsRequested(TSM_CFSET);
            return !asked.empty() && asked.back() == item;
        }));
        ASSERT_TRUE(AdvanceUntilBox());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("** TIMEOUT **"));
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Communication Timeout"));
        EXPECT_EQ(statusFrame.status, QStringLiteral("Timeout"));
        EXPECT_EQ(dialog->Mode(), CLoggerConfigDialog::kModeOffline);
        EXPECT_TRUE(Control<QLabel>(*dialog, CLoggerConfigDialog::IDC_NOT_CONNECTED)->isVisible());
        EXPECT_TRUE(ControlsBack());
        EXPECT_TRUE(dialog->isVisible()) << "an unfinished send does not close the dialog";
        EXPECT_FALSE(dialog->IsSendComplete());
        ASSERT_NO_FATAL_FAILURE(SyncWithPeer());
        // Only the silent item again (the library's own retries), nothing after it.
        const std::vector<unsigned> asked = ItemsRequested(TSM_CFSET);
        const std::vector<unsigned> order = FullSendOrder();
        // The expected requests are the send order up to and including the silent item. The item
        // comes from the same list, so the search finds it and upTo + 1 stays in range. With an
        // order of 0, 1, 2, 3 and item 2 silent, the requests 0, 1, 2, 2 pass and 0, 1, 2, 3 fail.
        const auto upTo = std::find(order.begin(), order.end(), item);
        const std::vector<unsigned> expected(order.begin(), upTo + 1);
        // Guards the iterator arithmetic below, which would run past the end of a shorter list.
        ASSERT_GE(asked.size(), expected.size());
        EXPECT_EQ(std::vector<unsigned>(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(expected.size())),
                  expected);
        for (std::size_t i = expected.size(); i < asked.size(); ++i)
            EXPECT_EQ(asked[i], item) << "request " << i;
        dialog.reset();
    }
}

TEST_F(ConfigDialogTest, FaultsOnTheBitFieldReReadGiveTheControlsBack)
{
    // The ways in which reading item 41 again can fail. They share the outcome for the image,
    // which keeps its old value, and differ in what the user sees: only a missing reply raises a
    // box, and a short reply or a refusal by the library leaves the status text empty.
    enum class Kind { LoggerRefuses, ShortReply, NoReply, LibraryRefuses };
    struct Case {
        Kind kind;
        const char* name;
        const char* status;  // the status text afterwards
        const char* box;     // the message shown, if any
    };
    const Case cases[] = {
        {Kind::LoggerRefuses, "logger refuses", "Error", nullptr},
        {Kind::ShortReply, "short reply", "", nullptr},
        {Kind::NoReply, "no reply", "Timeout", "** TIMEOUT **"},
        {Kind::LibraryRefuses, "library refuses", "", nullptr},
    };
    ports = std::make_unique<serialtest::ScopedPortMap>("COM9=/nonexistent/tty-config-test\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Connect());
        peer.WithModel([](loggersim::LoggerModel& m) {
            m.configGetFaults.clear();
            m.SetConfigU16(41, 0x0002);
        });
        Open();
        ASSERT_EQ(dialog->Sheet().Image().bitField, 2);
        peer.WithModel([&](loggersim::LoggerModel& m) {
            // The logger's value moves from 2 to 4 between the two reads, so an image that still
            // says 2 shows that the failed one stored nothing.
            m.SetConfigU16(41, 0x0004);
            if (c.kind == Kind::LoggerRefuses)
                m.configGetFaults[41] = Fault::Refuse;
            else if (c.kind == Kind::ShortReply)
                m.configGetFaults[41] = Fault::Short;
            else if (c.kind == Kind::NoReply)
                m.configGetFaults[41] = Fault::Silent;
        });
        peer.ClearRequests();
        statusFrame.status.clear();
        boxes.clear();
        // The link goes down before the message is posted, so the dialog meets the refusal when it
        // handles that message.
        if (c.kind == Kind::LibraryRefuses)
            StopLink();
        plat::postMessage(dialog->GetCommsWindow(), WM_CONFIG_REREAD_BITFIELD, 0, 0);
        // The ends differ, so the waits do too. A silent logger needs the clock moved on until the
        // box appears; a refusal by the library leaves no request at the peer to wait for, and one
        // round of event handling is enough.
        if (c.kind == Kind::NoReply) {
            ASSERT_TRUE(PumpUntil([&] { return !ItemsRequested(TSM_CFGET).empty(); }));
            ASSERT_TRUE(AdvanceUntilBox());
        } else if (c.kind == Kind::LibraryRefuses) {
            QCoreApplication::processEvents();  // the posted request is handled
        } else {
            // The controls are still enabled until the posted message is handled, so they prove
            // nothing alone. A request must have been seen first.
            ASSERT_TRUE(PumpUntil([&] { return !ItemsRequested(TSM_CFGET).empty() && ControlsBack(); }));
        }
        EXPECT_EQ(statusFrame.status, QString::fromUtf8(c.status));
        ASSERT_EQ(boxes.boxes().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes.boxes()[0].text, QString::fromUtf8(c.box));
        }
        EXPECT_TRUE(ControlsBack());
        // After a time-out the sheet's visibility is left unchecked.
        EXPECT_TRUE(dialog->Sheet().isVisible() || c.kind == Kind::NoReply);
        EXPECT_EQ(dialog->Sheet().Image().bitField, 2) << "item 41 keeps what it had";
        // Syncing needs a working link, and in the last case it has been stopped.
        if (c.kind != Kind::LibraryRefuses) {
            ASSERT_NO_FATAL_FAILURE(SyncWithPeer());
        }
        for (unsigned asked : ItemsRequested(TSM_CFGET))
            EXPECT_EQ(asked, 41u) << "only item 41 is asked for";
        EXPECT_EQ(CountRequests(TSM_CFSET), 0u);
        dialog.reset();
    }
}

TEST_F(ConfigDialogTest, FaultsOnTheHaltBeforeASend)
{
    Connect();
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "the halt is refused" : "the halt is not answered");
        peer.WithModel([](loggersim::LoggerModel& m) {
            Configured(m);
            // Both sides have to agree that logging is on: the status bit in the model here, and
            // the session's flag set below.
            m.state.status |= loggersim::LoggerStateRecord::kEnabledBit;
        });
        peer.SetReply(TSM_RUN, answered ? loggersim::Reply::Error(loggersim::kErrorNotFound, "Busy")
                                        : loggersim::Reply::Silent());
        session.SetLoggerEnabled(true);
        Open();
        peer.ClearRequests();
        statusFrame.status.clear();
        boxes.clear();
        // The question is put during the press itself, so its answer must be waiting beforehand.
        boxes.scriptAnswer(plat::ui::Answer::Ok);
        Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Stop Logging Session?"));
        if (answered) {
            // The logger would not stop: the send ends with the item that went
            // beside the halt, and the logger is still taken as logging.
            ASSERT_TRUE(PumpUntil([&] { return statusFrame.status == QStringLiteral("Error"); }));
            EXPECT_TRUE(ControlsBack());
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_FALSE(dialog->IsSendComplete());
            EXPECT_EQ(dialog->CurrentItem(), kItemNone);
            ASSERT_NO_FATAL_FAILURE(SyncWithPeer());
            EXPECT_EQ(ItemsRequested(TSM_CFSET), std::vector<unsigned>{0}) << "nothing after the first item";
        } else {
            // The halt is not waited for: the items go, and the dialog closes.
            ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
            EXPECT_TRUE(dialog->IsSendComplete());
            EXPECT_EQ(ItemsRequested(TSM_CFSET), FullSendOrder());
        }
        // One halt request (the standing answer above stands in for the logger's own).
        ASSERT_EQ(CountRequests(TSM_RUN), 1u);
        const auto halt = peer.WaitForRequestWithCode(TSM_RUN);
        ASSERT_TRUE(halt && halt->payload.size() >= 2);
        // OR-ing the two bytes gives 0 only when both are 0, so the check holds whichever byte of
        // the argument comes first.
        EXPECT_EQ(halt->payload[0] | halt->payload[1], 0) << "CxRun(0)";
        EXPECT_TRUE(session.IsLoggerEnabled()) << "no reply said the logger stopped";
        // The question is still the only box; the unanswered halt raises no time-out message.
        EXPECT_EQ(boxes.boxes().size(), 1u);
        dialog.reset();
    }
}

TEST_F(ConfigDialogTest, ASendCarriesTheEditsAndEveryOtherItemAsItWasRead)
{
    Connect();
    peer.WithModel(Configured);
    // A copy taken before anything is sent, against which each item but the edited one is compared
    // at the end.
    const loggersim::LoggerModel before = peer.Model();
    Open();
    PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_NAME)->setText(QStringLiteral("Pump house"));
    peer.ClearRequests();
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); })) << "a completed send closes the dialog";
    EXPECT_TRUE(dialog->IsSendComplete());
    EXPECT_EQ(ItemsRequested(TSM_CFSET), FullSendOrder());
    EXPECT_TRUE(boxes.boxes().empty());

    const loggersim::LoggerModel after = peer.Model();
    // The string is read up to the first zero byte, which works because this name is shorter than
    // its field. A field filled to its end holds no zero.
    const std::string name(reinterpret_cast<const char*>(after.configItems.at(17).data()));
    EXPECT_EQ(name, "Pump house");
    EXPECT_EQ(after.ConfigU32(8), 0xC0A80100u) << "the Network page turns DHCP off: the address goes as shown";
    // A text goes as its characters, the terminator and a pad to an even length.
    EXPECT_EQ(SetRequestFor(16)->payload.size(), 2u + 8u);   // "Tank 7"
    // The 2 is the item number. "Pump house" has 10 characters, with the terminator 11, padded to
    // 12; "Tank 7" goes from 6 to 7 to 8.
    EXPECT_EQ(SetRequestFor(17)->payload.size(), 2u + 12u);  // "Pump house"
    // The hardware table is binary: its 32 bytes go as they are, with no terminator.
    EXPECT_EQ(SetRequestFor(3)->payload.size(), 2u + 32u);
    // The rest as the logger holds it: the flag bits no box stands for, the
    // intervals in seconds the pages show as whole minutes (1 s, 2 s, 5 s),
    // and the hardware table whose bit 0 the model word would set.
    for (const auto& [item, value] : before.configItems) {
        // Item 17 is the one edited, and items above 42 are left out of the comparison.
        if (item == 17 || item > 42)
            continue;
        EXPECT_EQ(after.configItems.at(item), value) << "item " << item;
    }
    // This is not the hardware option: GetHardwareOption returned item 2's 0x0102 after the same
    // kind of read.
    EXPECT_EQ(session.GetHardwareWord(), 4) << "the Modbus block's word at offset 100";
}

// Types text into a widget one character at a time, as a keyboard would
// (a character beyond the Basic Multilingual Plane comes as one key).
void TypeInto(QWidget* widget, const QString& text)
{
    // A surrogate pair goes out as one key of two UTF-16 units. For "a" followed by U+1F525 the
    // size is 3: i = 0 sends one unit, i = 1 sends two and moves i to 2, and the loop's own step
    // ends it at 3. A high surrogate with nothing after it is sent alone.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // The key code is 0, so the widget has only the event's text to go by.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, n));
        QCoreApplication::sendEvent(widget, &press);
        i += n - 1;
    }
}

TEST_F(ConfigDialogTest, TypedUnitTextsGoToTheLoggerInItsCodePageAndReadBackAsTyped)
{
    Connect();
    peer.WithModel(Configured);
    Open();
    QLineEdit* id = PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_ID);
    QLineEdit* name = PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_NAME);
    // 20 characters, a byte each to the logger; a 21st is refused and told.
    name->clear();
    // The limit counts the logger's bytes. This text is 20 characters and 23 bytes in UTF-8, since
    // the u-umlaut takes two and the dash three, and it must still fit. The literal is split
    // before "dost" because a d straight after \xBC would be read as another hex digit.
    TypeInto(name, QString::fromUtf8("Kesselraum S\xC3\xBC" "dost\xE2\x80\x93Nr"));
    EXPECT_EQ(name->text(), QString::fromUtf8("Kesselraum S\xC3\xBC" "dost\xE2\x80\x93Nr"));
    // Inserting from code takes the same check as typing: the text stays unchanged.
    name->insert(QStringLiteral("1"));
    EXPECT_EQ(name->text(), QString::fromUtf8("Kesselraum S\xC3\xBC" "dost\xE2\x80\x93Nr"));
    // The message is posted and not shown from within the edit, so it appears only once posted
    // events are delivered.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Text Too Long"));
    // A character the logger cannot keep is refused, named.
    id->clear();
    TypeInto(id, QString::fromUtf8("Kessel \xF0\x9F\x94\xA5"));
    EXPECT_EQ(id->text(), QStringLiteral("Kessel "));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.boxes().size(), 2u);
    // The bytes F0 9F 94 A5 are the single code point U+1F525. Naming it takes both UTF-16 units,
    // which is why TypeInto keeps a pair in one key.
    EXPECT_TRUE(boxes.boxes()[1].text.contains(QStringLiteral("U+1F525")));
    id->clear();
    TypeInto(id, QString::fromUtf8("\xC3\x98stre \xC3\x85sen \xE2\x82\xAC"));
    boxes.clear();

    peer.ClearRequests();
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(boxes.boxes().empty());
    const loggersim::LoggerModel after = peer.Model();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.configItems.at(17).data())),
              "Kesselraum S\xFC" "dost\x96Nr");
    // In code page 1252 each of these is one byte: 0xD8 and 0xC5 for the two Scandinavian capitals
    // and 0x80 for the euro sign, which takes three bytes in UTF-8.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.configItems.at(16).data())), "\xD8stre \xC5sen \x80");
    // 20 characters, the terminator and a pad.
    EXPECT_EQ(SetRequestFor(17)->payload.size(), 2u + 22u);

    // Read back, each shows as it was typed.
    Open();
    // The window was opened anew, so the control is looked up again; the pointers taken at the top
    // belong to the earlier one.
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_NAME)->text(),
              QString::fromUtf8("Kesselraum S\xC3\xBC" "dost\xE2\x80\x93Nr"));
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_ID)->text(),
              QString::fromUtf8("\xC3\x98stre \xC3\x85sen \xE2\x82\xAC"));
}

// A logger that holds its texts in its code page, and a name longer than a
// page types.
void HoldsTextsAbroad(loggersim::LoggerModel& m)
{
    // The ordinary configuration comes first and the texts are laid over it, so the numbers and
    // tables are those of Configured.
    Configured(m);
    m.SetConfigText(17, loggertext::kKeptTexts[5].bytes);  // Große Kühlhalle Süd
    m.SetConfigText(16, loggertext::kLongLoggerName);
    m.SetConfigText(13, "k\xFChlhaus-" + std::string(36, 'd'));  // 45 characters
    m.SetConfigText(20, "S\xFC" "d\x80");
    m.SetConfigText(23, loggertext::HighBytes().substr(0x40, 45));
    m.SetConfigText(27, "+47 \xD8" + std::string(40, '5'));     // 45 characters
    m.SetConfigText(28, "\xC5sen");
    m.SetConfigText(29, loggertext::HighBytes().substr(0, 45));  // the C1 controls too
    m.SetConfigText(39, "AT\x84\x93");
    Bytes calib = m.configItems[22];
    // The 21 bytes start after the two times and fill all but the last of the 22 bytes of room.
    // That last byte is still zero and ends the text.
    std::memcpy(calib.data() + 8, "K\xFChler gepr\xFC" "ft \x96 ok!!", 21);
    m.SetConfigBytes(22, calib);
}

TEST_F(ConfigDialogTest, ASendWithNothingEditedGivesTheLoggerItsOwnTextsBack)
{
    Connect();
    peer.WithModel(HoldsTextsAbroad);
    // An ISP phone filling its 47 bytes: one more than a request carries,
    // so the logger keeps it where it is.
    const std::string phone = "+47 \xD8" + std::string(42, '5');
    // Replaces the 45-character phone set by HoldsTextsAbroad: 5 + 42 = 47 bytes, written raw
    // because there is no room for a terminator. It must be done before the copy below is taken.
    peer.WithModel([&](loggersim::LoggerModel& m) { m.SetConfigBytes(27, Bytes(phone.begin(), phone.end())); });
    const loggersim::LoggerModel before = peer.Model();
    Open();
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_NAME)->text(),
              QString::fromUtf8(loggertext::kKeptTexts[5].utf8.data()));
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_ID)->text(),
              FromLoggerText(LoggerText::FromLoggersOwnBytes(loggertext::kLongLoggerName)))
        << "the logger's 29 characters, shown whole";
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("config-texts-abroad")).isEmpty());
    // Every page shown once, as a user looks at them.
    for (int i = 0; i < dialog->Sheet().count(); ++i)
        ASSERT_TRUE(dialog->Sheet().ActivatePage(i));
    // Going back to the first page means each page has been left once as well as shown, and has
    // had its chance to write its untouched controls back to the image.
    ASSERT_TRUE(dialog->Sheet().ActivatePage(0));
    peer.ClearRequests();
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    const loggersim::LoggerModel after = peer.Model();
    // Item 27 belongs in this list although it is not sent: it is equal because the logger's own
    // value was left alone.
    for (unsigned item : {13u, 16u, 17u, 20u, 22u, 23u, 27u, 28u, 29u, 39u})
        EXPECT_EQ(after.configItems.at(item), before.configItems.at(item)) << "item " << item;
    // 29 + 1 = 30 is already even, so no pad is added.
    EXPECT_EQ(SetRequestFor(16)->payload.size(), 2u + 30u) << "29 characters, the terminator";
    EXPECT_FALSE(SetRequestFor(27)) << "the logger's longer phone is left to it";
    // Leaving out item 27 does not end the transfer; the item after it still goes.
    EXPECT_TRUE(SetRequestFor(28));
}

TEST_F(ConfigDialogTest, LoggerStatusShowsTheUnitNameAsTheSystemPageSentIt)
{
    // The demo logger names itself in its state record by items 17 and 16.
    Connect();
    peer.WithModel([](loggersim::LoggerModel& m) { loggersim::SetUpDemoLogger(m, 1'718'100'000); });
    Open();
    QLineEdit* name = PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_NAME);
    name->clear();
    TypeInto(name, QString::fromUtf8("Kesselraum S\xC3\xBC" "dost"));
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(boxes.boxes().empty());

    CLoggerStatusDialog status;
    status.open();
    auto* shown = Control<QLineEdit>(status, CLoggerStatusDialog::IDC_UNIT_NAME);
    // The fields stay empty until the logger's reply is handled, so the first text to appear is
    // waited for.
    ASSERT_TRUE(PumpUntil([&] { return !shown->text().isEmpty(); }));
    EXPECT_EQ(shown->text(), QString::fromUtf8("Kesselraum S\xC3\xBC" "dost"));
    // The unit ID was not edited and comes back as the demo logger had it.
    EXPECT_EQ(Control<QLineEdit>(status, CLoggerStatusDialog::IDC_UNIT_ID)->text(), QStringLiteral("BR-0417"));
}

TEST_F(ConfigDialogTest, TheLoggersTextsSavedToFileAreReadBackAndSentWhole)
{
    Connect();
    peer.WithModel(HoldsTextsAbroad);
    const loggersim::LoggerModel first = peer.Model();
    Open();
    Press(CLoggerConfigDialog::IDC_SAVE_TO_FILE);
    EXPECT_TRUE(boxes.boxes().empty());
    // The settings file is UTF-8 throughout.
    const std::string file = SettingsText();
    // The line end is part of the search, so a value with anything added after it would not match.
    EXPECT_NE(file.find("unitName=" + std::string(loggertext::kKeptTexts[5].utf8) + "\r\n"), std::string::npos)
        << file;
    EXPECT_NE(file.find("domainName=k\xC3\xBChlhaus-"), std::string::npos);
    EXPECT_TRUE(IsUtf8(file));
    dialog.reset();

    // A blank model takes the place of the first logger, so the texts compared at the end can only
    // have come by way of the saved settings.
    peer.WithModel([](loggersim::LoggerModel& m) { m = loggersim::LoggerModel(); });
    // The session still holds the first logger's bit table, which would otherwise be carried over
    // to the second.
    session.GetHardwareBitTable() = HardwareBitTable();
    Open();
    Press(CLoggerConfigDialog::IDC_READ_FROM_FILE);
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    const loggersim::LoggerModel second = peer.Model();
    for (unsigned item : {13u, 16u, 17u, 20u, 22u, 23u, 27u, 28u, 29u, 39u})
        EXPECT_EQ(second.configItems.at(item), first.configItems.at(item)) << "item " << item;
}

// The text items a logger may fill to the last byte a request carries: a
// 46-byte field without a terminator, 46 characters of the ISP phone's 47
// bytes, 256 of a script's 257, the initialisation string's 200.
struct FilledField {
    unsigned item;
    std::size_t chars;
};
// Each count is even, so these texts need no pad to make their requests an even length.
constexpr FilledField kFilledFields[] = {
    {13, 46}, {16, 46}, {17, 46}, {20, 46}, {23, 46}, {28, 46},  {29, 46},
    {27, 46}, {25, 256}, {26, 256}, {36, 256}, {39, 200},
};

std::string FilledText(std::size_t chars)
{
    // The pattern is 14 bytes long and is repeated until there is enough, then cut. For 46
    // characters four repeats make 56, cut back to three whole patterns and the first four bytes
    // of the next. None of its bytes is zero.
    std::string text;
    while (text.size() < chars)
        text += "K\xFChlhalle-S\xFC" "d\x96";
    text.resize(chars);
    return text;
}

void FillsItsFields(loggersim::LoggerModel& m)
{
    Configured(m);
    for (const FilledField& f : kFilledFields)
        m.SetConfigText(f.item, FilledText(f.chars));
}

TEST_F(ConfigDialogTest, AFieldTheLoggerFilledGoesBackAsTheLoggerHasItOnEveryRoad)
{
    Connect();
    peer.WithModel(FillsItsFields);
    const loggersim::LoggerModel first = peer.Model();
    // The premise of the test: with a zero byte in the field it would only repeat the ordinary
    // case of a terminated text.
    ASSERT_EQ(std::count(first.configItems.at(17).begin(), first.configItems.at(17).end(), 0), 0)
        << "no terminator";

    // Read, shown whole, and sent with nothing edited.
    Open();
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_NAME)->text(),
              FromLoggerText(LoggerText::FromLoggersOwnBytes(FilledText(46))));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("config-filled-fields")).isEmpty());
    for (int i = 0; i < dialog->Sheet().count(); ++i)
        ASSERT_TRUE(dialog->Sheet().ActivatePage(i));
    peer.ClearRequests();
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    {
        const loggersim::LoggerModel sent = peer.Model();
        for (const FilledField& f : kFilledFields) {
            SCOPED_TRACE(testing::Message() << "item " << f.item);
            EXPECT_EQ(sent.configItems.at(f.item), first.configItems.at(f.item));
            const auto request = SetRequestFor(f.item);
            // Stops the test here if the item was never sent, before the request is dereferenced.
            ASSERT_TRUE(request);
            // A filled text gets neither terminator nor pad: 46 characters make a request of 48
            // bytes and 256 make 258, while a shorter text such as "Tank 7" grows by two.
            EXPECT_EQ(request->payload.size(), 2u + f.chars) << "the text alone";
        }
    }

    // Saved to the file, read back from it and sent to another logger.
    Open();
    // The dialog has just read back what the send above wrote, so the file is made from texts that
    // have already been to the logger and back once.
    Press(CLoggerConfigDialog::IDC_SAVE_TO_FILE);
    EXPECT_TRUE(boxes.boxes().empty());
    dialog.reset();
    peer.WithModel([](loggersim::LoggerModel& m) { m = loggersim::LoggerModel(); });
    // Cleared together with the model, so that the second logger gets nothing from the first
    // through the session.
    session.GetHardwareBitTable() = HardwareBitTable();
    Open();
    Press(CLoggerConfigDialog::IDC_READ_FROM_FILE);
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_NAME)->text(),
              FromLoggerText(LoggerText::FromLoggersOwnBytes(FilledText(46))));
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    const loggersim::LoggerModel second = peer.Model();
    for (const FilledField& f : kFilledFields)
        EXPECT_EQ(second.configItems.at(f.item), first.configItems.at(f.item)) << "item " << f.item;
}

TEST_F(ConfigDialogTest, TextsWithOuterQuotesOrBlanksComeBackFromTheFileAsTheyWere)
{
    struct Case {
        unsigned item;
        // The views point at string literals, which live as long as the program.
        std::string_view bytes;
    };
    // Outer quotes and blanks are what settings readers commonly strip. The cases hold double
    // quotes, single quotes, and blanks at the start, at the end and at both. Item 20 is the reset
    // password, which is kept in the secret store and not in the file's text.
    const Case cases[] = {
        {17, "\"Lager S\xFC" "d\""}, {16, "  S\xFC" "d 1  "},    {13, "'k\xFChlhaus'"},
        {23, " mail.example.org"},    {28, "\"operator\""},        {26, "  ATA  "},
        {39, "ATZ  "},                {20, "\"S\xFC" "d\""},
    };
    Connect();
    peer.WithModel([&](loggersim::LoggerModel& m) {
        Configured(m);
        for (const Case& c : cases)
            m.SetConfigText(c.item, c.bytes);
    });
    const loggersim::LoggerModel first = peer.Model();
    Open();
    Press(CLoggerConfigDialog::IDC_SAVE_TO_FILE);
    EXPECT_TRUE(boxes.boxes().empty());
    dialog.reset();

    peer.WithModel([](loggersim::LoggerModel& m) { m = loggersim::LoggerModel(); });
    session.GetHardwareBitTable() = HardwareBitTable();
    Open();
    Press(CLoggerConfigDialog::IDC_READ_FROM_FILE);
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_NAME)->text(),
              QString::fromUtf8("\"Lager S\xC3\xBC" "d\""));
    EXPECT_EQ(PageControl(SystemPage(), CSystemConfigPage::IDC_UNIT_ID)->text(),
              QString::fromUtf8("  S\xC3\xBC" "d 1  "));
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    const loggersim::LoggerModel second = peer.Model();
    for (const Case& c : cases)
        EXPECT_EQ(second.configItems.at(c.item), first.configItems.at(c.item)) << "item " << c.item;
}

TEST_F(ConfigDialogTest, ASendToALoggingLoggerAsksFirst)
{
    struct Case {
        plat::ui::Answer answer;
        bool sent;
    };
    Connect();
    for (const Case& c : {Case{plat::ui::Answer::Cancel, false}, Case{plat::ui::Answer::Ok, true}}) {
        SCOPED_TRACE(c.sent ? "OK" : "Cancel");
        // The bit is OR-ed in, so the rest of the status word stays. It is set on each pass
        // because an accepted stop clears the logging state.
        peer.WithModel([](loggersim::LoggerModel& m) { m.state.status |= loggersim::LoggerStateRecord::kEnabledBit; });
        session.SetLoggerEnabled(true);
        Open();
        peer.ClearRequests();
        boxes.clear();
        boxes.scriptAnswer(c.answer);
        Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Stop Logging Session?"));
        EXPECT_EQ(boxes.boxes()[0].text,
                  QStringLiteral("Configuration information cannot be send to the\nLogger while it is enabled.\n\n"
                                 "If you continue, the logging session will be stopped. Do you want to continue."));
        EXPECT_EQ(boxes.boxes()[0].buttons, plat::ui::Buttons::OkCancel);
        EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Question);
        if (c.sent) {
            ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
            EXPECT_EQ(ItemsRequested(TSM_CFSET), FullSendOrder());
            // Exactly one run request reached the logger, and its argument was 0.
            EXPECT_EQ(peer.Model().runRequests, std::vector<std::uint16_t>{0});
            EXPECT_FALSE(session.IsLoggerEnabled());
        } else {
            // After Cancel there is no event to wait for. The test waits until all is quiet and
            // then counts requests of every kind, not only those that set items.
            ASSERT_TRUE(peertest::Quiescent(peer, clock));
            EXPECT_EQ(peer.RequestCount(), 0u);
            EXPECT_TRUE(ControlsBack());
            EXPECT_TRUE(session.IsLoggerEnabled());
            EXPECT_NE(peer.Model().state.status & loggersim::LoggerStateRecord::kEnabledBit, 0u);
        }
        dialog.reset();
    }
}

TEST_F(ConfigDialogTest, WithoutTheRightToSetItemsSendIsDisabled)
{
    Connect();
    // With open access off, passwords on and a user logged in, the permission mask decides. The
    // ASSERT below makes sure that this mask really withholds the right; otherwise the test would
    // show nothing.
    session.SetOpenAccess(false);
    session.SetPasswordsEnabled(true);
    session.SetLoggedIn(true);
    session.SetPermissionMaskA(logintest::kDravexAccess);
    ASSERT_FALSE(session.IsOperationAllowed(TSM_CFSET));
    Open();
    EXPECT_FALSE(Control<QPushButton>(*dialog, CLoggerConfigDialog::IDC_SEND_TO_LOGGER)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(*dialog, CLoggerConfigDialog::IDC_SAVE_TO_FILE)->isEnabled());
    // Calls the handler directly, past the disabled button, so the handler's own check is tested
    // too.
    dialog->OnSendToLogger();  // even so, nothing goes
    ASSERT_TRUE(peertest::Quiescent(peer, clock));
    EXPECT_EQ(CountRequests(TSM_CFSET), 0u);
}

TEST_F(ConfigDialogTest, WithoutALoggerOnlyTheCloseButtonWorks)
{
    Open(false);
    // The first read starts once the window is drawn; without a logger it
    // leaves every button but Close off.
    ASSERT_TRUE(PumpUntil([&] {
        return !Control<QPushButton>(*dialog, CLoggerConfigDialog::IDC_READ_FROM_LOGGER)->isEnabled();
    }));
    // Being offline is what keeps the buttons off here; no time-out or message is needed to get
    // there.
    EXPECT_EQ(dialog->Mode(), CLoggerConfigDialog::kModeOffline);
    for (int id : {CLoggerConfigDialog::IDC_READ_FROM_LOGGER, CLoggerConfigDialog::IDC_READ_FROM_FILE,
                   CLoggerConfigDialog::IDC_SEND_TO_LOGGER, CLoggerConfigDialog::IDC_SAVE_TO_FILE})
        EXPECT_FALSE(Control<QPushButton>(*dialog, id)->isEnabled()) << id;
    EXPECT_TRUE(Control<QPushButton>(*dialog, CLoggerConfigDialog::IDC_CLOSE)->isEnabled());
    EXPECT_FALSE(dialog->Sheet().isVisible());
    EXPECT_TRUE(Control<QLabel>(*dialog, CLoggerConfigDialog::IDC_NOT_CONNECTED)->isVisible());
    EXPECT_EQ(peer.RequestCount(), 0u);
    Press(CLoggerConfigDialog::IDC_CLOSE);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ConfigDialogTest, AConfigurationSavedFromOneLoggerIsSentToAnother)
{
    Connect();
    peer.WithModel(Configured);
    const loggersim::LoggerModel first = peer.Model();
    Open();
    Press(CLoggerConfigDialog::IDC_SAVE_TO_FILE);
    EXPECT_TRUE(boxes.boxes().empty());
    const std::string file = SettingsText();
    EXPECT_NE(file.find("unitID=Tank 7"), std::string::npos);
    // The value is searched for and not its key, so it would be found under whatever name it had
    // been written.
    EXPECT_EQ(file.find("reset-pw"), std::string::npos) << "the reset password went to the secret store";
    EXPECT_EQ(file.find("isp-pw"), std::string::npos);
    dialog.reset();

    // Another logger, with its factory settings.
    peer.WithModel([](loggersim::LoggerModel& m) { m = loggersim::LoggerModel(); });
    session.GetHardwareBitTable() = HardwareBitTable();
    Open();
    Press(CLoggerConfigDialog::IDC_READ_FROM_FILE);
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    const loggersim::LoggerModel second = peer.Model();
    // What the settings file keeps goes to the second logger.
    for (unsigned item : {0u, 1u, 2u, 9u, 13u, 16u, 17u, 20u, 22u, 23u, 24u, 28u, 29u, 32u, 39u})
        EXPECT_EQ(second.configItems.at(item), first.configItems.at(item)) << "item " << item;
    EXPECT_EQ(second.ConfigU32(8), 0xC0A80100u) << "the first's address, DHCP off";
    // What it does not keep stays the second logger's own; item 3 is the session's table.
    EXPECT_EQ(second.ConfigU16(41), 0);
    // The first logger's block carried the 0x77 mark, so a block equal to a new model's cannot
    // have come from there.
    EXPECT_EQ(second.configItems.at(42), loggersim::LoggerModel().configItems.at(42));
}

TEST_F(ConfigDialogTest, ProductionBitsGoToTheLoggerAsItem3)
{
    Connect();
    Open();
    CConfigSheet& sheet = dialog->Sheet();
    // The page is found by its pointer, because its index depends on which pages the sheet holds.
    ASSERT_TRUE(sheet.ActivatePage(sheet.indexOf(sheet.ProductionPage())));
    // Gives null when the id is missing or belongs to something other than a check box. It refers
    // to the sheet, so it is good only while this dialog is open.
    auto box = [&](int id) { return qobject_cast<QCheckBox*>(plat::ui::findControl(sheet.ProductionPage(), id)); };
    box(1523)->click();  // "LCD Installed"
    ASSERT_TRUE(box(1523)->isChecked());
    box(CProductionPage::IDC_REV_E_PCB)->click();
    ASSERT_TRUE(box(CProductionPage::IDC_REV_E_PCB)->isChecked());
    EXPECT_TRUE(session.GetHardwareBitTable().Test(kBitLowPower)) << "committed at the click";
    // Leaving the page commits its remaining boxes; the LCD bit is therefore checked only after
    // this, unlike the board revision, whose effect is there at the click.
    sheet.ActivatePage(0);
    EXPECT_TRUE(session.GetHardwareBitTable().Test(kBitLcd));
    // The System page has a box with the same id, which has to follow the bit set on the other
    // page.
    EXPECT_TRUE(qobject_cast<QCheckBox*>(plat::ui::findControl(sheet.SystemPage(), 1523))->isChecked());
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    const Bytes bits = peer.Model().configItems.at(3);
    // Byte 2 with mask 0x10 is bit 2 * 8 + 4 = 20, and byte 0 with the same mask is bit 4. Only
    // these two are tested, so other bits of the table may be set.
    EXPECT_EQ(bits[2] & 0x10, 0x10);
    EXPECT_EQ(bits[0] & 0x10, 0x10);
}

TEST_F(ConfigDialogTest, TheBitFieldIsReadAgainOnRequest)
{
    Connect();
    Open();
    peer.WithModel([](loggersim::LoggerModel& m) { m.SetConfigU16(41, 0x0004); });
    peer.ClearRequests();
    // The message is only queued here and is handled once events are pumped.
    plat::postMessage(dialog->GetCommsWindow(), WM_CONFIG_REREAD_BITFIELD, 0, 0);
    // The value shows that the reply was stored, and the controls show that the transfer has
    // ended; either alone could be seen too early.
    ASSERT_TRUE(PumpUntil([&] { return dialog->Sheet().Image().bitField == 4 && ControlsBack(); }));
    EXPECT_EQ(ItemsRequested(TSM_CFGET), std::vector<unsigned>{41});
}

TEST_F(ConfigDialogTest, TheDiagnosticLogSettingsOpenFromTheSystemPageAndTheBitFieldIsReadAfter)
{
    Connect();
    Open();
    ASSERT_TRUE(dialog->Sheet().ActivatePage(0));
    auto* button =
        PageControl<QPushButton>(SystemPage(), CSystemConfigPage::IDC_DIAGNOSTIC_LOG);
    ASSERT_NE(button, nullptr);
    button->click();
    auto* settings = dialog->findChild<CDiagnosticLogSettings*>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return settings->isVisible(); }));

    // Changed while the settings window is open, so the new value can reach the image only through
    // a read made after it closes.
    peer.WithModel([](loggersim::LoggerModel& m) { m.SetConfigU16(41, 0x0004); });
    peer.ClearRequests();
    // Cancelling is enough: the bit field is read again however little was done in the window.
    settings->reject();
    ASSERT_TRUE(PumpUntil([&] { return dialog->Sheet().Image().bitField == 4 && ControlsBack(); }));
    EXPECT_EQ(ItemsRequested(TSM_CFGET), std::vector<unsigned>{41});
}

TEST_F(ConfigDialogTest, HelpButtonAndF1OpenTheHelpFile)
{
    Connect();
    Open();
    // A help file where the setting names it opens; F1 where the focus is:
    // the field passes it on to the dialog.
    Press(CLoggerConfigDialog::IDC_HELP);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(PageControl<QLineEdit>(SystemPage(), CSystemConfigPage::IDC_UNIT_NAME), &f1);

    // No help file is installed: said plainly, at each request.
    const auto shown = boxes.boxes();
    // One box comes from the Help button and one from F1, so a key press that never got from the
    // field to the dialog would leave a single box.
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown) {
        EXPECT_TRUE(box.text.startsWith("The help file is not installed.")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("\"HelpFile\"")) << box.text.toStdString();
        EXPECT_EQ(box.title, "Logger Configuration");
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(ControlsBack());
    EXPECT_EQ(CountRequests(TSM_CFSET), 0u) << "help sends nothing";
}

TEST_F(ConfigDialogTest, ScreenshotsOfEveryPage)
{
    for (std::uint8_t type : {0, 1}) {
        session.SetLoggerType(type);
        // The connection is made once and serves both logger types.
        if (type == 0)
            Connect();
        peer.WithModel(Configured);
        Open();
        dialog->resize(720, 620);
        CConfigSheet& sheet = dialog->Sheet();
        for (int i = 0; i < sheet.count(); ++i) {
            ASSERT_TRUE(sheet.ActivatePage(i));
            // Gives the newly shown page a chance to lay itself out and paint before it is
            // captured.
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("config-type%1-%2").arg(type).arg(i);
            EXPECT_FALSE(SaveScreenshot(*dialog, name).isEmpty()) << name.toStdString();
        }
        // The set of pages depends on the logger type given to the session before the window
        // opens: seven for type 0, four for type 1.
        EXPECT_EQ(sheet.count(), type == 0 ? 7 : 4);
        dialog.reset();
    }
}

}  // namespace
