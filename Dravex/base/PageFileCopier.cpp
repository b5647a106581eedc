#include "PageFileCopier.h"

#include "FileFunctions.h"

#include "plat/AtomicFile.h"

#include <algorithm>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

std::string CPageFileCopier::CopyPathOf(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return {};
    std::string target = folder;
    if (target.back() != '/' && target.back() != '\\')
        target += '/';
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name.empty() ? std::string() : target + name;
}

int CPageFileCopier::CopyFileIntoFolder(std::string& path, const std::string& folder)
{
    m_targetFolder = folder;
    if (folder.empty())
        return kNoFolder;
    if (path.empty())
        return kNoPath;
    std::string inFolder = folder;
    if (inFolder.back() != '/' && inFolder.back() != '\\')
        inFolder += '/';
    // Folders differing in letter case are different folders here.
    if (GetFolderOfPath(path) == inFolder)
        return kAlreadyInFolder;
    const std::string target = CopyPathOf(path, folder);
    if (target.empty())
        return kNoFileName;
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes))
        return kCopyFailed;
    std::vector<char> there;
    std::error_code ec;
    if (fs::exists(target, ec)) {
        // What is no file there is not written over either.
        if (!fs::is_regular_file(target, ec))
            return kCopyFailed;
        if (!ReadWholeFile(target, there) || there != bytes)
            return kWouldReplace;
    }
    // The folder a page is to be saved in may not be made yet.
    fs::create_directories(fs::path(inFolder), ec);
    if (!plat::writeFileAtomically(target, bytes.data(), bytes.size()))
        return kCopyFailed;
    path = target;
    return kCopied;
}

int CPageFileCopier::CopyFolder(const std::string& source, const std::string& target,
                                std::vector<std::string>* failed)
{
    m_sourceFolder = source;
    m_targetFolder = target;
    std::error_code ec;
    const fs::path to = fs::path(target).lexically_normal();
    fs::create_directories(to, ec);
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        // Plain files only: a link could lead anywhere.
        std::error_code kindError;
        if (!entry.is_regular_file(kindError) || entry.is_symlink(kindError))
            continue;
        // Beside the old copy and renamed over it: a failed copy keeps it.
        std::vector<char> bytes;
        if ((!ReadWholeFile(entry.path().string(), bytes) ||
             !plat::writeFileAtomically((to / entry.path().filename()).string(), bytes.data(), bytes.size())) &&
            failed)
            failed->push_back(entry.path().filename().string());
    }
    return 0;
}
