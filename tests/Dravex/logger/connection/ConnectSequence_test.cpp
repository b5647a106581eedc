// Connecting to the logger peer through the Logger Connection dialog over
// loopback TCP, step by step on the manual clock: the requests in order, the
// login, the checks on the state record, and every way a step can fail.

#include "ConnectTestSupport.h"

#include "UserLoginDialog.h"

#include "AppSettings.h"
#include "RegistryKey.h"

#include "plat/PrivateProfile.h"
#include "plat/ui/QtWindow.h"

#include <QLineEdit>

namespace connecttest {
namespace {

// Plays the logger's side with a simulated peer and checks each connect from both ends: the
// requests the peer received, and what the session, the view, the dialog's buttons and the message
// boxes show afterwards. A test first sets the peer's model or replies, then presses Connect
// through the fixture, moves the manual clock past the set-up and waits for the dialog to end or
// for the view to count a disconnect. The order matters, because a reply set after the request has
// gone out comes too late. Clock time moves only when a test advances it, while the socket and the
// peer's replies need real time, so the tests wait for conditions as well as advancing the clock.
const QString kTimeoutTitle = QStringLiteral("Communication Timeout");

// Leaves each test with a listening peer and one network entry, "Plant", selected in the open
// dialog, but with Connect not yet pressed. Tests can therefore still change the peer's model, the
// registry or the program version before the sequence starts.
class NetworkConnect : public ConnectTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it use what the base class provides.
        // A fatal failure in SetUp makes GoogleTest skip the test body.
        ConnectTest::SetUp();
        ASSERT_TRUE(peer.ListenTcp());
        WriteEntries({NetworkEntry("Plant")});
        Open();
        Select("Plant");
    }

    // From Connect to the end of the set-up: the 500 ms after the connect
    // time-out is set and the time-out itself (2 s by default), with the
    // socket given the real time to come up.
    void ConnectAndStart(int connectWaitMs = 2000)
    {
        // A failed ASSERT in this helper leaves the helper only; the calling test runs on and
        // normally fails at its own next check.
        Press(CConnectionDialog::IDC_CONNECT);
        ASSERT_EQ(Sequence().GetState(), State::SettingUp);
        Advance(500);
        // Up before the connect time-out runs out on the clock.
        ASSERT_TRUE(LinkUp());
        // With the default, 500 + 2000 = 2500 ms have passed on the clock since the press, which
        // is when the first request is due. A test that changes the connect time-out has to pass
        // its own wait here or advance the clock by hand.
        Advance(connectWaitMs);
    }

    // Returns false instead of failing the test itself, so callers wrap it in ASSERT_TRUE. The
    // dialog's end marks success here; after a failed connect the dialog stays open.
    bool Connected() { return Drive([&] { return DialogEnded(); }); }
};

