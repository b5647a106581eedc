/*
 * Puts one command on the communications window's list; its handler opens the configuration dialog
 * on the window's session and lengthens the link's retry time while that dialog is open.
 */
#include "ConfigCommsCommands.h"

#include "AppSettings.h"
#include "CommsCommandIds.h"
#include "KeychainSecretStore.h"
#include "LinkRetryTime.h"
#include "LoggerConfigDialog.h"

#include "Comweave.h"

void AddConfigCommsCommands(CommsCommands& commands)
{
    commands.push_back(
        {ID_LOGGER_CONFIGURATION, CommsMenu::kLogger, 500, "Logger Configuration", CommsEnabled::kConnected,
         NeedsRight(kRowReadConfigurationInfo, "Logger Configuration"),
         {{kPictureConfiguration, CommsPictureUse::kClick | CommsPictureUse::kOnPc}}, [](ICommsWindow& window) {
             // The dialog steps through many items: the link waits three times as long for each.
             CLoggerSession* session = &window.CommsSession();
             auto setRetryTime = [session](std::uint32_t factor) {
                 CxSetRetryTime(LinkRetryTime(session->GetRetryTime(), factor));
             };
             // Set before the dialog is built, so that whatever it asks of the logger from then on
             // gets the longer wait.
             setRetryTime(3);
             auto* dialog = new CLoggerConfigDialog(*session, GetSecretStore(), kDravexSettingsFile,
                                                    window.CommsParent(), window.CommsFolders());
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             // open() returns at once, so the normal time comes back only with finished, whether
             // the dialog was accepted or rejected.
             QObject::connect(dialog, &QDialog::finished, dialog, [setRetryTime] { setRetryTime(1); });
             dialog->open();
         }});
}
