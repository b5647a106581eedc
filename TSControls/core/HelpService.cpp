/*
 * Sends each help request to the innermost recorder if there is one, otherwise to the installed
 * handler, along with a path fixed at load. One lock guards both the handler and the recorder
 * pointer.
 */
#include "HelpService.h"

#include <unistd.h>

#include <climits>

namespace tsc {
namespace {

std::string formHelpPath()
{
    char dir[PATH_MAX];
    if (!::getcwd(dir, sizeof dir))
        return {};
    std::string path(dir);
    // The root directory "/" is stripped to nothing and so gives "/Dravex.chm", not a doubled
    // separator.
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path + "/Dravex.chm";
}

// Formed while the library is being loaded, as the working directory was then.
const std::string g_helpPath = formHelpPath();

std::mutex g_lock;
HelpHandler g_handler;
CHelpRecorder* g_recorder = nullptr;

}  // namespace

const std::string& HelpFilePath()
{
    return g_helpPath;
}

void SetHelpHandler(HelpHandler handler)
{
    std::lock_guard lock(g_lock);
    g_handler = std::move(handler);
}

void OpenHelp(int context)
{
    HelpHandler handler;
    {
        std::lock_guard lock(g_lock);
        if (g_recorder) {
            g_recorder->record(g_helpPath, context);
            return;
        }
        handler = g_handler;
    }
    // Called on a copy after the lock is released, so a handler may itself call SetHelpHandler()
    // or OpenHelp() without deadlock.
    if (handler)
        handler(g_helpPath, context);
}

// Recorders nest through m_previous and so must be destroyed in the reverse order of their making.
CHelpRecorder::CHelpRecorder()
{
    std::lock_guard lock(g_lock);
    m_previous = g_recorder;
    g_recorder = this;
}

CHelpRecorder::~CHelpRecorder()
{
    std::lock_guard lock(g_lock);
    g_recorder = m_previous;
}

void CHelpRecorder::record(const std::string& file, int context)
{
    std::lock_guard lock(m_mutex);
    m_files.push_back(file);
    m_contexts.push_back(context);
}

std::vector<int> CHelpRecorder::Contexts() const
{
    std::lock_guard lock(m_mutex);
    return m_contexts;
}

std::vector<std::string> CHelpRecorder::Files() const
{
    std::lock_guard lock(m_mutex);
    return m_files;
}

}  // namespace tsc
