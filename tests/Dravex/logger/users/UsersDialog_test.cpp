// "Users" against the logger peer over loopback TCP (and once over a
// pseudo-terminal): the list read user by user, copy, delete (the last user
// turns passwords off and ends the link), turning passwords off (refused,
// timed out, or not sent), names longer than a typed one, and the
// time-outs. No password read or typed may reach a log, a box or debug
// output (the fixture checks after every test).

#include "UsersDialogTestSupport.h"
#include "Screenshot.h"


using namespace userstest;
using plat::ui::Answer;
using plat::ui::Icon;

namespace {

// Drives the Users dialog through its own buttons while a simulated logger answers, then compares
// the rows and entries of the dialog with the session's flags and with the logger's model or the
// requests it received. A test connects, mostly logs in, opens the dialog and waits for
// kStateIdle, because replies are handled as events are pumped. The answer to a question box has
// to be scripted before the press that raises it. Where the logger stays silent, AdvanceUntil or
// AdvanceUntilBox takes the place of PumpUntil, so that the time-out can run.
TEST_F(UsersDialogTest, ListsEveryUserUntilTheLoggerSaysThereAreNoMore)
{
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = Open();
    // Checked before any pumping: the first reply cannot have been handled yet, so the dialog must
    // still be reading and the button below still disabled.
    EXPECT_EQ(dialog->GetState(), Users::kStateReading);
    EXPECT_FALSE(Control<QPushButton>(*dialog, Users::IDC_DISABLE_PASSWORDS)->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetState() == Users::kStateIdle; }));

    EXPECT_EQ(Rows(*dialog), (QStringList{"admin", "alice", "bob"}));
    ASSERT_EQ(dialog->GetEntries().size(), 3u);
    EXPECT_EQ(dialog->GetEntries()[0].maskA, kEveryRight);
    EXPECT_EQ(dialog->GetEntries()[1].password, kAlicePassword);
    EXPECT_EQ(dialog->GetEntries()[2].maskA, kGetStatus);
    // Index 0 to 3, the last answered with the end of the list.
    EXPECT_EQ(UserFunctions(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // Open access is tied to an empty list: three users leave it off, and the next test shows it
    // on with none.
    EXPECT_FALSE(session.IsOpenAccess());
    EXPECT_TRUE(Control<QPushButton>(*dialog, Users::IDC_DISABLE_PASSWORDS)->isEnabled());
    EXPECT_TRUE(boxes.boxes().empty());

    // What was read goes with the dialog.
    dialog->reject();
    // The entries hold passwords as plain text, as the check on alice's shows, so closing has to
    // empty them and not just the visible rows.
    EXPECT_TRUE(dialog->GetEntries().empty());
    EXPECT_EQ(List(*dialog)->topLevelItemCount(), 0);
}

TEST_F(UsersDialogTest, ALoggerWithoutUsersListsNoneAndGrantsOpenAccess)
{
    // The users go before the connection is made, so the very first index asked for already meets
    // the end of the list.
    peer.WithModel([](loggersim::LoggerModel& m) { m.users.clear(); });
    Connect();
    auto dialog = OpenListed();
    EXPECT_TRUE(Rows(*dialog).isEmpty());
    EXPECT_TRUE(session.IsOpenAccess());
    // The button stays disabled after the reading has ended, where a list of three users enabled
    // it above.
    EXPECT_FALSE(Control<QPushButton>(*dialog, Users::IDC_DISABLE_PASSWORDS)->isEnabled());
}

TEST_F(UsersDialogTest, ReadingStopsAtOneHundredAndTwoUsersAndAddIsRefusedThen)
{
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.users.clear();
        // 120 users are more than the dialog takes, so the stop must come from its own limit and
        // not from the logger's end of the list.
        for (int i = 0; i < 120; ++i)
            m.users.push_back({"user" + std::to_string(i), "pw" + std::to_string(i), kGetStatus, 0});
    });
    Connect();
    auto dialog = OpenListed();
    EXPECT_EQ(dialog->GetEntries().size(), 102u);
    // One request for each user, index 0 to 101, and none after: three users took four requests
    // above, because there the end had to be asked for.
    EXPECT_EQ(UserFunctions().size(), 102u);
    EXPECT_EQ(Rows(*dialog).back(), "user101");
    EXPECT_FALSE(session.IsOpenAccess());

    Press(*dialog, Users::IDC_ADD);
    // The limit is tested before the properties dialog is made, so a null pointer here means it
    // was never opened.
    EXPECT_EQ(dialog->GetPropertiesDialog(), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Add User");
    EXPECT_EQ(boxes.boxes()[0].text,
              "The Maximum number of users has been reached.\n\nYou cannot add more users to the system.");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Warning);
}