TEST_F(NetworkConnect, ALoggerWithoutPasswordsIsConnectedWithoutALogin)
{
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.passwordCapability = false;
        m.AddModule(3, 0, {1, 2, 3}, 77, "Boiler inputs", 0x0042);
    });
    ConnectAndStart();
    ASSERT_TRUE(Connected());

    // The whole list is compared, so an extra, missing or reordered request fails the test. No
    // TSM_PASSWD stands after TSM_PWSTATUS, since this logger has no passwords.
    EXPECT_EQ(RequestCodes(), (std::vector<std::uint16_t>{TSM_PING, TSM_OOBS, TSM_PWSTATUS, TSM_RTSTREAMREQ,
                                                          TSM_CFGET, TSM_CFGET, TSM_STATEGET, TSM_BASECFG,
                                                          TSM_TBENUM, TSM_TBTRAN}));
    // The indices below follow the list above: 0 is the ping, 3 the stream request, and 4 and 5
    // the two TSM_CFGET requests, which differ only in the item asked for, 2 and then 42.
    const auto requests = peer.Requests();
    EXPECT_EQ(requests[0].payload, (loggersim::Bytes{'C', 'o', 'n', 'n', 'e', 'c', 't', ' ', 'P', 'i', 'n', 'g'}));
    EXPECT_EQ(requests[3].payload, (loggersim::Bytes{0, 0})) << "the value stream is stopped";
    EXPECT_EQ(requests[4].payload, (loggersim::Bytes{0, 2}));
    EXPECT_EQ(requests[5].payload, (loggersim::Bytes{0, 42}));

    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(session.HasPasswordCapability());
    EXPECT_FALSE(session.ArePasswordsEnabled());
    EXPECT_TRUE(session.IsConnected());
    EXPECT_EQ(session.GetLoggerName().Bytes(), "Plant");
    EXPECT_EQ(session.GetHardwareOption(), 257);
    EXPECT_EQ(view->types, std::vector<int>{kConnectionNetwork});
    EXPECT_EQ(view->connected, 1);
    EXPECT_EQ(view->teardownsFinished, 1) << "a link still being taken down is finished first";
    EXPECT_TRUE(view->poll.IsSlotPresent(3));
    EXPECT_EQ(view->poll.GetSlotStatus(3), 0x0042);

    // Remembered: the kind of link and the connection last used.
    EXPECT_EQ(plat::GetPrivateProfileInt("Dravex2", "LastCommType", -1, "BKW.ini"), 1u);
    // Read back from the file on disk, so the check covers what was saved and not just what the
    // dialog holds in memory.
    LoggerDirectory stored;
    ASSERT_TRUE(ReadLoggerDirectory(directoryPath(), stored).Succeeded());
    EXPECT_STREQ(stored.Header.LastConnection, "Plant");

    EXPECT_FALSE(Button(CConnectionDialog::IDC_CONNECT)->isEnabled());
    EXPECT_TRUE(Button(CConnectionDialog::IDC_DISCONNECT)->isEnabled());
    EXPECT_TRUE(Button(CConnectionDialog::IDC_CLOSE)->isEnabled());
}

// A busy machine: every answer takes a while of real time to come. The
// clock waits for it, so the connect runs as on an idle one.
TEST_F(NetworkConnect, AnswersThatTakeTheirTimeAreWaitedFor)
{
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.passwordCapability = false;
        m.AddModule(3, 0, {1, 2, 3}, 77, "Boiler inputs", 0x0042);
    });
    // The 300 ms are real time, not clock time. If the clock ran on while an answer was under way,
    // the 2 s retry could fire and a second transmission would show up as attempt 2 below.
    peer.SetReplyDelay(std::chrono::milliseconds(300));
    ConnectAndStart();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(RequestCodes(), (std::vector<std::uint16_t>{TSM_PING, TSM_OOBS, TSM_PWSTATUS, TSM_RTSTREAMREQ,
                                                          TSM_CFGET, TSM_CFGET, TSM_STATEGET, TSM_BASECFG,
                                                          TSM_TBENUM, TSM_TBTRAN}));
    for (const auto& request : peer.Requests())
        EXPECT_EQ(request.attempt, 1) << request.code << ": nothing is sent twice";
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(session.IsConnected());
    EXPECT_EQ(view->poll.GetSlotStatus(3), 0x0042);
}

TEST_F(NetworkConnect, OpenAccessAndTheConfigurationWordsReachTheSession)
{
    peer.WithModel([](loggersim::LoggerModel& m) {
        // The third number decides between the two password cases in these tests: 1 gives open
        // access with no login, while 0, as in the login tests below, brings up the login dialog.
        m.passwordStatus = {0, 0, 1};
        loggersim::Bytes modbus(102, 0);  // the block's last word, in host order
        const std::uint16_t last = 0x1234;
        // 102 bytes hold 51 words of two bytes, so the last one, word 50, starts at byte 100.
        // memcpy writes it in the machine's own byte order and needs no alignment of the buffer.
        std::memcpy(modbus.data() + 100, &last, 2);
        m.SetConfigBytes(42, modbus);
    });
    ConnectAndStart();
    ASSERT_TRUE(Connected());
    EXPECT_TRUE(session.IsOpenAccess());
    EXPECT_FALSE(session.ArePasswordsEnabled());
    EXPECT_TRUE(session.HasPasswordCapability());
    EXPECT_EQ(session.GetHardwareOption(), 0x0100);
    EXPECT_EQ(session.GetHardwareWord(), 0x1234) << "the last word of the Modbus block, item 42";
}

