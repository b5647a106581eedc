#pragma once
// The library's communication log: text files that rotate by size within a
// set (prefix + set letter + "001.log" ... ) and by age across sets, so the
// log never grows without bound. Every thread of the library writes to it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace comweave {

// Category bits of the logging mask.
constexpr std::uint16_t LOG_CATEGORY_DEBUG = 1;   // information lines, the programs' own lines
constexpr std::uint16_t LOG_CATEGORY_COMMS = 2;   // frame dumps, framing errors, time-outs, transport events
constexpr std::uint16_t LOG_CATEGORY_ERRORS = 4;  // the serial port could not be opened or started

// Directions; any value other than RX and TX marks an event line ("--").
constexpr int LOG_DIRECTION_RX = 0;
constexpr int LOG_DIRECTION_TX = 1;
constexpr int LOG_DIRECTION_EVENT = 2;

class CCommLog {
public:
    static constexpr std::uint16_t kDefaultLoggingFlags = 15;
    static constexpr long kDefaultMaxFileSize = 20480;
    static constexpr long kMinMaxFileSize = 1024;
    static constexpr int kDefaultFilesPerSet = 50;
    static constexpr int kMaxFilesPerSet = 50;
    static constexpr int kDefaultNumberOfSets = 5;
    static constexpr int kMinNumberOfSets = 2;
    static constexpr int kMaxNumberOfSets = 26;  // set letters A to Z
    static constexpr std::size_t kMaxEventTextLength = 260;

    CCommLog();
    ~CCommLog();
    CCommLog(const CCommLog&) = delete;
    CCommLog& operator=(const CCommLog&) = delete;

    // Each answers 1 when the line was written, 0 when its category is off,
    // no log file could be opened or the write failed.
    int AddEvent(std::string_view text, int direction, std::uint16_t category);
    int AddHexDump(const std::uint8_t* bytes, std::size_t length, int direction, std::uint16_t category);

    // Closes the current file and starts a new set under the new prefix (an
    // empty prefix means "Serial"; it may hold a folder path). Answers 0, or
    // the system's error number when the set's first file could not be
    // opened; its name is bound only by what the system takes. The prefix is
    // kept either way: the next line logged tries the set again.
    int SetPrefix(std::string_view prefix);
    std::string GetPrefix() const;

    void SetLoggingFlags(std::uint16_t mask);
    std::uint16_t GetLoggingFlags() const;

    // The file lines go to now; empty while the log has no open file.
    std::string GetFileName() const;

    // Out-of-range values select the default.
    void SetMaxFileSize(long bytes);     // at least 1024
    void SetFilesPerSet(int count);      // 1 to 50
    void SetNumberOfSets(int count);     // 2 to 26
    long GetMaxFileSize() const;
    int GetFilesPerSet() const;
    int GetNumberOfSets() const;

private:
    // All of these run with m_LineLock held. OpenLogSet answers 0 or the
    // error number of the failed open.
    int OpenLogSet();
    bool RollOver();
    bool WriteText(const std::string& text);
    bool WriteToFile(const std::string& text);
    void CloseFile();

    mutable std::mutex m_LineLock;
    std::atomic<std::uint16_t> m_CategoryMask{kDefaultLoggingFlags};
    long m_MaxFileSize = kDefaultMaxFileSize;
    int m_FilesPerSet = kDefaultFilesPerSet;
    int m_NumberOfSets = kDefaultNumberOfSets;
    long long m_BytesInFile = 0;
    std::string m_FileName;
    int m_FileDescriptor = -1;
    std::string m_Prefix = "Serial";
};

}  // namespace comweave
