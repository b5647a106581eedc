#include "AmbrelDebugLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

CAmbrelDebugLog::CAmbrelDebugLog(std::int64_t maxFileBytes) : m_MaxFileBytes(maxFileBytes) {}

CAmbrelDebugLog::~CAmbrelDebugLog()
{
    if (m_File >= 0)
        ::close(m_File);
}

bool CAmbrelDebugLog::Open(const std::string& folder)
{
    const std::filesystem::path base(folder);
    m_Path = (base / kFileName).string();
    m_PreviousPath = (base / kPreviousFileName).string();
    std::error_code ec;
    std::filesystem::remove(m_PreviousPath, ec);
    return OpenFresh();
}

bool CAmbrelDebugLog::OpenFresh()
{
    if (m_File >= 0)
        ::close(m_File);
    m_File = ::open(m_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_Bytes = 0;
    return m_File >= 0;
}

void CAmbrelDebugLog::RollOver()
{
    ::close(m_File);
    m_File = -1;
    // Kept if it can be; the new file starts empty either way, so the disk
    // holds no more than the two.
    std::rename(m_Path.c_str(), m_PreviousPath.c_str());
    OpenFresh();
}

void CAmbrelDebugLog::Write(std::string_view text)
{
    if (m_File < 0)
        return;
    std::string line(text);
    line += "\r\n";
    if (m_Bytes > 0 && m_Bytes + static_cast<std::int64_t>(line.size()) > m_MaxFileBytes) {
        RollOver();
        if (m_File < 0)
            return;
    }
    const ssize_t written = ::write(m_File, line.data(), line.size());
    if (written > 0)
        m_Bytes += written;
}
