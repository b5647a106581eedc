// "User Properties" opened from "Users" against the logger peer over loopback
// TCP: the first user added becomes an administrator and is logged in, the
// checks and refusals of OK, edits (an unchanged one sends nothing), one's
// own account (its new password goes to the session), the logger's refusals
// of an add, an edit and the first login, and the time-outs named by the
// request in progress.

#include "UsersDialogTestSupport.h"

#include "LoggerTextEditChecks.h"

using namespace userstest;
using plat::ui::Icon;

namespace {

// Adds nothing to UsersDialogTest but a suite name of its own. The two parameterized fixtures
// below derive from it as well.
class UserPropertiesDialogTest : public UsersDialogTest {};

TEST_F(UserPropertiesDialogTest, TheFirstUserAddedIsAnAdministratorAndIsLoggedInAtOnce)
{
    // The logger starts without users and the session is set to match: passwords off, open access
    // on, nobody logged in. The checks after the login show that both session flags have flipped.
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.users.clear();
        m.passwordStatus = {0x7FFFFFFF, 0xFFFFFFFF, 1};
    });
    session.SetPasswordsEnabled(false);
    session.SetOpenAccess(true);
    Connect();
    auto dialog = OpenListed();
    Press(*dialog, Users::IDC_ADD);
    Props& props = Properties(*dialog);
    EXPECT_EQ(props.windowTitle(), "User Properties");
    // Password management locked on, and every other right with it.
    for (std::size_t row = 0; row < kUserRightCount; ++row)
        EXPECT_EQ(props.Boxes().State(row), RightState::Locked) << row;
    // A click on a locked row has to leave it as it is, so the first user cannot be made without
    // password management.
    props.OnRightClicked(0);
    EXPECT_EQ(props.Boxes().State(0), RightState::Locked);

    Type(props, Props::IDC_USER_NAME, "chief");
    Type(props, Props::IDC_PASSWORD, kNewPassword);
    Press(props, Props::IDC_OK);
    ASSERT_TRUE(WaitForBoxes(1));
    // BoxTexts() joins title and text, so the title is checked too: this box is called "User
    // Login" although the User Properties dialog raises it. It is the only one, covering both the
    // add and the login that follows.
    EXPECT_EQ(BoxTexts(), QStringList{"User Login: User addition successful.\n\nYou are now logged in as this user"});
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Information);

    EXPECT_TRUE(session.IsLoggedIn());
    EXPECT_TRUE(session.ArePasswordsEnabled());
    EXPECT_EQ(session.GetUserName(), "chief");
    EXPECT_EQ(session.GetPermissionMaskA(), kEveryRight);
    EXPECT_FALSE(session.IsOpenAccess());
    EXPECT_EQ(Rows(*dialog), QStringList{"chief"});
    EXPECT_TRUE(Control<QPushButton>(*dialog, Users::IDC_DISABLE_PASSWORDS)->isEnabled());

    // LoggerUser() points into a copy of the model that the fixture takes at each call. The
    // pointer is good only until the next LoggerUser() call, and it does not follow later changes
    // in the logger.
    const loggersim::LoggerUser* chief = LoggerUser("chief");
    ASSERT_NE(chief, nullptr);
    EXPECT_EQ(chief->password, kNewPassword);
    EXPECT_EQ(chief->rightsA, kEveryRight);
    EXPECT_EQ(chief->rightsB, 0u);
    EXPECT_EQ(peer.Model().passwordStatus.openAccess, 0);
    // Counts the login alone; the add goes out under another request code, TSM_PASSMAN.
    EXPECT_EQ(PasswordRequests(), 1);
}

// One way for the login after the first add to fail, and what the user is then told.
struct LoginCase {
    const char* name;
    // A function instead of a ready reply, so the reply is built when the test runs. The lambdas
    // in the table capture nothing and so convert to this pointer.
    loggersim::Reply (*reply)();
    const char* box;  // title: text
    Icon icon;
    // Chooses how the test reaches the box: by moving the clock on when no reply will come, or by
    // waiting for the reply.
    bool timedOut;
};

