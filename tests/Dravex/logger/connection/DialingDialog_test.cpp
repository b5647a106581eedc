// The "Dialing..." dialog against the logger peer's simulated modem on a
// pseudo-terminal mapped as COM5, through an in-process Comweave. The
// dialog's 2-second ticks come from a manual clock; the peer keeps real
// time, and its answers are waited for (bounded).

#include "DialingDialog.h"

#include "SerialTestSupport.h"
#include "CommsThreadTestSupport.h"
#include "EventWait.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StatusBar.h"

#include "loggersim/LoggerPeer.h"

#include "plat/Clock.h"
#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace commstest;

namespace {

class RecordingStatusFrame final : public IStatusFrame {
public:
    std::vector<QString> statusTexts;
    std::vector<bool> animations;
    std::vector<int> positions;

    void SetMessagePaneText(const QString&) override {}
    void SetStatusPaneText(const QString& text) override { statusTexts.push_back(text); }
    void AnimateProgress(bool on) override { animations.push_back(on); }
    void SetProgressPos(int pos) override { positions.push_back(pos); }
    void SetProgressRange(int) override {}
};

LoggerDirectoryEntry ModemEntry()
{
    LoggerDirectoryEntry entry = MakeNewLoggerDirectoryEntry();
    std::strcpy(entry.Name, "Field station");
    entry.ConnectionType = kConnectionModem;
    entry.ComPortIndex = 4;  // COM5
    std::strcpy(entry.ModemInit, "ATZ");
    std::strcpy(entry.PhoneNumber, "5551234");
    return entry;
}

class DialingDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shellTestApp();
        g_repliesDeleted = 0;
        ASSERT_TRUE(peer.OpenPty());
        portMap.emplace("COM5=" + peer.PtyPath() + "\n");
        comweave.emplace();
        SetStatusFrame(&frame);
    }
    void TearDown() override { SetStatusFrame(nullptr); }

    // The modem's port opened as the connect sequence leaves it.
    void StartLink()
    {
        ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
        ASSERT_EQ(CxSetEndian(1), TS_COMM_OK);
        ASSERT_EQ(CxSetComPort(5), TS_COMM_OK);
        ASSERT_EQ(CxSetCommunicationType(0), TS_COMM_OK);
        ASSERT_EQ(CxStartupComms(), TS_COMM_OK);
    }

    // The link up, with a modem that answers the command beginning with
    // prefix (after "AT") with nothing at all.
    void StartLinkWithSilentModem(const char* prefix)
    {
        loggersim::ModemSettings settings;
        settings.responses[prefix] = "";
        peer.SetModemMode(true, settings);
        StartLink();
    }

    void Open(CDialingDialog& dialog)
    {
        QObject::connect(&dialog, &QDialog::finished, [this](int r) { result = r; });
        dialog.open();
    }

    static void ProcessEvents()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // One timer period of the dialog.
    void Tick()
    {
        clock.advance(2000);
        ProcessEvents();
    }

    // Real time, bounded: the peer's answers travel through the pty.
    static bool WaitUntil(const std::function<bool()>& done)
    {
        return processEventsUntil(
            [&] {
                ProcessEvents();
                return done();
            },
            std::chrono::seconds(60));
    }

    // A line from the modem, once Comweave has taken it: the line feed after
    // its carriage return counted as received means that the line, ended at
    // the carriage return, has been handled and any message it made posted.
    bool SendModemLineAndWaitUntilTaken(const std::string& line)
    {
        const auto received = [] {
            std::uint32_t counts[5] = {};
            CxGetStatistics(&counts[0], &counts[1], &counts[2], &counts[3], &counts[4]);
            return counts[0];
        };
        const std::uint32_t expected = received() + static_cast<std::uint32_t>(line.size()) + 2;
        return peer.SendModemLine(line) && WaitUntil([&] { return received() >= expected; });
    }

    static QString Text(const CDialingDialog& dialog, int id)
    {
        auto* label = qobject_cast<QLabel*>(plat::ui::findControl(&dialog, id));
        return label ? label->text() : QStringLiteral("<no control %1>").arg(id);
    }

    bool WaitForResponse(const CDialingDialog& dialog, const QString& text)
    {
        return WaitUntil([&] { return Text(dialog, CDialingDialog::IDC_MODEM_RESPONSE) == text; });
    }

    // Opened, the modem's OK shown and the number dialled at the next tick.
    void DialUntilCallPending(CDialingDialog& dialog)
    {
        Open(dialog);
        ASSERT_EQ(peer.WaitForModemLine(0).value_or(""), "ATZ");
        ASSERT_TRUE(WaitForResponse(dialog, "OK"));
        Tick();
        ASSERT_EQ(peer.WaitForModemLine(1).value_or(""), "ATDT5551234");
    }

    plat::ManualClock clock;
    plat::ScopedClock scopedClock{clock};  // before Comweave's threads exist
    loggersim::LoggerPeer peer;
    std::optional<serialtest::ScopedPortMap> portMap;
    std::optional<ComweaveInstance> comweave;
    plat::ui::MessageBoxRecorder boxes;
    RecordingStatusFrame frame;
    std::optional<int> result;
};