TEST_F(UsersDialogTest, CopyAddsAUserWithTheSameRights)
{
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    // Rows follow the logger's order, so row 1 is alice.
    Select(*dialog, 1);
    Press(*dialog, Users::IDC_COPY);
    Props& props = Properties(*dialog);
    // A copy takes over the rights alone; name and password start empty and have to be typed.
    EXPECT_TRUE(Text(props, Props::IDC_USER_NAME).isEmpty());
    EXPECT_TRUE(Text(props, Props::IDC_PASSWORD).isEmpty());
    Type(props, Props::IDC_USER_NAME, "alice2");
    Type(props, Props::IDC_PASSWORD, kNewPassword);
    Press(props, Props::IDC_OK);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetPropertiesDialog() == nullptr; }));
    EXPECT_EQ(Rows(*dialog).back(), "alice2");
    // No right was clicked in the properties dialog, so these two can only come from the copied
    // row.
    EXPECT_EQ(LoggerUser("alice2")->rightsA, kDravexAccess | kGetStatus);
}

TEST_F(UsersDialogTest, DeleteRefusesTheOwnAccountAndTheLastAdministrator)
{
    Connect();
    // With alice logged in, row 1 is the own account and row 0 the last administrator's, so each
    // press below meets a different refusal.
    LogInAs("alice", kEveryRight);
    auto dialog = OpenListed();
    Select(*dialog, 1);
    // No answer is scripted here: the refusal comes in place of the confirming question.
    Press(*dialog, Users::IDC_DELETE);
    Select(*dialog, 0);
    Press(*dialog, Users::IDC_DELETE);
    EXPECT_EQ(BoxTexts(), (QStringList{
                              "Delete User: Deleting the currently logged in user is\nnot permitted while other users "
                              "are\ndefined.\n\nOperation Aborted...",
                              "Delete User: Deleting the last remaining administrator is\nnot permitted while other "
                              "users are\ndefined.\n\nOperation Aborted...",
                          }));
    // Gives anything a refused press might have left in the event queue its turn before the
    // requests are counted; three users and the end of the list make four.
    QCoreApplication::processEvents();
    EXPECT_EQ(UserFunctions().size(), 4u);  // the listing only

    // With a second administrator the first may go.
    boxes.clear();
    // Index 2 is bob. Adding the bit keeps his other rights, and he becomes the second
    // administrator.
    peer.WithModel([](loggersim::LoggerModel& m) { m.users[2].rightsA |= kAdministrator; });
    // A new dialog is needed, since the first was filled before bob's rights changed in the
    // logger.
    auto again = OpenListed();
    Select(*again, 0);
    boxes.scriptAnswer(Answer::Yes);
    Press(*again, Users::IDC_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return again->GetState() == Users::kStateIdle; }));
    EXPECT_EQ(Rows(*again), (QStringList{"alice", "bob"}));
    EXPECT_EQ(LoggerUser("admin"), nullptr);
}

