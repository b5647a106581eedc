// "Program Configuration" offscreen against the logger peer, over loopback
// TCP and a pseudo-terminal, on the manual clock: the items in their order
// as the peer received them, the typed checks, the logger's refusals, an
// empty reply and a time-out.

#include "ProgramConfigDialog.h"

#include "FactoryConfig.h"
#include "LoggerString.h"
#include "PasswordDialogTestSupport.h"
#include "Screenshot.h"

#include "loggersim/MessageCodes.h"
#include "loggersim/Reply.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <chrono>
#include <string>
#include <vector>

namespace {

using ConfigDlg = CProgramConfigDialog;
using loggersim::LoggerModel;

// The link a test run uses to reach the peer; SetUp turns it into the matching connect call.
enum class ConfigRoad { Tcp, Pty };

// Runs every TEST_P below once over each link, with the same expectations. A test fills in the
// dialog, presses its program button, pumps events until Step() reaches the item it waits for, and
// then compares Writes() with what should have gone out.
class ProgramConfigTest : public logintest::PasswordDialogTest, public ::testing::WithParamInterface<ConfigRoad> {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        if (GetParam() == ConfigRoad::Tcp) {
            // An assertion inside Connect leaves only Connect; the wrapper makes its failure stop
            // SetUp too, and with it the test.
            ASSERT_NO_FATAL_FAILURE(Connect());
        } else {
            ASSERT_NO_FATAL_FAILURE(ConnectOverPty());
        }
        // Drops what connecting itself sent, so that the record starts with the dialog's own
        // traffic.
        peer.ClearRequests();
    }

    // The field ids run on from IDC_MAC_FIRST, so entry i goes to the i-th field. Fields beyond
    // the end of a shorter list are left as they are.
    void TypeMac(ConfigDlg& dialog, const std::vector<QString>& fields)
    {
        for (std::size_t i = 0; i < fields.size(); ++i)
            Type(dialog, ConfigDlg::IDC_MAC_FIRST + static_cast<int>(i), fields[i]);
    }

    // The configuration writes the peer received: item number and value.
    std::vector<std::pair<int, std::vector<std::uint8_t>>> Writes() const
    {
        // A write carries a flag byte that must be 0, the item number, and then the value: item 2
        // with the value 01 01 arrives as 00 02 01 01. Messages of another kind, or too short to
        // hold flag and item number, are passed over.
        std::vector<std::pair<int, std::vector<std::uint8_t>>> writes;
        for (const auto& r : peer.Requests()) {
            if (r.code != loggersim::TSM_CFSET || r.payload.size() < 2)
                continue;
            EXPECT_EQ(r.payload[0], 0) << "flag";
            writes.emplace_back(r.payload[1], std::vector<std::uint8_t>(r.payload.begin() + 2, r.payload.end()));
        }
        return writes;
    }

    // False when the last item was not reached in time, for instance because a refusal or a
    // time-out holds the step.
    bool Done(ConfigDlg& dialog) { return PumpUntil([&] { return dialog.Step() == kFactoryConfigDone; }); }
};