// Fills the login dialog the sequence opened and presses OK.
void LogIn(CConnectionDialog& dialog, const char* name, const char* password)
{
    // The login dialog is looked up anew on each call, so the helper can be used again for a
    // second try. It must already be showing; otherwise the ASSERT returns before a null pointer
    // is used.
    auto* login = dialog.findChild<CUserLoginDialog*>();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->isVisible());
    qobject_cast<QLineEdit*>(plat::ui::findControl(login, CUserLoginDialog::IDC_USER_NAME))->setText(name);
    qobject_cast<QLineEdit*>(plat::ui::findControl(login, CUserLoginDialog::IDC_PASSWORD))->setText(password);
    qobject_cast<QPushButton*>(plat::ui::findControl(login, CUserLoginDialog::IDC_OK))->click();
}

TEST_F(NetworkConnect, ALoggerWithPasswordsAsksForALogin)
{
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.passwordStatus = {0, 0, 0};
        m.users = {{"admin", "secret", 0x00010000u, 0}};
    });
    ConnectAndStart();
    // The password status has to be fetched and answered before the dialog can appear, so the
    // state is waited for and not checked straight after the start.
    ASSERT_TRUE(Drive([&] { return Sequence().GetState() == State::LoginShowing; }));
    // Ticks change nothing while the login dialog is open.
    Advance(1000);
    EXPECT_EQ(Sequence().GetState(), State::LoginShowing);
    EXPECT_TRUE(session.ArePasswordsEnabled());

    LogIn(*dialog, "admin", "wrong");
    // The click only sets the login off; the refusal has to travel back from the peer, so the test
    // waits for the box before reading its text.
    ASSERT_TRUE(RunUntil([&] { return boxes.boxes().size() == 1; }));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Unable to authenticate user\n\nLogin Unsuccessful"));
    EXPECT_EQ(Sequence().GetState(), State::LoginShowing) << "another try";

    LogIn(*dialog, "admin", "secret");
    ASSERT_TRUE(Connected());
    EXPECT_TRUE(session.IsLoggedIn());
    EXPECT_EQ(session.GetUserName(), "admin");
    EXPECT_EQ(session.GetPermissionMaskA(), 0x00010000u);
    // Ping, TSM_OOBS and TSM_PWSTATUS take indices 0 to 2. The refused and the accepted login
    // follow at 3 and 4, which moves the stream request from index 3, its place without a login,
    // to 5.
    EXPECT_EQ(RequestCodes()[3], TSM_PASSWD);
    EXPECT_EQ(RequestCodes()[4], TSM_PASSWD);
    EXPECT_EQ(RequestCodes()[5], TSM_RTSTREAMREQ);
}