class UserPropertiesFirstLogin : public UserPropertiesDialogTest, public ::testing::WithParamInterface<LoginCase> {};

// The first user is added but the login that follows fails: the box says
// why, nobody is logged in, and the dialog stays open with OK back.
TEST_P(UserPropertiesFirstLogin, AFailedLoginAfterTheFirstUserIsTold)
{
    const LoginCase& param = GetParam();
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.users.clear();
        m.passwordStatus = {0x7FFFFFFF, 0xFFFFFFFF, 1};
    });
    session.SetPasswordsEnabled(false);
    session.SetOpenAccess(true);
    Connect();
    // Set for TSM_PASSWD only. The add before it travels as TSM_PASSMAN and is still answered from
    // the model, so it succeeds and just the login fails.
    peer.SetReply(TSM_PASSWD, param.reply());
    auto dialog = OpenListed();
    Press(*dialog, Users::IDC_ADD);
    Props& props = Properties(*dialog);
    Type(props, Props::IDC_USER_NAME, "chief");
    Type(props, Props::IDC_PASSWORD, kNewPassword);
    Press(props, Props::IDC_OK);
    // Either condition may be the one seen: a quick error reply can end the login within a single
    // pump, and then only its box is left to notice.
    ASSERT_TRUE(PumpUntil([&] { return props.IsLoginSent() || !boxes.boxes().empty(); }));
    if (param.timedOut) {
        // Checked only without a reply, where the login is certain to be still pending; with an
        // error reply it may be over by now.
        EXPECT_FALSE(Control<QPushButton>(props, Props::IDC_OK)->isEnabled());
        ASSERT_TRUE(AdvanceUntilBox());
        EXPECT_EQ(statusFrame.status, "Timeout");
    } else {
        ASSERT_TRUE(WaitForBoxes(1));
    }
    EXPECT_EQ(BoxTexts(), QStringList{QString::fromUtf8(param.box)});
    EXPECT_EQ(boxes.boxes()[0].icon, param.icon);
    EXPECT_FALSE(props.IsLoginSent());
    EXPECT_EQ(props.GetRequest(), Props::kRequestNone);
    EXPECT_TRUE(Control<QPushButton>(props, Props::IDC_OK)->isEnabled());
    EXPECT_TRUE(props.isVisible());
    EXPECT_FALSE(session.IsLoggedIn());
    EXPECT_FALSE(session.ArePasswordsEnabled());
    // The list stays empty while the login has not succeeded, although the add itself did.
    EXPECT_TRUE(Rows(*dialog).isEmpty());
    // The logger has the user all the same.
    EXPECT_NE(LoggerUser("chief"), nullptr);
    // At least one, not exactly one: this test does not limit the retries, so an unanswered login
    // may be sent more than once.
    EXPECT_GE(PasswordRequests(), 1);
}

// Code 0x010A has a fixed message and the logger's "Bad login" is not shown. Any other code is
// shown with the logger's text, in four upper-case hexadecimal digits: 0x0ABC becomes 0ABC. The
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, UserPropertiesFirstLogin,
    ::testing::Values(
        LoginCase{"NotAuthenticated", [] { return loggersim::Reply::Error(0x010A, "Bad login"); },
                  "User Login: Unable to authenticate user\n\nLogin Unsuccessful", Icon::Warning, false},
        LoginCase{"OtherError", [] { return loggersim::Reply::Error(0x0ABC, "Login store busy"); },
                  "User Login: There was an error (0ABC) while logging in\n\nError Text: 'Login store busy'",
                  Icon::Warning, false},
        LoginCase{"TimedOut", [] { return loggersim::Reply::Silent(); },
                  "User Properties: There was a communication timeout while\nattempting to login after adding the "
                  "user.",
                  Icon::Error, true}),
    [](const auto& info) { return std::string(info.param.name); });

// One refused request: an add of "carol" or an edit of "bob", the code the logger answers with,
// and the expected box as title and text.
struct RefusalCase {
    const char* name;
    bool edit;
    std::uint16_t code;
    const char* box;
};

