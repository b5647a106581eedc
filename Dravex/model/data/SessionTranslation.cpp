#include "SessionTranslation.h"

#include "SessionReader.h"
#include "SessionRecords.h"

#include "Cp1252.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

SessionOutputFile::~SessionOutputFile()
{
    Discard();
}

bool SessionOutputFile::Open(const std::string& path)
{
    Discard();
    m_Error = 0;
    m_Refusal = Create(path);
    return m_Refusal.Passed();
}

OutputCheck SessionOutputFile::Create(const std::string& path)
{
    if (path.empty() || path.back() == '/')
        return {OutputRefusal::NoName};
    // The temporary file is a short hidden name beside the output, so that
    // any name that fits the folder fits while it is written.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name first: no shorter folder would take it.
    const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t limit = static_cast<std::size_t>(nameMax > 0 ? nameMax : 255);
    if (name.size() > limit)
        return {OutputRefusal::NameTooLong, 0, limit};
    if (path.size() > kMaxOutputPath)
        return {OutputRefusal::PathTooLong, 0, kMaxOutputPath};
    // No file can replace a folder: the rename at the end would fail.
    struct stat standing {};
    if (::stat(path.c_str(), &standing) == 0 && S_ISDIR(standing.st_mode))
        return {OutputRefusal::Folder};
    std::string pattern = (slash == std::string::npos ? std::string() : folder) + ".dvxout.XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return {OutputRefusal::NotCreated, errno != 0 ? errno : EIO};
    m_File = fdopen(fd, "wb");
    if (!m_File) {
        const int error = errno != 0 ? errno : EIO;
        ::close(fd);
        ::unlink(pattern.c_str());
        return {OutputRefusal::NotCreated, error};
    }
    // Outputs are written in small pieces (1 KB blocks, converter rows):
    // a large buffer keeps them from costing a system call each few KB.
    if (!m_Buffer)
        m_Buffer = std::make_unique<char[]>(kOutputBufferSize);
    std::setvbuf(m_File, m_Buffer.get(), _IOFBF, kOutputBufferSize);
    m_Path = path;
    m_TempPath = pattern;
    return {};
}

bool SessionOutputFile::Write(const void* data, std::size_t length)
{
    if (!m_File)
        return false;
    if (length == 0 || std::fwrite(data, 1, length, m_File) == length)
        return true;
    Failed();
    return false;
}

bool SessionOutputFile::Commit()
{
    if (!m_File)
        return false;
    const bool flushed = std::fflush(m_File) == 0 && fsync(fileno(m_File)) == 0;
    if (!flushed)
        Failed();
    const bool closed = std::fclose(m_File) == 0;
    if (!closed)
        Failed();
    m_File = nullptr;
    // mkstemp makes the file private; the output gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(m_TempPath.c_str(), 0666 & ~mask);
    bool renamed = false;
    if (flushed && closed) {
        renamed = std::rename(m_TempPath.c_str(), m_Path.c_str()) == 0;
        if (!renamed)
            Failed();
    }
    if (!renamed) {
        ::unlink(m_TempPath.c_str());
        m_TempPath.clear();
        return false;
    }
    m_TempPath.clear();
    return true;
}

void SessionOutputFile::Failed()
{
    if (m_Error == 0)
        m_Error = errno != 0 ? errno : EIO;
}

void SessionOutputFile::Discard()
{
    if (m_File) {
        std::fclose(m_File);
        m_File = nullptr;
    }
    if (!m_TempPath.empty()) {
        ::unlink(m_TempPath.c_str());
        m_TempPath.clear();
    }
}

OutputCheck CheckOutputPath(const std::string& path)
{
    SessionOutputFile probe;
    probe.Open(path);
    return probe.Refusal();
}

bool IsRotaryEntry(const SessionListEntry& entry)
{
    return (entry.kind & kSessionRotary) != 0 && entry.stopTime == 0;
}

std::string WorkFilePath(const std::string& folder, const std::string& loggerName)
{
    const std::string name = SafeSessionFileName(loggerName);
    return name.empty() ? std::string() : folder + "/" + name;
}

