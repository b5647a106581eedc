// The program itself on the offscreen platform, in folders of its own: its
// start-up reaches Comweave in order, and a second start hands its file to
// the running instance and ends.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <clocale>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ScopedLocale.h"
#include "TestPaths.h"
#include "TiedProcess.h"

namespace {

// Only a guard against a hang: a program started, or ended, comes in time.
constexpr int kGuardMs = 60000;

// A process's state as /proc shows it: "R" running, "S" asleep, "T" stopped,
// "Z" ended but not yet reaped; "gone" when it is not there.
std::string ProcessState(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t name = text.rfind(')');
    if (name == std::string::npos || name + 2 >= text.size())
        return "gone";
    return text.substr(name + 2, 1);
}

// Waits until the process's state is one of states: a signal sent to it
// takes effect in its own time.
bool WaitForState(qint64 pid, const std::string& states)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kGuardMs) {
        if (states.find(ProcessState(pid)) != std::string::npos)
            return true;
        QThread::msleep(5);
    }
    return false;
}

std::string FirstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    return f.readLine().trimmed().toStdString();
}

// Each thread of a process: its name, state, the kernel function it sleeps
// in and the system call it is in (its number first).
std::string ThreadWaits(qint64 pid)
{
    std::string text;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString task = tasks + u'/' + tid;
        text += "  thread " + tid.toStdString() + " " + FirstLine(task + "/comm") + ": state " +
                ProcessState(tid.toLongLong()) + ", in " + FirstLine(task + "/wchan") + ", system call " +
                FirstLine(task + "/syscall") + "\n";
    }
    return text;
}

// Every thread's stack, where gdb is there to take it.
std::string Backtraces(qint64 pid)
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty())
        return "  (no gdb for the stacks)\n";
    QProcess debugger;
    debugger.setProcessChannelMode(QProcess::MergedChannels);
    debugger.start(gdb, {"-p", QString::number(pid), "-batch", "-nx", "-ex", "thread apply all bt"});
    if (!debugger.waitForFinished(kGuardMs)) {
        debugger.kill();
        debugger.waitForFinished(kGuardMs);
    }
    return "  stacks:\n" + debugger.readAll().toStdString();
}

class DravexProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* sub : {"home", "config", "data", "cache", "run", "profile", "start", "tmp", "work"})
            ASSERT_TRUE(QDir().mkpath(m_dir.filePath(sub)));
        QFile::setPermissions(m_dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile ini(m_dir.filePath("profile/BKW.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[CommFlags]\r\nBitmask=1\r\n");
    }

    QProcessEnvironment environment(const QString& trace) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", m_dir.filePath("home"));
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        env.insert("XDG_DATA_HOME", m_dir.filePath("data"));
        env.insert("XDG_CACHE_HOME", m_dir.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", m_dir.filePath("run"));
        env.insert("BRACKWEN_PROFILE_DIR", m_dir.filePath("profile"));
        env.insert("DRAVEX_START_DIR", m_dir.filePath("start"));
        env.insert("DRAVEX_TEMP_DIR", m_dir.filePath("tmp"));
        env.insert("DRAVEX_TRACE", m_dir.filePath(trace));
        return env;
    }

    QStringList lines(const QString& name) const
    {
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // What a failed start leaves to read: each instance's state (as /proc
    // has it), where each of its threads waits, standard error (left to be
    // read again) and trace, and what the service's folder holds.
    std::string report(const std::vector<std::pair<QProcess*, QString>>& instances) const
    {
        std::string text;
        for (const auto& [process, trace] : instances) {
            const qint64 pid = process->processId();
            const QProcess::ProcessChannel channel = process->readChannel();
            process->setReadChannel(QProcess::StandardError);
            process->waitForReadyRead(0);  // what the pipe holds now
            const QByteArray errors = process->peek(process->bytesAvailable());
            process->setReadChannel(channel);
            text += trace.toStdString() + ": pid " + std::to_string(pid) + ", state " +
                    (pid > 0 ? ProcessState(pid) : std::string("not started")) + "\n  standard error: " +
                    errors.toStdString() + "\n  trace: " +
                    lines(trace).join(QStringLiteral(" | ")).toStdString() + "\n";
            if (pid > 0)
                text += ThreadWaits(pid) + Backtraces(pid);
        }
        const QDir run(m_dir.filePath("run"));
        for (const QString& name : run.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            QFile f(run.filePath(name));
            text += "run/" + name.toStdString();
            if (name.endsWith(QStringLiteral(".lock")) && f.open(QIODevice::ReadOnly))
                text += ": " + f.readAll().replace('\n', ' ').toStdString();
            text += "\n";
        }
        return text;
    }

    // Waits until the trace holds line; the limit only guards against a hang.
    bool waitForLine(const QString& trace, const QString& line, int timeoutMs = kGuardMs) const
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            if (lines(trace).contains(line))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(DravexProgram, StartsOnceAndTakesFilesFromASecondStart)
{
    QProcess first;
    first.setProcessEnvironment(environment("first.log"));
    first.setChildProcessModifier(EndsWithThisProcess());
    first.setWorkingDirectory(m_dir.filePath("work"));
    first.start(testpaths::kDravexProgram, {"-nosplash"});
    ASSERT_TRUE(first.waitForStarted(kGuardMs));
    ASSERT_TRUE(waitForLine("first.log", "started")) << first.readAllStandardError().toStdString();

    // Logging is switched on from the settings file before Comweave is set
    // up; then the comms thread, the library, big-endian, no CRC.
    const QStringList order = {"service registered",   "main frame created",        "CxSetLoggingFlags 65535 0",
                               "CxSetLogPrefixString 0", "comms thread started",    "CxSetCommsThreadID 0",
                               "CxInitComweave 0",       "CxSetEndian 1 0",         "CxSetCrcFlag 0 0",
                               "started"};
    EXPECT_EQ(lines("first.log"), order);
    // Comweave's own log, in the program's log folder (made when missing),
    // saw the byte order set; the folder it was started from and its start
    // folder hold no log.
    QFile log(m_dir.filePath("data/Dravex/logs/SerialA001.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Big endian format selected"));
    for (const char* folder : {"work", "start"})
        EXPECT_TRUE(QDir(m_dir.filePath(folder)).entryList({"*.log"}, QDir::Files).isEmpty()) << folder;

    const QString net = m_dir.filePath("plant.nt2");
    {
        QFile f(net);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4, '\xFF'));  // a net without icons
    }
    QProcess second;
    second.setProcessEnvironment(environment("second.log"));
    second.setChildProcessModifier(EndsWithThisProcess());
    second.start(testpaths::kDravexProgram, {net});
    ASSERT_TRUE(second.waitForFinished(kGuardMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(lines("second.log"),
              (QStringList{"second instance", QStringLiteral("sent [open(\"%1\")] 1").arg(net), "ended"}));

    EXPECT_TRUE(waitForLine("first.log", QStringLiteral("open %1 1").arg(net)));
    EXPECT_TRUE(lines("first.log").contains("connect System"));
    EXPECT_TRUE(lines("first.log").contains(QStringLiteral("execute [open(\"%1\")]").arg(net)));

    first.terminate();  // SIGTERM closes the main window as the user would
    ASSERT_TRUE(first.waitForFinished(kGuardMs));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const QStringList end = lines("first.log");
    ASSERT_GE(end.size(), 2);
    EXPECT_EQ(end[end.size() - 2], "comms thread ended");
    EXPECT_EQ(end.last(), "ended");
    // The placement was saved, and the service is gone with the lock.
    EXPECT_TRUE(QFile::exists(m_dir.filePath("config/Brackwen/Dravex.conf")));
    EXPECT_TRUE(QDir(m_dir.filePath("run")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).isEmpty());
}

// A second start against a Dravex that is stopped (SIGSTOP): the connection
// is queued and never answered. The second start gives up at the end of its
// wait, says so (on standard error: the offscreen platform has no screen for
// a box) and ends with status 1; the stopped Dravex runs on afterwards.
TEST_F(DravexProgram, ASecondStartAgainstAStoppedDravexSaysItDoesNotAnswer)
{
    QProcess first;
    first.setProcessEnvironment(environment("first.log"));
    first.setChildProcessModifier(EndsWithThisProcess());
    first.start(testpaths::kDravexProgram, {"-nosplash"});
    ASSERT_TRUE(first.waitForStarted(kGuardMs));
    ASSERT_TRUE(waitForLine("first.log", "started")) << first.readAllStandardError().toStdString();
    const QString net = m_dir.filePath("plant.nt2");
    {
        QFile f(net);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4, '\xFF'));
    }

    // The first instance is alive and stopped before the second starts: a
    // stop sent to one that has ended succeeds too.
    const qint64 firstPid = first.processId();
    const std::string before = ProcessState(firstPid);
    ASSERT_TRUE(before != "Z" && before != "gone") << report({{&first, "first.log"}});
    ASSERT_EQ(::kill(static_cast<pid_t>(firstPid), SIGSTOP), 0);
    ASSERT_TRUE(WaitForState(firstPid, "TZ")) << report({{&first, "first.log"}});
    ASSERT_EQ(ProcessState(firstPid), "T") << report({{&first, "first.log"}});
    QProcess second;
    second.setProcessEnvironment(environment("second.log"));
    second.setChildProcessModifier(EndsWithThisProcess());
    second.start(testpaths::kDravexProgram, {net});
    const bool ended = second.waitForFinished(kGuardMs);
    const std::string stopped = ended ? std::string() : report({{&first, "first.log"}, {&second, "second.log"}});
    ::kill(static_cast<pid_t>(firstPid), SIGCONT);
    ASSERT_TRUE(ended) << stopped;
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardError()),
              QStringLiteral("Dravex Application: Dravex is already running but does not answer.\n\n"
                             "%1 was not opened.\n")
                  .arg(net));
    EXPECT_EQ(lines("second.log"), (QStringList{"running instance does not answer", "ended"}));

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(kGuardMs));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(lines("first.log").contains(QStringLiteral("execute [open(\"%1\")]").arg(net)));
}

