/*
 * Registers the commands for downloading and processing logged data and holds the functions that
 * run them. AddDataCommsCommands appends entries to the caller's table, each ending with a
 * function that is later given the window it was chosen in. The two download commands open their
 * dialogs without blocking, and those dialogs delete themselves when closed.
 */
#include "DataCommsCommands.h"

#include "CardDownloadDialog.h"
#include "CardManager.h"
#include "CommsCommandIds.h"
#include "DataListingDialog.h"
#include "DataProcessingDialog.h"
#include "PackedFileCommands.h"

#include "Comweave.h"
#include "plat/ui/MessageBox.h"

namespace {

void RunDownloadData(ICommsWindow& window)
{
    QWidget* parent = window.CommsParent();
    // Refuses before a dialog is built, so a running transfer keeps its handlers.
    if (window.IsTransferBusy()) {
        plat::ui::messageBox(QStringLiteral("Prior transfer not finished"), QStringLiteral("Download Data"),
                             plat::ui::Buttons::Ok, plat::ui::Icon::Warning, parent);
        return;
    }
    DataListingHost host;
    host.requester = window.CommsHandle();
    // Keeps bits 16 to 23 of the version: 0x00020005 gives 2.
    host.interfaceVersion = static_cast<std::uint8_t>(window.CommsSession().GetInterfaceVersion() >> 16);
    host.folders = window.CommsFolders();
    host.recentFiles = window.CommsRecentFiles();
    auto* dialog = new CDataListingDialog(std::move(host), parent);
    // Both handlers hold the bare dialog pointer, so they must not be called once the dialog is
    // gone.
    ICommsWindow::Transfer transfer{[dialog](const CReplyMessage& reply) { dialog->OnTransferReply(reply); },
                                    [dialog](std::uint16_t code) { return dialog->OnTransferTimeout(code); }};
    if (!window.AttachTransfer(dialog, std::move(transfer))) {
        // Deleted by hand, since the dialog was never opened and does not yet delete itself on
        // closing.
        delete dialog;
        return;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Only the mode is fixed at registration. The window comes with each call, and its control library
// is fetched only if the command asks for it.
std::function<void(ICommsWindow&)> RunsPackedFileCommand(int mode)
{
    return [mode](ICommsWindow& window) {
        RunPackedFileCommand(mode, {window.CommsFolders(), [&window] { return window.CommsControlLibrary(); }},
                             window.CommsParent());
    };
}

void RunCardDownloadData(ICommsWindow& window)
{
    CCardManager& card = window.CommsCard();
    card.GetLogFolder();
    auto* dialog = new CCardDownloadDialog(card, window.CommsFolders(), window.CommsParent());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace

void AddDataCommsCommands(CommsCommands& commands)
{
    using Use = CommsPictureUse;
    // Shared by the two download entries, the ones here that are tied to a picture.
    const unsigned clickOrPc = Use::kClick | Use::kOnPc;
    commands.push_back({ID_DOWNLOAD_DATA, CommsMenu::kLogger, 300, "Download Data from Logger",
                        CommsEnabled::kConnected, NeedsOperation(TSM_LISTSESSIONS, "Download Data"),
                        {{kPictureDataMemory, clickOrPc}}, RunDownloadData});
    commands.push_back({ID_PLOT_XID_FILE, CommsMenu::kDataProcessing, 100, "Plot Raw Data (XID) File",
                        CommsEnabled::kAlways, {}, {}, RunsPackedFileCommand(CDataProcessingDialog::kPlot)});
    commands.push_back({ID_CONVERT_XID_FILE, CommsMenu::kDataProcessing, 110, "Convert XID File",
                        CommsEnabled::kAlways, {}, {}, RunsPackedFileCommand(CDataProcessingDialog::kConvert)});
    commands.push_back({ID_VERIFY_DATA_FILE, CommsMenu::kDataProcessing, 120, "Verify Data File Integrity",
                        CommsEnabled::kAlways, {}, {}, RunsPackedFileCommand(CDataProcessingDialog::kVerify)});
    commands.push_back({ID_CARD_DOWNLOAD_DATA, CommsMenu::kCard, 110, "Download Data",
                        CommsEnabled::kCardWithLoggerFolders, {}, {{kPictureCardData, clickOrPc}},
                        RunCardDownloadData});
}
