#pragma once
// What the e-mail and FTP icons share of a data-file transfer: the transfer
// flags word of their records (offset 70), the time ago, the file name
// base, and the rules of the characters a file name base may hold. The
// property pages edit a copy of these and hand it back on OK.

#include "LoggerText.h"

#include <cstdint>
#include <string>

// The transfer flags word.
namespace transfer {
inline constexpr std::uint16_t kFailureMask = 0x0003;  // FTP failure behaviour: do nothing, reset, restart
inline constexpr std::uint16_t kAppendSerial = 0x0004;
inline constexpr std::uint16_t kSessionFolder = 0x0008;  // FTP: a subdirectory named after the session
inline constexpr std::uint16_t kSinceMask = 0x0030;
inline constexpr std::uint16_t kSinceSession = 0x0010;
inline constexpr std::uint16_t kSinceTimeAgo = 0x0020;
inline constexpr std::uint16_t kDataMask = 0x00C0;
inline constexpr std::uint16_t kDataRecent = 0x0040;
inline constexpr std::uint16_t kDataHistogram = 0x0080;
inline constexpr std::uint16_t kFormatMask = 0x0700;
inline constexpr std::uint16_t kFormatRaw = 0x0400;
inline constexpr std::uint16_t kFormatComma = 0x0500;
inline constexpr std::uint16_t kFormatTab = 0x0600;
inline constexpr std::uint16_t kFormatSpace = 0x0700;
inline constexpr std::uint16_t kNamesMask = 0x1800;
inline constexpr std::uint16_t kNamesDos = 0x0000;
inline constexpr std::uint16_t kNamesWin32 = 0x0800;
inline constexpr std::uint16_t kNamesAll = 0x1000;
inline constexpr std::uint16_t kAppendDateTime = 0x2000;
// E-mail: the logger's details head the message; FTP: passive mode.
inline constexpr std::uint16_t kDetailsOrPassive = 0x4000;
inline constexpr std::uint16_t kEraseAfter = 0x8000;

inline constexpr std::size_t kMaxFileNameBaseChars = 45;
inline constexpr std::uint32_t kTicksPerSecond = 200;
}  // namespace transfer

struct TransferSettings {
    LoggerText fileNameBase;
    std::uint16_t flags = 0;
    // "Specified time ago...", in seconds as the record keeps it.
    std::uint32_t timeAgo = 0;
    // E-mail: the message length limit; FTP: the port.
    std::uint16_t limit = 0;
    std::uint16_t port = 0;
    bool ftp = false;

    friend bool operator==(const TransferSettings&, const TransferSettings&) = default;
};

// Cuts name to what the characters-allowed bits of flags permit: before its
// first character outside the set, and a DOS 8.3 name to 8 characters.
// True when the name had to be cut.
bool CutFileNameBase(LoggerText& name, std::uint16_t flags);
