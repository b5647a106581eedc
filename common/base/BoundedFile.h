#pragma once
// A file of this computer read whole as outside input is, within a bound:
// Ambrel's pages and pictures of this computer, and the page files both
// programs open. Only a regular file is read (never a device, a pipe or a
// folder, however it is named or linked to): it is opened without waiting
// for a pipe's writer or a device, then checked as opened, so that nothing
// put in its place between a look and the open is read. It is read no
// further than a byte past the bound, so that a file grown since it was
// looked at is told as one past it, and nothing larger is ever held.

#include <cstddef>
#include <string>

struct BoundedFileRead {
    enum class Outcome {
        Read,        // the bytes are the file's, at most the bound
        CannotOpen,  // it cannot be opened or read: error says why
        NotAFile,    // a folder, a device or a pipe
        TooLarge,    // past the bound, as it stands or as it was read
    };
    Outcome outcome = Outcome::CannotOpen;
    int error = 0;  // CannotOpen: the errno
};

// Reads path (in the file system's encoding) into bytes; bytes is empty
// unless the outcome is Read.
BoundedFileRead ReadBoundedFile(const std::string& path, std::size_t limit, std::string& bytes);
