#include "log/CommLog.h"

#include "Utf8Fit.h"

#include "plat/Clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace comweave {
namespace {

// Log readers expect the line ends the Windows program wrote in text mode.
constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kHexBytesPerGroup = 16;
constexpr std::size_t kHexColumnWidth = 55;
constexpr std::size_t kContinuationIndent = 30;
constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kStuffing = 0x14;

const char* directionMark(int direction)
{
    switch (direction) {
    case LOG_DIRECTION_RX: return "RX";
    case LOG_DIRECTION_TX: return "TX";
    default: return "--";
    }
}

// Local hour, minute and second; the millisecond field is the tick count
// modulo 1000, not the wall clock's milliseconds.
std::string timeStamp()
{
    const plat::Clock& c = plat::clock();
    const std::time_t wall = std::chrono::system_clock::to_time_t(c.wallNow());
    std::tm local{};
    localtime_r(&wall, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%d:%02d:%02d.%03d %d/%02d/%4d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(c.tickCount() % 1000), local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return text;
}

// Opens a log file for writing, created or truncated. Other writers that
// take the same advisory lock (another instance of the library) are denied;
// the file is locked before it is truncated so that theirs is left intact.
// On failure errno holds the reason.
int openLogFile(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    const auto fail = [fd] {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return fail();
    if (::ftruncate(fd, 0) != 0)
        return fail();
    return fd;
}

std::string setFileName(const std::string& prefix, char letter, int number)
{
    char tail[16];
    std::snprintf(tail, sizeof tail, "%c%03d.log", letter, number);
    return prefix + tail;
}

}  // namespace

CCommLog::CCommLog() = default;

CCommLog::~CCommLog()
{
    std::lock_guard g(m_LineLock);
    CloseFile();
}

int CCommLog::AddEvent(std::string_view text, int direction, std::uint16_t category)
{
    if ((GetLoggingFlags() & category) == 0)
        return 0;

    std::string cleaned;
    for (char ch : FitUtf8(text, kMaxEventTextLength).text)
        if (ch != '\r' && ch != '\n')
            cleaned += ch;

    std::lock_guard g(m_LineLock);
    std::string line = directionMark(direction);
    line += "    ";
    line += timeStamp();
    line += "    ";
    line += cleaned;
    line += kLineEnd;
    if (!RollOver())
        return 0;
    return WriteText(line) ? 1 : 0;
}

int CCommLog::AddHexDump(const std::uint8_t* bytes, std::size_t length, int direction, std::uint16_t category)
{
    if ((GetLoggingFlags() & category) == 0 || (bytes == nullptr && length != 0))
        return 0;

    const char* mark = directionMark(direction);
    std::lock_guard g(m_LineLock);
    std::string dump = mark;
    dump += "    ";
    dump += timeStamp();
    dump += "    ";

    // A 0x14 straight after a 0x10 is a stuffing byte of the framing and is
    // left out; the previous byte carries across groups so a pair split by a
    // group boundary is still recognised.
    std::optional<std::uint8_t> previous;
    for (std::size_t start = 0; start < length; start += kHexBytesPerGroup) {
        if (start != 0) {
            dump += kLineEnd;
            dump += mark;
            dump.append(kContinuationIndent, ' ');
        }
        std::string hex;
        std::string chars;
        const std::size_t end = std::min(length, start + kHexBytesPerGroup);
        for (std::size_t i = start; i < end; ++i) {
            const std::uint8_t b = bytes[i];
            const bool stuffing = previous == kDle && b == kStuffing;
            previous = b;
            if (stuffing)
                continue;
            char cell[4];
            std::snprintf(cell, sizeof cell, "%02X ", b);
            hex += cell;
            chars += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
        }
        hex.resize(kHexColumnWidth, ' ');
        dump += hex;
        dump += chars;
    }
    dump += kLineEnd;

    if (!RollOver())
        return 0;
    return WriteText(dump) ? 1 : 0;
}

int CCommLog::SetPrefix(std::string_view prefix)
{
    std::lock_guard g(m_LineLock);
    m_Prefix = prefix.empty() ? std::string("Serial") : std::string(prefix);
    CloseFile();
    // With every category off nothing may be written, not even the first
    // line of a set; the set then opens with the first line that is logged.
    return GetLoggingFlags() != 0 ? OpenLogSet() : 0;
}

std::string CCommLog::GetPrefix() const
{
    std::lock_guard g(m_LineLock);
    return m_Prefix;
}

void CCommLog::SetLoggingFlags(std::uint16_t mask)
{
    m_CategoryMask.store(mask, std::memory_order_relaxed);
}

std::uint16_t CCommLog::GetLoggingFlags() const
{
    return m_CategoryMask.load(std::memory_order_relaxed);
}

std::string CCommLog::GetFileName() const
{
    std::lock_guard g(m_LineLock);
    return m_FileName;
}

void CCommLog::SetMaxFileSize(long bytes)
{
    std::lock_guard g(m_LineLock);
    m_MaxFileSize = bytes >= kMinMaxFileSize ? bytes : kDefaultMaxFileSize;
}

void CCommLog::SetFilesPerSet(int count)
{
    std::lock_guard g(m_LineLock);
    m_FilesPerSet = (count >= 1 && count <= kMaxFilesPerSet) ? count : kDefaultFilesPerSet;
}

void CCommLog::SetNumberOfSets(int count)
{
    std::lock_guard g(m_LineLock);
    m_NumberOfSets = (count >= kMinNumberOfSets && count <= kMaxNumberOfSets) ? count : kDefaultNumberOfSets;
}

long CCommLog::GetMaxFileSize() const
{
    std::lock_guard g(m_LineLock);
    return m_MaxFileSize;
}

int CCommLog::GetFilesPerSet() const
{
    std::lock_guard g(m_LineLock);
    return m_FilesPerSet;
}

int CCommLog::GetNumberOfSets() const
{
    std::lock_guard g(m_LineLock);
    return m_NumberOfSets;
}

int CCommLog::OpenLogSet()
{
    namespace fs = std::filesystem;

    // The prefix may hold a folder; list that folder once and note which set
    // letters already have files (prefix + letter + anything + ".log").
    const std::string& prefix = m_Prefix;
    const std::size_t slash = prefix.rfind('/');
    const fs::path folder = slash == std::string::npos ? fs::path(".") : fs::path(prefix.substr(0, slash + 1));
    const std::string base = slash == std::string::npos ? prefix : prefix.substr(slash + 1);

    bool inUse[kMaxNumberOfSets] = {};
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < base.size() + 1 + 4 || name.compare(0, base.size(), base) != 0 ||
            name.compare(name.size() - 4, 4, ".log") != 0)
            continue;
        const char letter = name[base.size()];
        if (letter >= 'A' && letter < 'A' + kMaxNumberOfSets)
            inUse[letter - 'A'] = true;
    }

