// "User Login" against the logger peer over loopback TCP: what a login
// stores in the session, the refusals that keep the dialog open, the time-out,
// and the dialog run both modally and opened.

#include "UserLoginDialog.h"

#include "LoggerTextEditChecks.h"
#include "PasswordDialogTestSupport.h"
#include "Screenshot.h"

#include <QTimer>

using namespace logintest;
using LoginDlg = CUserLoginDialog;
using plat::ui::Icon;

namespace {

// Fixture for the login dialog. The session, the logger peer and the recorded message boxes come
// from PasswordDialogTest; this class adds opening a dialog, filling it in and keeping its
// results. GoogleTest builds a new fixture object for each test, so finished starts empty every
// time.
class UserLoginDialogTest : public PasswordDialogTest {
protected:
    // The result is recorded through a connection made before open(), so a dialog that ends early
    // is still noticed. open() returns at once without a nested event loop, which leaves the test
    // to decide when events run. The caller owns the dialog; as a local variable it is destroyed
    // before the fixture that the lambda points to.
    std::unique_ptr<LoginDlg> OpenDialog()
    {
        auto dialog = std::make_unique<LoginDlg>(session);
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) { finished.push_back(result); });
        dialog->open();
        return dialog;
    }
    // Fills both boxes and presses OK, but does not wait for an answer. A test that expects a
    // reply has to run the event loop afterwards, usually with WaitForBoxes().
    static void Login(LoginDlg& dialog, const QString& name, const QString& password)
    {
        Type(dialog, LoginDlg::IDC_USER_NAME, name);
        Type(dialog, LoginDlg::IDC_PASSWORD, password);
        Press(dialog, LoginDlg::IDC_OK);
    }

    // One entry for each finished signal. Empty means the dialog has not ended, and comparing the
    // whole vector also catches a dialog that ends twice.
    std::vector<int> finished;
};

TEST_F(UserLoginDialogTest, ControlsAndLimits)
{
    auto dialog = OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), "User Login");
    EXPECT_EQ(Control<QPushButton>(*dialog, 1)->text(), "OK");
    EXPECT_EQ(Control<QPushButton>(*dialog, 2)->text(), "Cancel");
    auto* name = Control<QLineEdit>(*dialog, LoginDlg::IDC_USER_NAME);
    auto* password = Control<QLineEdit>(*dialog, LoginDlg::IDC_PASSWORD);
    EXPECT_EQ(name->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // Only what the logger can keep, a byte each, can be typed, so 15
    // characters always fit the request's field; anything else is refused
    // whole, with a box that names it.
    for (QLineEdit* box : {name, password}) {
        // In Base64, 15 bytes are five groups of three, hence 20 characters, which leaves at least
        // four zero bytes in a 24-byte request field.
        EXPECT_TRUE(loggertext::TakesAtMost(box, 15, boxes));
        EXPECT_TRUE(loggertext::RefusesWhatTheLoggerCannotKeep(box, boxes));
        // The euro sign lies outside Latin-1 but has a byte in Windows-1252, so a check that
        // merely compared with U+00FF would fail here. insert() is subject to a line edit's
        // validator, while setText() would go past it.
        box->insert(QStringLiteral("Zo\u00EB m\u00FCller \u20AC"));
        EXPECT_EQ(box->text(), QStringLiteral("Zo\u00EB m\u00FCller \u20AC"));
        box->clear();
    }
    // Emptied so that ToldSince(boxes, 0) below sees just what the tab raises, not the refusals
    // provoked in the loop.
    boxes.clear();
    // One bad character refuses the whole insertion: the box stays empty and does not keep "a" or
    // "ab".
    name->insert(QStringLiteral("a\tb"));
    EXPECT_TRUE(name->text().isEmpty());
    const auto told = loggertext::ToldSince(boxes, 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].text.contains(QStringLiteral("U+0009"))) << told[0].text.toStdString();
    boxes.clear();

    // Filled in for the picture only. OK is not pressed and this test never calls Connect(), so no
    // login goes out.
    Type(*dialog, LoginDlg::IDC_USER_NAME, QStringLiteral("alice"));
    Type(*dialog, LoginDlg::IDC_PASSWORD, QString::fromLatin1(kAlicePassword));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("UserLoginDialog")).isEmpty());
}

