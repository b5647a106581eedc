// Time from starting a program to its main window shown, on the offscreen
// platform: Dravex (--measure-startup -nosplash, in folders of its own) and
// a bare Qt program with one empty main window, measured the same way. Each
// iteration spawns the program and stops the clock when it prints its line;
// its shut-down is not counted. Goal: Dravex within 1.5 times the bare one,
// reported on Dravex's line as "ratio" (the medians of the two in this run).

#include "TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Folders {
    std::string root;
    // The per-user runtime folder: a memory file system, as a desktop
    // session's is (/run/user/<uid>), where one is at hand; on a disk the
    // single-instance lock's sync would be counted as start-up.
    std::string run;
};

Folders makeFolders()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "dravex-startup-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    Folders folders{pattern, {}};
    for (const char* sub : {"home", "config", "data", "cache", "profile", "start", "tmp"})
        std::filesystem::create_directories(folders.root + "/" + sub);
    char memory[] = "/dev/shm/dravex-startup-run-XXXXXX";
    folders.run = ::mkdtemp(memory) ? std::string(memory) : folders.root + "/run";
    std::filesystem::create_directories(folders.run);
    ::chmod(folders.run.c_str(), 0700);
    return folders;
}

// Spawns program, waits for its first line, then for its end. Answers the
// seconds to the line, or a negative number on failure.
double timeToFirstLine(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env)
{
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return -1;
    }
    double seconds = -1;
    char c;
    while (::read(out[0], &c, 1) == 1)
        if (c == '\n') {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

std::vector<std::string> environmentFor(const Folders& folders)
{
    const std::string& root = folders.root;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    const std::pair<const char*, std::string> set[] = {
        {"QT_QPA_PLATFORM", "offscreen"},
        {"HOME", root + "/home"},
        {"XDG_CONFIG_HOME", root + "/config"},
        {"XDG_DATA_HOME", root + "/data"},
        {"XDG_CACHE_HOME", root + "/cache"},
        {"XDG_RUNTIME_DIR", folders.run},
        {"BRACKWEN_PROFILE_DIR", root + "/profile"},
        {"DRAVEX_START_DIR", root + "/start"},
        {"DRAVEX_TEMP_DIR", root + "/tmp"},
    };
    for (const auto& [name, value] : set)
        env.push_back(std::string(name) + "=" + value);
    return env;
}

// The bare program's median time to its window in this run.
double g_BareMedian = 0;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The median seconds to the window, 0 when a run failed.
double run(benchmark::State& state, const std::string& program, const std::vector<std::string>& args)
{
    const Folders folders = makeFolders();
    const auto env = environmentFor(folders);
    std::vector<double> times;
    for (auto _ : state) {
        const double seconds = timeToFirstLine(program, args, env);
        if (seconds < 0) {
            state.SkipWithError("the program did not show its window");
            times.clear();
            break;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    std::error_code ec;
    std::filesystem::remove_all(folders.run, ec);
    std::filesystem::remove_all(folders.root, ec);
    return median(std::move(times));
}

void BM_BareQtMainWindow(benchmark::State& state)
{
    g_BareMedian = run(state, testpaths::kBareProgram, {});
}

void BM_DravexStartup(benchmark::State& state)
{
    const double dravex = run(state, testpaths::kDravexProgram, {"--measure-startup", "-nosplash"});
    if (dravex > 0 && g_BareMedian > 0)
        state.counters["ratio"] = dravex / g_BareMedian;
}

}  // namespace

BENCHMARK(BM_BareQtMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DravexStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
