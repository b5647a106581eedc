#include "CommsWindowMenus.h"

#include "LaunchView.h"

#include "CommandTable.h"

void AddCommsWindowMenus(CCommandTable& table, int commsTemplate)
{
    table.Add(QStringLiteral("&File"), ID_DRAVEX_SETTINGS, QStringLiteral("Dravex Settings"));

    // The view appends its password and production commands to this menu
    // once it exists (CLaunchView::AddMenuItems).
    const QString logger = QStringLiteral("&Logger");
    table.Menu(logger, commsTemplate);
    table.Add(logger, ID_LOGGER_CONNECTION, QStringLiteral("Logger &Connection..."));
    table.AddSeparator(logger);
    table.Add(logger, ID_VIEW_LOGGER_STATUS, QStringLiteral("View Logger Status"));
    table.Add(logger, ID_VIEW_PROBE_VALUES, QStringLiteral("View Probe Point Values"));
    table.Add(logger, ID_SET_LOGGER_TIME, QStringLiteral("Set Logger Time"));
    table.AddSeparator(logger);
    table.Add(logger, ID_DOWNLOAD_DATA, QStringLiteral("Download Data from Logger"));
    table.Add(logger, ID_DOWNLOAD_NET, QStringLiteral("Download Net from Logger"));
    table.Add(logger, ID_UPLOAD_NET, QStringLiteral("Upload Net to Logger"));
    table.AddSeparator(logger);
    table.Add(logger, ID_ENABLE_LOGGING, QStringLiteral("Enable Logging"));
    table.Add(logger, ID_STOP_LOGGING, QStringLiteral("Stop Logging"));
    table.Add(logger, ID_CLEAR_MEMORY, QStringLiteral("Clear Memory"));
    table.AddSeparator(logger);
    table.Add(logger, ID_LOGGER_CONFIGURATION, QStringLiteral("Logger Configuration"));
    table.Add(logger, ID_REFLASH_FIRMWARE, QStringLiteral("Reflash Firmware"));
    table.Add(logger, ID_RESET_LOGGER, QStringLiteral("Reset Logger"));

    const QString processing = QStringLiteral("&Data Processing");
    table.Menu(processing, commsTemplate);
    table.Add(processing, ID_PLOT_XID_FILE, QStringLiteral("Plot Raw Data (XID) File"));
    table.Add(processing, ID_CONVERT_XID_FILE, QStringLiteral("Convert XID File"));
    table.Add(processing, ID_VERIFY_DATA_FILE, QStringLiteral("Verify Data File Integrity"));

    const QString card = QStringLiteral("Compact &Flash Card");
    table.Menu(card, commsTemplate);
    table.Add(card, ID_SCAN_CARD, QStringLiteral("Scan Card"));
    table.Add(card, ID_CARD_DOWNLOAD_DATA, QStringLiteral("Download Data"));
}
