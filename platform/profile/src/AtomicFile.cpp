#include "plat/AtomicFile.h"

#include "plat/ErrorText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

bool fail(std::string* error, AtomicWriteFailure* failure, AtomicWriteFailure::Stage stage, const std::string& what,
          int err)
{
    if (error)
        *error = what + ": " + errorText(err);
    if (failure)
        *failure = AtomicWriteFailure{stage, err};
    errno = err;
    return false;
}

bool writeAll(int fd, const char* p, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The file to replace: the target of a symbolic link, else path itself.
std::string targetOf(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved))
            return resolved;
    }
    return path;
}

// As much of the target's name as the temporary file's may hold, its dot
// and ending added, within the longest name of the folder's file system
// (NAME_MAX where it does not say) and the longest path the system opens
// (PATH_MAX with its zero): a file named or placed as long as a name or a
// path may be is written too. Cut between UTF-8 characters, so that a
// listing shows it whole.
std::string temporaryStem(const std::string& folder, const std::string& base)
{
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t pathRoom = folder.size() + 1 < PATH_MAX - 1 ? PATH_MAX - 1 - (folder.size() + 1) : 0;
    const std::size_t name = std::min(longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX, pathRoom);
    const std::size_t added = sizeof("..XXXXXX") - 1;
    if (base.size() + added <= name)
        return base;
    std::size_t cut = name > added ? name - added : 0;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
        --cut;
    return base.substr(0, cut);
}

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, unsigned newFileMode,
                         std::string* error, AtomicWriteFailure* failure)
{
    const std::string target = targetOf(path);
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty())
        return fail(error, failure, AtomicWriteFailure::Create, "No file name in " + path, EINVAL);

    mode_t mode = static_cast<mode_t>(newFileMode);
    struct stat old {};
    if (stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return fail(error, failure, AtomicWriteFailure::Create, target + " is not a regular file", EISDIR);
        mode = old.st_mode & 07777;
    }

    std::string temp = folder + "/." + temporaryStem(folder, base) + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, failure, AtomicWriteFailure::Create, "Cannot create a temporary file in " + folder, errno);

    int err = 0;
    std::string what;
    AtomicWriteFailure::Stage stage = AtomicWriteFailure::Write;
    if (!writeAll(fd, static_cast<const char*>(data), size)) {
        err = errno;
        what = "Cannot write " + temp;
    } else if (fchmod(fd, mode) != 0) {
        err = errno;
        what = "Cannot set the permissions of " + temp;
    } else if (fsync(fd) != 0) {
        err = errno;
        what = "Cannot flush " + temp;
    }
    if (::close(fd) != 0 && err == 0) {
        err = errno;
        what = "Cannot close " + temp;
    }
    if (err == 0 && rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        what = "Cannot replace " + target;
        stage = AtomicWriteFailure::Replace;
    }
    if (err != 0) {
        unlink(temp.c_str());
        return fail(error, failure, stage, what, err);
    }

    // The rename itself must reach the disk too.
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace plat
