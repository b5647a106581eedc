#pragma once
// The processes a test's program has started and not yet waited for: the
// browser view's layout processes, the one started ahead among them, end
// with the view, and none may be left behind.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace ambreltest {

// This process's children, as /proc lists them, zombies among them.
inline std::vector<long> ChildProcesses()
{
    std::vector<long> children;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // pid (name) state ppid ...: the name may hold blanks and parentheses.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        std::istringstream fields(stat.substr(close + 1));
        if (fields >> state >> parent && parent == static_cast<long>(::getpid()))
            children.push_back(std::stol(name));
    }
    return children;
}

}  // namespace ambreltest
