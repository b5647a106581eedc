// The single-instance service: both ends in this process under a private
// folder. The running instance answers on this (GUI) thread; a later start
// talks to it from a thread of its own, as another process would.

#include "plat/ui/InstanceService.h"

#include "plat/Clock.h"

#include "QtTestApp.h"
#include "SilentInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using plat::ui::InstanceService;

class InstanceServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        ASSERT_TRUE(m_dir.isValid());
    }

    // Runs work on its own thread while this thread serves, waking only for
    // its events; bounded.
    void runClient(const std::function<void()>& work)
    {
        std::atomic<bool> done{false};
        std::thread client([&] {
            work();
            done = true;
            // Wakes the loop below, which waits for an event.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        });
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(10000);
        while (!done && limit.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        client.join();
        // Let the server read whatever arrived last.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // The socket file of a server that is gone.
    static void LeaveStaleSocket(const QString& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(BindUnixSocket(fd, QFile::encodeName(path)));
        ::listen(fd, 1);
        ::close(fd);
        ASSERT_TRUE(QFileInfo(path).exists());
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(InstanceServiceTest, NamesArePerServiceAndUser)
{
    InstanceService service("Dravex", m_dir.path());
    const QString expected = m_dir.filePath(QStringLiteral("Dravex-%1").arg(::getuid()));
    EXPECT_EQ(service.socketPath(), expected);
    EXPECT_EQ(service.lockPath(), expected + ".lock");
}

TEST_F(InstanceServiceTest, ASecondStartHandsItsCommandsToTheFirst)
{
    InstanceService first("Dravex", m_dir.path());
    QStringList topics;
    QList<QByteArray> commands;
    first.setConnectHandler([&](const QString& topic) {
        topics << topic;
        return true;
    });
    first.setExecuteHandler([&](const QByteArray& command) { commands << command; });
    ASSERT_EQ(first.start("System", 1000), InstanceService::Role::First);
    EXPECT_TRUE(first.isRegistered());

    InstanceService::Role role = InstanceService::Role::Failed;
    bool sent1 = false, sent2 = false;
    runClient([&] {
        InstanceService second("Dravex", m_dir.path());
        role = second.start("System", 5000);
        sent1 = second.execute("[open(\"/home/u/plant.nt2\")]", 5000);
        sent2 = second.execute(QByteArray("[open(\"/home/u/\xC3\xA9t\xC3\xA9.nt2\")]"), 5000);
        second.disconnectFromRunning();
        EXPECT_FALSE(second.isRegistered());
    });
    EXPECT_EQ(role, InstanceService::Role::Second);
    EXPECT_TRUE(sent1);
    EXPECT_TRUE(sent2);
    EXPECT_EQ(topics, QStringList{"System"});
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[0], "[open(\"/home/u/plant.nt2\")]");
    EXPECT_EQ(commands[1], QByteArray("[open(\"/home/u/\xC3\xA9t\xC3\xA9.nt2\")]"));
}

TEST_F(InstanceServiceTest, ARefusedTopicGetsNoConversation)
{
    InstanceService first("Dravex", m_dir.path());
    bool executed = false;
    first.setConnectHandler([](const QString& topic) { return topic == "System"; });
    first.setExecuteHandler([&](const QByteArray&) { executed = true; });
    ASSERT_TRUE(first.registerService());

    bool connected = true, sent = true;
    runClient([&] {
        InstanceService other("Dravex", m_dir.path());
        connected = other.connectToRunning("Other", 2000);
        sent = other.execute("[open(\"x.nt2\")]", 1000);
    });
    EXPECT_FALSE(connected);
    EXPECT_FALSE(sent);
    EXPECT_FALSE(executed);
}

TEST_F(InstanceServiceTest, OnlyOneInstanceRegisters)
{
    InstanceService first("Dravex", m_dir.path());
    ASSERT_TRUE(first.registerService());
    InstanceService second("Dravex", m_dir.path());
    EXPECT_FALSE(second.registerService());
    first.unregisterService();
    EXPECT_FALSE(QFile::exists(first.lockPath()));
    EXPECT_TRUE(second.registerService());
}

// A running instance that is stopped or hung: it holds the lock, and its
// socket either was never made or takes connections that nobody answers. A
// later start waits on the platform clock and then says it does not answer.
TEST_F(InstanceServiceTest, AnInstanceThatDoesNotAnswerIsGivenUpWhenTheClockRunsOut)
{
    for (const bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "listens, answers nobody" : "never listens");
        QLockFile held(m_dir.filePath(QStringLiteral("Dravex-%1.lock").arg(::getuid())));
        ASSERT_TRUE(held.tryLock(0));
        std::optional<SilentInstance> silent;
        if (listening)
            silent.emplace(m_dir.filePath(QStringLiteral("Dravex-%1").arg(::getuid())));

        plat::ManualClock clock;
        plat::ScopedClock scoped(clock);
        std::thread mover = SilentInstanceClockMover(clock);
        InstanceService late("Dravex", m_dir.path());
        EXPECT_EQ(late.start("System", 5000), InstanceService::Role::NotAnswering);
        mover.join();
        EXPECT_FALSE(late.isRegistered());
        EXPECT_FALSE(late.execute("[open(\"x.nt2\")]", 5000));
    }
}

// The running instance takes the conversation, then hangs before it takes
// the file: the command is given up on the clock, not taken.
TEST_F(InstanceServiceTest, ACommandThatIsNeverAnsweredIsNotTaken)
{
    SilentInstance server(m_dir.filePath(QStringLiteral("Dravex-%1").arg(::getuid())));
    SilentAfterConnect running(server);
    plat::ManualClock clock;
    plat::ScopedClock scoped(clock);
    std::thread mover = SilentInstanceClockMover(clock, [&] { running.WaitForCommand(); });
    InstanceService second("Dravex", m_dir.path());
    ASSERT_TRUE(second.connectToRunning("System", 5000));
    EXPECT_FALSE(second.execute("[open(\"/home/u/plant.nt2\")]", 5000));
    mover.join();
    ASSERT_TRUE(running.WaitForCommand());
    EXPECT_EQ(running.Command(), "X[open(\"/home/u/plant.nt2\")]");
}

TEST_F(InstanceServiceTest, ACrashedInstancesLockAndSocketNeverBlockAStart)
{
    InstanceService service("Dravex", m_dir.path());

    // The lock file of a process that has ended.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    {
        QFile lock(service.lockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(child) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
    }
    LeaveStaleSocket(service.socketPath());

    EXPECT_EQ(service.start("System", 1000), InstanceService::Role::First);

    bool connected = false;
    runClient([&] {
        InstanceService second("Dravex", m_dir.path());
        connected = second.connectToRunning("System", 2000);
    });
    EXPECT_TRUE(connected);
}

// A folder whose path is longer than a socket's address holds (107 bytes),
// as a long TMPDIR or runtime folder makes it, counted from the test's own
// folder: the service registers there, with its socket file in that folder
// and private to the user, a second start reaches it and hands on its
// command, a crashed instance's socket there is replaced, and the socket
// goes when the service ends.
TEST_F(InstanceServiceTest, AFolderOfAnyLengthHoldsTheService)
{
    const struct {
        const char* what;
        QString name;  // below the test's folder, twice
    } cases[] = {
        {"plain", QString(100, u'd')},
        {"a blank and a letter beyond ASCII", QStringLiteral("f\u00e9 ") + QString(97, u'b')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = m_dir.filePath(c.name + u'/' + c.name);
        ASSERT_TRUE(QDir().mkpath(folder));

        InstanceService first("Dravex", folder);
        ASSERT_EQ(QFileInfo(first.socketPath()).absolutePath(), folder);
        ASSERT_GE(QFile::encodeName(first.socketPath()).size(), qsizetype(sizeof(sockaddr_un::sun_path)))
            << "the socket's path fits a socket address: the test shows nothing";
        LeaveStaleSocket(first.socketPath());
        QList<QByteArray> commands;
        first.setExecuteHandler([&](const QByteArray& command) { commands << command; });
        ASSERT_EQ(first.start("System", 1000), InstanceService::Role::First);

        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(first.socketPath()).constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_uid, ::getuid());
        EXPECT_EQ(st.st_mode & 0777, 0600u) << std::oct << (st.st_mode & 0777);
        // Nothing else is left beside it: no folder it was made in.
        const QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        EXPECT_EQ(left.join(u' ').toStdString(),
                  QStringLiteral("Dravex-%1 Dravex-%1.lock").arg(::getuid()).toStdString());

        InstanceService::Role role = InstanceService::Role::Failed;
        bool sent = false;
        runClient([&] {
            InstanceService second("Dravex", folder);
            role = second.start("System", 5000);
            sent = second.execute("[open(\"/home/u/plant.nt2\")]", 5000);
        });
        EXPECT_EQ(role, InstanceService::Role::Second);
        EXPECT_TRUE(sent);
        EXPECT_EQ(commands, QList<QByteArray>{"[open(\"/home/u/plant.nt2\")]"});

        first.unregisterService();
        EXPECT_FALSE(QFileInfo(first.socketPath()).exists());
        InstanceService late("Dravex", folder);
        EXPECT_FALSE(late.connectToRunning("System", 1000));
    }
}
