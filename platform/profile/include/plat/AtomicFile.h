#pragma once
// Writing a whole file so that a failure never costs the old one: the bytes
// go to a temporary file in the same folder, which is flushed to the disk and
// then renamed over the old file.

#include <cstddef>
#include <string>

namespace plat {

// Where a failed replacement stopped, for callers whose messages tell a file
// that could not be opened from one that could not be written.
struct AtomicWriteFailure {
    enum Stage {
        None,
        Create,   // the temporary file could not be made
        Write,    // writing, flushing or closing it failed
        Replace,  // it could not be renamed over the target
    };
    Stage stage = None;
    int errorNumber = 0;  // errno of the failing call
};

// Replaces path with size bytes of data. A file that exists keeps its
// permissions; a new file gets newFileMode. A symbolic link at path is
// written through (its target is replaced). On failure the old file is as it
// was, no temporary file is left, false is answered and, when error is
// given, it receives a one-line description.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         unsigned newFileMode = 0644, std::string* error = nullptr,
                         AtomicWriteFailure* failure = nullptr);

}  // namespace plat
