/*
 * Builds the main menu as one command table, with the application's own rows placed around those
 * that three feature calls append to the same table. The order of the calls sets the order of the
 * rows, so moving a call moves its commands. Each feature call also gets the resource id of a
 * document template, the key by which the main frame shows some menus with one kind of document
 * only.
 */
#include "MainMenu.h"

#include "CommsCommandList.h"
#include "CommsWindowMenus.h"
#include "DravexApp.h"
#include "MainFrame.h"
#include "NetEditorMenus.h"
#include "TrackViewMenus.h"

#include "plat/ui/CommandTarget.h"

// Supplies the program's own command rows to the three-argument overload, so this is no recursion.
void AddCommsWindowMenus(CCommandTable& table, int commsTemplate)
{
    AddCommsWindowMenus(table, commsTemplate, DravexCommsCommands());
}

CCommandTable MakeMainMenu()
{
    CCommandTable table;
    const QString file = QStringLiteral("&File");
    table.Add(file, plat::ui::ID_FILE_NEW, QStringLiteral("&New"));
    table.Add(file, plat::ui::ID_FILE_OPEN, QStringLiteral("&Open..."));
    table.Add(file, plat::ui::ID_FILE_SAVE, QStringLiteral("&Save"));
    table.Add(file, plat::ui::ID_FILE_SAVE_AS, QStringLiteral("Save &As..."));
    table.AddSeparator(file);
    table.Add(file, plat::ui::ID_FILE_PRINT_SETUP, QStringLiteral("P&rint Setup..."));
    table.AddSeparator(file);
    // The places of the recent-file list, hidden while unused.
    for (int i = 0; i < CDravexApp::kRecentFileCount; ++i)
        table.Add(file, plat::ui::ID_FILE_MRU_FIRST + i, QString());
    table.AddSeparator(file);

    // Stays between the two separators, so that any rows it adds to File land above Exit.
    AddCommsWindowMenus(table, IDR_DRAVEXTYPE);
    table.AddSeparator(file);
    table.Add(file, plat::ui::ID_APP_EXIT, QStringLiteral("E&xit"));

    AddNetEditorMenus(table, IDR_DRAVNETTYPE);
    AddTrackViewMenus(table, IDR_DRAVTRACKTYPE);

    const QString window = QStringLiteral("&Window");
    table.Add(window, ID_VIEW_COMMS, QStringLiteral("&Communications"));
    table.Add(window, ID_VIEW_NET, QStringLiteral("&Net Programming"));
    table.Add(window, ID_VIEW_TRENDING, QStringLiteral("Real-Time &Trending"));

    table.Add(QStringLiteral("&Help"), plat::ui::ID_APP_ABOUT, QStringLiteral("&About Dravex..."));
    return table;
}