TEST_F(NetworkConnect, ALoginThatIsGivenUpDisconnects)
{
    peer.WithModel([](loggersim::LoggerModel& m) { m.passwordStatus = {0, 0, 0}; });
    ConnectAndStart();
    ASSERT_TRUE(Drive([&] { return Sequence().GetState() == State::LoginShowing; }));
    dialog->findChild<CUserLoginDialog*>()->reject();
    QCoreApplication::processEvents();
    // Giving up the login only marks the sequence as failed. The disconnect itself, with the
    // view's count, the status pane and the buttons, is checked after one more status tick.
    EXPECT_EQ(Sequence().GetState(), State::Failed);
    Advance(CConnectSequence::kStatusTickMs);
    EXPECT_EQ(view->disconnected, 1);
    EXPECT_EQ(view->connected, 0);
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(panes.connection, QStringLiteral("Disconnected"));
    EXPECT_TRUE(Button(CConnectionDialog::IDC_CONNECT)->isEnabled());
    EXPECT_FALSE(Button(CConnectionDialog::IDC_DISCONNECT)->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
}

// A request of the sequence that is never answered: after the retries (2 s
// apart, 3 transmissions) the time-out fails the connect.
struct TimeoutCase {
    std::uint16_t code;
    const char* title;  // of the box; empty: no box, the sequence goes on
};

// Joins the network fixture with a parameter, as TEST_P needs, so each row runs as a test of its
// own with a fresh peer and dialog.
class StepTimeout : public NetworkConnect, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(StepTimeout, FailsTheConnectOrIsPassedOver)
{
    const TimeoutCase c = GetParam();
    // The silence is set for the request code and not for one transmission, because the retries
    // must go unanswered too before the time-out can come.
    peer.SetReply(c.code, loggersim::Reply::Silent());
    ConnectAndStart();
    // The seconds counted below must start after the request in question has gone out. Earlier
    // steps send requests of their own, so the whole list is searched for the code.
    ASSERT_TRUE(Drive([&] {
        const auto requests = peer.Requests();
        return std::any_of(requests.begin(), requests.end(), [&](const auto& r) { return r.code == c.code; });
    }));
    const std::size_t before = boxes.boxes().size();
    // Comweave's retry ticks run on the same clock, on its own thread: each
    // second once both sides have done what the last one set off.
    for (int i = 0; i < 10; ++i) {
        Advance(1000);
        ASSERT_TRUE(peertest::Quiescent(peer, clock));
    }
    // An empty title is told by its first character being the terminating zero. This splits the
    // rows into those that must fail with a box and those that must still connect.
    if (*c.title) {
        ASSERT_TRUE(Drive([&] { return view->disconnected == 1; }, 40));
        ASSERT_EQ(boxes.boxes().size(), before + 1);
        EXPECT_EQ(boxes.boxes().back().title, QString::fromLatin1(c.title));
        EXPECT_EQ(boxes.boxes().back().text, QStringLiteral("** TIMEOUT **"));
        EXPECT_EQ(view->connected, 0);
        EXPECT_FALSE(session.IsConnected());
        // The main window may have been posted other messages as well, so all of them are gone
        // through and one match is enough. The time-out must ask for the communications workspace
        // to be shown.
        bool workspace = false;
        for (const auto& p : mainWindow.take())
            workspace |= p.message == WM_SHOW_WORKSPACE && p.lParam == kWorkspaceCommunications;
        EXPECT_TRUE(workspace);
    } else {
        ASSERT_TRUE(Connected());
        EXPECT_EQ(boxes.boxes().size(), before);
    }
}

// An unanswered stream request is the one row here that is passed over: the connect completes
// without a further box. The other four requests are needed, and their silence ends the connect.
INSTANTIATE_TEST_SUITE_P(ConnectSequence, StepTimeout,
                         ::testing::Values(TimeoutCase{TSM_PING, "Communication Timeout"},
                                           TimeoutCase{TSM_PWSTATUS, "Communication Timeout"},
                                           TimeoutCase{TSM_CFGET, "Communication Timeout"},
                                           TimeoutCase{TSM_STATEGET, "Communication Timeout"},
                                           TimeoutCase{TSM_RTSTREAMREQ, ""}));

// An error reply at each step: what it shows and whether the connect goes on.
struct ErrorCase {
    std::uint16_t code;
    bool fails;
    const char* text;  // of the request error box; empty: none
};

// Differs from the time-out test in that the peer does answer, but with an error. A step may
// therefore be passed over here although silence at the same step fails the connect.
class StepError : public NetworkConnect, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(StepError, IsShownAndFailsOrIsPassedOver)
{
    const ErrorCase c = GetParam();
    // The code and the text both come back in the box where one is shown: 0x020B is printed as
    // four hexadecimal digits, "020B", followed by "Not now" after an empty line.
    peer.QueueReply(c.code, loggersim::Reply::Error(0x020B, "Not now"));
    ConnectAndStart();
    if (c.fails) {
        ASSERT_TRUE(Drive([&] { return view->disconnected == 1; }));
        EXPECT_EQ(view->connected, 0);
    } else {
        ASSERT_TRUE(Connected());
    }
    if (*c.text) {
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Communication Error"));
        EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(c.text));
    } else {
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

// Ping and TSM_CFGET go on after an error without a box, though both fail on a time-out.
// TSM_PWSTATUS and TSM_STATEGET fail either way, and an error reply there shows its own text.
INSTANTIATE_TEST_SUITE_P(
    ConnectSequence, StepError,
    ::testing::Values(ErrorCase{TSM_PING, false, ""},
                      ErrorCase{TSM_PWSTATUS, true, "Error (020B) while processing request.\n\nNot now"},
                      ErrorCase{TSM_CFGET, false, ""},
                      ErrorCase{TSM_STATEGET, true, "Error (020B) while processing request.\n\nNot now"}));

TEST_F(NetworkConnect, EmptyOrShortRepliesFailTheirStep)
{
    // A state record of 118 bytes (an odd length would come padded to 120),
    // then an empty password status.
    peer.QueueReply(TSM_STATEGET, loggersim::Reply::Data(loggersim::Bytes(118, 0)));
    // The short state record arrives as a normal reply without an error code, so the connect fails
    // without any box.
    ConnectAndStart();
    ASSERT_TRUE(Drive([&] { return view->disconnected == 1; }));
    EXPECT_EQ(view->connected, 0);
    EXPECT_TRUE(boxes.boxes().empty());

    peer.QueueReply(TSM_PWSTATUS, loggersim::Reply::Empty());
    // The dialog stays open after the failure, so "Plant" needs no new selection, but Connect has
    // to be enabled again before the second press can start anything.
    ASSERT_TRUE(RunUntil([&] { return Button(CConnectionDialog::IDC_CONNECT)->isEnabled(); }));
    Press(CConnectionDialog::IDC_CONNECT);
    Advance(500);
    ASSERT_TRUE(LinkUp());
    Advance(2000);
    // The view's count runs on over both attempts, so the second failure makes it 2.
    ASSERT_TRUE(Drive([&] { return view->disconnected == 2; }));
    EXPECT_EQ(view->connected, 0);
}

TEST_F(NetworkConnect, TheStateRecordSetsTheLoggerTypeAndWarnsOfOtherFirmware)
{
    // Family 2, firmware 3.4.5: the program's second number is 0.
    peer.WithModel([](loggersim::LoggerModel& m) { m.state.version = 0x02030405; });
    ConnectAndStart();
    ASSERT_TRUE(Connected());
    // The type is one less than the family in the record's top byte: family 2 gives 1 here, and
    // family 1 gives 0 in the next test.
    EXPECT_EQ(session.GetLoggerType(), 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Incompatible Firmware Version"));
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("The version of firmware installed on the Tallisor you are connecting\nto (03.04.05) "
                             "does not match the currently running Dravex version.\n\nCertain functions may not "
                             "perform correctly.\n\nRefer to the users manual on updating the firmware to ensure "
                             "compatibility..."));
}

TEST_F(NetworkConnect, IgnoreVersionSilencesTheWarningOnlyAsTheNumberOne)
{
    // Family 1 with firmware 3.0.0. Its second number, 3, differs from the program's 0, so the
    // warning is due unless the setting silences it.
    peer.WithModel([](loggersim::LoggerModel& m) { m.state.version = 0x01030000; });
    {
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
        EXPECT_TRUE(key["IgnoreVersion"].SetString("1"));
    }
    ConnectAndStart();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(boxes.boxes().size(), 1u) << "a text \"1\" does not count";
    EXPECT_EQ(session.GetLoggerType(), 0);

    {
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
        EXPECT_TRUE(key["IgnoreVersion"].SetDword(1));
    }
    // Drops the warning of the first connect, so that the empty list at the end speaks for the
    // second connect alone.
    boxes.clear();
    // Connect is disabled while a logger is connected, so the link is taken down and the dialog
    // opened afresh before the second try.
    Press(CConnectionDialog::IDC_DISCONNECT);
    Open();
    Select("Plant");
    ConnectAndStart();
    ASSERT_TRUE(Connected());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(NetworkConnect, AProgramNewerThanTheLibraryIsToldButConnects)
{
    // The library is 2.0: only the second numbers are compared.
    environment.version = "1, 9, 0, 0";
    // The logger's second number is 9 like the program's, which keeps the firmware warning away
    // and leaves one box. The library's second number, 0, is below 9, so the box appears although
    // 2.0 as a whole is higher than 1.9.
    peer.WithModel([](loggersim::LoggerModel& m) { m.state.version = 0x01090000; });
    ConnectAndStart();
    ASSERT_TRUE(Connected());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Interface Version Conflict"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Comweave.dll should be updated to at least 1.9"));
}

TEST_F(NetworkConnect, ThePeerCuttingTheLinkFailsTheConnect)
{
    peer.SetReply(TSM_CFGET, loggersim::Reply::Cut());
    ConnectAndStart();
    // Waits until the peer has really closed its end; the clock steps that follow then run against
    // a dead link.
    ASSERT_TRUE(Drive([&] { return peer.ClosedConnectionCount() >= 1; }));
    // Stops as soon as the view reports the disconnect and gives up after 10 s on the clock. The
    // wait after the loop covers a disconnect that is still on its way.
    for (int i = 0; i < 10 && view->disconnected == 0; ++i) {
        Advance(1000);
        ASSERT_TRUE(peertest::Quiescent(peer, clock));
    }
    ASSERT_TRUE(Drive([&] { return view->disconnected == 1; }, 40));
    EXPECT_EQ(view->connected, 0);
    // Must be an ASSERT, since back() on an empty list is undefined. The lost link is reported
    // with the same title as a request that is never answered.
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().title, kTimeoutTitle);
}

