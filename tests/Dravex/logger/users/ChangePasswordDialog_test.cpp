// "Change Password" against the logger peer over loopback TCP: refused
// without a login, the checks of the three boxes, the logger's refusal, the
// time-out, and a change after which the session logs in with the new
// password.

#include "ChangePasswordDialog.h"

#include "LoggerTextEditChecks.h"
#include "UserLoginDialog.h"

#include "PasswordDialogTestSupport.h"
#include "Screenshot.h"

#include <QTimer>

using namespace logintest;
using Dlg = CChangePasswordDialog;
using plat::ui::Icon;

namespace {

class ChangePasswordDialogTest : public PasswordDialogTest {
protected:
    static constexpr const char* kNewPassword = "Fresh-Pass99";

    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        Secret(kNewPassword);
    }

    // alice, logged in as the login dialog leaves her.
    void LogInAlice()
    {
        session.SetUserName("alice");
        session.SetPassword(kAlicePassword);
        session.SetLoggedIn(true);
        session.SetPermissionMaskA(kDravexAccess | kGetStatus);
    }

    std::unique_ptr<Dlg> OpenDialog()
    {
        auto dialog = std::make_unique<Dlg>(session);
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) { finished.push_back(result); });
        dialog->open();
        QCoreApplication::processEvents();  // the login check runs once the dialog is up
        return dialog;
    }
    static void Change(Dlg& dialog, const QString& current, const QString& fresh, const QString& confirm)
    {
        Type(dialog, Dlg::IDC_CURRENT_PASSWORD, current);
        Type(dialog, Dlg::IDC_NEW_PASSWORD, fresh);
        Type(dialog, Dlg::IDC_CONFIRM_PASSWORD, confirm);
        Press(dialog, Dlg::IDC_OK);
    }
    static bool BoxesEmpty(Dlg& dialog)
    {
        return Text(dialog, Dlg::IDC_CURRENT_PASSWORD).isEmpty() && Text(dialog, Dlg::IDC_NEW_PASSWORD).isEmpty() &&
               Text(dialog, Dlg::IDC_CONFIRM_PASSWORD).isEmpty();
    }
    std::string LoggerPassword(const std::string& user) const
    {
        for (const auto& u : peer.Model().users)
            if (u.name == user)
                return u.password;
        return {};
    }

    std::vector<int> finished;
};

TEST_F(ChangePasswordDialogTest, ControlsAndLimits)
{
    LogInAlice();
    auto dialog = OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), "Change Password");
    EXPECT_EQ(Control<QPushButton>(*dialog, 1)->text(), "OK");
    EXPECT_EQ(Control<QPushButton>(*dialog, 2)->text(), "Cancel");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(boxes.boxes().empty());
    // 15 characters of the logger's text; anything else refused and told.
    for (int id : {Dlg::IDC_CURRENT_PASSWORD, Dlg::IDC_NEW_PASSWORD, Dlg::IDC_CONFIRM_PASSWORD}) {
        auto* box = Control<QLineEdit>(*dialog, id);
        EXPECT_TRUE(loggertext::TakesAtMost(box, 15, boxes)) << id;
        EXPECT_TRUE(loggertext::RefusesWhatTheLoggerCannotKeep(box, boxes)) << id;
        EXPECT_EQ(box->echoMode(), QLineEdit::Password) << id;
    }
    boxes.clear();

    Type(*dialog, Dlg::IDC_CURRENT_PASSWORD, QString::fromLatin1(kAlicePassword));
    Type(*dialog, Dlg::IDC_NEW_PASSWORD, QString::fromLatin1(kNewPassword));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("ChangePasswordDialog")).isEmpty());
}

