#include "FactoryCommsCommands.h"

#include "CommsCommandIds.h"
#include "ProductionPropertySheet.h"

namespace {

void RunProductionUtilities(ICommsWindow& window)
{
    // The sheet is modal: the window outlives every use of it here.
    RunProductionSheet(window.CommsParent(),
                       {&window.CommsSession(), window.CommsFolders(),
                        [&window](plat::WindowHandle trace) { window.SetTraceWindow(trace); },
                        [&window] { window.RequestDisconnect(); }});
    // Flashing the logger may have dropped the link or brought it up anew.
    window.RefreshLoggerPicture();
}

}  // namespace

void AddFactoryCommsCommands(CommsCommands& commands)
{
    commands.push_back({ID_PRODUCTION_UTILITIES, CommsMenu::kLoggerAtFirstShow, 110, "&Production Utilities",
                        CommsEnabled::kAlways, {}, {}, RunProductionUtilities});
}