TEST_F(NetworkConnect, TheSocketTimeoutSettingTimesTheStart)
{
    // Missing: "2000" is written, the connect time-out is 2 s and so is the wait.
    Press(CConnectionDialog::IDC_CONNECT);
    // Brackets the start of the connection: nothing at 499 ms, and the link comes up once the
    // clock reaches 500 ms.
    Advance(499);
    EXPECT_EQ(peer.ConnectionCount(), 0);
    Advance(1);
    ASSERT_TRUE(LinkUp());
    int timeout = 0;
    ASSERT_EQ(CxGetSocketConnectTimeout(&timeout), TS_COMM_OK);
    EXPECT_EQ(timeout, 2000);
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE));
        EXPECT_STREQ(key["SocketTimeout"].GetString(), "2000");
    }
    Advance(1999);
    // Lets both sides settle before counting. Without this, a count of 0 could merely mean that a
    // request sent too early had not yet reached the peer.
    ASSERT_TRUE(peertest::Quiescent(peer, clock));
    EXPECT_EQ(peer.RequestCount(), 0u);
    // Completes the 2000 ms after the connection started. The first request then needs real time
    // to arrive, so it is waited for.
    Advance(1);
    ASSERT_TRUE(RunUntil([&] { return peer.RequestCount() > 0; }));
    ASSERT_TRUE(Connected());

    // 3500 gives whole seconds: 3000.
    {
        CRegistryKey key(CRegistryKey::kCreate);
        ASSERT_TRUE(key.Open(kDravexSettingsKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
        // 3500 / 1000 is 3 in whole seconds, hence 3000 ms; the rest is dropped, as rounding would
        // give 4000.
        EXPECT_TRUE(key["SocketTimeout"].SetInt(3500));
    }
    Press(CConnectionDialog::IDC_DISCONNECT);
    Open();
    Select("Plant");
    // The first connect's requests would otherwise still be counted and break the check for 0
    // below.
    peer.ClearRequests();
    Press(CConnectionDialog::IDC_CONNECT);
    Advance(500);
    ASSERT_EQ(CxGetSocketConnectTimeout(&timeout), TS_COMM_OK);
    EXPECT_EQ(timeout, 3000);
    ASSERT_TRUE(LinkUp());
    // The wait follows the shortened value: nothing is sent 2999 ms after the connection starts,
    // and the first request goes out at 3000, not at 3500.
    Advance(2999);
    ASSERT_TRUE(peertest::Quiescent(peer, clock));
    EXPECT_EQ(peer.RequestCount(), 0u);
    Advance(1);
    ASSERT_TRUE(RunUntil([&] { return peer.RequestCount() > 0; }));
}

TEST_F(NetworkConnect, TheGuiKeepsHandlingEventsWhileConnecting)
{
    int handled = 0;
    // The callback counts through a reference, so the counter is declared before the window and
    // outlives it.
    plat::ui::QtWindow window([&](plat::Message&) { ++handled; });
    Press(CConnectionDialog::IDC_CONNECT);
    Advance(500);
    // Within the 2 s that the socket has to come up, as within every wait of
    // the sequence, the thread runs its events.
    plat::postMessage(window.handle(), plat::WM_USER, 0, 0);
    // The clock stands still here, so the sequence is still inside its wait when the posted
    // message is handled. A wait that blocked the thread would never have let the test get this
    // far.
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(Sequence().GetState(), State::SettingUp);
    EXPECT_TRUE(Sequence().IsBusy());
    // The dialog cannot be closed under the sequence.
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(NetworkConnect, ConnectWithoutASelectionSaysSo)
{
    auto* list = qobject_cast<QTreeWidget*>(plat::ui::findControl(dialog.get(), CConnectionDialog::IDC_LIST));
    // Undoes the selection made in the fixture's set-up.
    list->clearSelection();
    Press(CConnectionDialog::IDC_CONNECT);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Unable to connect"));
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("No logger is selected.\n\nPlease select a logger from the list and retry."));
    // The press is refused before anything starts: the sequence stays idle and no connection
    // reaches the peer.
    EXPECT_EQ(Sequence().GetState(), State::Idle);
    EXPECT_EQ(peer.ConnectionCount(), 0);
}

TEST_F(NetworkConnect, DisconnectingANetworkLoggerSendsNoModemCommands)
{
    ConnectAndStart();
    ASSERT_TRUE(Connected());
    // The dialog ended when the connect succeeded, so it is opened again to reach its Disconnect
    // button.
    Open(true);
    EXPECT_FALSE(Button(CConnectionDialog::IDC_CONNECT)->isEnabled());
    Press(CConnectionDialog::IDC_DISCONNECT);
    // Checked straight after the press, without moving the clock: a network link has no hang-up to
    // wait for, so the disconnect is complete and Connect is enabled at once.
    EXPECT_EQ(view->disconnected, 1);
    EXPECT_FALSE(session.IsConnected());
    EXPECT_TRUE(peer.ModemLines().empty());
    EXPECT_TRUE(Button(CConnectionDialog::IDC_CONNECT)->isEnabled());
    EXPECT_FALSE(Button(CConnectionDialog::IDC_DISCONNECT)->isEnabled());
}

}  // namespace
}  // namespace connecttest
