// "Logger Status " against the logger peer over loopback TCP: the state
// record's boxes, clearing error flags, the logger's refusals, short
// replies and the time-out.

#include "DialogHelpers.h"
#include "LoggerStatusDialog.h"

#include "LoggerTextCases.h"
#include "PasswordDialogTestSupport.h"
#include "Screenshot.h"

#include "loggersim/DemoLogger.h"
#include "loggersim/WireBytes.h"

#include <QLineEdit>

#include <algorithm>
#include <bit>
#include <cstring>

using namespace logintest;
using Dlg = CLoggerStatusDialog;
using plat::ui::Icon;

namespace {

// Drives the status dialog against a simulated logger and checks what its boxes show and which
// requests reach the peer. SetUp fills the model's state record before each test, and tests
// needing other content overwrite the model or queue replies before the dialog is opened, since
// opening it is what asks for the state. Replies arrive asynchronously, so the helpers pump events
// until a box or request appears instead of checking straight away. The model, the peer's request
// log and the recorded message boxes are the shared state, and cases run in one loop must clear
// the last two between rounds.
class LoggerStatusDialogTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        peer.WithModel([](loggersim::LoggerModel& m) {
            // Copies the characters without a terminating zero, so the end of a text depends on
            // the bytes already in the record after it.
            auto put = [&](std::size_t offset, const std::string& text) {
                std::memcpy(m.state.bytes.data() + offset, text.data(), text.size());
            };
            put(0, "Pump House");
            put(22, "PH-0042");
            put(60, "FLOWNET");
            put(82, "Flow and level");
            // The supply voltage goes in as the raw bits of a float, low byte first: 12.5f is
            // 0x41480000, so bytes 116 to 119 become 00 00 48 41 and the box reads "12.50 VDC".
            const auto volts = std::bit_cast<std::uint32_t>(12.5f);
            for (int i = 0; i < 4; ++i)
                m.state.bytes[116 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(volts >> (8 * i));
            m.state.version = 0x01020304;
            // Of the low flags, 0x1000 is the one Clear button 1 sends, while 0x2000 and 0x0400
            // match no mask sent in these tests and so must survive the clearing test.
            m.state.status = 0xA0000000u | 0x1000 | 0x2000 | 0x0400;
            // This is 12:34:56 UTC on 15 July 2024, and the time box is expected to show exactly
            // that, with no shift to a local zone.
            m.state.clock = 1721046896u;
            m.state.word104 = 1000;
            // Used memory is shown as a share of the size in word104: 250 of 1000 gives "25.00 %".
            m.state.word108 = 250;
            m.state.word112 = 4096;
        });
    }

    std::unique_ptr<Dlg> OpenDialog()
    {
        auto dialog = std::make_unique<Dlg>();
        // Returns before the logger has answered, so the boxes are still empty here and a caller
        // has to pump events before reading them.
        dialog->open();
        return dialog;
    }
    std::unique_ptr<Dlg> OpenWithState()
    {
        auto dialog = OpenDialog();
        // The unit name serves as the sign that the state has arrived, so the model needs a
        // non-empty one. EXPECT is used because gtest's ASSERT macros cannot return from a
        // function that has a result.
        EXPECT_TRUE(PumpUntil([&] { return !Box(*dialog, Dlg::IDC_UNIT_NAME).isEmpty(); }));
        return dialog;
    }
    static QString Box(Dlg& dialog, int id) { return Control<QLineEdit>(dialog, id)->text(); }
    // Counts what the peer has logged since its last ClearRequests, whichever dialog sent it.
    int Requests(std::uint16_t code) const
    {
        int n = 0;
        for (const auto& r : peer.Requests())
            n += r.code == code ? 1 : 0;
        return n;
    }
};

TEST_F(LoggerStatusDialogTest, ShowsTheStateRecord)
{
    Connect();
    auto dialog = OpenWithState();
    EXPECT_EQ(dialog->windowTitle(), "Logger Status ");
    const std::pair<int, const char*> expected[] = {
        {Dlg::IDC_UNIT_NAME, "Pump House"},
        {Dlg::IDC_UNIT_ID, "PH-0042"},
        {Dlg::IDC_VERSION, "1.2.3.4"},
        {Dlg::IDC_LOGGER_TIME, "Mon Jul 15 12:34:56 2024"},
        {Dlg::IDC_PROGRAM_NAME, "FLOWNET"},
        {Dlg::IDC_PROGRAM_DESCRIPTION, "Flow and level"},
        {Dlg::IDC_MEMORY_SIZE, "1000 Bytes"},
        {Dlg::IDC_MEMORY_USED, "25.00 %"},
        {Dlg::IDC_NET_MEMORY, "4096 Bytes"},
        {Dlg::IDC_SUPPLY_VOLTAGE, "12.50 VDC"},
        {Dlg::IDC_MODE, "Enabled - Internal - Memory Wrapping"},
        {Dlg::IDC_BATTERY, "Low"},
        {Dlg::IDC_FIRST_ERROR + 0, "No Errors"},
        {Dlg::IDC_FIRST_ERROR + 1, "Power Fail Has Occurred"},
        {Dlg::IDC_FIRST_ERROR + 2, "No Errors"},
        {Dlg::IDC_FIRST_ERROR + 3, "Net Runtime Error Has Occurred"},
        {Dlg::IDC_FIRST_ERROR + 4, "No Errors"},
        {Dlg::IDC_FIRST_ERROR + 5, "No Errors"},
    };
    for (const auto& [id, text] : expected) {
        EXPECT_EQ(Box(*dialog, id), text) << id;
        EXPECT_TRUE(Control<QLineEdit>(*dialog, id)->isReadOnly()) << id;
    }
    // Every Clear button but the net run-time error's.
    for (int i = 0; i < Dlg::kErrorCount; ++i)
        EXPECT_EQ(Control<QPushButton>(*dialog, Dlg::IDC_FIRST_CLEAR + i)->isVisible(), i != 3) << i;
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("LoggerStatusDialog")).isEmpty());
}

