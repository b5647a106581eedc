#pragma once
// Processes a test starts that end with the test's process however it ends,
// killed too: the kernel sends them SIGKILL when the thread that started
// them ends (a parent-death signal), so start them from the test's main
// thread or one that lasts as long. A program that gains rights as it
// starts (a file capability, set-user-ID) loses the signal: such a daemon
// must also end on something the test holds, as a bus's clients end with it.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

// In a child between fork and exec, or in a forked child that runs on:
// ties it to parent (this process's pid read before the fork). A parent
// gone before the signal was set ends it at once. Async-signal-safe.
inline void EndWithParent(pid_t parent) noexcept
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
}

// The same for a QProcess's child: process.setChildProcessModifier(EndsWithThisProcess()).
inline std::function<void()> EndsWithThisProcess()
{
    const pid_t parent = ::getpid();
    return [parent] { EndWithParent(parent); };
}

// A program started as a child tied to this process.
struct TiedProcess {
    pid_t pid = -1;
    std::string failure;  // why it did not start
};

// Starts argv[0] (a path or a name found on PATH) with this process's
// environment and the variables in set over it; its standard input, output
// and error are the descriptors given (-1: this process's own).
inline TiedProcess StartTied(const std::vector<std::string>& argv,
                             const std::vector<std::pair<std::string, std::string>>& set = {}, int in = -1,
                             int out = -1, int err = -1)
{
    TiedProcess started;
    // Everything the child needs is made before the fork: it only calls
    // what is safe in the child of a process with threads.
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v) {
        const std::string variable = *v;
        bool replaced = false;
        for (const auto& [name, value] : set)
            replaced = replaced || variable.rfind(name + "=", 0) == 0;
        if (!replaced)
            variables.push_back(variable);
    }
    for (const auto& [name, value] : set)
        variables.push_back(name + "=" + value);
    std::vector<char*> args;
    std::vector<char*> env;
    std::vector<std::string> copies = argv;
    for (std::string& arg : copies)
        args.push_back(arg.data());
    args.push_back(nullptr);
    for (std::string& variable : variables)
        env.push_back(variable.data());
    env.push_back(nullptr);
    int told[2];  // the reason exec failed, closed by a good exec
    if (argv.empty() || ::pipe2(told, O_CLOEXEC) != 0) {
        started.failure = argv.empty() ? "no program named" : std::string("no pipe: ") + std::strerror(errno);
        return started;
    }
    const pid_t parent = ::getpid();
    started.pid = ::fork();
    if (started.pid == 0) {
        EndWithParent(parent);
        const int fds[] = {in, out, err};
        for (int target = 0; target < 3; ++target)
            if (fds[target] >= 0 && ::dup2(fds[target], target) < 0)
                ::_exit(127);
        ::execvpe(args[0], args.data(), env.data());
        const int reason = errno;
        (void)!::write(told[1], &reason, sizeof reason);
        ::_exit(127);
    }
    const int forkError = errno;
    ::close(told[1]);
    int reason = 0;
    ssize_t got;
    while ((got = ::read(told[0], &reason, sizeof reason)) < 0 && errno == EINTR) {
    }
    ::close(told[0]);
    if (started.pid < 0)
        started.failure = "cannot fork: " + std::string(std::strerror(forkError));
    if (started.pid > 0 && got == static_cast<ssize_t>(sizeof reason)) {
        started.failure = "cannot start " + argv[0] + ": " + std::strerror(reason);
        ::waitpid(started.pid, nullptr, 0);
        started.pid = -1;
    }
    return started;
}
