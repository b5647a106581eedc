// Ambrel's command line: what it opens, taken against the start folder,
// and what it refuses, as the program itself refuses it; the program
// started so ends with the test however the test ends.

#include "AmbrelCommandLine.h"

#include "TestPaths.h"
#include "TiedProcess.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only a guard against a hang: the program ends at once unless it is broken.
constexpr int kCommandLineGuardMs = 60000;

// Set in the test program the tie's test starts again, and killed.
constexpr const char* kKilledRunVariable = "AMBREL_TEST_KILLED_RUN";

// Starts Ambrel as these tests start it: tied to the test's process, so
// that it ends with the test however the test ends.
void StartAmbrel(QProcess& program, const QStringList& arguments)
{
    program.setChildProcessModifier(EndsWithThisProcess());
    program.start(QString::fromUtf8(testpaths::kAmbrelProgram), arguments);
}

TEST(AmbrelCommandLine, APageFileIsTakenAgainstTheStartFolder)
{
    struct Case {
        QStringList arguments;
        QString pageFile;  // empty: none
        bool refused;
    };
    const QString start = QStringLiteral("/home/op/plant");
    const Case cases[] = {
        {{}, {}, false},
        {{QStringLiteral("boiler.xml")}, QStringLiteral("/home/op/plant/boiler.xml"), false},
        {{QStringLiteral("my pages/boiler room.xml")}, QStringLiteral("/home/op/plant/my pages/boiler room.xml"),
         false},
        {{QStringLiteral("../pages/./boiler.xml")}, QStringLiteral("/home/op/pages/boiler.xml"), false},
        {{QStringLiteral("/srv/pages/boiler.xml")}, QStringLiteral("/srv/pages/boiler.xml"), false},
        {{QStringLiteral("--"), QStringLiteral("-x.xml")}, QStringLiteral("/home/op/plant/-x.xml"), false},
        {{QStringLiteral("-x")}, {}, true},
        {{QStringLiteral("--foo")}, {}, true},
        {{QStringLiteral("-")}, {}, true},
        {{QStringLiteral("boiler.xml"), QStringLiteral("--foo")}, {}, true},
        {{QStringLiteral("boiler.xml"), QStringLiteral("supply.xml")}, {}, true},
        {{QString()}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const AmbrelCommandLine line = ParseAmbrelCommandLine(c.arguments, start);
        EXPECT_EQ(line.pageFile, c.pageFile);
        EXPECT_EQ(!line.error.isEmpty(), c.refused) << line.error.toStdString();
    }
}

// The program refuses what it does not know with one line of usage and
// status 2, before it makes its window or its working folder.
TEST(AmbrelProgram, UnknownOptionsAreRefusedWithTheUsage)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("run"))));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));

    const QStringList refused[] = {
        {QStringLiteral("-x")},
        {QStringLiteral("--foo")},
        {QStringLiteral("--foo"), QStringLiteral("boiler.xml")},
        {QStringLiteral("boiler.xml"), QStringLiteral("supply.xml")},
    };
    for (const QStringList& arguments : refused) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());
        StartAmbrel(program, arguments);
        ASSERT_TRUE(program.waitForFinished(kCommandLineGuardMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 2);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith(QStringLiteral("Ambrel: "))) << err.toStdString();
        EXPECT_TRUE(err.trimmed().endsWith(QLatin1String(kAmbrelUsage))) << err.toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
        EXPECT_FALSE(QDir(home.filePath(QStringLiteral("data/Brackwen/Ambrel"))).exists()) << "start-up never ran";
    }
}

// An Ambrel these tests start ends with the test's program however it
// ends: this test program started again, its Ambrel held stopped (it cannot
// end on its own), and the program killed, leaves no Ambrel running.
TEST(AmbrelProgram, AnAmbrelStartedEndsWithTheTestProgramKilled)
{
    if (std::getenv(kKilledRunVariable)) {
        // The run to be killed: its Ambrel's pid, once stopped, on its
        // output; then it waits for the kill.
        QProcess program;
        StartAmbrel(program, {});
        std::string told = "ambrel did not start\n";
        siginfo_t state{};
        const pid_t pid = program.waitForStarted(kCommandLineGuardMs) ? static_cast<pid_t>(program.processId()) : 0;
        if (pid > 0 && ::kill(pid, SIGSTOP) == 0 &&
            ::waitid(P_PID, static_cast<id_t>(pid), &state, WSTOPPED | WEXITED | WNOWAIT) == 0)
            told = state.si_code == CLD_STOPPED ? "ambrel " + std::to_string(pid) + "\n" : "ambrel ended\n";
        std::fflush(stdout);
        (void)!::write(STDOUT_FILENO, told.data(), told.size());
        for (;;)
            ::pause();
    }
    // Its home goes in a folder of this test's (a killed run leaves it).
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const std::string test = std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "." +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const TiedProcess run = StartTied({"/proc/self/exe", "--gtest_filter=" + test},
                                      {{kKilledRunVariable, "1"},
                                       {"TMPDIR", temp.path().toStdString()},
                                       {"QT_QPA_PLATFORM", "offscreen"},
                                       {"GTEST_TOTAL_SHARDS", "1"},
                                       {"GTEST_SHARD_INDEX", "0"}},
                                      -1, out[1]);
    ::close(out[1]);
    ASSERT_GT(run.pid, 0) << run.failure;
    // The run's line telling its Ambrel (GoogleTest's own come before it).
    std::string line;
    std::string told;
    for (char c = 0; told.empty() && ::read(out[0], &c, 1) == 1;) {
        if (c != '\n')
            line += c;
        else if (line.rfind("ambrel ", 0) == 0)
            told = line;
        else
            line.clear();
    }
    ::close(out[0]);
    pid_t ambrel = 0;
    std::sscanf(told.c_str(), "ambrel %d", &ambrel);
    const int held = ambrel > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, ambrel, 0)) : -1;
    ::kill(run.pid, SIGKILL);
    ::waitpid(run.pid, nullptr, 0);
    ASSERT_GE(held, 0) << "the killed run told: " << told;
    // Until it has ended, within a guard against one that never does.
    pollfd ended{held, POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, kCommandLineGuardMs), 1) << "Ambrel " << ambrel << " outlived the test program";
    ::syscall(SYS_pidfd_send_signal, held, SIGKILL, nullptr, 0);  // not past this test
    ::close(held);
}

}  // namespace