TEST_F(LoggerStatusDialogTest, TheLoggersTextsShowInItsCodePage)
{
    // The unit name and id as the configuration keeps them, the program's
    // name and description as the net's global icon does: Windows-1252.
    peer.WithModel([](loggersim::LoggerModel& m) {
        auto put = [&](std::size_t offset, std::string_view text) {
            // Zeroes the whole 22-byte field first so that no tail of SetUp's text can remain
            // behind a shorter one. The fields at 0 and 60 are followed by others exactly 22 bytes
            // on, so the fill stops at their edge.
            std::fill_n(m.state.bytes.begin() + static_cast<std::ptrdiff_t>(offset), 22, 0);
            std::memcpy(m.state.bytes.data() + offset, text.data(), text.size());
        };
        put(0, loggertext::kKeptTexts[5].bytes);  // Große Kühlhalle Süd
        put(22, "\xD8stre \xC5sen");
        put(60, "K\xFChlnetz \x80/h");
        // The literal is split after \xFC because a hex escape takes in every hex digit that
        // follows, and the "d" would otherwise become part of it.
        put(82, "\x84S\xFC" "d\x93 \x96 Ebene 2");
    });
    Connect();
    auto dialog = OpenWithState();
    EXPECT_EQ(Box(*dialog, Dlg::IDC_UNIT_NAME), QString::fromUtf8(loggertext::kKeptTexts[5].utf8.data()));
    EXPECT_EQ(Box(*dialog, Dlg::IDC_UNIT_ID), QStringLiteral("\u00D8stre \u00C5sen"));
    EXPECT_EQ(Box(*dialog, Dlg::IDC_PROGRAM_NAME), QStringLiteral("K\u00FChlnetz \u20AC/h"));
    EXPECT_EQ(Box(*dialog, Dlg::IDC_PROGRAM_DESCRIPTION), QStringLiteral("\u201ES\u00FCd\u201C \u2013 Ebene 2"));
}

// The demo logger, running a net whose global settings icon is named as
// the example net's, with its three sessions: the program's name is the
// net's, and the memory used is the sessions' share of the log memory.
TEST_F(LoggerStatusDialogTest, TheDemoLoggerNamesItsProgramAndTheMemoryItsSessionsUse)
{
    loggersim::WireWriter global(true);
    // The leading 96 equals the icon's length in bytes: 6 for three words, 12 zeros, 22 of name,
    // 30 zeros, 2 for a word, 22 of description and 2 zeros.
    global.U16(96).U16(1).U16(1).Zeros(12).Text("Boiler room", 22).Zeros(30).U16(0x8C80).Text("Boiler and tank", 22).Zeros(2);
    loggersim::Bytes net = global.Take();
    net.insert(net.end(), {0, 0, 0, 0});  // the trailer
    std::uint32_t used = 0;
    peer.WithModel([&](loggersim::LoggerModel& m) {
        // Drops everything SetUp wrote, so the program texts checked below can't be left over from
        // "FLOWNET".
        m = loggersim::LoggerModel();
        loggersim::SetUpDemoLogger(m, 1721046896u, net);
        for (const loggersim::LoggedSession& s : m.sessions)
            used += s.Size();
    });
    ASSERT_GT(used, 0u);
    Connect();
    auto dialog = OpenWithState();
    EXPECT_EQ(Box(*dialog, Dlg::IDC_PROGRAM_NAME), "Boiler room");
    EXPECT_EQ(Box(*dialog, Dlg::IDC_PROGRAM_DESCRIPTION), "Boiler and tank");
    EXPECT_EQ(Box(*dialog, Dlg::IDC_MEMORY_SIZE), "8388608 Bytes");
    EXPECT_EQ(Box(*dialog, Dlg::IDC_MEMORY_USED), QString::asprintf("%.2f %%", used * 100.0 / 8388608.0));
    // Guards the check above, which would also pass if the sessions' share were so small that both
    // sides rounded to zero.
    EXPECT_NE(Box(*dialog, Dlg::IDC_MEMORY_USED), "0.00 %");
}