TEST_F(ChangePasswordDialogTest, WithoutALoginItIsRefusedAtOpening)
{
    auto dialog = OpenDialog();
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "You must log in before changing passwords");
    EXPECT_EQ(shown[0].title, "Change Password");
    EXPECT_EQ(shown[0].icon, Icon::Warning);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(finished, std::vector<int>{QDialog::Rejected});

    // Run modally it ends the same way, without waiting for anything.
    boxes.clear();
    Dlg modal(session);
    QTimer::singleShot(60000, &modal, [&] { modal.done(99); });  // watchdog: only a guard against a hang
    EXPECT_EQ(modal.exec(), QDialog::Rejected);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "You must log in before changing passwords");
}

TEST_F(ChangePasswordDialogTest, EmptyBoxesAndMismatchesAreRefusedWithoutSending)
{
    Connect();
    LogInAlice();
    struct Case {
        QString current, fresh, confirm;
        QString text, title;
    };
    const QString mismatch = QStringLiteral(
        "The new password and confirmation password\ndo not match.\n\nPlease correct this before retrying.");
    const Case cases[] = {
        {"", "a", "a", "Please enter your current password.", "Change Password"},
        {"", "", "", "Please enter your current password.", "Change Password"},
        {"Secret-1", "", "a", "Please enter your new password.", "Change Password"},
        {"Secret-1", "a", "", "Please confirm your new password.", "Change Password"},
        {"Secret-1", "Fresh-Pass99", "Fresh-Pass9", mismatch, "Password Mismatch"},
        // Letter case counts.
        {"Secret-1", "Fresh-Pass99", "fresh-pass99", mismatch, "Password Mismatch"},
    };
    Secret("fresh-pass99");
    auto dialog = OpenDialog();
    for (const Case& c : cases) {
        boxes.clear();
        Change(*dialog, c.current, c.fresh, c.confirm);
        const auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].title, c.title);
        EXPECT_EQ(shown[0].icon, Icon::Warning);
        EXPECT_FALSE(dialog->IsChangeSent());
        EXPECT_TRUE(dialog->isVisible());
    }
    // Nothing went out before this request.
    boxes.clear();
    Change(*dialog, QString::fromLatin1(kAlicePassword), QString::fromLatin1(kNewPassword),
           QString::fromLatin1(kNewPassword));
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(peer.Model().loginCount, 1);
    EXPECT_EQ(LoggerPassword("alice"), kNewPassword);
}

TEST_F(ChangePasswordDialogTest, SuccessfulChangeIsKeptForTheNextLogin)
{
    Connect();
    LogInAlice();
    auto dialog = OpenDialog();
    Change(*dialog, QString::fromLatin1(kAlicePassword), QString::fromLatin1(kNewPassword),
           QString::fromLatin1(kNewPassword));
    EXPECT_TRUE(dialog->IsChangeSent());
    EXPECT_TRUE(BoxesEmpty(*dialog));
    EXPECT_FALSE(Control<QPushButton>(*dialog, Dlg::IDC_OK)->isEnabled());

    ASSERT_TRUE(WaitForBoxes(1));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Password Change Successful");
    EXPECT_EQ(shown[0].title, "Change Password");
    EXPECT_EQ(shown[0].icon, Icon::Warning);
    EXPECT_EQ(finished, std::vector<int>{QDialog::Accepted});
    EXPECT_FALSE(dialog->IsChangeSent());

    // Name, current and new password, each in Base64 in its field.
    const loggersim::Bytes sent = peer.Model().lastLogin;
    ASSERT_GE(sent.size(), 72u);
    auto field = [&](std::size_t at) {
        return std::string(reinterpret_cast<const char*>(sent.data()) + at,
                           strnlen(reinterpret_cast<const char*>(sent.data()) + at, 24));
    };
    EXPECT_EQ(field(0), "YWxpY2U=");
    EXPECT_EQ(field(24), Base64Of(kAlicePassword));
    EXPECT_EQ(field(48), Base64Of(kNewPassword));
    EXPECT_EQ(LoggerPassword("alice"), kNewPassword);

    // The session holds the new password and the login stays.
    EXPECT_TRUE(session.IsLoggedIn());
    EXPECT_EQ(session.GetPassword(), kNewPassword);
    EXPECT_EQ(session.GetUserName(), "alice");

    // A later login with what the session keeps is accepted.
    boxes.clear();
    CUserLoginDialog login(session);
    login.open();
    Type(login, CUserLoginDialog::IDC_USER_NAME, QString::fromStdString(session.GetUserName()));
    Type(login, CUserLoginDialog::IDC_PASSWORD, QString::fromStdString(session.GetPassword()));
    Press(login, CUserLoginDialog::IDC_OK);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text, "Successfully Logged In");
    EXPECT_EQ(session.GetPassword(), kNewPassword);
}