TEST_P(ProgramConfigTest, TheItemsGoInOrderWithTheirValuesAndTheLastEndsIt)
{
    // With a bit set the table is not blank when the bytes of item 3 are compared with it.
    session.GetHardwareBitTable().Set(4, true);
    ConfigDlg dialog(10518016, session);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Program Configuration");
    EXPECT_EQ(Text(dialog, ConfigDlg::IDC_SERIAL), "010518016");
    EXPECT_EQ(Control<QComboBox>(dialog, ConfigDlg::IDC_BRAND)->currentText(), "VA-20");
    EXPECT_TRUE(Control<QCheckBox>(dialog, ConfigDlg::IDC_REV_E)->isChecked());
    EXPECT_EQ(dialog.Step(), 0);
    TypeMac(dialog, {"00", "1a", "2B", "3c", "4D", "5e"});
    EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("factory-program-config")).isEmpty());

    Press(dialog, ConfigDlg::IDC_PROGRAM_CONFIGURATION);
    ASSERT_TRUE(Done(dialog));
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_TRUE(dialog.m_bProgrammed);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Configuration Parameters Sent");

    const auto writes = Writes();
    std::vector<int> items;
    for (const auto& w : writes)
        items.push_back(w.first);
    // The order of sending is not numerical: item 22 goes out after 34, and 35 is last. The
    // indexes below are therefore positions, not item numbers: writes[4] is item 7, writes[10] is
    // item 30 and writes[15] is item 22.
    EXPECT_EQ(items, (std::vector<int>{0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 30, 31, 32, 33, 34, 22, 35}));
    ASSERT_EQ(writes.size(), 17u);
    using B = std::vector<std::uint8_t>;
    // The serial number goes out as four bytes, highest first: 10518016 is 0x00A07E00.
    EXPECT_EQ(writes[0].second, (B{0x00, 0xA0, 0x7E, 0x00}));
    EXPECT_EQ(writes[1].second, (B{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    // The brand word of the preselected entry, 257 or 0x0101, highest byte first. The session
    // takes over the same word, as checked further down.
    EXPECT_EQ(writes[2].second, (B{0x01, 0x01}));
    EXPECT_EQ(writes[3].second, B(session.GetHardwareBitTable().Bytes().begin(),
                                  session.GetHardwareBitTable().Bytes().end()));
    EXPECT_EQ(writes[4].second, (B{0x00, 0x50, 0x12, 0x34}));
    EXPECT_EQ(writes[5].second, (B{192, 168, 1, 100}));
    EXPECT_EQ(writes[6].second, (B{255, 255, 255, 0}));
    EXPECT_EQ(writes[7].second, (B{192, 168, 1, 1}));
    EXPECT_EQ(writes[10].second, (B{0, 1}));
    EXPECT_EQ(writes[16].second, (B{0, 7}));
    const B& calibration = writes[15].second;
    ASSERT_GE(calibration.size(), 30u);
    // Puts four bytes back together, highest first, starting at the given offset.
    auto wireU32 = [&](std::size_t at) {
        return (std::uint32_t{calibration[at]} << 24) | (std::uint32_t{calibration[at + 1]} << 16) |
               (std::uint32_t{calibration[at + 2]} << 8) | calibration[at + 3];
    };
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(clock.wallNow().time_since_epoch()).count();
    // Seconds since the epoch, cut to the 32 bits that are sent. An exact comparison is possible
    // because the time comes from the test's own clock.
    EXPECT_EQ(wireU32(0), static_cast<std::uint32_t>(now));
    // The second time lies 365 days after the first: 365 * 86400 = 31536000 seconds.
    EXPECT_EQ(wireU32(4) - wireU32(0), 31536000u);
    // The text has 19 characters and is filled with zeros to 22 bytes. The length is given
    // explicitly because a string made from the literal alone would end at the first zero.
    EXPECT_EQ(std::string(calibration.begin() + 8, calibration.begin() + 30), std::string("Factory Calibration\0\0\0", 22));

    EXPECT_EQ(session.GetHardwareOption(), 257);
    EXPECT_EQ(peer.Model().ConfigU32(0), 10518016u);

    // Done: a press sends nothing more.
    Press(dialog, ConfigDlg::IDC_PROGRAM_CONFIGURATION);
    // A round trip with the peer comes before the count, so that a write sent by the press would
    // have arrived by then.
    ASSERT_TRUE(peertest::RoundTrip());
    EXPECT_EQ(Writes().size(), 17u);
}

TEST_P(ProgramConfigTest, TheBrandsSendTheirWords)
{
    // The entries on either side of the preselected one, which the test above covers with 257. The
    // word is split into two bytes: 258 is 0x0102 and goes out as 01 02.
    for (const auto& [index, word] : {std::pair{0, 256}, std::pair{2, 258}}) {
        peer.ClearRequests();
        // A new dialog for each brand, since one that is done sends nothing more.
        ConfigDlg dialog(10518016, session);
        dialog.show();
        TypeMac(dialog, {"00", "11", "22", "33", "44", "55"});
        Control<QComboBox>(dialog, ConfigDlg::IDC_BRAND)->setCurrentIndex(index);
        Press(dialog, ConfigDlg::IDC_PROGRAM_CONFIGURATION);
        ASSERT_TRUE(Done(dialog));
        const auto writes = Writes();
        ASSERT_GE(writes.size(), 3u);
        EXPECT_EQ(writes[2].second, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(word >> 8),
                                                               static_cast<std::uint8_t>(word & 0xFF)}));
        EXPECT_EQ(session.GetHardwareOption(), word);
    }
}

