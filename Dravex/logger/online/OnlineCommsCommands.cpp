/*
 * Adds the logger status, probe values and reset tools to the communications window's command
 * table, each entry carrying its menu place, its enabling condition and a function that opens the
 * tool's dialog over that window.
 */
#include "OnlineCommsCommands.h"

#include "CommsCommandIds.h"
#include "LoggerStatusDialog.h"
#include "ProbeValuesDialog.h"
#include "ResetLoggerDialog.h"

#include "Comweave.h"

namespace {

void OpenOnlineDialog(QDialog* dialog)
{
    // The dialog deletes itself on closing, so no caller keeps its pointer. open() returns at
    // once, which leaves the communications window running to deliver the replies and timer
    // messages a dialog lives on.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace

void AddOnlineCommsCommands(CommsCommands& commands)
{
    using Use = CommsPictureUse;
    const unsigned clickOrPc = Use::kClick | Use::kOnPc;
    commands.push_back({ID_VIEW_LOGGER_STATUS, CommsMenu::kLogger, 200, "View Logger Status", CommsEnabled::kConnected,
                        NeedsRight(kRowGetStatus, "View Logger Status"),
                        {{kPictureLoggerStatus, clickOrPc}, {kPictureConnect, Use::kClick}},
                        [](ICommsWindow& window) { OpenOnlineDialog(new CLoggerStatusDialog(window.CommsParent())); }});
    commands.push_back({ID_VIEW_PROBE_VALUES, CommsMenu::kLogger, 210, "View Probe Point Values",
                        CommsEnabled::kConnected, NeedsOperation(TSM_RTTID, "View Probe Point Values"),
                        {{kPictureProbeValues, clickOrPc}},
                        [](ICommsWindow& window) { OpenOnlineDialog(new CProbeValuesDialog(window.CommsParent())); }});
    commands.push_back({ID_RESET_LOGGER, CommsMenu::kLogger, 520, "Reset Logger", CommsEnabled::kConnected, {}, {},
                        [](ICommsWindow& window) {
                            OpenOnlineDialog(new CResetLoggerDialog(window.CommsSession(), window.CommsParent()));
                        }});
}