    char chosen = 0;
    for (int i = 0; i < m_NumberOfSets && chosen == 0; ++i)
        if (!inUse[i])
            chosen = static_cast<char>('A' + i);

    if (chosen == 0) {
        // Every set is taken: reuse the one whose first file was written
        // longest ago. The comparison ends at the first set without a 001.
        chosen = 'A';
        std::optional<fs::file_time_type> oldest;
        for (int i = 0; i < m_NumberOfSets; ++i) {
            const char letter = static_cast<char>('A' + i);
            const fs::file_time_type t = fs::last_write_time(setFileName(prefix, letter, 1), ec);
            if (ec)
                break;
            if (!oldest || t < *oldest) {
                oldest = t;
                chosen = letter;
            }
        }
    }

    CloseFile();
    // The system alone bounds the name (ENAMETOOLONG past its path or a
    // folder's name length).
    const std::string name = setFileName(prefix, chosen, 1);
    m_FileDescriptor = openLogFile(name);
    if (m_FileDescriptor < 0)
        return errno;
    m_FileName = name;

    std::string first = directionMark(LOG_DIRECTION_EVENT);
    first += "    ";
    first += timeStamp();
    first += "    Communications Library Logging Started";
    first += kLineEnd;
    WriteToFile(first);
    return 0;
}

bool CCommLog::RollOver()
{
    if (m_FileDescriptor < 0 || m_BytesInFile <= m_MaxFileSize)
        return true;

    // The name always ends in the three-digit number and ".log"; digits
    // elsewhere in the prefix play no part.
    const std::size_t numberAt = m_FileName.size() - 7;
    int number = std::stoi(m_FileName.substr(numberAt, 3)) + 1;
    if (number > m_FilesPerSet)
        number = 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "%03d.log", number);
    const std::string name = m_FileName.substr(0, numberAt) + tail;

    CloseFile();
    m_FileDescriptor = openLogFile(name);
    if (m_FileDescriptor < 0)
        return false;
    m_FileName = name;
    return true;
}

bool CCommLog::WriteText(const std::string& text)
{
    if (m_FileDescriptor < 0 && OpenLogSet() != 0)
        return false;
    return WriteToFile(text);
}

bool CCommLog::WriteToFile(const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_FileDescriptor, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
        m_BytesInFile += n;
    }
    return true;
}

void CCommLog::CloseFile()
{
    if (m_FileDescriptor >= 0)
        ::close(m_FileDescriptor);
    m_FileDescriptor = -1;
    m_FileName.clear();
    m_BytesInFile = 0;
}

}  // namespace comweave
