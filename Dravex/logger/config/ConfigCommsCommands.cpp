#include "ConfigCommsCommands.h"

#include "AppSettings.h"
#include "CommsCommandIds.h"
#include "KeychainSecretStore.h"
#include "LoggerConfigDialog.h"

#include "Comweave.h"

#include <algorithm>

void AddConfigCommsCommands(CommsCommands& commands)
{
    commands.push_back(
        {ID_LOGGER_CONFIGURATION, CommsMenu::kLogger, 500, "Logger Configuration", CommsEnabled::kConnected,
         NeedsRight(kRowReadConfigurationInfo, "Logger Configuration"),
         {{kPictureConfiguration, CommsPictureUse::kClick | CommsPictureUse::kOnPc}}, [](ICommsWindow& window) {
             // The dialog steps through many items: the link waits three times as long for each.
             CLoggerSession* session = &window.CommsSession();
             auto setRetryTime = [session](std::uint32_t factor) {
                 CxSetRetryTime(
                     static_cast<std::uint16_t>(std::min<std::uint32_t>(session->GetRetryTime() * factor, 0xFFFF)));
             };
             setRetryTime(3);
             auto* dialog = new CLoggerConfigDialog(*session, GetSecretStore(), kDravexSettingsFile,
                                                    window.CommsParent(), window.CommsFolders());
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             QObject::connect(dialog, &QDialog::finished, dialog, [setRetryTime] { setRetryTime(1); });
             dialog->open();
         }});
}
