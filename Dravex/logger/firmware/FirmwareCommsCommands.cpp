#include "FirmwareCommsCommands.h"

#include "CommsCommandIds.h"
#include "ReflashLoggerDialog.h"

#include "Comweave.h"
#include "plat/ui/MessageBox.h"

namespace {

// The link's retry tick while the firmware is reflashed.
constexpr std::uint16_t kReflashRetryTimeMs = 2400;

void RunReflashFirmware(ICommsWindow& window)
{
    QWidget* parent = window.CommsParent();
    CLoggerSession& session = window.CommsSession();
    if (session.IsLoggerEnabled()) {
        plat::ui::messageBox(QStringLiteral("The firmware cannot be reflashed while the Logger is enabled.\n\n"
                                            "Please stop the Logger before performing this operation."),
                             QStringLiteral("Reflash Firmware"), plat::ui::Buttons::Ok, plat::ui::Icon::Warning,
                             parent);
        return;
    }
    // The logger answers slowly while it writes its flash: the link waits
    // longer for as long as the dialog is open.
    std::uint16_t retryTime = 0;
    const bool retryTimeRead = CxGetRetryTime(&retryTime) == TS_COMM_OK;
    if (retryTimeRead)
        CxSetRetryTime(kReflashRetryTimeMs);
    // The dialog is the window's child: the window outlives it.
    auto* dialog = new CReflashLoggerDialog(
        CReflashLoggerDialog::kModeComms, session, [&window] { window.RequestDisconnect(); }, parent,
        window.CommsFolders());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [retryTimeRead, retryTime] {
        if (retryTimeRead)
            CxSetRetryTime(retryTime);
    });
    dialog->open();
}

}  // namespace

void AddFirmwareCommsCommands(CommsCommands& commands)
{
    commands.push_back({ID_REFLASH_FIRMWARE, CommsMenu::kLogger, 510, "Reflash Firmware", CommsEnabled::kConnected,
                        NeedsOperation(TSM_FLASHINIT, "Reflash Firmware"), {}, RunReflashFirmware});
}