TEST_P(ProgramConfigTest, BadSerialsAndMacFieldsAreRefusedAndNothingIsSent)
{
    // A null title marks input that is accepted; only then is firstMacByte looked at.
    struct Case {
        QString serial;
        QString mac;
        const char* title;
        std::optional<std::uint8_t> firstMacByte;
    };
    // The serials fail in turn for a missing leading zero, for being one below an accepted number,
    // for a letter, and for 4294967296, one more than 32 bits can hold. In the MAC field a single
    // character or a leading '?' is refused, while "A?" is read up to the '?' and gives 0x0A.
    const Case cases[] = {
        {"10518016", "00", "Serial Number Error", std::nullopt},
        {"010518015", "00", "Serial Number Error", std::nullopt},
        {"12345678X", "00", "Serial Number Error", std::nullopt},
        {"4294967296", "00", "Serial Number Error", std::nullopt},
        {"010518016", "A", "Mac Address Error", std::nullopt},
        {"010518016", "?A", "Mac Address Error", std::nullopt},
        {"010518016", "A?", nullptr, 0x0A},
    };
    for (const Case& c : cases) {
        boxes.clear();
        peer.ClearRequests();
        ConfigDlg dialog(0, session);
        dialog.show();
        Type(dialog, ConfigDlg::IDC_SERIAL, c.serial);
        TypeMac(dialog, {c.mac, "11", "22", "33", "44", "55"});
        Press(dialog, ConfigDlg::IDC_PROGRAM_CONFIGURATION);
        if (c.title) {
            ASSERT_EQ(boxes.boxes().size(), 1u) << c.serial.toStdString();
            EXPECT_EQ(boxes.boxes()[0].title, c.title);
            EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
            EXPECT_EQ(boxes.boxes()[0].text, QString(c.title) == "Serial Number Error"
                                                 ? "Please enter a valid serial number."
                                                 : "Please enter a valid Mac Address.");
            // Without the round trip an empty list could merely mean that a write was still on its
            // way.
            ASSERT_TRUE(peertest::RoundTrip());
            EXPECT_TRUE(Writes().empty());
            EXPECT_EQ(dialog.Step(), 0);
        } else {
            ASSERT_TRUE(Done(dialog));
            const auto writes = Writes();
            ASSERT_GE(writes.size(), 2u);
            EXPECT_EQ(writes[1].second[0], *c.firstMacByte);
        }
    }
}

// A MAC field takes two hexadecimal digits as they are typed: a character
// that is none, or a third digit, is refused by name, never left for the
// reading to stop at.
TEST_P(ProgramConfigTest, AMacFieldRefusesWhatIsNoHexadecimalDigitAsItIsTyped)
{
    // `left` is the text the field should hold after all keys, and `refused` the character the
    // message must name; 0 means there is none to name. "123" keeps "12", since the third digit is
    // one too many.
    struct Row {
        const char* typed;
        const char* left;
        const char* title;  // none: taken
        char32_t refused;
    } const rows[] = {
        {"aF", "aF", nullptr, 0},
        {"1G", "1", "Unacceptable Character", U'G'},
        {"A?", "A", "Unacceptable Character", U'?'},
        {"123", "12", "Number Too Long", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        boxes.clear();
        ConfigDlg dialog(0, session);
        dialog.show();
        auto* field = Control<QLineEdit>(dialog, ConfigDlg::IDC_MAC_FIRST);
        field->clear();
        for (const char c : std::string(row.typed)) {
            // The key code says nothing, so the field has to judge by the text the event carries,
            // as it would with any keyboard layout.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QLatin1Char(c)));
            QCoreApplication::sendEvent(field, &press);
        }
        // Lets anything the field has posted be handled before its text and the boxes are looked
        // at.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(field->text(), QString::fromLatin1(row.left));
        if (!row.title) {
            EXPECT_TRUE(boxes.boxes().empty());
            continue;
        }
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, row.title);
        if (row.refused) {
            EXPECT_TRUE(boxes.boxes()[0].text.contains(NameCharacter(row.refused))) << boxes.boxes()[0].text.toStdString();
        }
    }
}

TEST_P(ProgramConfigTest, ARefusalShowsTheLoggersErrorAndTheNextPressSendsTheItemAgain)
{
    // The peer refuses item 7, the fifth in the order of sending, so the four before it get
    // through.
    peer.WithModel([](LoggerModel& m) { m.configSetFaults = {{7, LoggerModel::ConfigFault::Refuse}}; });
    ConfigDlg dialog(10518016, session);
    dialog.show();
    TypeMac(dialog, {"00", "11", "22", "33", "44", "55"});
    Press(dialog, ConfigDlg::IDC_PROGRAM_CONFIGURATION);
    ASSERT_TRUE(WaitForBoxes(1));
    ASSERT_TRUE(peertest::RoundTrip());
    // The step stays on the refused item and does not fall back to the start.
    EXPECT_EQ(dialog.Step(), 7);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Logger Error");
    EXPECT_EQ(boxes.boxes()[0].text, QString::asprintf("There was an error (%04X)\n\nError Text: 'Item refused'",
                                                       unsigned{loggersim::kErrorNotFound}));
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
    // Items 0, 1, 2, 3 and the refused 7 make five writes.
    EXPECT_EQ(Writes().size(), 5u) << "no resend until the next press";

    peer.WithModel([](LoggerModel& m) { m.configSetFaults.clear(); });
    Press(dialog, ConfigDlg::IDC_PROGRAM_CONFIGURATION);
    ASSERT_TRUE(Done(dialog));
    const auto writes = Writes();
    ASSERT_GE(writes.size(), 6u);
    // Position 4 is the refused write and position 5 its repeat: the second press goes on with
    // item 7 and does not send items 0 to 3 again.
    EXPECT_EQ(writes[4].first, 7);
    EXPECT_EQ(writes[5].first, 7);
    EXPECT_TRUE(dialog.m_bProgrammed);
}

