#pragma once
// A folder of a test process's own in a temporary folder, that a later run
// removes should the process be killed before it could. The folder holds a
// marker file that the process keeps locked while it runs; the kernel lets
// the lock go however the process ends, so a marker nobody holds names a
// folder whose owner is gone. The marker is locked before it takes its name,
// so a folder being made is never taken for one left behind. A later run
// takes only a folder named as the tests name theirs, <kind>-XXXXXX, of a
// kind listed here: a killed run's folder copied aside for a look, or a
// folder of anyone's that happens to hold a file of the marker's name,
// stays.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

inline constexpr const char* kOwnedFolderMarker = ".test-folder-owner";

// The kinds of folder the tests make so: the tests' home, the comms
// thread's, the logger fixtures' settings and login logs, the keyring's,
// the keyring tests' own (a keyring's folder below them), and the sweep's
// test's.
inline constexpr std::string_view kOwnedFolderKinds[] = {
    "test-home",    "commsthread",    "config-test", "login-log", "keyring-test",
    "keyring-base", "keyring-killed", "owned-folder-test",
};

inline bool IsOwnedFolderKind(std::string_view kind)
{
    return std::find(std::begin(kOwnedFolderKinds), std::end(kOwnedFolderKinds), kind) != std::end(kOwnedFolderKinds);
}

// Whether a folder's name is one the tests give theirs: a kind listed, a
// dash and the six letters or digits mkdtemp puts in place of XXXXXX.
inline bool IsOwnedFolderName(std::string_view name)
{
    constexpr std::size_t kSuffix = 6;
    if (name.size() <= kSuffix + 1 || name[name.size() - kSuffix - 1] != '-')
        return false;
    const std::string_view kind = name.substr(0, name.size() - kSuffix - 1);
    const std::string_view suffix = name.substr(name.size() - kSuffix);
    const auto letterOrDigit = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    return IsOwnedFolderKind(kind) && std::all_of(suffix.begin(), suffix.end(), letterOrDigit);
}

class OwnedTempFolder {
public:
    OwnedTempFolder() = default;
    OwnedTempFolder(const OwnedTempFolder&) = delete;
    OwnedTempFolder& operator=(const OwnedTempFolder&) = delete;
    // The folder stays for its owner to remove; the lock goes.
    ~OwnedTempFolder()
    {
        if (m_Lock >= 0)
            ::close(m_Lock);
    }

    // Makes <base>/<kind>-XXXXXX, of a kind listed in kOwnedFolderKinds (a
    // later run would leave another kind's); if it cannot, the reason is in
    // Failure().
    bool Make(const std::filesystem::path& base, const std::string& kind)
    {
        if (!IsOwnedFolderKind(kind)) {
            m_Failure = "\"" + kind + "\" is no kind of folder that a later run removes (kOwnedFolderKinds)";
            return false;
        }
        std::string pattern = (base / (kind + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            m_Failure = "cannot make " + pattern + ": " + std::strerror(errno);
            return false;
        }
        m_Path = pattern;
        const std::string making = (m_Path / ".owner-being-made").string();
        // Kept from the programs it starts (they would hold the lock on).
        m_Lock = ::open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_Lock < 0 || ::flock(m_Lock, LOCK_EX | LOCK_NB) != 0 ||
            ::rename(making.c_str(), (m_Path / kOwnedFolderMarker).c_str()) != 0) {
            m_Failure = "cannot mark " + m_Path.string() + " as this process's: " + std::strerror(errno);
            return false;
        }
        return true;
    }
    const std::filesystem::path& Path() const { return m_Path; }
    const std::string& Failure() const { return m_Failure; }

private:
    std::filesystem::path m_Path;
    int m_Lock = -1;
    std::string m_Failure;
};

// Called before each entry of a folder RemoveOwnedFolder removes, the
// marker last (a test stops the removal there).
using OwnedFolderRemoving = std::function<void(const std::filesystem::path&)>;

// Removes a folder an OwnedTempFolder made, its owner's or one whose marker
// this process holds: all it holds but the marker, then the marker, then
// the folder, so that a removal stopped part way (its process killed)
// leaves a marked folder the next run takes. Whether it is gone; if not,
// the reason is in error.
inline bool RemoveOwnedFolder(const std::filesystem::path& folder, std::error_code& error,
                              const OwnedFolderRemoving& removing = {})
{
    error.clear();
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename() != kOwnedFolderMarker)
            entries.push_back(it->path());
    if (error)
        return false;
    entries.push_back(folder / kOwnedFolderMarker);
    for (const std::filesystem::path& entry : entries) {
        if (removing)
            removing(entry);
        std::filesystem::remove_all(entry, error);
        if (error)
            return false;
    }
    return std::filesystem::remove(folder, error);
}

// Removes the folders in base that an OwnedTempFolder made for this user
// and whose process has ended without removing them (killed): named as it
// names them, holding a marker no process holds. A folder of a process that
// runs, of another user, by another name or of anything else stays.
inline void RemoveLeftOwnedFolders(const std::filesystem::path& base, const OwnedFolderRemoving& removing = {})
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path folder = it->path();
        if (!IsOwnedFolderName(folder.filename().native()))
            continue;
        struct stat status {};
        if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        const int marker = ::open((folder / kOwnedFolderMarker).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (marker < 0)
            continue;
        // Held while removing: no other run takes it meanwhile. The marker
        // locked is still the folder's (another run may have removed it
        // between the open and the lock).
        struct stat locked {}, named {};
        if (::flock(marker, LOCK_EX | LOCK_NB) == 0 && ::fstat(marker, &locked) == 0 &&
            ::lstat((folder / kOwnedFolderMarker).c_str(), &named) == 0 && locked.st_ino == named.st_ino &&
            locked.st_dev == named.st_dev) {
            std::error_code ignored;
            RemoveOwnedFolder(folder, ignored, removing);
        }
        ::close(marker);
    }
}