class UserPropertiesRefusal : public UserPropertiesDialogTest, public ::testing::WithParamInterface<RefusalCase> {};

// The logger refuses an add or an edit: the box names the request, with the
// logger's code and text unless the name is taken; the dialog stays open
// with OK back, and nothing changes.
TEST_P(UserPropertiesRefusal, ARefusedAddOrEditIsToldAndTheDialogStaysOpen)
{
    const RefusalCase& param = GetParam();
    Connect();
    // LogInAs() only sets the session's fields. No login request goes to the logger, so it does
    // not count in PasswordRequests().
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    // Queued once the list is in, so that the request it answers is the add or edit below and not
    // one made while opening.
    peer.QueueReply(TSM_PASSMAN, loggersim::Reply::Error(param.code, "Memory full"));
    if (param.edit) {
        // Rows follow the order of the model: admin 0, alice 1, bob 2.
        Select(*dialog, 2);
        Press(*dialog, Users::IDC_EDIT);
    } else {
        Press(*dialog, Users::IDC_ADD);
    }
    Props& props = Properties(*dialog);
    if (!param.edit)
        Type(props, Props::IDC_USER_NAME, "carol");
    // For the edit this is also the change that makes it go out. An unchanged edit sends nothing
    // and would never meet the queued reply.
    Type(props, Props::IDC_PASSWORD, kNewPassword);
    Press(props, Props::IDC_OK);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(BoxTexts(), QStringList{QString::fromUtf8(param.box)});
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Warning);
    EXPECT_EQ(props.GetRequest(), Props::kRequestNone);
    EXPECT_TRUE(Control<QPushButton>(props, Props::IDC_OK)->isEnabled());
    EXPECT_TRUE(props.isVisible());
    EXPECT_EQ(Rows(*dialog), (QStringList{"admin", "alice", "bob"}));
    // The dialog's own entry is checked as well as the logger's: a new password may be taken over
    // only after the logger has accepted it.
    EXPECT_EQ(dialog->GetEntries()[2].password, kBobPassword);
    EXPECT_EQ(LoggerUser("bob")->password, kBobPassword);
    EXPECT_EQ(LoggerUser("carol"), nullptr);
    const std::vector<loggersim::ReceivedRequest> requests = peer.Requests();
    ASSERT_FALSE(requests.empty());
    ASSERT_EQ(requests.back().code, TSM_PASSMAN);
    // An add and an edit share the code TSM_PASSMAN; byte 2 of the payload tells them apart, so
    // the size is asserted before it is read. As this is the last request, nothing was sent after
    // the refusal.
    ASSERT_GE(requests.back().payload.size(), 4u);
    EXPECT_EQ(requests.back().payload[2], param.edit ? kUserEdit : kUserAdd);
}