// ---- a call that connects -------------------------------------------------

class DialingDialogConnect : public DialingDialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DialingDialogConnect, DialsAfterOkAndEndsWithOkAfterConnect)
{
    loggersim::ModemSettings settings;
    settings.dialResponse = "CONNECT 9600";
    settings.dialDelay = std::chrono::milliseconds(100);
    settings.echo = GetParam();
    peer.SetModemMode(true, settings);
    StartLink();

    CDialingDialog dialog(ModemEntry());
    EXPECT_EQ(dialog.windowTitle(), "Dialing...");
    Open(dialog);
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_COUNTDOWN), "120");
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_PHONE_NUMBER), "");
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_CALL_STATUS), "");
    EXPECT_NE(CxGetCommsStatus() & TS_LINK_MODEM_MODE, 0);

    // The initialisation string goes first; dialling waits for the tick after OK.
    ASSERT_EQ(peer.WaitForModemLine(0).value_or(""), "ATZ");
    ASSERT_TRUE(WaitForResponse(dialog, "OK"));
    EXPECT_EQ(peer.ModemLines().size(), 1u);
    Tick();
    ASSERT_EQ(peer.WaitForModemLine(1).value_or(""), "ATDT5551234");
    const std::string sent = "ATZ\r\nATDT5551234\r\n";
    ASSERT_TRUE(peer.WaitForReceivedBytes(sent.size()));
    const loggersim::Bytes bytes = peer.ReceivedBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), sent);
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_CALL_STATUS), "Dialing...");
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_PHONE_NUMBER), "ATDT5551234");
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_COUNTDOWN), "118");
    if (!GetParam()) {
        EXPECT_FALSE(SaveScreenshot(dialog, "DialingDialog").isEmpty());
    }

    // CONNECT ends the dialog with OK at the next tick, not before.
    ASSERT_TRUE(WaitForResponse(dialog, "CONNECT 9600"));
    EXPECT_FALSE(result);
    EXPECT_TRUE(dialog.isVisible());
    Tick();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(frame.statusTexts.empty());

    // Modem line mode stays on; the dialog's window is gone, so lines that
    // still come are freed undelivered.
    EXPECT_NE(CxGetCommsStatus() & TS_LINK_MODEM_MODE, 0);
    EXPECT_EQ(dialog.GetModemWindow(), 0u);
    ASSERT_TRUE(SendModemLineAndWaitUntilTaken("NO CARRIER"));
    ProcessEvents();
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_MODEM_RESPONSE), "CONNECT 9600");
    EXPECT_EQ(*result, QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(ModemEcho, DialingDialogConnect, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Echo" : "NoEcho"; });

TEST_F(DialingDialogTest, ConnectsWhenRunModally)
{
    loggersim::ModemSettings settings;
    settings.dialResponse = "CONNECT 9600";
    peer.SetModemMode(true, settings);
    StartLink();

    CDialingDialog dialog(ModemEntry());
    // The test drives the dialog from inside its own event loop; whatever
    // goes wrong, the dialog ends so that exec() returns.
    QTimer::singleShot(0, &dialog, [&] {
        [&] {
            ASSERT_EQ(peer.WaitForModemLine(0).value_or(""), "ATZ");
            ASSERT_TRUE(WaitForResponse(dialog, "OK"));
            Tick();
            ASSERT_TRUE(WaitForResponse(dialog, "CONNECT 9600"));
            Tick();
        }();
        if (dialog.isVisible())
            dialog.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(peer.ModemLines(), (std::vector<std::string>{"ATZ", "ATDT5551234"}));
}

// ---- calls that fail ----------------------------------------------------------

class DialingDialogFailure : public DialingDialogTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DialingDialogFailure, ShowsTheAnswerStopsAndWaitsForCancel)
{
    loggersim::ModemSettings settings;
    settings.responses["D"] = GetParam();
    peer.SetModemMode(true, settings);
    StartLink();

    CDialingDialog dialog(ModemEntry());
    DialUntilCallPending(dialog);
    ASSERT_TRUE(WaitForResponse(dialog, GetParam()));
    EXPECT_TRUE(frame.statusTexts.empty());  // the verdict comes with the tick

    Tick();
    EXPECT_EQ(frame.statusTexts, std::vector<QString>{"Connection Error"});
    EXPECT_EQ(frame.animations, std::vector<bool>{false});
    EXPECT_EQ(frame.positions, std::vector<int>{0});
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_MODEM_RESPONSE), GetParam());
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_COUNTDOWN), "116");

    // The countdown has stopped; only Cancel closes the dialog.
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_COUNTDOWN), "116");
    EXPECT_EQ(frame.statusTexts.size(), 1u);
    EXPECT_FALSE(result);
    EXPECT_TRUE(dialog.isVisible());

    auto* cancel = qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, CDialingDialog::IDC_CANCEL));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QDialog::Rejected);
    EXPECT_TRUE(boxes.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(ModemAnswers, DialingDialogFailure,
                         ::testing::Values("BUSY", "NO CARRIER", "NO ANSWER", "ERROR"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(DialingDialogTest, ModemThatNeverAnswersTimesOutAfter120Seconds)
{
    StartLinkWithSilentModem("Z");  // not even OK

    CDialingDialog dialog(ModemEntry());
    Open(dialog);
    ASSERT_EQ(peer.WaitForModemLine(0).value_or(""), "ATZ");
    for (int tick = 1; tick < 60; ++tick)
        Tick();
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_COUNTDOWN), "2");

    // The tick that brings the countdown to 0 only marks the time-out...
    Tick();
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_COUNTDOWN), "0");
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_MODEM_RESPONSE), "");
    EXPECT_TRUE(frame.animations.empty());

    // ...the next shows it and stops the timer.
    Tick();
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_MODEM_RESPONSE), "Call Timed Out");
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_COUNTDOWN), "0");
    EXPECT_EQ(frame.animations, std::vector<bool>{false});
    EXPECT_EQ(frame.positions, std::vector<int>{0});
    EXPECT_TRUE(frame.statusTexts.empty());

    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(frame.animations.size(), 1u);  // no step ran after it
    EXPECT_FALSE(result);
    EXPECT_EQ(peer.ModemLines(), std::vector<std::string>{"ATZ"});
    dialog.reject();
    EXPECT_EQ(result.value_or(-1), QDialog::Rejected);
}

