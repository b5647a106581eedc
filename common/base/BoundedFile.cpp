#include "BoundedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BoundedFileRead ReadBoundedFile(const std::string& path, std::size_t limit, std::string& bytes)
{
    bytes.clear();
    BoundedFileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        result.outcome = BoundedFileRead::Outcome::NotAFile;
    } else if (static_cast<std::uintmax_t>(st.st_size) > limit) {
        result.outcome = BoundedFileRead::Outcome::TooLarge;
    } else {
        result.outcome = BoundedFileRead::Outcome::Read;
        // One byte past the bound at most: a file grown since fstat is told
        // as one past it.
        bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), limit) + 1);
        std::size_t held = 0;
        for (;;) {
            if (held == bytes.size()) {
                if (held > limit)
                    break;
                bytes.resize(std::min(2 * held, limit + 1));
            }
            const ssize_t n = ::read(fd, bytes.data() + held, bytes.size() - held);
            if (n == 0)
                break;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = {BoundedFileRead::Outcome::CannotOpen, errno};
                break;
            }
            held += static_cast<std::size_t>(n);
        }
        bytes.resize(held);
        if (result.outcome == BoundedFileRead::Outcome::Read && held > limit)
            result.outcome = BoundedFileRead::Outcome::TooLarge;
    }
    ::close(fd);
    if (result.outcome != BoundedFileRead::Outcome::Read)
        bytes.clear();
    return result;
}