// Code 0x010B means the name is taken. Its box leaves out "Memory full" and differs between add
// and edit in its first sentence only; the other codes show both the code and that text.
INSTANTIATE_TEST_SUITE_P(
    Requests, UserPropertiesRefusal,
    ::testing::Values(
        RefusalCase{"AddTaken", false, 0x010B,
                    "User Properties: Unable to add user.\n\nThere is already a user of that name"},
        RefusalCase{"AddOther", false, 0x0123,
                    "User Properties: There was an error (0123) adding this user\n\nError Text: 'Memory full'"},
        RefusalCase{"EditTaken", true, 0x010B,
                    "User Properties: Unable to modify user.\n\nThere is already a user of that name"},
        RefusalCase{"EditOther", true, 0x0ABC,
                    "User Properties: There was an error (0ABC) updating this user\n\nError Text: 'Memory full'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserPropertiesDialogTest, AddingATakenNameIsRefusedAndTheDialogStaysOpen)
{
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    Press(*dialog, Users::IDC_ADD);
    Props& props = Properties(*dialog);
    // A plain user starts with "Dravex Access" only.
    EXPECT_EQ(props.Boxes().MaskA(), kDravexAccess);

    // Both boxes are required.
    Press(props, Props::IDC_OK);
    Type(props, Props::IDC_USER_NAME, "bob");
    Press(props, Props::IDC_OK);
    // Two presses, two boxes: with both fields empty only the name is asked for, and the password
    // once the name is there. Both come up without waiting for the logger.
    EXPECT_EQ(BoxTexts(), (QStringList{"User Properties: Please enter a User Name",
                                       "User Properties: Please enter a User Password"}));
    boxes.clear();

    Type(props, Props::IDC_PASSWORD, kNewPassword);
    Press(props, Props::IDC_OK);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(BoxTexts(), QStringList{"User Properties: Unable to add user.\n\nThere is already a user of that name"});
    EXPECT_EQ(props.GetRequest(), Props::kRequestNone);
    EXPECT_TRUE(props.isVisible());
    EXPECT_EQ(Rows(*dialog).size(), 3);
    EXPECT_EQ(LoggerUser("bob")->password, kBobPassword);

    // Another name goes through and closes the dialog; no login for a later user.
    Type(props, Props::IDC_USER_NAME, "carol");
    // The password is not typed again. Unlike the login dialog, this one keeps it after a refusal;
    // had it been emptied, OK would ask for it instead of sending.
    Press(props, Props::IDC_OK);
    // The dialog closes only when the logger's answer is handled, so events have to run first.
    // After this the props reference must not be used.
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetPropertiesDialog() == nullptr; }));
    EXPECT_EQ(Rows(*dialog), (QStringList{"admin", "alice", "bob", "carol"}));
    EXPECT_EQ(LoggerUser("carol")->rightsA, kDravexAccess);
    EXPECT_EQ(PasswordRequests(), 0);
    EXPECT_EQ(UserFunctions().back(), kUserAdd);
}

TEST_F(UserPropertiesDialogTest, EditChangesPasswordAndRightsAndADoubleClickEditsToo)
{
    Connect();
    LogInAs("admin", kEveryRight);
    // LogInAs() leaves the password alone, so it is set here; the last check needs a known value
    // that the edit must not replace.
    session.SetPassword(kAdminPassword);
    auto dialog = OpenListed();
    Select(*dialog, 2);
    // Emitting the signal stands in for the mouse, which would need the row's position on the
    // screen. Row 2 is bob, the row selected above.
    emit List(*dialog)->itemDoubleClicked(List(*dialog)->topLevelItem(2), 0);
    Props& props = Properties(*dialog);
    EXPECT_EQ(Text(props, Props::IDC_USER_NAME), "bob");
    // An edit cannot rename a user, as the name is only shown.
    EXPECT_TRUE(Control<QLineEdit>(props, Props::IDC_USER_NAME)->isReadOnly());
    EXPECT_EQ(Control<QLineEdit>(props, Props::IDC_PASSWORD)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(props.Boxes().MaskA(), kGetStatus);

    // The click turns on a right that bob lacks: his mask goes from kGetStatus to kGetStatus |
    // kDravexAccess.
    props.OnRightClicked(kRowDravexAccess);
    Type(props, Props::IDC_PASSWORD, kNewPassword);
    Press(props, Props::IDC_OK);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetPropertiesDialog() == nullptr; }));
    // A successful edit is silent; the dialog just closes.
    EXPECT_TRUE(boxes.boxes().empty());

    EXPECT_EQ(dialog->GetEntries()[2].password, kNewPassword);
    EXPECT_EQ(dialog->GetEntries()[2].maskA, kGetStatus | kDravexAccess);
    const loggersim::LoggerUser* bob = LoggerUser("bob");
    EXPECT_EQ(bob->password, kNewPassword);
    EXPECT_EQ(bob->rightsA, kGetStatus | kDravexAccess);
    EXPECT_EQ(UserFunctions().back(), kUserEdit);
    // Somebody else's password is not the session's.
    EXPECT_EQ(session.GetPassword(), kAdminPassword);
}