TEST_F(UsersDialogTest, DeleteAsksFirstAndRemovesTheUser)
{
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    Select(*dialog, 2);
    boxes.scriptAnswer(Answer::No);
    Press(*dialog, Users::IDC_DELETE);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Confirm User Deletion");
    EXPECT_EQ(boxes.boxes()[0].text, "Are you sure you want to permanently delete\nuser 'bob' ?");
    EXPECT_EQ(boxes.boxes()[0].buttons, plat::ui::Buttons::YesNoCancel);
    // Still idle straight after the press: No starts no delete.
    EXPECT_EQ(dialog->GetState(), Users::kStateIdle);

    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DELETE);
    // Read before events are pumped, while the reply is still outstanding.
    EXPECT_EQ(dialog->GetState(), Users::kStateDeleting);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetState() == Users::kStateIdle; }));
    EXPECT_EQ(Rows(*dialog), (QStringList{"admin", "alice"}));
    EXPECT_EQ(dialog->GetEntries().size(), 2u);
    // The delete is the last request, so the list is not read again afterwards; the dialog drops
    // the row by itself.
    EXPECT_EQ(UserFunctions().back(), kUserDelete);
    EXPECT_EQ(LoggerUser("bob"), nullptr);
    // Two users remain, so passwords stay on and the session stays logged in, unlike in the next
    // test.
    EXPECT_FALSE(session.IsOpenAccess());
    EXPECT_TRUE(session.IsLoggedIn());
}

TEST_F(UsersDialogTest, DeletingTheOnlyUserTurnsPasswordsOffAndEndsTheLink)
{
    // Keeps the first user, admin. Being the own account and the last administrator is no obstacle
    // now, as both refusals hold only while other users are defined.
    peer.WithModel([](loggersim::LoggerModel& m) { m.users.resize(1); });
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    Select(*dialog, 0);
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetState() == Users::kStateIdle; }));
    // The idle state does not tell whether the disconnect has reached the peer, so that request is
    // waited for separately.
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_DISCO));

    EXPECT_TRUE(Rows(*dialog).isEmpty());
    // The last user goes with a function code of its own, not with the kUserDelete used while
    // others remain.
    EXPECT_EQ(UserFunctions().back(), kUserDeleteLast);
    EXPECT_FALSE(session.ArePasswordsEnabled());
    EXPECT_FALSE(session.IsLoggedIn());
    EXPECT_TRUE(session.IsOpenAccess());
    EXPECT_FALSE(Control<QPushButton>(*dialog, Users::IDC_DISABLE_PASSWORDS)->isEnabled());
    const loggersim::LoggerModel model = peer.Model();
    EXPECT_TRUE(model.users.empty());
    // The same first word that the passwords switch leaves in the logger in the next test, so both
    // ways end with it open to the same rights.
    EXPECT_EQ(model.passwordStatus.wordA, 0x7FFFFFFFu);
}

