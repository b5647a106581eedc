/*
 * Runs the processing dialog on a packed session and settles what becomes of its work folder. Both
 * dialogs open without blocking, so the steps are chained through their finished signals. An
 * accepted conversion reads the unpacked header and passes the folder to the filtered download;
 * another accepted mode deletes the folder at once.
 */
#include "PackedFileCommands.h"

#include "DataProcessingDialog.h"
#include "FilteredDownloadDialog.h"

#include "FileFunctions.h"

#include "plat/Clock.h"

#include <chrono>
#include <memory>

namespace {

void DeleteWorkFolder(const std::string& folder)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!path.empty())
        DeleteTempFolder(path);
}

// The unpacked session through the filtered download; the work folder goes
// once that dialog has converted it.
void ConvertWorkFolder(CDataProcessingDialog& processing, CFolderSettings* folders, QWidget* parent)
{
    const std::string folder = processing.GetTempWorkFolder();
    if (folder.empty())
        return;
    // The filtered download gets a raw pointer to this entry, so the finished handler below holds
    // a shared copy that keeps it alive while the dialog exists.
    auto entry = std::make_shared<SessionListEntry>();
    if (processing.ReadSessionInfo(*entry, folder + "/" + kPackedHeaderName) != kPackedInfoOk)
        return;
    // The entry's own stop time wins, a zero one gives way to the processing dialog's, and the
    // mask clears the top bit, so 0x80000010 becomes 0x10.
    std::uint32_t stop = (entry->stopTime != 0 ? entry->stopTime : processing.GetStopTime()) & 0x7FFFFFFFu;
    if (stop == kUnknownStopTime)
        stop = static_cast<std::uint32_t>(std::chrono::system_clock::to_time_t(plat::clock().wallNow())) &
               0x7FFFFFFFu;
    auto* filtered =
        new CFilteredDownloadDialog(stop, 0, entry.get(), processing.GetWorkFolderName(), nullptr, parent, folders);
    filtered->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(filtered, &QDialog::finished, filtered, [entry, folder](int result) {
        if (result == QDialog::Accepted)
            DeleteWorkFolder(folder);
    });
    filtered->open();
}

}  // namespace

void RunPackedFileCommand(int mode, const PackedFileServices& services, QWidget* parent)
{
    auto* dialog = new CDataProcessingDialog(mode, services.folders, services.controlLibrary, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    CFolderSettings* folders = services.folders;
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, mode, folders, parent](int result) {
        if (result != QDialog::Accepted)
            return;
        if (mode == CDataProcessingDialog::kConvert)
            ConvertWorkFolder(*dialog, folders, parent);
        else
            DeleteWorkFolder(dialog->GetTempWorkFolder());
    });
    dialog->open();
}