TEST_F(UserPropertiesDialogTest, ACharacterTheLoggerCannotKeepIsRefusedAndNamed)
{
    // The boxes refused such a character silently; now they say which.
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    Press(*dialog, Users::IDC_ADD);
    Props& props = Properties(*dialog);
    for (int id : {Props::IDC_USER_NAME, Props::IDC_PASSWORD}) {
        auto* box = Control<QLineEdit>(props, id);
        EXPECT_TRUE(loggertext::RefusesWhatTheLoggerCannotKeep(box, boxes)) << id;
        EXPECT_TRUE(loggertext::TakesAtMost(box, 15, boxes)) << id;
    }
    // Drops the boxes raised by the refusals above, so the check after the add can ask for none at
    // all.
    boxes.clear();
    // What the logger can keep goes in its code page.
    Control<QLineEdit>(props, Props::IDC_USER_NAME)->insert(QStringLiteral("\u00C5se \u00D8stby"));
    Control<QLineEdit>(props, Props::IDC_PASSWORD)->insert(QStringLiteral("S\u00FCd\u20AC-1"));
    // The literal is split because a hexadecimal escape takes every hexadecimal digit that
    // follows: in one piece, the "d" would be read as part of \xFC.
    Secret("S\xFC" "d\x80-1");
    Press(props, Props::IDC_OK);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetPropertiesDialog() == nullptr; }));
    EXPECT_TRUE(boxes.boxes().empty());
    const loggersim::LoggerUser* added = LoggerUser("\xC5se \xD8stby");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->password, "S\xFC" "d\x80-1");
    EXPECT_TRUE(Rows(*dialog).contains(QStringLiteral("\u00C5se \u00D8stby")));
}

TEST_F(UserPropertiesDialogTest, AUserTheLoggerHoldsInItsCodePageIsShownAndEditedWithItsOwnBytes)
{
    // An 18-byte name and password, longer than one typed here, with high
    // characters: listed as they read, and an edit of the rights alone sends
    // both back byte for byte.
    const std::string name = "K\xFChlhaus \x80 Nord-1";  // 18
    const std::string password = "\xD8stre\x96\x84\x93-geheim";  // 18
    Secret(password);
    // Added as the fourth user, hence row 3 below.
    peer.WithModel([&](loggersim::LoggerModel& m) { m.users.push_back({name, password, kGetStatus, 0}); });
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    // Asserted, since the next line reads the fourth row.
    ASSERT_EQ(Rows(*dialog).size(), 4);
    EXPECT_EQ(Rows(*dialog)[3], QStringLiteral("K\u00FChlhaus \u20AC Nord-1"));
    Select(*dialog, 3);
    Press(*dialog, Users::IDC_EDIT);
    Props& props = Properties(*dialog);
    EXPECT_EQ(Text(props, Props::IDC_USER_NAME), QStringLiteral("K\u00FChlhaus \u20AC Nord-1"));
    props.OnRightClicked(kRowDravexAccess);
    Press(props, Props::IDC_OK);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetPropertiesDialog() == nullptr; }));
    EXPECT_TRUE(boxes.boxes().empty());
    // Finding the user by these bytes already shows that the edit did not alter the name.
    const loggersim::LoggerUser* edited = LoggerUser(name);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->password, password);
    EXPECT_EQ(edited->rightsA, kGetStatus | kDravexAccess);
}

TEST_F(UserPropertiesDialogTest, AnUnchangedEditSendsNothingAndEndsAsCancel)
{
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    // Taken after the list is in, so the requests made while opening do not count as sent by the
    // edit.
    const std::size_t before = UserFunctions().size();
    Select(*dialog, 1);
    Press(*dialog, Users::IDC_EDIT);
    Props& props = Properties(*dialog);
    // Neither Accepted nor Rejected, so a dialog that never ends cannot pass for a cancelled one.
    int result = -1;
    // Connected before OK is pressed, because the dialog ends during the press, without waiting
    // for the logger.
    QObject::connect(&props, &QDialog::finished, [&](int r) { result = r; });
    Press(props, Props::IDC_OK);
    EXPECT_EQ(result, QDialog::Rejected);
    // Gives pending events their turn before the requests are counted again.
    QCoreApplication::processEvents();
    EXPECT_EQ(UserFunctions().size(), before);
}

