/*
 * Clears a folder depth first, each sub-folder emptied by a recursive call before it is removed
 * itself.
 */
#include "FolderContents.h"

#include <filesystem>
#include <system_error>

void DeleteFolderContents(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return;
        const fs::path path = it->path();
        // Kept apart from error, which ends the loop: one entry's failure leaves the rest to be
        // tried.
        std::error_code kind;
        // symlink_status: the link itself, never what it points at.
        const fs::file_status status = fs::symlink_status(path, kind);
        if (!kind && fs::is_directory(status)) {
            DeleteFolderContents(path.string());
            // Removes only an empty folder: one where something could not be deleted stays.
            fs::remove(path, kind);
        } else {
            fs::remove(path, kind);
        }
    }
}
