// The C example program against a loopback logger that answers its state
// request.

#include "ExportTestSupport.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace {

using cxtest::BigEndianFrame;
using cxtest::Bytes;

// Stores the highest byte first, so 0x03020100 at offset 44 fills bytes 44 to 47 with 03 02 01 00.
// There is no range check: offset + 4 must not exceed the size of b.
void PutBigEndian32(Bytes& b, std::size_t offset, std::uint32_t v)
{
    b[offset] = static_cast<std::uint8_t>(v >> 24);
    b[offset + 1] = static_cast<std::uint8_t>(v >> 16);
    b[offset + 2] = static_cast<std::uint8_t>(v >> 8);
    b[offset + 3] = static_cast<std::uint8_t>(v);
}

// Runs the example with the given arguments; answers its exit status and
// what it printed.
struct ExampleRun {
    pid_t pid = -1;
    // Read end of the pipe that carries the program's output. finish() closes it, so finish() may
    // be called only once.
    int out = -1;

    explicit ExampleRun(const std::vector<std::string>& args)
    {
        int pipeFds[2];
        // Both ends are close-on-exec, so the program keeps no stray copy of them; the duplicate
        // made on descriptor 1 stays open across the exec. On failure pid stays -1, which the
        // tests check before they go on.
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        std::vector<char*> argv;
        // argv holds bare pointers into program and copies, so both must stay alive and unchanged
        // until posix_spawn returns.
        std::string program = testpaths::kCxExample;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid, testpaths::kCxExample, &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        out = pipeFds[0];
    }

    // Waits for the program to end (it limits its own waits).
    std::pair<int, std::string> finish()
    {
        std::string text;
        char buf[4096];
        ssize_t n;
        // Reading goes on until end of file, which comes only once no write end is open; that is
        // why the constructor closes the parent's own. Draining the pipe before waitpid also keeps
        // a program with much output from blocking on a full pipe.
        while ((n = ::read(out, buf, sizeof buf)) > 0)
            text.append(buf, static_cast<std::size_t>(n));
        ::close(out);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // An end by signal has no exit status and is answered as -1, which neither test expects.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
    }
};

TEST(CxExample, PrintsTheLoggerStateFromALoopbackLogger)
{
    // The peer exists before the program starts, because its port number goes on the command line.
    cxtest::LoopbackPeer logger;
    ExampleRun example({"127.0.0.1", std::to_string(logger.port())});
    ASSERT_GT(example.pid, 0);
    ASSERT_TRUE(logger.accept());

    // The state request: code 0, sequence 0, no payload, big-endian.
    EXPECT_EQ(logger.read(8), (Bytes{0x10, 0x02, 0x00, 0x00, 0x00, 0x00, 0x10, 0x03}));

    Bytes state(120, 0);
    PutBigEndian32(state, 44, 0x03020100);   // family 3, firmware 2.1.0
    PutBigEndian32(state, 48, 0x80000000);   // enabled
    PutBigEndian32(state, 52, 1700000000);   // 2023-11-14 22:13:20
    // 100 seconds after the first time, hence 22:15:00 in the expected text.
    PutBigEndian32(state, 56, 1700000100);
    PutBigEndian32(state, 104, 1);
    PutBigEndian32(state, 108, 2);
    PutBigEndian32(state, 112, 3);
    logger.write(BigEndianFrame(TSM_STATEGET, 0, state));

    const auto [status, text] = example.finish();
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(text,
              "logger version: 0x03020100 (family 3, firmware 2.1.0)\n"
              "status word: 0x80000000 (enabled)\n"
              "logger clock: 1700000000 (2023-11-14 22:13:20)\n"
              "second time: 1700000100 (2023-11-14 22:15:00)\n"
              "fields at 104, 108, 112: 1 2 3\n"
              "connected logger version: 0x03020100\n");
}

// No peer is needed here: the program has to end with status 2 on its arguments alone.
TEST(CxExample, RefusesAMissingPort)
{
    ExampleRun example({"127.0.0.1"});
    ASSERT_GT(example.pid, 0);
    EXPECT_EQ(example.finish().first, 2);
}

}  // namespace
