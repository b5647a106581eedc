/*
 * Works out the folders the program uses, each from an environment variable or a per-user default,
 * and makes those it owns. The temporary folder alone is also checked for type, owner and mode
 * before its path is handed out.
 */
#include "AppFolders.h"

#include "plat/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A variable set to an empty string counts as unset.
std::string fromEnvironment(const char* variable, const std::string& fallback)
{
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) : fallback;
}

}  // namespace

std::string GetStartFolder()
{
    std::string folder = fromEnvironment("DRAVEX_START_DIR", plat::userDataHome() + "/Brackwen/Dravex");
    // "/data/x//" becomes "/data/x", while a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    plat::makeFolders(folder, 0700);
    return folder;
}

std::string GetCommLogFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty())
        return {};
    const std::string folder = data.toStdString() + "/logs";
    return plat::makeFolders(folder, 0700) ? folder : std::string();
}

std::string GetDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents.toStdString();
    return QDir::homePath().toStdString();
}

bool GetTempFolder(std::string& folder)
{
    std::string path = fromEnvironment("DRAVEX_TEMP_DIR", plat::userCacheHome() + "/Brackwen/Dravex/tmp");
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty() || path.front() != '/')
        return false;
    // Only the parents are made here; for "/work" the slash is at 0 and there are none.
    const std::size_t slash = path.rfind('/');
    if (slash > 0 && !plat::makeFolders(path.substr(0, slash), 0700))
        return false;
    // The result is ignored because an existing folder also fails here; the lstat below decides.
    mkdir(path.c_str(), 0700);

    struct stat st {};
    // lstat does not follow a final symbolic link, which therefore fails the folder test; a
    // trailing slash would defeat this, hence the trimming above.
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    // Mode 0755 leaves 055 under the mask and is tightened; 0700 leaves 0.
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
        return false;
    folder = path + "/";
    return true;
}