TEST_F(ChangePasswordDialogTest, WrongCurrentPasswordKeepsTheDialogOpen)
{
    Connect();
    LogInAlice();
    Secret("Secret-2");
    auto dialog = OpenDialog();
    Change(*dialog, QStringLiteral("Secret-2"), QString::fromLatin1(kNewPassword), QString::fromLatin1(kNewPassword));
    ASSERT_TRUE(WaitForBoxes(1));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "Unable to validate user\n\nReenter Current Password and try again.\n\nPassword Change Unsuccessful");
    EXPECT_EQ(shown[0].title, "Change Password");
    EXPECT_EQ(shown[0].icon, Icon::Warning);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(finished.empty());
    EXPECT_FALSE(dialog->IsChangeSent());
    EXPECT_TRUE(Control<QPushButton>(*dialog, Dlg::IDC_OK)->isEnabled());
    EXPECT_TRUE(BoxesEmpty(*dialog));

    EXPECT_EQ(LoggerPassword("alice"), kAlicePassword);
    EXPECT_EQ(session.GetPassword(), kAlicePassword);
    EXPECT_TRUE(session.IsLoggedIn());
}

TEST_F(ChangePasswordDialogTest, OtherErrorCodesShowTheCodeAndTheLoggersText)
{
    Connect();
    LogInAlice();
    peer.QueueReply(TSM_PASSWD, loggersim::Reply::Error(0x0A0B, "Password too short"));
    auto dialog = OpenDialog();
    Change(*dialog, QString::fromLatin1(kAlicePassword), QString::fromLatin1(kNewPassword),
           QString::fromLatin1(kNewPassword));
    ASSERT_TRUE(WaitForBoxes(1));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "There was an error (0A0B) while changing the password\n\nError Text: 'Password too short'");
    EXPECT_EQ(shown[0].title, "Change Password");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(session.GetPassword(), kAlicePassword);
}

TEST_F(ChangePasswordDialogTest, RequestThatCannotBeSentIsReported)
{
    LogInAlice();  // no link started
    auto dialog = OpenDialog();
    Change(*dialog, QString::fromLatin1(kAlicePassword), QString::fromLatin1(kNewPassword),
           QString::fromLatin1(kNewPassword));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "There was a communication error sending\nthe change password request");
    EXPECT_EQ(shown[0].title, "Change password");
    EXPECT_EQ(shown[0].icon, Icon::Warning);
    EXPECT_FALSE(dialog->IsChangeSent());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(session.GetPassword(), kAlicePassword);
}

TEST_F(ChangePasswordDialogTest, TimeOutShowsTheWorkspaceAndKeepsTheDialogOpen)
{
    Connect();
    LogInAlice();
    ASSERT_EQ(CxSetMaxRetries(1), TS_COMM_OK);
    peer.SetReply(TSM_PASSWD, loggersim::Reply::Silent());
    mainWindow.take();
    auto dialog = OpenDialog();
    Change(*dialog, QString::fromLatin1(kAlicePassword), QString::fromLatin1(kNewPassword),
           QString::fromLatin1(kNewPassword));
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_PASSWD));

    ASSERT_TRUE(AdvanceUntilBox());
    ExpectTimeoutShown("There was a communication timeout while\nrequesting the password change.\n\nPlease try again.");
    EXPECT_EQ(PasswordRequests(), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(finished.empty());
    EXPECT_FALSE(dialog->IsChangeSent());
    EXPECT_EQ(session.GetPassword(), kAlicePassword);
}

}  // namespace