TEST_F(UserLoginDialogTest, ANameAndPasswordAbroadGoToTheLoggerInItsCodePage)
{
    // A user the logger holds in Windows-1252, typed as a user in Oslo reads it.
    const std::string password = "K\xFChl\x80\xD8";
    // A password of the test's own has to be announced, so that the fixture's leak check covers it
    // too.
    Secret(password);
    peer.WithModel([&](loggersim::LoggerModel& m) {
        // The access right is part of the entry because a valid login without it ends logged out,
        // and the session checks below would then fail.
        m.users.push_back({"\xC5se Zo\xEB", password, kDravexAccess | kGetStatus, 0});
    });
    Connect();
    auto dialog = OpenDialog();
    // The same name and password as Unicode text. The dialog has to turn U+20AC into the byte 0x80
    // and U+00C5 into 0xC5, or the logger finds no such user.
    Login(*dialog, QStringLiteral("\u00C5se Zo\u00EB"), QStringLiteral("K\u00FChl\u20AC\u00D8"));
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Successfully Logged In");
    // The session holds the logger's bytes, not UTF-8: the name is compared with 0xC5 and 0xEB as
    // single bytes.
    EXPECT_EQ(session.GetUserName(), "\xC5se Zo\xEB");
    EXPECT_EQ(session.GetPassword(), password);
}

TEST_F(UserLoginDialogTest, LoginWithTheDravexAccessRightStoresItInTheSession)
{
    Connect();
    auto dialog = OpenDialog();
    Login(*dialog, QStringLiteral("alice"), QString::fromLatin1(kAlicePassword));
    // Out: the password box is emptied at once and OK waits for the reply.
    EXPECT_TRUE(dialog->IsLoginSent());
    // No event has run since OK was pressed, so these checks see the waiting state even if the
    // peer has already answered.
    EXPECT_TRUE(Text(*dialog, LoginDlg::IDC_PASSWORD).isEmpty());
    EXPECT_FALSE(Control<QPushButton>(*dialog, LoginDlg::IDC_OK)->isEnabled());

    ASSERT_TRUE(WaitForBoxes(1));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Successfully Logged In");
    EXPECT_EQ(shown[0].title, "User Login");
    EXPECT_EQ(shown[0].icon, Icon::Information);

    EXPECT_TRUE(session.IsLoggedIn());
    EXPECT_EQ(session.GetUserName(), "alice");
    EXPECT_EQ(session.GetPassword(), kAlicePassword);
    EXPECT_EQ(session.GetPermissionMaskA(), kDravexAccess | kGetStatus);
    // The second mask is nonzero and differs from the first, so a login that dropped it or mixed
    // up the two would show.
    EXPECT_EQ(session.GetPermissionMaskB(), 0x5u);
    EXPECT_FALSE(dialog->IsLoginSent());
    EXPECT_FALSE(dialog->isVisible());
    // Exactly one entry: the dialog ended once, as accepted.
    EXPECT_EQ(finished, std::vector<int>{QDialog::Accepted});

    // Name and password in Base64 in their 24-byte fields, the third empty.
    const loggersim::Bytes sent = peer.Model().lastLogin;
    // Three fields of 24 bytes make 72. This has to be an ASSERT, because the lambda below reads
    // up to byte 71 through a raw pointer.
    ASSERT_GE(sent.size(), 72u);
    // strnlen() stops at 24, so a field filled to its last byte, without a terminating zero, would
    // not run on into the next one.
    auto field = [&](std::size_t at) {
        return std::string(reinterpret_cast<const char*>(sent.data()) + at,
                           strnlen(reinterpret_cast<const char*>(sent.data()) + at, 24));
    };
    // The five bytes of the name make one full group of three and one group short by a byte: eight
    // characters, the last of them '='.
    EXPECT_EQ(field(0), "YWxpY2U=");
    EXPECT_EQ(field(24), Base64Of(kAlicePassword));
    EXPECT_EQ(field(48), "");
    // Bytes 23 and 47 are the last of the first two fields; zero there means that both texts end
    // inside their field.
    EXPECT_EQ(sent[23], 0);
    EXPECT_EQ(sent[47], 0);
}

// The dialog ends as accepted although nobody is logged in. The dialog's result therefore does not
// tell whether the login held; session.IsLoggedIn() does.
TEST_F(UserLoginDialogTest, ValidLoginWithoutTheAccessRightEndsLoggedOut)
{
    Connect();
    auto dialog = OpenDialog();
    Login(*dialog, QStringLiteral("bob"), QString::fromLatin1(kBobPassword));
    ASSERT_TRUE(WaitForBoxes(1));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "Although you entered a valid Username and Password,\nyou do not have sufficient access rights to "
              "connect\nto the selected Logger from Dravex.\n\nSee your Password Administrator for details.");
    EXPECT_EQ(shown[0].title, "Connect To Logger");
    EXPECT_EQ(shown[0].icon, Icon::Warning);

    EXPECT_FALSE(session.IsLoggedIn());
    EXPECT_EQ(session.GetPassword(), "");  // kept only while logged in
    EXPECT_EQ(session.GetPermissionMaskA(), 0u);
    EXPECT_EQ(finished, std::vector<int>{QDialog::Accepted});
}