TEST_F(UserPropertiesDialogTest, OwnAccountTakesANewPasswordButNoRightsClick)
{
    Connect();
    LogInAs("admin", kEveryRight);
    // The old password has to be in the session first, so that the check at the end shows it was
    // replaced.
    session.SetPassword(kAdminPassword);
    auto dialog = OpenListed();
    Select(*dialog, 0);
    Press(*dialog, Users::IDC_EDIT);
    Props& props = Properties(*dialog);
    // The only administrator among several users keeps the right.
    EXPECT_EQ(props.Boxes().State(0), RightState::Locked);
    // On one's own account the click is answered with a box and changes nothing, whereas the
    // locked row 0 in the first user's dialog simply ignored it.
    props.OnRightClicked(5);
    EXPECT_EQ(BoxTexts(), QStringList{"Invalid Operation: Users cannot modify their own permissions"});
    EXPECT_EQ(props.Boxes().State(5), RightState::Locked);

    Type(props, Props::IDC_PASSWORD, kNewPassword);
    Press(props, Props::IDC_OK);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetPropertiesDialog() == nullptr; }));
    // The password is changed although the rights are locked, and the rights go back to the logger
    // unaltered.
    EXPECT_EQ(LoggerUser("admin")->password, kNewPassword);
    EXPECT_EQ(LoggerUser("admin")->rightsA, kEveryRight);
    // A later login from the session (after a reconnection) needs the new one.
    EXPECT_EQ(session.GetPassword(), kNewPassword);
    EXPECT_TRUE(session.IsLoggedIn());
}

TEST_F(UserPropertiesDialogTest, PropertiesTimeOutsNameTheRequest)
{
    Connect();
    LogInAs("admin", kEveryRight);
    auto dialog = OpenListed();
    // Set only after the list has been read, as opening needs answers. It stays in force for the
    // edit further down, which has to time out too.
    peer.SetReply(TSM_PASSMAN, loggersim::Reply::Silent());
    Press(*dialog, Users::IDC_ADD);
    Props& add = Properties(*dialog);
    Type(add, Props::IDC_USER_NAME, "dave");
    Type(add, Props::IDC_PASSWORD, kNewPassword);
    Press(add, Props::IDC_OK);
    // Until the time-out the dialog remembers which request is out; that choice decides the
    // wording of the box.
    EXPECT_EQ(add.GetRequest(), Props::kRequestAdd);
    EXPECT_FALSE(Control<QPushButton>(add, Props::IDC_OK)->isEnabled());
    ASSERT_TRUE(AdvanceUntilBox());
    EXPECT_EQ(BoxTexts(), QStringList{"User Properties: There was a communication timeout error\nwhile attempting "
                                      "to modify the add the user"});
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error);
    EXPECT_EQ(add.GetRequest(), Props::kRequestNone);
    EXPECT_TRUE(Control<QPushButton>(add, Props::IDC_OK)->isEnabled());
    // The time-out leaves the dialog open, so the add has to be given up by hand before the edit
    // can be opened. Running the events lets the Users dialog deal with that first.
    add.reject();
    QCoreApplication::processEvents();

    // Emptied so that the wait below ends with the edit's own box and not at once with the add's.
    boxes.clear();
    Select(*dialog, 2);
    Press(*dialog, Users::IDC_EDIT);
    Props& edit = Properties(*dialog);
    // Without a change, OK would send nothing and close the dialog, and there would be no time-out
    // to see.
    Type(edit, Props::IDC_PASSWORD, kNewPassword);
    Press(edit, Props::IDC_OK);
    ASSERT_TRUE(AdvanceUntilBox());
    EXPECT_EQ(BoxTexts(), QStringList{"User Properties: There was a communication timeout error\nwhile attempting "
                                      "to modify the user information"});
}

}  // namespace