TEST_F(UsersDialogTest, DisablePasswordsSendsTheOpenRightsAndCloses)
{
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();

    // Refused while the logger is enabled, after the question.
    session.SetLoggerEnabled(true);
    // Yes is needed even though the press will be refused: the question comes first and the
    // logger's state is looked at after it.
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DISABLE_PASSWORDS);
    session.SetLoggerEnabled(false);
    // Anything but Yes does nothing.
    boxes.scriptAnswer(Answer::Cancel);
    Press(*dialog, Users::IDC_DISABLE_PASSWORDS);
    // Three boxes from two presses: Yes brings the question and the refusal, Cancel the question
    // alone.
    EXPECT_EQ(BoxTexts(), (QStringList{
                              "Disable Passwords: Are you sure you want to disable passwords?",
                              "Unable to Disable Passwords: Passwords cannot be disabled while the Logger is "
                              "enabled.\n\nPlease stop the Logger before disabling passwords.",
                              "Disable Passwords: Are you sure you want to disable passwords?",
                          }));
    // That something was not sent can be checked only once the peer has nothing left to receive;
    // looking earlier could miss a late request.
    ASSERT_TRUE(peertest::Quiescent(peer, clock));
    for (const auto& r : peer.Requests())
        EXPECT_NE(r.code, TSM_CFSET);

    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DISABLE_PASSWORDS);
    // The whole dialog is disabled from the press until the reply, so no second action can start
    // meanwhile.
    EXPECT_FALSE(dialog->isEnabled());
    EXPECT_EQ(dialog->GetState(), Users::kStatePasswordsOff);
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    // The dialog closes itself with Rejected even though the switch succeeded, so a caller cannot
    // tell success from the result code; the session's flags below tell it.
    EXPECT_EQ(finished, std::vector<int>{QDialog::Rejected});
    EXPECT_FALSE(session.ArePasswordsEnabled());
    EXPECT_FALSE(session.IsLoggedIn());

    const auto request = peer.WaitForRequestWithCode(TSM_CFSET);
    ASSERT_TRUE(request);
    // Flag 1, item 19, then the two rights words, big-endian.
    EXPECT_EQ(Bytes(request->payload.begin(), request->payload.begin() + 10),
              (Bytes{1, 19, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    const loggersim::LoggerModel model = peer.Model();
    EXPECT_EQ(model.users.size(), 3u);  // the users stay
    EXPECT_EQ(model.passwordStatus.wordA, 0x7FFFFFFFu);
    EXPECT_EQ(model.passwordStatus.wordB, 0xFFFFFFFFu);
}

// The reply is held as a plain function, so it is made while the test runs. The name becomes part
// of the test's name and must therefore be unique and made of letters, digits or underscores.
struct SwitchCase {
    const char* name;
    loggersim::Reply (*reply)();
};

// A suite of its own is needed because TEST_P takes its parameter from the fixture; the helpers
// and the after-test checks are inherited.
class UsersDialogSwitch : public UsersDialogTest, public ::testing::WithParamInterface<SwitchCase> {};

// The logger refuses the passwords switch, or never answers it: the dialog
// comes back, idle, with no message, and passwords stay on.
TEST_P(UsersDialogSwitch, ARefusedOrTimedOutPasswordsSwitchGivesTheDialogBack)
{
    Connect();
    LogInAs("admin", kEveryRight);
    // Holds for TSM_CFSET alone and until it is reset, so the login and the listing still get
    // their normal replies.
    peer.SetReply(TSM_CFSET, GetParam().reply());
    auto dialog = OpenListed();
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DISABLE_PASSWORDS);
    EXPECT_FALSE(dialog->isEnabled());
    // Advancing serves both cases: a refusal comes back by itself, a silent logger gives the
    // dialog back only once the time-out has run.
    ASSERT_TRUE(AdvanceUntil([&] { return dialog->isEnabled(); }));
    EXPECT_EQ(dialog->GetState(), Users::kStateIdle);
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(session.ArePasswordsEnabled());
    EXPECT_TRUE(session.IsLoggedIn());
    // The question is the one box shown; the logger's own "Not now" does not appear.
    EXPECT_EQ(BoxTexts(), QStringList{"Disable Passwords: Are you sure you want to disable passwords?"});

    // And it may be tried again.
    peer.ResetReply(TSM_CFSET);
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DISABLE_PASSWORDS);
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    EXPECT_FALSE(session.ArePasswordsEnabled());
}

