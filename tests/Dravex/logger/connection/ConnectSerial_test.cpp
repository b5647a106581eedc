// Connecting over serial lines: an RS-232 logger and a USB logger on a
// pseudo-terminal, and a logger behind a dial-up modem that the peer plays,
// with the dialling, the login text after CONNECT and the hang-up.

#include "ConnectTestSupport.h"

#include "DialingDialog.h"
#include "SettingsDialog.h"

#include "SerialTestSupport.h"

#include <QLineEdit>

#include <termios.h>

namespace connecttest {
namespace {

class SerialConnect : public ConnectTest {
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        ASSERT_TRUE(peer.OpenPty());
    }

    // COM5 is the peer's pty; no other port of the machine is seen.
    void MapCom5() { m_Map = std::make_unique<serialtest::ScopedPortMap>("COM5=" + peer.PtyPath() + "\n"); }

    std::unique_ptr<serialtest::ScopedPortMap> m_Map;
};

TEST_F(SerialConnect, AnRs232LoggerIsConnectedAt38400WithoutHandshake)
{
    MapCom5();
    LoggerDirectoryEntry entry = Entry("Bench", kConnectionRs232);
    entry.ComPortIndex = 4;
    WriteEntries({entry});
    Open();
    Select("Bench");
    Press(CConnectionDialog::IDC_CONNECT);
    // The port settles 1500 ms before the first request.
    Advance(1499);
    ASSERT_TRUE(peertest::Quiescent(peer, clock));
    EXPECT_EQ(peer.RequestCount(), 0u);
    ASSERT_TRUE(Drive([&] { return DialogEnded(); }));

    EXPECT_EQ(RequestCodes().front(), TSM_PING);
    EXPECT_EQ(RequestCodes()[6], TSM_STATEGET);
    EXPECT_EQ(peer.Requests().front().channel, loggersim::Channel::Pty);
    EXPECT_EQ(view->types, std::vector<int>{kConnectionRs232});
    EXPECT_TRUE(session.IsConnected());
    EXPECT_EQ(usbFinder->GetConnectedPort(), 0);

    // As the peer finds its line: the library holds the port for its own use.
    const std::optional<termios> line = peer.PtyLine();
    ASSERT_TRUE(line);
    const termios& t = *line;
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u) << "no RTS/CTS flow control";
    EXPECT_EQ(::cfgetospeed(&t), B38400);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SerialConnect, ANonExistentPortFailsWithItsMessage)
{
    MapCom5();
    LoggerDirectoryEntry entry = Entry("Bench", kConnectionRs232);
    entry.ComPortIndex = 8;  // COM9: not there
    WriteEntries({entry});
    Open();
    Select("Bench");
    Press(CConnectionDialog::IDC_CONNECT);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Communications Error"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Error Opening Port"));
    EXPECT_EQ(view->disconnected, 1);
    EXPECT_EQ(Sequence().GetState(), State::Idle);
    EXPECT_TRUE(Button(CConnectionDialog::IDC_CONNECT)->isEnabled());
    EXPECT_TRUE(Button(CConnectionDialog::IDC_CLOSE)->isEnabled());
}

class UsbConnect : public SerialConnect {
protected:
    // A logger's USB converter whose device node is the peer's pty, as COM7.
    void PlugIn(bool present)
    {
        serialtest::addUsbTty(m_Machine, "ttyUSB0", "usb1/1-1", "0403", "cd20", present ? "FT1234Z" : "FT0000A",
                              false);
        m_Machine.link(peer.PtyPath(), "dev/ttyUSB0");
        m_Env.push_back(std::make_unique<serialtest::ScopedEnv>(
            "BRACKWEN_SERIAL_PORT_MAP", m_Machine.file("ports.conf", "COM7=usb:FT1234Z\nCOM8=usb:FT0000A\n")));
        m_Env.push_back(
            std::make_unique<serialtest::ScopedEnv>("BRACKWEN_DEV_ROOT", (m_Machine.path() / "dev").string()));
        m_Env.push_back(
            std::make_unique<serialtest::ScopedEnv>("BRACKWEN_SYSFS_ROOT", (m_Machine.path() / "sys").string()));
        usbFinder = std::make_unique<CUsbPortFinder>();
        LoggerDirectoryEntry entry = Entry("Field", kConnectionUsb);
        std::strcpy(entry.UsbSerial, "FT1234Z");
        WriteEntries({entry});
        Open();
        Select("Field");
    }

    serialtest::TempDir m_Machine;
    std::vector<std::unique_ptr<serialtest::ScopedEnv>> m_Env;
};

