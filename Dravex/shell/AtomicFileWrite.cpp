/*
 * Writes bytes to a uniquely named sibling of the target and renames it into place once the data
 * is flushed and the descriptor closed. Each failing step before that removes the sibling and
 * reports its stage and errno through fail. The folder is synced last, after the rename.
 */
#include "AtomicFileWrite.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(FileWriteFailure* failure, FileWriteFailure::Stage stage, int errorNumber)
{
    if (failure) {
        failure->stage = stage;
        failure->errorNumber = errorNumber;
    }
    return false;
}

// Continues after short writes and interrupted calls; size 0 succeeds at once, which gives an
// empty file.
bool writeAll(int fd, const std::uint8_t* p, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A zero return sets no errno, so one is supplied for the caller to report.
            errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here no longer endangers the
// data, so it is not reported.
void syncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "a/b" gives "a", "/b" gives "/" and "b" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, FileWriteFailure* failure)
{
    std::string temporary = path + ".XXXXXX";
    // Replaces the X's in place, so temporary then holds the real name.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(failure, FileWriteFailure::Create, errno);

    struct stat old;
    // mkostemp creates the file as 0600; the mask drops the file type, so 0100644 gives 0644.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    if (!writeAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
        // Saved first, because close and unlink may overwrite errno.
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(failure, FileWriteFailure::Write, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return fail(failure, FileWriteFailure::Write, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return fail(failure, FileWriteFailure::Replace, error);
    }
    syncFolderOf(path);
    return true;
}