namespace {

bool CopyInto(const std::string& path, SessionOutputFile& out)
{
    if (path.empty())
        return false;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return false;
    char buffer[1024];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
        if (n > 0 && !out.Write(buffer, n)) {
            ok = false;
            break;
        }
        if (n < sizeof buffer) {
            ok = !std::ferror(in);
            break;
        }
    }
    std::fclose(in);
    return ok;
}

}  // namespace

int WriteRawSession(const SessionListEntry& entry, const std::string& folder, int firstRawFile,
                    std::uint32_t currentDataTime, SessionOutputFile& out, std::string& failedPath)
{
    if (entry.fileCount < 1 || entry.files.empty())
        return 0;
    const std::string header = WorkFilePath(folder, entry.files[0].name);
    if (!CopyInto(header, out)) {
        failedPath = header.empty() ? folder + "/" + entry.files[0].name : header;
        return 0;
    }
    SessionListEntry session = entry;
    session.kind = static_cast<std::uint16_t>(getSessionID(folder.c_str()));
    const bool rotary = IsRotaryEntry(session);
    if (!rotary)
        firstRawFile = 1;
    std::string last;
    for (int i = std::max(firstRawFile, 1); i < static_cast<int>(entry.fileCount) && i < int(entry.files.size()); ++i) {
        const std::string path = WorkFilePath(folder, entry.files[static_cast<std::size_t>(i)].name);
        if (!CopyInto(path, out)) {
            failedPath = path.empty() ? folder + "/" + entry.files[static_cast<std::size_t>(i)].name : path;
            return 0;
        }
        last = path;
    }
    if (entry.fileCount > 1) {
        std::uint32_t closing = 0;
        if (entry.stopTime != 0 && entry.stopTime != 0x7FFFFFFFu && entry.stopTime != 0xFFFFFFFFu) {
            closing = entry.stopTime;
        } else if (!rotary && static_cast<std::int32_t>(currentDataTime) > 0 && currentDataTime != 0x7FFFFFFFu) {
            closing = currentDataTime;
        } else {
            closing = 0x7FFFFFFFu;
            if (std::FILE* f = last.empty() ? nullptr : std::fopen(last.c_str(), "rb")) {
                std::uint32_t time = 0;
                if (getLastRecordTime(f, time) == 0)
                    closing = time;
                std::fclose(f);
            }
        }
        std::uint8_t record[kClosingRecordLength];
        makeCheckedValueRecord(closing, record);
        if (!out.Write(record, sizeof record)) {
            failedPath = out.Path();
            return 0;
        }
    }
    return 1;
}

std::optional<std::size_t> WriteTextSession(const SessionListEntry& entry, const std::string& folder, char mode,
                                            SessionOutputFile& out)
{
    const std::uint32_t end = entry.stopTime == 0 || entry.stopTime <= entry.startTime ? 0x7FFFFFFFu : entry.stopTime;
    auto* reader = static_cast<SessionReader*>(std::calloc(1, sizeof(SessionReader)));
    if (!reader)
        return std::nullopt;
    bool ok = openSessionRange(reader, folder.c_str(), entry.startTime, 0, end, 0, mode, entry.channels,
                               entry.channels ? std::min<std::size_t>(entry.channelCount + 1, kMaxSessionSelection) : kMaxSessionSelection) ==
              kSessionOk;
    if (ok) {
        char buffer[1024];
        for (;;) {
            const std::int16_t n = readSessionOutput(reader, buffer, sizeof buffer);
            if (n <= 0) {
                ok = ok && n == 0;
                break;
            }
            // The converter's text is the logger's (Windows-1252, a byte a
            // character, so a piece never ends inside one); the file is UTF-8.
            const std::string text = Cp1252ToUtf8({buffer, static_cast<std::size_t>(n)});
            if (!out.Write(text.data(), text.size()))
                ok = false;
        }
    }
    closeSessionReader(reader);
    const std::size_t rows = reader->dataRows;
    std::free(reader);
    if (!ok)
        return std::nullopt;
    return rows;
}