// The last argument names the tests after their case, so a failure reads "Refused" or "TimedOut"
// and not a number.
INSTANTIATE_TEST_SUITE_P(Answers, UsersDialogSwitch,
                         ::testing::Values(SwitchCase{"Refused", [] { return loggersim::Reply::Error(0x0123, "Not now"); }},
                                           SwitchCase{"TimedOut", [] { return loggersim::Reply::Silent(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The link is gone by the time passwords are to be turned off.
TEST_F(UsersDialogTest, ASwitchThatCannotBeSentSaysSo)
{
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    // A serial port that cannot be opened leaves the link not started.
    ports = std::make_unique<serialtest::ScopedPortMap>("COM5=/nonexistent/tty-users-test\n");
    ASSERT_EQ(CxSetCommunicationType(0), TS_COMM_OK);
    ASSERT_EQ(CxSetComPort(5), TS_COMM_OK);
    // Starting must fail here, or the press below would find a working link and send the switch.
    ASSERT_NE(CxStartupComms(), TS_COMM_OK);
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DISABLE_PASSWORDS);
    // No pumping comes between the press and this check: a request that cannot be sent is reported
    // before the press returns.
    EXPECT_EQ(BoxTexts(), (QStringList{"Disable Passwords: Are you sure you want to disable passwords?",
                                       "Communication Error: Problem Disabling Passwords"}));
    EXPECT_EQ(boxes.boxes()[1].icon, Icon::Warning);
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->GetState(), Users::kStateIdle);
    EXPECT_TRUE(session.ArePasswordsEnabled());
}

TEST_F(UsersDialogTest, ATimeOutOfTheListSaysSoAndLeavesTheDialogIdle)
{
    Connect();
    // Set before the dialog opens, so the request for index 0 already stays without an answer.
    peer.SetReply(TSM_PASSMAN, loggersim::Reply::Silent());
    auto dialog = Open();
    ASSERT_TRUE(AdvanceUntilBox());
    EXPECT_EQ(BoxTexts(),
              QStringList{"User Selection: Timeout received while requesting User List.\n\nCheck Logger Connection"});
    EXPECT_EQ(dialog->GetState(), Users::kStateIdle);
    bool workspace = false;
    // The message may stand anywhere among those posted to the main window, so the whole batch is
    // searched.
    for (const auto& posted : mainWindow.take())
        workspace = workspace || posted.message == WM_SHOW_WORKSPACE;
    EXPECT_TRUE(workspace);
}

// A delete that timed out leaves the row and lets the user try again.
TEST_F(UsersDialogTest, ATimedOutDeleteCanBeTriedAgain)
{
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    // Listing and deleting share TSM_PASSMAN, so the logger may fall silent only after the list
    // has been read.
    peer.SetReply(TSM_PASSMAN, loggersim::Reply::Silent());
    Select(*dialog, 2);
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DELETE);
    // Drops the confirming question, so that the next box to appear is the time-out's.
    boxes.clear();
    ASSERT_TRUE(AdvanceUntilBox());
    EXPECT_EQ(BoxTexts(), QStringList{"Communication Timeout: ** TIMEOUT **"});
    EXPECT_EQ(statusFrame.status, "Timeout");
    EXPECT_EQ(dialog->GetState(), Users::kStateIdle);
    EXPECT_EQ(Rows(*dialog).size(), 3);

    peer.ResetReply(TSM_PASSMAN);
    boxes.clear();
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DELETE);
    // Idle is also the state before a delete starts. Without this check the wait below could end
    // at once with nothing deleted.
    ASSERT_EQ(dialog->GetState(), Users::kStateDeleting);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetState() == Users::kStateIdle; }));
    EXPECT_EQ(Rows(*dialog), (QStringList{"admin", "alice"}));
}

TEST_F(UsersDialogTest, ALoggerErrorOnDeleteIsShownWithItsCode)
{
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    // Queued after the listing, which uses the same request code and would otherwise take the
    // error itself.
    peer.QueueReply(TSM_PASSMAN, loggersim::Reply::Error(0x0110, "Busy"));
    Select(*dialog, 2);
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DELETE);
    // The first box is the question, the second the error, which appears once the reply has been
    // handled.
    ASSERT_TRUE(WaitForBoxes(2));
    // The code is shown in decimal: 0x0110 is 256 + 16 = 272.
    EXPECT_EQ(boxes.boxes()[1].text,
              "An error occurred while deleting\nthe specified user entry.\n\nError Code = 272\n\nMessage: Busy");
    EXPECT_EQ(boxes.boxes()[1].icon, Icon::Information);
    EXPECT_EQ(dialog->GetState(), Users::kStateIdle);
    EXPECT_EQ(Rows(*dialog).size(), 3);
}

// The parameter is the user's name, so each length runs as a test of its own.
class UsersDialogLongName : public UsersDialogTest, public ::testing::WithParamInterface<const char*> {};