// ---- lines out of turn ------------------------------------------------------

TEST_F(DialingDialogTest, ConnectWhileWaitingForOkShowsButDoesNotEnd)
{
    StartLinkWithSilentModem("Z");

    CDialingDialog dialog(ModemEntry());
    Open(dialog);
    ASSERT_EQ(peer.WaitForModemLine(0).value_or(""), "ATZ");
    ASSERT_TRUE(peer.SendModemLine("CONNECT 9600"));
    ASSERT_TRUE(WaitForResponse(dialog, "CONNECT 9600"));
    Tick();
    Tick();
    EXPECT_FALSE(result);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_CALL_STATUS), "");
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_COUNTDOWN), "116");
    EXPECT_EQ(peer.ModemLines(), std::vector<std::string>{"ATZ"});  // no dial
}

TEST_F(DialingDialogTest, BlankLineChangesNothing)
{
    StartLinkWithSilentModem("D");  // the call stays pending

    CDialingDialog dialog(ModemEntry());
    DialUntilCallPending(dialog);

    // The echo after it shows that the blank line has been handled.
    ASSERT_TRUE(peer.SendModemLine("      "));
    ASSERT_TRUE(peer.SendModemLine("ATI"));
    ASSERT_TRUE(WaitForResponse(dialog, "ATI"));
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_CALL_STATUS), "Dialing...");
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_PHONE_NUMBER), "ATDT5551234");
    Tick();
    EXPECT_FALSE(result);
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_COUNTDOWN), "116");
    EXPECT_EQ(peer.ModemLines().size(), 2u);

    // Still waiting for the call: CONNECT ends the dialog as ever.
    ASSERT_TRUE(peer.SendModemLine("CONNECT 9600"));
    ASSERT_TRUE(WaitForResponse(dialog, "CONNECT 9600"));
    Tick();
    EXPECT_EQ(result.value_or(-1), QDialog::Accepted);
}

