/*
 * Gathers the command rows of the owning screens into one table, which is built on the first call
 * and shared by reference.
 */
#include "CommsCommandList.h"

#include "CommsWindowMenus.h"
#include "ConfigCommsCommands.h"
#include "DataCommsCommands.h"
#include "FactoryCommsCommands.h"
#include "FirmwareCommsCommands.h"
#include "OnlineCommsCommands.h"
#include "UsersCommsCommands.h"

const CommsCommands& DravexCommsCommands()
{
    // The initialiser runs once, so the returned reference stays valid for later calls.
    static const CommsCommands commands = [] {
        CommsCommands rows;
        AddCommsWindowCommands(rows);
        AddOnlineCommsCommands(rows);
        AddDataCommsCommands(rows);
        AddConfigCommsCommands(rows);
        AddFirmwareCommsCommands(rows);
        AddUsersCommsCommands(rows);
        AddFactoryCommsCommands(rows);
        return rows;
    }();
    return commands;
}
