#pragma once
// Turning a downloaded session folder into its output file: the converter's
// text (a file for people, UTF-8 throughout), or the raw copy (.xid) of the
// session's files, their bytes unchanged, with its closing time record. The output goes to a temporary file beside the chosen one and
// takes the chosen name only when it is complete. No widgets.

#include "SessionList.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

// Why no output can be made under a path.
enum class OutputRefusal {
    None,
    NoName,       // empty, or ending in a separator
    PathTooLong,  // longer than kMaxOutputPath bytes
    NameTooLong,  // its name longer than its folder allows (limit)
    Folder,       // a folder stands under the name
    NotCreated,   // its folder takes no new file (error: the errno)
};
struct OutputCheck {
    OutputRefusal refusal = OutputRefusal::None;
    int error = 0;
    std::size_t limit = 0;
    bool Passed() const { return refusal == OutputRefusal::None; }
};

class SessionOutputFile {
public:
    SessionOutputFile() = default;
    ~SessionOutputFile();
    SessionOutputFile(const SessionOutputFile&) = delete;
    SessionOutputFile& operator=(const SessionOutputFile&) = delete;

    // Creates the temporary file for path (a short hidden name in its
    // folder); false (nothing created, Refusal() says why) when the path is
    // empty, longer than kMaxOutputPath, its name longer than the folder
    // allows, a folder stands under it, or its folder cannot be written.
    bool Open(const std::string& path);
    const OutputCheck& Refusal() const { return m_Refusal; }
    bool IsOpen() const { return m_File != nullptr; }
    bool Write(const void* data, std::size_t length);
    // Puts the file under its chosen name; false (and nothing left behind)
    // when it cannot be completed.
    bool Commit();
    // Why the first write or commit since Open failed (an errno); 0 while
    // none has.
    int Error() const { return m_Error; }
    // Removes the temporary file; the chosen name is left as it was.
    void Discard();
    const std::string& Path() const { return m_Path; }

private:
    static constexpr std::size_t kOutputBufferSize = 65536;

    OutputCheck Create(const std::string& path);
    // Keeps errno as the reason, unless an earlier failure gave one.
    void Failed();

    std::FILE* m_File = nullptr;
    std::unique_ptr<char[]> m_Buffer;   // the file's stdio buffer, outliving it
    std::string m_Path;
    std::string m_TempPath;
    OutputCheck m_Refusal;
    int m_Error = 0;
};

// Whether an output can be written under path, tried as the download writes
// it: its temporary file is made in the folder and removed at once, so that
// the user's own rights decide and nothing is left behind.
OutputCheck CheckOutputPath(const std::string& path);

// Whether the session counts as rotary: bit 0 of kind (listing flags or
// session id) while it is still logging.
bool IsRotaryEntry(const SessionListEntry& entry);

// The raw copy: HEADER, the data files from firstRawFile to fileCount - 1
// (from 1 unless rotary), then the closing time record. 1 done; 0 when the
// entry has no files or a downloaded file could not be copied (its path in
// failedPath).
int WriteRawSession(const SessionListEntry& entry, const std::string& folder, int firstRawFile,
                    std::uint32_t currentDataTime, SessionOutputFile& out, std::string& failedPath);

// The converter's text of the entry's window and channels in mode, as UTF-8
// (the names, units and notes of the logger's text converted): the rows of
// values written (the heading and message rows not counted); none when the
// converter refused or a write failed.
std::optional<std::size_t> WriteTextSession(const SessionListEntry& entry, const std::string& folder, char mode,
                                            SessionOutputFile& out);

// The local path of a logger's file in the work folder; empty when its name
// is not a safe one.
std::string WorkFilePath(const std::string& folder, const std::string& loggerName);