TEST_P(ProgramConfigTest, AnEmptyReplyMovesOnAndATimeOutKeepsTheStep)
{
    // Item 3 gets a reply with nothing in it, which counts as taken; item 9 gets no reply at all,
    // which does not.
    peer.WithModel([](LoggerModel& m) {
        m.configSetFaults = {{3, LoggerModel::ConfigFault::Empty}, {9, LoggerModel::ConfigFault::Silent}};
    });
    ConfigDlg dialog(10518016, session);
    dialog.show();
    TypeMac(dialog, {"00", "11", "22", "33", "44", "55"});
    Press(dialog, ConfigDlg::IDC_PROGRAM_CONFIGURATION);
    ASSERT_TRUE(PumpUntil([&] { return dialog.Step() == 9; }));
    // The time-out runs on the manual clock, so the test has to move the time forward until the
    // box appears.
    ASSERT_TRUE(AdvanceUntilBox());
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Timeout");
    EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
    EXPECT_EQ(dialog.Step(), 9);

    peer.WithModel([](LoggerModel& m) { m.configSetFaults.clear(); });
    Press(dialog, ConfigDlg::IDC_PROGRAM_CONFIGURATION);
    ASSERT_TRUE(Done(dialog));
    EXPECT_TRUE(dialog.m_bProgrammed);
}

INSTANTIATE_TEST_SUITE_P(Roads, ProgramConfigTest, ::testing::Values(ConfigRoad::Tcp, ConfigRoad::Pty),
                         [](const auto& info) { return info.param == ConfigRoad::Tcp ? "Tcp" : "Pty"; });

// Nothing can go out: no link at all, or no logger connected (the serial
// boot road leaves the session so when it fails).
class ProgramConfigUnsentTest : public logintest::PasswordDialogTest {};

TEST_F(ProgramConfigUnsentTest, APressThatCannotSendSaysTheLoggerIsNotConnectedAndLeavesTheDialogAsItWas)
{
    ConfigDlg dialog(10518016, session);
    dialog.show();
    Type(dialog, ConfigDlg::IDC_MAC_FIRST, "00");
    for (int i = 1; i < 6; ++i)
        Type(dialog, ConfigDlg::IDC_MAC_FIRST + i, "11");
    // The assertion on the box count leaves only this lambda; the test itself goes on to the next
    // case.
    const auto pressUnsent = [&] {
        boxes.clear();
        Press(dialog, ConfigDlg::IDC_PROGRAM_CONFIGURATION);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Error (0001) while processing request.\n\nPlease connect to the logger first");
        EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
        EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
        EXPECT_EQ(dialog.Step(), 0);
        EXPECT_FALSE(dialog.m_bProgrammed);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Text(dialog, ConfigDlg::IDC_SERIAL), "010518016");
    };
    {
        SCOPED_TRACE("the link never started");
        // The session claims a connected logger, so the missing link is the only thing that can
        // stop the sending.
        session.SetConnected(true);
        pressUnsent();
    }
    ASSERT_NO_FATAL_FAILURE(Connect());
    {
        SCOPED_TRACE("the link up, no logger connected");
        // The other way round: the link works, but the session says no logger is there.
        session.SetConnected(false);
        pressUnsent();
    }
    // Gives a write that slipped out time to arrive before the requests are searched for one.
    ASSERT_TRUE(peertest::RoundTrip());
    for (const auto& r : peer.Requests())
        EXPECT_NE(r.code, loggersim::TSM_CFSET);

    // Connected again: the next press starts from the first item.
    session.SetConnected(true);
    boxes.clear();
    Press(dialog, ConfigDlg::IDC_PROGRAM_CONFIGURATION);
    ASSERT_TRUE(PumpUntil([&] { return dialog.Step() == kFactoryConfigDone; }));
    EXPECT_TRUE(dialog.m_bProgrammed);
    // The peer holds the serial number as item 0, so the two failed presses did not use up the
    // first step.
    EXPECT_EQ(peer.Model().ConfigU32(0), 10518016u);
}

}  // namespace