TEST_F(DravexProgram, KeepsItsSettingsInOnePlaceAndReadsTheOldProfileOnce)
{
    // An earlier build's recent nets, under the old key name and title.
    const QString net = m_dir.filePath("boiler.nt2");
    {
        QFile f(net);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4, '\xFF'));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("config/BKW")));
        QFile old(m_dir.filePath("config/BKW/Dravex  Application.conf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QStringLiteral("[MRUnet]\nfile0=%1\n").arg(net).toUtf8());
    }
    const QByteArray oldText = [&] {
        QFile old(m_dir.filePath("config/BKW/Dravex  Application.conf"));
        return old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
    }();

    QProcess program;
    program.setProcessEnvironment(environment("run.log"));
    program.setChildProcessModifier(EndsWithThisProcess());
    program.start(testpaths::kDravexProgram, {"-nosplash"});
    ASSERT_TRUE(program.waitForStarted(kGuardMs));
    ASSERT_TRUE(waitForLine("run.log", "started")) << program.readAllStandardError().toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(kGuardMs));

    // One file under one organisation and one application name holds the
    // placement and the recent files; the old file is only read.
    QFile settings(m_dir.filePath("config/Brackwen/Dravex.conf"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    EXPECT_TRUE(text.contains("WindowPosX=")) << text.toStdString();
    EXPECT_TRUE(text.contains("[MRUnet]")) << text.toStdString();
    EXPECT_TRUE(text.contains(net.toUtf8())) << text.toStdString();
    EXPECT_EQ(QDir(m_dir.filePath("config")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"BKW", "Brackwen"}));
    EXPECT_EQ(QDir(m_dir.filePath("config/BKW")).entryList(QDir::Files), QStringList{"Dravex  Application.conf"});
    QFile old(m_dir.filePath("config/BKW/Dravex  Application.conf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), oldText);
}

// A SIGTERM that comes while the program starts (here once its service is
// up, the program stopped there so that the rest of its start-up comes after
// the signal) closes it as the user would once its window is there: the
// default action would end it unsaved.
TEST_F(DravexProgram, ASigtermWhileItStartsClosesItOnceStarted)
{
    QProcess program;
    program.setProcessEnvironment(environment("run.log"));
    program.setChildProcessModifier(EndsWithThisProcess());
    program.start(testpaths::kDravexProgram, {"-nosplash"});
    ASSERT_TRUE(program.waitForStarted(kGuardMs));
    ASSERT_TRUE(waitForLine("run.log", "service registered")) << program.readAllStandardError().toStdString();
    const auto pid = static_cast<pid_t>(program.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    ASSERT_TRUE(program.waitForFinished(kGuardMs));

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QStringList end = lines("run.log");
    ASSERT_GE(end.size(), 2);
    EXPECT_TRUE(end.contains("started"));
    EXPECT_EQ(end.last(), "ended");
    EXPECT_TRUE(QFile::exists(m_dir.filePath("config/Brackwen/Dravex.conf")));
}

// Under a decimal-comma locale the program's numbers keep their point: Qt
// hands the user's locale to the C library as the program starts, and the
// program takes its numbers back to the C locale's. Its start-up time is
// such a number, printed for whoever measures it.
TEST_F(DravexProgram, WritesItsNumbersWithAPointUnderADecimalCommaLocale)
{
    {
        // Without the locale the C library falls back to C, which would pass
        // on nothing.
        const ScopedLocale comma;
        ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    QProcess program;
    QProcessEnvironment env = environment("run.log");
    env.insert("LC_ALL", kDecimalCommaLocale);
    program.setProcessEnvironment(env);
    program.setChildProcessModifier(EndsWithThisProcess());
    program.start(testpaths::kDravexProgram, {"--measure-startup", "-nosplash"});
    ASSERT_TRUE(program.waitForFinished(kGuardMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QString printed = QString::fromUtf8(program.readAllStandardOutput());
    const QRegularExpression line(QStringLiteral("(^|\n)main window shown after [0-9]+\\.[0-9] ms\n"));
    EXPECT_TRUE(line.match(printed).hasMatch()) << printed.toStdString();
}
