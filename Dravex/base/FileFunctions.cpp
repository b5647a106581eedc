#include "FileFunctions.h"

#include "AppFolders.h"
#include "Cp1252.h"
#include "MainWindowHandle.h"
#include "Utf8Fit.h"
#include "plat/PrivateProfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

// Removes everything in the open folder dirFd. Entries are looked at without
// following links, so a link to a folder elsewhere loses only the link.
void removeContents(int dirFd)
{
    int listFd = dup(dirFd);
    if (listFd < 0)
        return;
    DIR* dir = fdopendir(listFd);
    if (!dir) {
        close(listFd);
        return;
    }
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                removeContents(sub);
                close(sub);
            }
            unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
        } else {
            unlinkat(dirFd, name.c_str(), 0);
        }
    }
    closedir(dir);
}

bool hasDotDotComponent(std::string_view path)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

std::string canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace

bool ReadIniStruct(std::string& errorText, void* data, const char* key, std::uint32_t size, const char* section,
                   const char* file)
{
    if (plat::GetPrivateProfileStruct(section, key, data, size, file))
        return true;
    errorText += " ";
    errorText += key;
    errorText += " in section ";
    errorText += section;
    errorText += " \n";
    return false;
}

std::string GetNetCachePath()
{
    std::string temp;
    return GetTempFolder(temp) ? temp + "NetCache/" : std::string();
}

int MakeLoggerFileName(std::string& result, std::string_view path, int maxLength, bool notify)
{
    // A drive ("C:name.xml") is not part of the name.
    if (path.size() >= 2 && path[1] == ':'
        && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        path.remove_prefix(2);
    const std::string name = Utf8OrCp1252(MakeSafeBaseName(path));
    const std::size_t dot = name.rfind('.');
    std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    if (base.empty())
        return -1;

    // The logger keeps a name in maxLength bytes with its ending zero, a
    // character a byte in its code page.
    const long limit = static_cast<long>(maxLength) - 1;
    const long extensionChars = static_cast<long>(Utf8CharCount(extension));
    bool cut = false;
    if (static_cast<long>(Utf8CharCount(base)) + extensionChars > limit) {
        const long room = limit - extensionChars;
        std::string kept = room > 0 ? std::string(FitUtf8Chars(base, static_cast<std::size_t>(room)).text) : std::string();
        if (kept.empty())
            return -1;
        char notice[512];
        std::snprintf(notice, sizeof notice,
                      "The file name (%s) will be truncated to %d characters max when saved to Tallisor memory..\n",
                      base.c_str(), maxLength - 1);
        if (notify)
            PostNotice(notice);
        base = kept;
        cut = true;
    }
    result = base + extension;
    return cut ? -2 : 0;
}

bool DeleteTempFolder(const std::string& path)
{
    if (path.empty() || path.front() != '/' || hasDotDotComponent(path))
        return false;
    std::string temp;
    if (!GetTempFolder(temp))
        return false;
    const std::string tempReal = canonical(temp);
    const std::string target = canonical(path);
    if (tempReal.empty() || target.size() <= tempReal.size() + 1
        || target.compare(0, tempReal.size() + 1, tempReal + "/") != 0)
        return false;

    // The path as given must not itself be a link (to a folder elsewhere
    // or inside the temporary folder): links are never followed.
    std::string given = path;
    while (given.size() > 1 && given.back() == '/')
        given.pop_back();
    struct stat st {};
    if (lstat(given.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;

    const std::size_t slash = target.rfind('/');
    const std::string parent = slash == 0 ? "/" : target.substr(0, slash);
    const std::string leaf = target.substr(slash + 1);
    int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return false;
    bool removed = false;
    int dirFd = openat(parentFd, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd >= 0) {
        removeContents(dirFd);
        close(dirFd);
        removed = unlinkat(parentFd, leaf.c_str(), AT_REMOVEDIR) == 0;
    }
    close(parentFd);
    return removed;
}

bool CreateInheritableDirectory(const std::string& path)
{
    return mkdir(path.c_str(), 0777) == 0;
}

std::string TempSubfolderName(std::string_view name)
{
    std::string base = MakeSafeBaseName(name);
    base = FitUtf8(std::string_view(base).substr(0, base.rfind('.')), kMaxTempSubfolderName).text;
    if (base == "." || base == "..")
        return {};
    return base;
}

bool CreateTempSubfolder(const char* name)
{
    std::string temp;
    if (!GetTempFolder(temp))
        return false;
    const std::string bkw = temp + "BKW";
    bool result = true;
    struct stat st {};
    if (stat(bkw.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        result = CreateInheritableDirectory(bkw);
    if (!name)
        return result;

    const std::string base = TempSubfolderName(name);
    if (base.empty())
        return false;
    const std::string folder = bkw + "/" + base;
    if (CreateInheritableDirectory(folder))
        return true;
    if (errno != EEXIST)
        return false;
    DeleteTempFolder(folder);
    return CreateInheritableDirectory(folder);
}

std::string GetFolderOfPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

bool ReadWholeFile(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
