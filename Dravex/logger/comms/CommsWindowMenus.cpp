/*
 * Defines the window's commands as rows of data and builds the main menu from such rows.
 * AddCommsWindowCommands appends rows that carry a menu place, a condition, picture uses and an
 * action; AddCommsWindowMenus later reads the complete list and adds the rows of each menu to the
 * command table. A row's action receives the window that ran it, so the rows hold no pointer to a
 * view.
 */
#include "CommsWindowMenus.h"

#include "LaunchView.h"

#include "CommandTable.h"
#include "LoggerRights.h"
#include "SettingsDialog.h"

#include "Comweave.h"

namespace {

// The window's own operations, run on the view that ran the row.
std::function<void(ICommsWindow&)> ViewRuns(void (CLaunchView::*operation)())
{
    // The member pointer is captured by value and outlives this call. A window that is not a
    // CLaunchView makes the row do nothing.
    return [operation](ICommsWindow& window) {
        if (auto* view = dynamic_cast<CLaunchView*>(&window))
            (view->*operation)();
    };
}

}  // namespace

void AddCommsWindowCommands(CommsCommands& commands)
{
    using Use = CommsPictureUse;
    // The uses are bits, so one picture entry can answer to both.
    const unsigned clickOrPc = Use::kClick | Use::kOnPc;
    commands.push_back({ID_LOGGER_CONNECTION, CommsMenu::kLogger, 100, "Logger &Connection...", CommsEnabled::kAlways,
                        {}, {{kPictureConnection}}, ViewRuns(&CLaunchView::ShowConnectionDialog)});
    commands.push_back({ID_SET_LOGGER_TIME, CommsMenu::kLogger, 220, "Set Logger Time", CommsEnabled::kConnected, {},
                        {{kPictureLoggerClock, clickOrPc}}, ViewRuns(&CLaunchView::OnSetLoggerTime)});
    // SetLoggerTimeToPc checks its right itself.
    commands.push_back({0, CommsMenu::kNone, 0, "", CommsEnabled::kAlways, {}, {{kPicturePcClock, Use::kOnLogger}},
                        ViewRuns(&CLaunchView::SetLoggerTimeToPc)});
    commands.push_back({ID_DOWNLOAD_NET, CommsMenu::kLogger, 310, "Download Net from Logger", CommsEnabled::kConnected,
                        NeedsOperation(TSM_NETGET, "Download Net"), {{kPictureLoggerNet, Use::kOnPc}},
                        ViewRuns(&CLaunchView::OnDownloadNet)});
    commands.push_back({ID_UPLOAD_NET, CommsMenu::kLogger, 320, "Upload Net to Logger", CommsEnabled::kConnected, {},
                        {{kPicturePcNet, Use::kOnLogger}}, ViewRuns(&CLaunchView::OnUploadNet)});
    commands.push_back({ID_ENABLE_LOGGING, CommsMenu::kLogger, 400, "Enable Logging", CommsEnabled::kConnected,
                        NeedsOperation(TSM_RUN, "Enable Logger"), {{kPictureEnable}},
                        ViewRuns(&CLaunchView::OnEnableLogging)});
    // Stop needs the same operation as Enable, since one message, TSM_RUN, carries both requests.
    commands.push_back({ID_STOP_LOGGING, CommsMenu::kLogger, 410, "Stop Logging", CommsEnabled::kConnected,
                        NeedsOperation(TSM_RUN, "Stop Logger"), {{kPictureStop}},
                        ViewRuns(&CLaunchView::OnStopLogging)});
    commands.push_back({ID_CLEAR_MEMORY, CommsMenu::kLogger, 420, "Clear Memory", CommsEnabled::kConnected,
                        NeedsOperation(TSM_ERASEALL, "Clear Memory"), {{kPictureErase}},
                        ViewRuns(&CLaunchView::OnClearMemory)});
    commands.push_back({0, CommsMenu::kNone, 0, "", CommsEnabled::kAlways, {}, {{kPictureLastDownload}},
                        ViewRuns(&CLaunchView::OpenLastDownloadedFile)});
    commands.push_back({ID_SCAN_CARD, CommsMenu::kCard, 100, "Scan Card", CommsEnabled::kAlways, {},
                        {{kPictureCardReader}}, ViewRuns(&CLaunchView::OnScanCard)});
    commands.push_back({ID_DRAVEX_SETTINGS, CommsMenu::kFile, 100, "Dravex Settings", CommsEnabled::kAlways, {}, {},
                        [](ICommsWindow& window) {
                            // open() returns at once, so the dialog must live on the heap;
                            // WA_DeleteOnClose frees it when the user closes it.
                            auto* dialog = new CSettingsDialog(window.CommsSession(), window.CommsParent());
                            dialog->setAttribute(Qt::WA_DeleteOnClose);
                            dialog->open();
                        }});
}

void AddCommsWindowMenus(CCommandTable& table, int commsTemplate, const CommsCommands& commands)
{
    // The menu's rows, a separator between two groups of places.
    auto addRows = [&](const QString& menu, CommsMenu which) {
        // Starts at -1 so that no separator precedes the first row.
        int group = -1;
        for (const CommsCommand* command : CommandsOfMenu(commands, which)) {
            // The hundreds of a place form its group. The Logger rows above, at 100, 220, 310,
            // 320, 400, 410 and 420, give groups 1, 2, 3, 3, 4, 4, 4 and so separators before 220,
            // 310 and 400. This needs the rows in order of place; mixed groups would gain extra
            // separators.
            if (group >= 0 && command->place / 100 != group)
                table.AddSeparator(menu);
            group = command->place / 100;
            table.Add(menu, command->id, QString::fromLatin1(command->text));
        }
    };
    addRows(QStringLiteral("&File"), CommsMenu::kFile);

    // The view appends the rows of kLoggerAtFirstShow to this menu once it
    // exists (CLaunchView::AddMenuItems).
    const struct {
        const char* name;
        CommsMenu which;
    } menus[] = {
        {"&Logger", CommsMenu::kLogger},
        {"&Data Processing", CommsMenu::kDataProcessing},
        {"Compact &Flash Card", CommsMenu::kCard},
    };
    for (const auto& menu : menus) {
        const QString name = QString::fromLatin1(menu.name);
        // Made before its rows and even if it has none. AddCommsWindowCommands supplies no row for
        // Data Processing, so that menu depends on what others put into commands.
        table.Menu(name, commsTemplate);
        addRows(name, menu.which);
    }
}
