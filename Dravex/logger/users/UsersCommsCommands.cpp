#include "UsersCommsCommands.h"

#include "ChangePasswordDialog.h"
#include "CommsCommandIds.h"
#include "UsersDialog.h"

#include "Comweave.h"
#include "plat/ui/MessageBox.h"

namespace {

void WarnUsers(const char* text, const char* title, QWidget* parent)
{
    plat::ui::messageBox(QString::fromLatin1(text), QString::fromLatin1(title), plat::ui::Buttons::Ok,
                         plat::ui::Icon::Warning, parent);
}

void RunChangePassword(CLoggerSession& session, QWidget* parent)
{
    if (!session.ArePasswordsEnabled())
        return;
    if (session.IsLoggerEnabled()) {
        WarnUsers("Passwords cannot be changed while the Logger is enabled.\n\n"
                  "Please stop the Logger before changing passwords.",
                  "Unable to Change Password", parent);
        return;
    }
    auto* dialog = new CChangePasswordDialog(session, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void RunPasswordManagement(ICommsWindow& window)
{
    if (window.OfferPasswordEnable())
        return;
    CLoggerSession& session = window.CommsSession();
    QWidget* parent = window.CommsParent();
    if (!session.IsOperationAllowed(TSM_PASSMAN)) {
        RunChangePassword(session, parent);
        return;
    }
    if (session.IsLoggerEnabled()) {
        WarnUsers("Passwords cannot be modified while the Logger is enabled.\n\n"
                  "Please stop the Logger before modifying passwords.",
                  "Unable to Modify Passwords", parent);
        return;
    }
    auto* dialog = new CUsersDialog(session, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace

void AddUsersCommsCommands(CommsCommands& commands)
{
    commands.push_back({ID_PASSWORD_MANAGEMENT, CommsMenu::kLoggerAtFirstShow, 100, "&Password Management",
                        CommsEnabled::kConnectedAndLoggedIn, {},
                        {{kPicturePassword, CommsPictureUse::kClick | CommsPictureUse::kAnyDrop, true}},
                        RunPasswordManagement});
}
