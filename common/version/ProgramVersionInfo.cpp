#include "VersionInfo.h"

#include <climits>
#include <unistd.h>

namespace {

std::string runningProgram()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

CProgramVersionInfo::CProgramVersionInfo() : m_programFile(runningProgram())
{
    if (!m_programFile.empty())
        m_info.Load(m_programFile);
}

std::string CProgramVersionInfo::GetValue(const std::string& name) const
{
    return m_info.GetString(name);
}
