#pragma once
// Replacing a file of the program's own so that a failure never costs the old
// content: the bytes go to a temporary file in the same folder, are flushed to
// disk and only then renamed over the old file.

#include <cstdint>
#include <span>
#include <string>

struct FileWriteFailure {
    enum Stage {
        None,
        Create,   // the temporary file could not be made
        Write,    // writing or flushing it failed
        Replace,  // it could not be renamed over the target
    };
    Stage stage = None;
    int errorNumber = 0;  // errno of the failing call
};

// Answers true when path now holds bytes. On false the target is as it was,
// the temporary file is gone and failure (when given) says what went wrong.
// A replaced file keeps its permission bits; a new one is private to the user.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         FileWriteFailure* failure = nullptr);