TEST_F(UserLoginDialogTest, WrongPasswordKeepsTheDialogOpenForAnotherTry)
{
    Connect();
    // Even a wrong password is announced, since a mistyped one can be close to the real one and
    // has no place in the log either.
    Secret("secret-1");
    auto dialog = OpenDialog();
    // Letter case counts.
    Login(*dialog, QStringLiteral("alice"), QStringLiteral("secret-1"));
    ASSERT_TRUE(WaitForBoxes(1));
    auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to authenticate user\n\nLogin Unsuccessful");
    EXPECT_EQ(shown[0].title, "User Login");
    EXPECT_EQ(shown[0].icon, Icon::Warning);
    EXPECT_FALSE(session.IsLoggedIn());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(finished.empty());
    EXPECT_FALSE(dialog->IsLoginSent());
    EXPECT_TRUE(Control<QPushButton>(*dialog, LoginDlg::IDC_OK)->isEnabled());
    EXPECT_EQ(Text(*dialog, LoginDlg::IDC_USER_NAME), "alice");  // only the password is to be typed again
    EXPECT_TRUE(Text(*dialog, LoginDlg::IDC_PASSWORD).isEmpty());

    // Without this, boxes()[0] below would still be the refusal of the first try.
    boxes.clear();
    Type(*dialog, LoginDlg::IDC_PASSWORD, QString::fromLatin1(kAlicePassword));
    Press(*dialog, LoginDlg::IDC_OK);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Successfully Logged In");
    EXPECT_TRUE(session.IsLoggedIn());
    EXPECT_EQ(session.GetPassword(), kAlicePassword);
    // One entry for two tries: the refused one did not end the dialog.
    EXPECT_EQ(finished, std::vector<int>{QDialog::Accepted});
}

TEST_F(UserLoginDialogTest, OtherErrorCodesShowTheCodeAndTheLoggersText)
{
    Connect();
    // In wire order 01 23; Comweave hands over the code in host order.
    peer.QueueReply(TSM_PASSWD, loggersim::Reply::Error(0x0123, "Busy writing flash"));
    auto dialog = OpenDialog();
    Login(*dialog, QStringLiteral("alice"), QString::fromLatin1(kAlicePassword));
    ASSERT_TRUE(WaitForBoxes(1));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    // The code is shown as four hexadecimal digits with its leading zero. Swapped bytes would read
    // 2301.
    EXPECT_EQ(shown[0].text, "There was an error (0123) while logging in\n\nError Text: 'Busy writing flash'");
    EXPECT_EQ(shown[0].title, "User Login");
    EXPECT_EQ(shown[0].icon, Icon::Warning);
    EXPECT_FALSE(session.IsLoggedIn());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsLoginSent());
}

TEST_F(UserLoginDialogTest, EmptyNameOrPasswordIsAskedForAndNothingIsSent)
{
    Connect();
    struct Case {
        QString name;
        QString password;
        QString box;
    };
    // With both boxes empty the name is asked for first, and only one box appears for each press.
    const Case cases[] = {
        {"", "", "Please enter your User Name."},
        {"", "Secret-1", "Please enter your User Name."},
        {"alice", "", "Please enter your Password."},
    };
    auto dialog = OpenDialog();
    for (const Case& c : cases) {
        // Each case has to count its own box only. No waiting is needed below, because the check
        // is made while OK is being pressed.
        boxes.clear();
        Login(*dialog, c.name, c.password);
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u) << c.box.toStdString();
        EXPECT_EQ(shown[0].text, c.box);
        EXPECT_EQ(shown[0].title, "User Login");
        EXPECT_EQ(shown[0].icon, Icon::Warning);
        EXPECT_FALSE(dialog->IsLoginSent());
        EXPECT_TRUE(dialog->isVisible());
    }
    // The first request to reach the logger is the one after the checks.
    boxes.clear();
    Login(*dialog, QStringLiteral("alice"), QString::fromLatin1(kAlicePassword));
    ASSERT_TRUE(WaitForBoxes(1));
    // OK was pressed four times in all; a count of 1 shows that the three refused presses sent
    // nothing.
    EXPECT_EQ(peer.Model().loginCount, 1);
    EXPECT_TRUE(session.IsLoggedIn());
}