// A name read from the logger may be longer than one typed here (24 Base64
// characters carry 18 bytes): an edit and a delete name the user whole, and
// an edit of the rights alone keeps a long password whole too.
TEST_P(UsersDialogLongName, EditAndDeleteNameTheUserWhole)
{
    const std::string name = GetParam();
    const std::string password = "Long-password-17b";
    // Guards the literal against later edits: 17 bytes is one short of the 18 that the Base64 form
    // carries.
    ASSERT_EQ(password.size(), 17u);
    Secret(password);
    peer.WithModel([&](loggersim::LoggerModel& m) { m.users.push_back({name, password, kGetStatus, 0}); });
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    ASSERT_EQ(Rows(*dialog), (QStringList{"admin", "alice", "bob", QString::fromStdString(name)}));
    EXPECT_EQ(dialog->GetEntries()[3].name, name);

    Select(*dialog, 3);
    Press(*dialog, Users::IDC_EDIT);
    Props& props = Properties(*dialog);
    EXPECT_EQ(Text(props, Props::IDC_USER_NAME), QString::fromStdString(name));
    // Changes one right and touches neither text, so name and password have to be sent back from
    // what was read.
    props.OnRightClicked(kRowDravexAccess);
    Press(props, Props::IDC_OK);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetPropertiesDialog() == nullptr; }));
    // Pressing OK raised no complaint about the length of the name that was read.
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(UserFunctions().back(), kUserEdit);
    const loggersim::LoggerUser* user = LoggerUser(name);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->rightsA, kGetStatus | kDravexAccess);
    EXPECT_EQ(user->password, password);
    // Still four users: a shortened name would have missed this one or made another.
    EXPECT_EQ(peer.Model().users.size(), 4u);
    EXPECT_EQ(dialog->GetEntries()[3].name, name);
    EXPECT_EQ(Rows(*dialog).back(), QString::fromStdString(name));

    Select(*dialog, 3);
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DELETE);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Confirm User Deletion: Are you sure you want to permanently "
                                                     "delete\nuser '%1' ?")
                                          .arg(QString::fromStdString(name))});
    ASSERT_EQ(dialog->GetState(), Users::kStateDeleting);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetState() == Users::kStateIdle; }));
    EXPECT_EQ(Rows(*dialog), (QStringList{"admin", "alice", "bob"}));
    EXPECT_EQ(UserFunctions().back(), kUserDelete);
    EXPECT_EQ(LoggerUser(name), nullptr);
    // The question stays the one box, so the delete by the long name brought no error.
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

// The lengths are 16, 17 and 18 bytes; 18 is the most that 24 Base64 characters carry, as 24 / 4 *
// 3 = 18.
INSTANTIATE_TEST_SUITE_P(Lengths, UsersDialogLongName,
                         ::testing::Values("sixteen-bytes-16", "seventeen-bytes17", "eighteen-bytes--18"));

// Saves pictures of both dialogs and checks just that something was saved; they are not compared
// with a stored picture.
TEST_F(UsersDialogTest, Screenshots)
{
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    Select(*dialog, 1);
    EXPECT_FALSE(SaveScreenshot(*dialog, "users_dialog").isEmpty());
    Press(*dialog, Users::IDC_EDIT);
    Props& props = Properties(*dialog);
    props.OnRightClicked(6);  // locks Memory Clear and Logger Enable/Stop
    // Makes sure the picture shows a locked right. OK is not pressed afterwards, so the edit is
    // not sent.
    EXPECT_EQ(props.Boxes().State(kRowMemoryClear), RightState::Locked);
    EXPECT_FALSE(SaveScreenshot(props, "user_properties_dialog").isEmpty());
}

// The same dialog on a serial line: the logger peer on a pseudo-terminal.
using UsersDialogSerialTest = UsersDialogTest;

TEST_F(UsersDialogSerialTest, ListsEditsAndDeletesOverASerialLine)
{
    // A fatal failure inside a helper leaves the helper alone; this macro makes it end the test
    // too, before a dialog is opened without a link.
    ASSERT_NO_FATAL_FAILURE(ConnectOverPty());
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    EXPECT_EQ(Rows(*dialog), (QStringList{"admin", "alice", "bob"}));
    // Proves that the requests really came over the pseudo-terminal and not over the TCP link of
    // the other tests.
    EXPECT_EQ(peer.Requests().front().channel, loggersim::Channel::Pty);

    Select(*dialog, 1);
    Press(*dialog, Users::IDC_EDIT);
    Props& props = Properties(*dialog);
    // Only the password is typed; the user name stays as it was read.
    Type(props, Props::IDC_PASSWORD, kNewPassword);
    Press(props, Props::IDC_OK);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetPropertiesDialog() == nullptr; }));
    EXPECT_EQ(LoggerUser("alice")->password, kNewPassword);

    Select(*dialog, 2);
    boxes.scriptAnswer(Answer::Yes);
    Press(*dialog, Users::IDC_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetState() == Users::kStateIdle; }));
    EXPECT_EQ(Rows(*dialog), (QStringList{"admin", "alice"}));
}

}  // namespace
