#pragma once
// A folder of a test process's own in a temporary folder, that a later run
// removes should the process be killed before it could. The folder holds a
// marker file that the process keeps locked while it runs; the kernel lets
// the lock go however the process ends, so a marker nobody holds names a
// folder whose owner is gone. The marker is locked before it takes its name,
// so a folder being made is never taken for one left behind.

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

inline constexpr const char* kOwnedFolderMarker = ".test-folder-owner";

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

    // Makes <base>/<kind>-XXXXXX; if it cannot, the reason is in Failure().
    bool Make(const std::filesystem::path& base, const std::string& kind)
    {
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

// Removes the folders in base that an OwnedTempFolder made for this user
// and whose process has ended without removing them (killed); a folder of
// a process that runs, of another user, or of anything else stays.
inline void RemoveLeftOwnedFolders(const std::filesystem::path& base)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path folder = it->path();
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
            std::filesystem::remove_all(folder, ignored);
        }
        ::close(marker);
    }
}