TEST_F(UserLoginDialogTest, RequestThatCannotBeSentIsReported)
{
    // No link started: Comweave refuses the request.
    auto dialog = OpenDialog();
    Login(*dialog, QStringLiteral("alice"), QString::fromLatin1(kAlicePassword));
    // The refusal comes back from the send itself, so the box is there without running the event
    // loop.
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "There was a communication error sending\nthe user login request");
    EXPECT_EQ(shown[0].title, "User Login");
    EXPECT_EQ(shown[0].icon, Icon::Warning);
    EXPECT_FALSE(dialog->IsLoginSent());
    EXPECT_TRUE(Control<QPushButton>(*dialog, LoginDlg::IDC_OK)->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(UserLoginDialogTest, TimeOutShowsTheWorkspaceAndKeepsTheDialogOpen)
{
    Connect();
    ASSERT_EQ(CxSetMaxRetries(1), TS_COMM_OK);
    peer.SetReply(TSM_PASSWD, loggersim::Reply::Silent());
    mainWindow.take();
    auto dialog = OpenDialog();
    Login(*dialog, QStringLiteral("alice"), QString::fromLatin1(kAlicePassword));
    // The request has to be at the peer before the time-out is driven on, or the transmission
    // count below could miss it.
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_PASSWD));

    ASSERT_TRUE(AdvanceUntilBox());
    ExpectTimeoutShown("There was a communication timeout while\nrequesting the user login.\n\nPlease try again.");
    EXPECT_EQ(PasswordRequests(), 1);  // one transmission, as set

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(finished.empty());
    EXPECT_FALSE(session.IsLoggedIn());
    // Another try can go out.
    EXPECT_FALSE(dialog->IsLoginSent());
    EXPECT_TRUE(Control<QPushButton>(*dialog, LoginDlg::IDC_OK)->isEnabled());
}

TEST_F(UserLoginDialogTest, RunModallyTheLoginEndsTheRun)
{
    Connect();
    LoginDlg dialog(session);
    // exec() blocks, so the login is queued beforehand and runs once the dialog's own event loop
    // has started. With the dialog as context object, neither timer can fire after it is
    // destroyed.
    QTimer::singleShot(0, &dialog, [&] { Login(dialog, QStringLiteral("alice"), QString::fromLatin1(kAlicePassword)); });
    // A watchdog for a reply that never comes (real time: the peer's).
    QTimer::singleShot(60000, &dialog, [&] { dialog.done(99); });
    // The watchdog's 99 is neither Accepted nor Rejected, so a missing reply fails here instead of
    // hanging the run.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(session.IsLoggedIn());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Successfully Logged In");
}

TEST_F(UserLoginDialogTest, ReplyAfterCancelIsIgnored)
{
    Connect();
    auto dialog = OpenDialog();
    // No event is handled between the two presses: the reply can only be
    // handled after the cancel.
    Login(*dialog, QStringLiteral("alice"), QString::fromLatin1(kAlicePassword));
    Press(*dialog, LoginDlg::IDC_CANCEL);
    EXPECT_EQ(finished, std::vector<int>{QDialog::Rejected});

    // The dialog object is still there when the reply comes.
    ASSERT_TRUE(peertest::Quiet(peer));
    // The credentials were valid, so a reply that was still acted on would log the user in, store
    // the password and raise a box.
    EXPECT_FALSE(session.IsLoggedIn());
    EXPECT_EQ(session.GetPassword(), "");
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(UserLoginDialogTest, TheLogShowsTheRequestButNotItsFields)
{
    Connect();
    auto dialog = OpenDialog();
    Login(*dialog, QStringLiteral("alice"), QString::fromLatin1(kAlicePassword));
    ASSERT_TRUE(WaitForBoxes(1));
    // Makes sure a request really went out; otherwise the searches below that must find nothing
    // would prove nothing.
    ASSERT_TRUE(session.IsLoggedIn());
    // The request was logged, its fields masked; the fixture checks every
    // password typed in every test against the same log.
    const std::string frames = LoggedFrameBytes();
    // The length 6 is given because the bytes contain zeros: read as a C string, the literal would
    // end after two bytes. One asterisk stands for each of the 72 field bytes, so the logged frame
    // keeps its length.
    const std::string maskedRequest = std::string("\x10\x02\x00\x04\x00\x00", 6) + std::string(72, '*');
    EXPECT_NE(frames.find(maskedRequest), std::string::npos);
    EXPECT_EQ(frames.find("YWxpY2U="), std::string::npos);  // nor the user name
    EXPECT_EQ(LogFiles().find("YWxpY2U="), std::string::npos);
}

}  // namespace
