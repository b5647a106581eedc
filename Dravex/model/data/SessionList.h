#pragma once
// The logged sessions of a connected logger as the data dialogs keep them:
// one entry per session with its files, the records of the logger's session
// and file lists, the text of a session's row, the output kinds and names of
// a download, and the local names that logger names become. No widgets.
//
// Session and icon names are the logger's text (LoggerText, Windows-1252):
// requests carry their bytes, people see them converted. File names are the
// logger's 8.3 names, kept as its bytes; they become local names only as
// SafeSessionFileName allows.

#include "LoggerText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr int kSessionTableSize = 1025;       // entries 0 to 1024
constexpr int kMaxSelectedSessions = 1024;
constexpr std::size_t kSessionNameWidth = 8;
constexpr std::size_t kLoggerFileNameWidth = 12;
constexpr std::size_t kIconNameWidth = 22;
constexpr std::size_t kListKeyLength = 8;
constexpr std::size_t kFileRecordLength = 20;
constexpr std::size_t kSpecialFileRecordLength = 42;
constexpr std::size_t kMaxFilesPerAnswer = 257;  // records stored from one answer
constexpr int kInitialFileSlots = 256;
constexpr int kFileSlotGrowth = 80;
constexpr std::size_t kMaxOutputPath = 259;     // characters, without the terminator
constexpr std::uint32_t kNoCurrentDataTime = 0xFFFFFFFFu;

// Listing flags in SessionListEntry::kind (until a HEADER has come in).
constexpr std::uint32_t kSessionRotary = 0x1;
constexpr std::uint32_t kSessionHistogram = 0x2;

struct SessionFileEntry {
    std::string name;       // at most 12 characters, as the logger names it
    std::uint32_t time = 0; // start of the file, seconds since 1970 UTC
    std::uint32_t size = 0; // bytes
    LoggerText iconName;    // special-icon files only
};

struct SessionListEntry {
    std::uint32_t startTime = 0;   // bit 31 always cleared
    std::uint32_t stopTime = 0;    // 0 while the session is logging
    std::uint32_t size = 0;
    std::uint32_t specialSize = 0;
    // Listing flags; once a file of the session is in, the session id of its HEADER.
    std::uint32_t kind = 0;
    std::uint32_t channelCount = 0;
    const std::uint16_t* channels = nullptr;  // ids for the converter; none: every channel
    std::vector<SessionFileEntry> files;      // index 0 is the HEADER
    std::uint32_t fileCount = 0;              // listed files including the HEADER
    std::int32_t namingMode = -1;             // -1 none, 0 date and time, 1 table index
    std::int32_t eraseAfter = 0;
    std::string extension = "csv";
    std::string outputPath;
    LoggerText name;                          // at most 8 characters

    void Reset();
    // The file slot at index, made when missing.
    SessionFileEntry& File(std::size_t index);
};

// One record of the session list.
struct SessionRecord {
    LoggerText name;
    std::uint32_t startTime = 0;
    std::uint32_t stopTime = 0;
    std::uint32_t size = 0;
    std::uint32_t specialSize = 0;
    std::uint32_t kind = 0;
};

// Session records are 26 bytes from interface-version byte 3 on, else 18.
std::size_t SessionRecordLength(std::uint8_t interfaceVersion);

// The whole records after the 8-byte key, fields in host order.
std::vector<SessionRecord> ParseSessionRecords(std::span<const std::uint8_t> payload, std::size_t recordLength);

// The whole 20- or 42-byte file records after the key.
std::vector<SessionFileEntry> ParseFileRecords(std::span<const std::uint8_t> payload, bool special);

// True when the continuation key says no more records follow: its first
// byte 0 for the session list, all eight bytes 0 for a file list.
bool SessionListEnded(std::span<const std::uint8_t> payload);
bool FileListEnded(std::span<const std::uint8_t> payload);

// A fixed-width name field as text: up to its first NUL or width characters.
std::string FixedWidthName(const std::uint8_t* field, std::size_t width);
// A name as the fixed-width field of a list, erase or file request: its first
// Width characters, the rest NUL (kSessionNameWidth for a session,
// kLoggerFileNameWidth for a file).
template <std::size_t Width>
std::array<char, Width> FixedWidthField(const std::string& name)
{
    std::array<char, Width> field{};
    std::memcpy(field.data(), name.data(), std::min(name.size(), field.size()));
    return field;
}
template <std::size_t Width>
std::array<char, Width> FixedWidthField(const LoggerText& name)
{
    std::array<char, Width> field{};
    name.StoreInField(field, Width);
    return field;
}

// The reply to the request that closes the file the logger is writing: that
// file's name, at most 12 characters up to the first NUL; none for an empty
// payload.
std::optional<std::string> ReadCurrentDataReply(std::span<const std::uint8_t> payload);

// The text of a session's row in the listing, as it is shown (UTF-8).
std::string SessionRowText(std::uint32_t kind, bool histogram, std::uint32_t start, std::uint32_t stop,
                           std::uint32_t size, const LoggerText& name);

// "%04d_%02d_%02d_%02d%02d%02d" of the UTC time.
std::string FileTimeName(std::uint32_t time);

// The output path of a session: chosen as it stands (mode -1), with the
// entry's table index (1) or the time its name codes (0) before the extension.
std::string SessionOutputPath(const std::string& chosen, int namingMode, int tableIndex,
                              const LoggerText& sessionName);

enum class SessionOutputKind { Raw, Text, None };
struct SessionOutput {
    SessionOutputKind kind = SessionOutputKind::None;
    char mode = 0;  // the converter's separator for Text
};
// The output kind an extension names, tested without regard to case.
SessionOutput SessionOutputOf(const std::string& extension);
// Whether the download writes a name of this ending (without its dot):
// csv, tsv, txt or xid, in any letter case. Any other ending would give an
// empty file.
bool IsSessionOutputEnding(const std::string& ending);

// The name shown while a file comes in: without its leading '0's, keeping
// one before a '.'.
std::string ShownFileName(const std::string& name);

// A logger's session name as a local folder name: 1 to 8 characters of
// [0-9A-Za-z]; empty when the name holds anything else.
std::string SafeSessionFolderName(const LoggerText& name);
// A logger's file name as a local file name: "HEADER", an ENDTIME file or an
// 8.3 name of [0-9A-Za-z_]; empty otherwise.
std::string SafeSessionFileName(const std::string& name);

bool IsHeaderName(const std::string& name);
bool IsEndTimeName(const std::string& name);

// The bytes of a file block that belong to the file. A block of odd length
// arrives with the link's pad byte after it: for a block with a next offset
// that offset tells its length, for the last one the file's listed size.
std::size_t FileBlockLength(std::uint32_t offset, std::uint32_t next, std::size_t received, std::uint32_t listedSize,
                            std::uint8_t lastByte);
