#pragma once
// Ambrel's debug log, "amdebuglog.txt" in the working folder: made afresh at
// every start, each line (the text and CR LF) in one unbuffered write. It
// rolls over at a size, as the communication log does: a line that would
// take the file past it goes to a new file, the full one kept as
// "amdebuglog.old.txt" in place of the one kept before. A stream of blocks,
// a line each, keeps at most twice the size on disk however long it runs.

#include <cstdint>
#include <string>
#include <string_view>

class CAmbrelDebugLog {
public:
    static constexpr std::int64_t kMaxFileBytes = 1024 * 1024;
    static constexpr const char* kFileName = "amdebuglog.txt";
    static constexpr const char* kPreviousFileName = "amdebuglog.old.txt";

    explicit CAmbrelDebugLog(std::int64_t maxFileBytes = kMaxFileBytes);
    ~CAmbrelDebugLog();
    CAmbrelDebugLog(const CAmbrelDebugLog&) = delete;
    CAmbrelDebugLog& operator=(const CAmbrelDebugLog&) = delete;

    // Starts the log afresh in folder (the file kept from a run before goes
    // too); false when the file cannot be made.
    bool Open(const std::string& folder);
    bool IsOpen() const { return m_File >= 0; }
    // One line, never split between two files; dropped while no file is open.
    void Write(std::string_view text);

private:
    void RollOver();
    bool OpenFresh();

    std::int64_t m_MaxFileBytes;
    std::string m_Path;
    std::string m_PreviousPath;
    int m_File = -1;
    std::int64_t m_Bytes = 0;
};