TEST_F(LoggerStatusDialogTest, ClearingAFlagSendsItsMaskAndReadsTheStateAgain)
{
    Connect();
    auto dialog = OpenWithState();
    // Index 3 is left out because that error's Clear button is hidden.
    const std::pair<int, std::uint32_t> buttons[] = {{0, 0x4000}, {1, 0x1000}, {2, 0x0800}, {4, 0x0200}, {5, 0x0100}};
    std::size_t nth = 0;
    for (const auto& [index, mask] : buttons) {
        Press(*dialog, Dlg::IDC_FIRST_CLEAR + index);
        // nth counts from zero, so each round waits for its own clear request and not an earlier
        // one.
        const auto request = peer.WaitForRequestWithCode(TSM_SFLAGCLR, nth);
        ASSERT_TRUE(request);
        ASSERT_EQ(request->payload.size(), 4u);
        EXPECT_EQ(loggersim::WireReader(request->payload, true).U32(0), mask);
        // The state is asked again once the logger has answered.
        ++nth;
        // Opening made one state request and each clear adds one, so after the first clear nth is
        // 1 and at least 2 are needed.
        EXPECT_TRUE(PumpUntil([&] { return Requests(TSM_STATEGET) > int(nth); })) << mask;
    }
    // The power fail cleared on the logger, and shown cleared.
    EXPECT_TRUE(PumpUntil([&] { return Box(*dialog, Dlg::IDC_FIRST_ERROR + 1) == "No Errors"; }));
    EXPECT_EQ(Box(*dialog, Dlg::IDC_FIRST_ERROR + 3), "Net Runtime Error Has Occurred");
    // Started as 0x3400; only 0x1000 was both set and cleared, which leaves 0x2400.
    EXPECT_EQ(peer.Model().state.status & 0xFF00u, 0x2400u);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(LoggerStatusDialogTest, RefusalsAndShortReplies)
{
    Connect();
    struct Case {
        std::uint16_t code;
        loggersim::Reply reply;
        const char *text, *title;
    };
    // The 118-byte state ends inside the voltage at 116 to 119. It is filled with 0x41, the letter
    // A, so a dialog that used it anyway would show a unit name.
    const Case cases[] = {
        {TSM_STATEGET, loggersim::Reply::Error(0x0A0B, "Busy"), "Error (0A0B) while processing request.\n\nBusy",
         "Communication Error"},
        {TSM_STATEGET, loggersim::Reply::Data(loggersim::Bytes(118, 0x41)), "Reply with insufficient data received",
         "Bad Reply From Logger"},
        {TSM_SFLAGCLR, loggersim::Reply::Error(0x0203, "Locked"), "Error (0203) while processing request.\n\nLocked",
         "Communication Error"},
        {TSM_SFLAGCLR, loggersim::Reply::Data({1, 2}), "Reply with insufficient data received", "Bad Reply From Logger"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        peer.ClearRequests();
        // Queued before the dialog opens because opening sends the state request at once. For the
        // clear cases that request still gets the model's normal answer, and the queued reply
        // waits for the button.
        peer.QueueReply(c.code, c.reply);
        auto dialog = OpenDialog();
        if (c.code == TSM_SFLAGCLR) {
            ASSERT_TRUE(PumpUntil([&] { return !Box(*dialog, Dlg::IDC_UNIT_NAME).isEmpty(); }));
            Press(*dialog, Dlg::IDC_FIRST_CLEAR + 1);
        }
        ASSERT_TRUE(WaitForBoxes(1)) << c.text;
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        EXPECT_EQ(boxes.boxes()[0].title, c.title);
        EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error);
        if (c.code == TSM_STATEGET) {
            // Nothing shown from a refused or short state.
            EXPECT_TRUE(Box(*dialog, Dlg::IDC_UNIT_NAME).isEmpty());
        } else {
            // No second state request after a failed clear.
            EXPECT_EQ(Requests(TSM_STATEGET), 1);
        }
    }
}

TEST_F(LoggerStatusDialogTest, TimeOutShowsTheWorkspace)
{
    Connect();
    ASSERT_EQ(CxSetMaxRetries(1), TS_COMM_OK);
    peer.SetReply(TSM_STATEGET, loggersim::Reply::Silent());
    mainWindow.take();
    auto dialog = OpenDialog();
    // The request has to be at the peer before time is moved on, so that the time-out belongs to
    // it.
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_STATEGET));
    ASSERT_TRUE(AdvanceUntilBox());
    ExpectTimeoutShown("** TIMEOUT **");
    // A time-out must not close the dialog.
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(LoggerStatusDialogTest, HelpAndClose)
{
    // Declared before the dialog so that it outlives it. There is no Connect() here: help and
    // closing have to work without a link.
    HelpRecorder help;
    Dlg dialog;
    dialog.open();
    Press(dialog, Dlg::IDC_HELP);
    EXPECT_EQ(help.Topics().size(), 1u);
    Press(dialog, Dlg::IDC_CLOSE);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