TEST_F(DialingDialogTest, UnknownLineIsReportedAsSuch)
{
    StartLinkWithSilentModem("Z");

    CDialingDialog dialog(ModemEntry());
    Open(dialog);
    ASSERT_EQ(peer.WaitForModemLine(0).value_or(""), "ATZ");
    ASSERT_TRUE(peer.SendModemLine("RING"));
    ASSERT_TRUE(WaitForResponse(dialog, "Unknown Response Received from Modem"));
    dialog.reject();
}

// ---- the dialog's window -------------------------------------------------------

TEST_F(DialingDialogTest, RepliesAreDeletedUnreadAndLinesFreed)
{
    StartLinkWithSilentModem("Z");

    CDialingDialog dialog(ModemEntry());
    Open(dialog);
    const plat::WindowHandle hwnd = dialog.GetModemWindow();
    ASSERT_NE(hwnd, 0u);
    ASSERT_TRUE(plat::postMessage(hwnd, WM_COMMS_REPLY, 0,
                                  reinterpret_cast<plat::LPARAM>(new CountedReply(TSM_PING, Bytes{1, 2})),
                                  &plat::deleteObject<CReplyMessage>));
    auto* line = new char[8];
    std::memcpy(line, "  OK\r", 6);
    ASSERT_TRUE(plat::postMessage(hwnd, WM_COMMS_MODEMLINE, 0, reinterpret_cast<plat::LPARAM>(line),
                                  &plat::deleteArray<char>));
    ProcessEvents();
    EXPECT_EQ(g_repliesDeleted, 1);
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_MODEM_RESPONSE), "OK");

    // Queued when the dialog ends: freed with the message, never handled.
    auto* late = new char[6];
    std::memcpy(late, "BUSY\r", 6);
    ASSERT_TRUE(plat::postMessage(hwnd, WM_COMMS_MODEMLINE, 0, reinterpret_cast<plat::LPARAM>(late),
                                  &plat::deleteArray<char>));
    dialog.reject();
    ProcessEvents();
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_MODEM_RESPONSE), "OK");
    auto* after = new char[6];
    std::memcpy(after, "BUSY\r", 6);
    EXPECT_FALSE(plat::postMessage(hwnd, WM_COMMS_MODEMLINE, 0, reinterpret_cast<plat::LPARAM>(after),
                                   &plat::deleteArray<char>));
}

TEST_F(DialingDialogTest, FailedSendIsReportedAndTheDialogStaysOpen)
{
    // No link: the modem string cannot be sent.
    CDialingDialog dialog(ModemEntry());
    Open(dialog);
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "CxSendModemString Failed");
    EXPECT_EQ(shown[0].title, "Modem Error");
    EXPECT_EQ(shown[0].icon, plat::ui::Icon::Error);
    EXPECT_EQ(shown[0].buttons, plat::ui::Buttons::Ok);
    Tick();
    EXPECT_EQ(Text(dialog, CDialingDialog::IDC_COUNTDOWN), "118");
    EXPECT_FALSE(result);
    dialog.reject();
}

TEST_F(DialingDialogTest, CancelIsTheOnlyButtonAndEnterPressesIt)
{
    CDialingDialog dialog(ModemEntry());
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);
    auto* cancel = qobject_cast<QPushButton*>(plat::ui::findControl(&dialog, CDialingDialog::IDC_CANCEL));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    for (int id : {CDialingDialog::IDC_PHONE_NUMBER, CDialingDialog::IDC_COUNTDOWN, CDialingDialog::IDC_CALL_STATUS,
                   CDialingDialog::IDC_MODEM_RESPONSE})
        EXPECT_NE(qobject_cast<QLabel*>(plat::ui::findControl(&dialog, id)), nullptr) << id;

    boxes.clear();
    Open(dialog);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &enter);
    EXPECT_EQ(result.value_or(-1), QDialog::Rejected);
}

}  // namespace