TEST_F(UsbConnect, AUsbLoggerIsFoundByItsSerialNumber)
{
    PlugIn(true);
    Press(CConnectionDialog::IDC_CONNECT);
    EXPECT_EQ(Sequence().GetUsbComPort(), 7);
    ASSERT_TRUE(Drive([&] { return DialogEnded(); }));
    EXPECT_EQ(view->types, std::vector<int>{kConnectionUsb});
    EXPECT_EQ(usbFinder->GetConnectedPort(), 7) << "the main frame watches this port";
    EXPECT_EQ(peer.Requests().front().channel, loggersim::Channel::Pty);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(UsbConnect, AnAbsentUsbLoggerStopsAtOnce)
{
    PlugIn(false);
    Press(CConnectionDialog::IDC_CONNECT);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Communications Error"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("The selected logger does not appear to be connected"));
    EXPECT_EQ(view->disconnected, 1);
    EXPECT_TRUE(Button(CConnectionDialog::IDC_CONNECT)->isEnabled());
}

class ModemConnect : public SerialConnect {
protected:
    void Dial(loggersim::ModemSettings settings)
    {
        MapCom5();
        peer.SetModemMode(true, std::move(settings));
        LoggerDirectoryEntry entry = Entry("Remote", kConnectionModem);
        entry.ComPortIndex = 4;
        entry.BaudRateIndex = 2;
        std::strcpy(entry.ModemInit, "ATZ");
        std::strcpy(entry.PhoneNumber, "5551234");
        WriteEntries({entry});
        Open();
        Select("Remote");
        Press(CConnectionDialog::IDC_CONNECT);
    }

    CDialingDialog* Dialing() const { return dialog->findChild<CDialingDialog*>(); }

    bool HeardLine(const std::string& text) const
    {
        for (const std::string& line : peer.ModemLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ModemConnect, TheModemDialsConnectsAndHangsUp)
{
    Dial({});
    ASSERT_TRUE(Drive([&] { return Dialing() != nullptr; }));
    ASSERT_TRUE(Drive([&] { return DialogEnded(); }, 1200));

    EXPECT_TRUE(HeardLine("ATZ"));
    EXPECT_TRUE(HeardLine("ATDT5551234"));
    // After CONNECT the logger is greeted, then the frames begin.
    const loggersim::Bytes received = peer.ReceivedBytes();
    const std::string text(received.begin(), received.end());
    const std::size_t greeting = text.find("Dravex\r\n");
    ASSERT_NE(greeting, std::string::npos);
    EXPECT_LT(greeting, text.find("Connect Ping"));
    // As the peer finds its line: the library holds the port for its own use.
    const std::optional<termios> line = peer.PtyLine();
    ASSERT_TRUE(line);
    const termios& t = *line;
    EXPECT_EQ(::cfgetospeed(&t), B57600);
    EXPECT_TRUE(session.IsConnected());
    EXPECT_TRUE(boxes.boxes().empty());
    std::uint16_t retry = 0;
    ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
    EXPECT_EQ(retry, 8000) << "four times the retry time over the telephone line";

    // Disconnect: "+++", two quiet seconds, "ATH0".
    Open(true);
    Press(CConnectionDialog::IDC_DISCONNECT);
    EXPECT_FALSE(Button(CConnectionDialog::IDC_CONNECT)->isEnabled()) << "nothing to press while hanging up";
    ASSERT_TRUE(RunUntil([&] { return !peer.InModemDataMode(); }));
    Advance(1999);
    ASSERT_TRUE(peertest::Quiescent(peer, clock));
    EXPECT_FALSE(HeardLine("ATH0"));
    Advance(1);
    ASSERT_TRUE(RunUntil([&] { return HeardLine("ATH0"); }));
    EXPECT_EQ(view->disconnected, 1);
    EXPECT_TRUE(Button(CConnectionDialog::IDC_CONNECT)->isEnabled());

    dialog.reset();
    ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
    EXPECT_EQ(retry, 2000) << "the plain retry time comes back with the dialog's end";
}

// A message time-out the user raised for a slow line, up to the settings'
// 60 s: the telephone line's four times it is held at the 65535 ms the
// library keeps, never wrapped to less, and the time as set comes back.
struct RaisedRetryRow {
    std::uint32_t messageTimeoutMs;
    std::uint16_t overTheLine;
};

class ModemRetryTime : public ModemConnect, public ::testing::WithParamInterface<RaisedRetryRow> {};

TEST_P(ModemRetryTime, IsHeldAtWhatTheLibraryKeeps)
{
    environment.retryTime = GetParam().messageTimeoutMs;
    Dial({});
    ASSERT_TRUE(Drive([&] { return Dialing() != nullptr; }));
    ASSERT_TRUE(Drive([&] { return DialogEnded(); }, 1200));
    EXPECT_TRUE(session.IsConnected());
    std::uint16_t retry = 0;
    ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
    EXPECT_EQ(retry, GetParam().overTheLine);

    dialog.reset();
    ASSERT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
    EXPECT_EQ(retry, GetParam().messageTimeoutMs);
}

INSTANTIATE_TEST_SUITE_P(MessageTimeouts, ModemRetryTime,
                         ::testing::Values(RaisedRetryRow{16000, 64000}, RaisedRetryRow{17000, 65535},
                                           RaisedRetryRow{33000, 65535}, RaisedRetryRow{60000, 65535}),
                         [](const auto& info) { return std::to_string(info.param.messageTimeoutMs / 1000) + "s"; });

// A message time-out given in Dravex Settings holds from OK on: a connection
// made after it takes it (four times over the telephone line, then as set),
// and a link already up takes it at once, without Dravex started again.
struct SettingsOkRow {
    const char* name;
    bool okBeforeConnecting;
    const char* typed;
    std::uint16_t whileConnecting;
    std::uint16_t afterOk;
};

class MessageTimeoutAtOk : public ModemConnect, public ::testing::WithParamInterface<SettingsOkRow> {
protected:
    void PressOkWith(const char* seconds)
    {
        CSettingsDialog settings(session);
        settings.show();
        auto* edit = qobject_cast<QLineEdit*>(plat::ui::findControl(&settings, CSettingsDialog::IDC_MESSAGE_TIMEOUT));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(seconds));
        auto* ok = qobject_cast<QPushButton*>(plat::ui::findControl(&settings, CSettingsDialog::IDC_OK));
        ASSERT_NE(ok, nullptr);
        ok->click();
        ASSERT_EQ(settings.result(), QDialog::Accepted);
    }
    static std::uint16_t LinkRetry()
    {
        std::uint16_t retry = 0;
        EXPECT_EQ(CxGetRetryTime(&retry), TS_COMM_OK);
        return retry;
    }
};

TEST_P(MessageTimeoutAtOk, HoldsFromOkOn)
{
    const SettingsOkRow& row = GetParam();
    // The session has its time from the start, as the program reads it.
    ASSERT_EQ(session.GetRetryTime(), 2000u);
    if (row.okBeforeConnecting)
        PressOkWith(row.typed);
    Dial({});
    ASSERT_TRUE(Drive([&] { return Dialing() != nullptr; }));
    ASSERT_TRUE(Drive([&] { return DialogEnded(); }, 1200));
    ASSERT_TRUE(session.IsConnected());
    EXPECT_EQ(LinkRetry(), row.whileConnecting);
    dialog.reset();
    if (!row.okBeforeConnecting) {
        EXPECT_EQ(LinkRetry(), 2000);
        PressOkWith(row.typed);
    }
    EXPECT_EQ(LinkRetry(), row.afterOk);
    EXPECT_EQ(session.GetRetryTime(), row.afterOk);
    EXPECT_EQ(environment.retryTime, row.afterOk) << "saved for the next start";
    EXPECT_TRUE(boxes.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Roads, MessageTimeoutAtOk,
                         ::testing::Values(SettingsOkRow{"ConnectAfterOk", true, "16", 64000, 16000},
                                           SettingsOkRow{"ConnectAfterOkAtSixty", true, "60", 65535, 60000},
                                           SettingsOkRow{"LinkUpAtOk", false, "16", 8000, 16000},
                                           SettingsOkRow{"LinkUpAtOkAtOne", false, "1", 8000, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemConnect, ABusyLineIsGivenUpAndHungUp)
{
    loggersim::ModemSettings busy;
    busy.responses["D"] = "BUSY";
    Dial(busy);
    ASSERT_TRUE(Drive([&] { return Dialing() != nullptr; }));
    ASSERT_TRUE(Drive([&] { return HeardLine("ATDT"); }));
    // The dialling dialog takes the answer at its next tick.
    ASSERT_TRUE(Drive([&] { return !panes.status.empty() && panes.status.back() == "Connection Error"; }));
    Dialing()->reject();
    ASSERT_TRUE(RunUntil([&] { return Sequence().IsHangingUp(); }));
    Advance(2000);
    ASSERT_TRUE(RunUntil([&] { return HeardLine("ATH0"); }));
    ASSERT_TRUE(RunUntil([&] { return view->disconnected == 1; }));
    EXPECT_EQ(view->connected, 0);
    EXPECT_EQ(peer.RequestCount(), 0u);
    EXPECT_TRUE(Button(CConnectionDialog::IDC_CONNECT)->isEnabled());
    EXPECT_FALSE(Button(CConnectionDialog::IDC_DISCONNECT)->isEnabled());
}

}  // namespace
}  // namespace connecttest
