#include "UnsavedPageFolders.h"

#include "AppFolders.h"
#include "FileFunctions.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderPrefix = "NetPages.";
constexpr const char* kOwnerFile = "owner";
// The owner file's name once the folder's net was saved.
constexpr const char* kSavedOwnerFile = "saved";

// The held owner files of this process's folders, by folder.
std::mutex g_HeldMutex;
std::map<std::string, int> g_Held;

// The owner file of folder opened, under name; -1 when there is none.
int OpenOwner(const std::string& folder, int flags, const char* name = kOwnerFile)
{
    return ::open((folder + "/" + name).c_str(), flags | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
}

bool HoldsFilesBesidesOwner(const fs::path& folder)
{
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename() != kOwnerFile)
            return true;
    return false;
}

// Moves folder whole into target; a move across file systems copies.
bool MoveFolder(const fs::path& folder, const fs::path& target)
{
    std::error_code ec;
    fs::rename(folder, target, ec);
    if (!ec)
        return true;
    fs::copy(folder, target, fs::copy_options::recursive, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove_all(target, ignored);
        return false;
    }
    fs::remove_all(folder, ec);
    return true;
}

}  // namespace

std::string MakeUnsavedPageFolder()
{
    std::string temp;
    if (!GetTempFolder(temp))
        return {};
    std::string pattern = temp + std::string(kFolderPrefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    // Held before the folder is handed out: nothing is put in a folder
    // another instance could take for left.
    const int owner = OpenOwner(pattern, O_CREAT | O_EXCL);
    if (owner < 0 || ::flock(owner, LOCK_EX | LOCK_NB) != 0) {
        if (owner >= 0)
            ::close(owner);
        DeleteTempFolder(pattern);
        return {};
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    (void)!::write(owner, pid.data(), pid.size());
    const std::lock_guard lock(g_HeldMutex);
    g_Held[pattern] = owner;
    return pattern + "/";
}

void RemoveUnsavedPageFolder(const std::string& path)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    DeleteTempFolder(folder);
    const std::lock_guard lock(g_HeldMutex);
    if (const auto held = g_Held.find(folder); held != g_Held.end()) {
        ::close(held->second);
        g_Held.erase(held);
    }
}

void MarkUnsavedPageFolderSaved(const std::string& path)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Renamed, the file keeps its lock: the folder stays a running one's.
    std::error_code ignored;
    fs::rename(fs::path(folder) / kOwnerFile, fs::path(folder) / kSavedOwnerFile, ignored);
}

LeftPageFolders RecoverLeftPageFolders(const std::string& recoveryFolder)
{
    LeftPageFolders found;
    std::string temp;
    if (!GetTempFolder(temp))
        return found;
    // Listed first: the folder is changed as they are taken.
    std::vector<fs::path> folders;
    std::error_code ec;
    for (auto it = fs::directory_iterator(temp, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->path().filename().string().starts_with(kFolderPrefix) && it->is_directory(typeError) &&
            !it->is_symlink(typeError))
            folders.push_back(it->path());
    }
    for (const fs::path& folder : folders) {
        int owner = OpenOwner(folder.string(), 0);
        // Asked after the owner: a running process renames one to the other.
        const bool saved = owner < 0 && (owner = OpenOwner(folder.string(), 0, kSavedOwnerFile)) >= 0;
        if (owner >= 0 && ::flock(owner, LOCK_EX | LOCK_NB) != 0) {
            ::close(owner);  // its process runs
            continue;
        }
        if (saved) {
            // Its pages went beside the saved net's file: these are older copies.
            DeleteTempFolder(folder.string());
            ::close(owner);
            continue;
        }
        // Without an owner, a folder of an older build or one being made:
        // only one that holds something was left.
        const bool holds = HoldsFilesBesidesOwner(folder);
        if (owner < 0 && !holds)
            continue;
        if (!holds) {
            DeleteTempFolder(folder.string());
        } else {
            std::error_code made;
            fs::create_directories(recoveryFolder, made);
            fs::path target = fs::path(recoveryFolder) / folder.filename();
            // Never into, nor over, one kept before.
            for (int n = 2; fs::exists(target, made); ++n)
                target = fs::path(recoveryFolder) / (folder.filename().string() + " (" + std::to_string(n) + ")");
            if (MoveFolder(folder, target)) {
                std::error_code ignored;
                fs::remove(target / kOwnerFile, ignored);
                found.kept.push_back(target.string());
            } else {
                found.notMoved.push_back(folder.string());
            }
        }
        // Held until it is gone: another start takes it for a running one's.
        if (owner >= 0)
            ::close(owner);
    }
    return found;
}
