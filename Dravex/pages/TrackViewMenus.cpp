/*
 * Builds the Trending menu in the command table, using the command ids that CTrackView declares,
 * so menu and view share one set of numbers.
 */
#include "TrackViewMenus.h"

#include "TrackView.h"

#include "CommandTable.h"

void AddTrackViewMenus(CCommandTable& table, int trackTemplate)
{
    const QString menu = QStringLiteral("&Trending");
    // The same title string keys the menu here and in each call below, ampersand included.
    table.Menu(menu, trackTemplate);
    // These are the menu ids, not the tool bar's: Run is 32877 here, while its button has 40029.
    table.Add(menu, CTrackView::ID_TRACK_RUN, QStringLiteral("Run"), {}, QStringLiteral("Run data stream"));
    table.Add(menu, CTrackView::ID_TRACK_PAUSE, QStringLiteral("Pause"), {}, QStringLiteral("Pause data stream"));
    table.Add(menu, CTrackView::ID_TRACK_STOP, QStringLiteral("Stop and Flush data buffer"), {},
              QStringLiteral("Stop and flush data stream"));
    table.AddSeparator(menu);
    table.Add(menu, CTrackView::ID_TRACK_LOCK, QStringLiteral("Lock/Unlock Object"), {},
              QStringLiteral("Toggle lockout of editing"));
    table.AddSeparator(menu);
    table.Add(menu, CTrackView::ID_SCAN_LOGGER, QStringLiteral("Scan connected Logger for Probe Points"));
    table.Add(menu, CTrackView::ID_SCAN_NET, QStringLiteral("Scan open Program Net for Probe Points"));
    table.AddSeparator(menu);
    table.Add(menu, CTrackView::ID_REMOTE_CONTROLS, QStringLiteral("Access Remote Icon Values"), {},
              QStringLiteral("View or send new values for Remote icon"));
}
