// The secret store contract, run over the desktop's store (a private session
// bus with an unlocked GNOME Keyring, started for these tests from the
// programs scripts/setup installs) and over the test store the other tests
// use. Each test says which store it ran on. The configuration sheet and
// dialog with the desktop's store: a password it does not give, closes of
// the dialog while it keeps the dialog waiting, and a session with no secret
// service between two with the keyring, against the logger peer.

#include "BusAddress.h"
#include "ConfigTestSupport.h"
#include "KeychainSecretStore.h"
#include "OwnedTempFolder.h"
#include "ModemPage.h"
#include "ProductionPage.h"
#include "Screenshot.h"

#include "ScopedEnvironment.h"
#include "SettingsPasswordKeys.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"
#include "TiedProcess.h"

#include "plat/Clock.h"
#include "plat/PrivateProfile.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

// A process's state as /proc tells it ('T' stopped, 'Z' ended); 'X' when it
// is gone.
char ProcessState(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto end = text.rfind(')');  // "pid (name) state ..."
    return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : 'X';
}

// A text in an XML file.
std::string XmlText(const std::string& text)
{
    std::string xml;
    for (const char c : text)
        xml += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return xml;
}

// A session bus and a keyring of the tests' own; nothing of the user's. The
// bus starts only what the tests name: the keyring's daemon when a call
// comes for it and none runs (as a desktop's bus does, the keyring then
// locked), and no prompt, so that an unlock the keyring asks for ends
// dismissed, as one the user cancels. Its bus and the daemon it starts end
// with the tests' process however it ends (a kill too), and the daemons the
// bus starts end with the bus (one held stopped then stays, stopped); a
// folder a killed run left is removed by the next run's main.
class PrivateKeyring {
public:
    // In a folder of its own in base.
    explicit PrivateKeyring(const std::filesystem::path& base = std::filesystem::temp_directory_path())
    {
        if (!m_folderOwned.Make(base, "keyring-test")) {
            m_failure = "no private folder could be made for it: " + m_folderOwned.Failure();
            return;
        }
        m_root = m_folderOwned.Path().string();
        m_daemon = Run("command -v gnome-keyring-daemon");
        if (!m_daemon.empty() && m_daemon.back() == '\n')
            m_daemon.pop_back();
        if (m_daemon.empty()) {
            m_failure = "gnome-keyring-daemon is not installed (scripts/setup installs gnome-keyring)";
            return;
        }
        std::filesystem::create_directories(m_root + "/services");
        std::filesystem::create_directories(m_root + "/data");
        // The sockets of the bus and the keyring's control lie in the private
        // folder, whose path may be longer than a socket's name holds (107
        // bytes): they are named through a descriptor of the folder that this
        // process holds, /proc/<pid>/fd/<n>, which the daemons (the same
        // user's) reach as well.
        m_folder = ::open(m_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_folder < 0) {
            m_failure = "its folder, through whose descriptor its sockets are named (a socket's own path holds "
                        "107 bytes, the folder's is " + std::to_string(m_root.size()) +
                        "), could not be opened: " + std::strerror(errno);
            return;
        }
        const std::string near = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(m_folder);
        std::ofstream(m_root + "/bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path="
            << XmlText(BusAddressValue(near + "/bus")) << "</listen><auth>EXTERNAL</auth><servicedir>"
            << XmlText(m_root + "/services")
            << "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        WriteServiceFile(true);
        // What the bus starts has the folders of the keyring's own; its
        // control socket goes in the runtime folder's "keyring".
        m_env = {{"HOME", m_root}, {"XDG_DATA_HOME", m_root + "/data"}, {"XDG_RUNTIME_DIR", near}};
        // It tells its address once it listens, on a pipe kept open while
        // it runs (what the bus starts may write there too).
        int address[2];
        if (::pipe2(address, O_CLOEXEC) != 0) {
            m_failure = std::string("no pipe for the bus's address: ") + std::strerror(errno);
            return;
        }
        m_busOutput = address[0];
        const int said = SaidFile();
        const TiedProcess bus = StartTied({"dbus-daemon", "--config-file=" + m_root + "/bus.conf", "--nofork",
                                           "--print-address=1"},
                                          m_env, -1, address[1], said);
        ::close(address[1]);
        ::close(said);
        m_busPid = bus.pid;
        char c = 0;
        while (bus.pid > 0 && ::read(m_busOutput, &c, 1) == 1 && c != '\n')
            m_address += c;
        if (c != '\n') {
            m_failure = "dbus-daemon did not start a session bus: " + bus.failure + Said();
            return;
        }
        // Before anything in this process talks to a session bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
        m_running = Start();
    }
    ~PrivateKeyring()
    {
        const int daemon = m_running ? DaemonPid() : 0;
        if (m_busPid > 0) {
            ::kill(m_busPid, SIGTERM);  // the keyring daemon ends with its bus
            ::waitpid(m_busPid, nullptr, 0);
        }
        // It writes its keyring files as it ends: its folder goes once it has.
        WaitFor([daemon] { return daemon <= 0 || std::strchr("ZX", ProcessState(daemon)) != nullptr; });
        Reap();
        if (m_busOutput >= 0)
            ::close(m_busOutput);
        if (!m_root.empty()) {
            std::error_code ec;
            RemoveOwnedFolder(m_root, ec);
        }
        if (m_folder >= 0)
            ::close(m_folder);
    }
    bool Running() const { return m_running; }
    const std::string& Root() const { return m_root; }
    // The keyring's daemon running, unlocked and to be started again by the
    // bus, as the tests begin.
    bool Ready()
    {
        return m_running && SetStartable(true) && Start() && Unlock();
    }
    // The bus's process.
    int BusPid() const { return m_busPid; }
    // The keyring's daemon process, as the bus knows it (0: none).
    int DaemonPid() const
    {
        const std::string reply = Run("DBUS_SESSION_BUS_ADDRESS='" + m_address +
                                      "' timeout 60 dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                                      "/org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID "
                                      "string:org.freedesktop.secrets 2>/dev/null");
        const auto at = reply.find("uint32 ");
        return at == std::string::npos ? 0 : std::atoi(reply.c_str() + at + 7);
    }
    // Ends the keyring's daemon, as a crash or a kill does; the bus starts
    // it anew, locked, for the next call that comes, while it may.
    bool Stop()
    {
        const int daemon = DaemonPid();
        if (daemon <= 0 || ::kill(daemon, SIGTERM) != 0)
            return false;
        return WaitFor([&] { return std::strchr("ZX", ProcessState(daemon)) != nullptr && DaemonPid() == 0; });
    }
    // Whether the bus may start the keyring's daemon: with neither it nor a
    // daemon running, the session has no secret service at all.
    bool SetStartable(bool startable)
    {
        WriteServiceFile(startable);
        // The bus reads its service folder again before it answers.
        return Call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                   QStringLiteral("/org/freedesktop/DBus"),
                                                   QStringLiteral("org.freedesktop.DBus"),
                                                   QStringLiteral("ReloadConfig")))
            .has_value();
    }
    // Locks the keyring as the desktop does (a screen lock, a time-out).
    bool Lock()
    {
        QDBusMessage lock = SecretService(QStringLiteral("Lock"));
        lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kLogin)});
        return Call(lock).has_value();
    }
    // Unlocks the keyring with its password, as the user does at its prompt.
    bool Unlock()
    {
        QDBusMessage open = SecretService(QStringLiteral("OpenSession"));
        open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
        const auto opened = Call(open);
        if (!opened || opened->arguments().size() != 2)
            return false;
        const auto session = qvariant_cast<QDBusObjectPath>(opened->arguments().at(1));
        QDBusArgument secret;
        secret.beginStructure();
        secret << session << QByteArray() << QByteArray(kPassword) << QStringLiteral("text/plain");
        secret.endStructure();
        QDBusMessage unlock = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
            QStringLiteral("UnlockWithMasterPassword"));
        unlock << QVariant::fromValue(QDBusObjectPath(kLogin)) << QVariant::fromValue(secret);
        const bool unlocked = Call(unlock).has_value();
        Call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), session.path(),
                                            QStringLiteral("org.freedesktop.Secret.Session"),
                                            QStringLiteral("Close")));
        return unlocked;
    }
    // Why it is not running.
    std::string Failure() const { return "no secret service could be started: " + m_failure; }

private:
    static constexpr const char* kPassword = "keyring-test";
    static constexpr const char* kLogin = "/org/freedesktop/secrets/collection/login";

    static std::string Run(const std::string& command)
    {
        std::string out;
        FILE* p = ::popen(command.c_str(), "r");
        if (!p)
            return out;
        std::array<char, 256> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), p))
            out += buffer.data();
        ::pclose(p);
        return out;
    }
    // Looks for what a process brings about until it has come, within a
    // guard against one that never comes.
    template <class Condition>
    static bool WaitFor(Condition done)
    {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= guard)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    static QDBusMessage SecretService(const QString& method)
    {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                              QStringLiteral("/org/freedesktop/secrets"),
                                              QStringLiteral("org.freedesktop.Secret.Service"), method);
    }
    // A call on the tests' bus and its answer (none for an error), within a
    // guard against a bus that never answers.
    std::optional<QDBusMessage> Call(const QDBusMessage& call) const
    {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 60000);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            ADD_FAILURE() << call.member().toStdString() << ": " << reply.errorMessage().toStdString();
            return std::nullopt;
        }
        return reply;
    }
    // What the daemon started last said on its way.
    std::string Said() const
    {
        std::ifstream said(m_root + "/said");
        return std::string(std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>());
    }
    // The file what the daemon started next says goes to, emptied.
    int SaidFile() const
    {
        return ::open((m_root + "/said").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    // Collects the daemon this process started, once it has ended.
    void Reap()
    {
        if (m_daemonStarted > 0 && ::waitpid(m_daemonStarted, nullptr, WNOHANG) != 0)
            m_daemonStarted = 0;
    }
    void WriteServiceFile(bool startable) const
    {
        const std::string file = m_root + "/services/org.freedesktop.secrets.service";
        if (startable)
            std::ofstream(file) << "[D-BUS Service]\nName=org.freedesktop.secrets\nExec=" << m_daemon
                                << " --start --foreground --components=secrets\n";
        else
            std::filesystem::remove(file);
    }
    // Starts the keyring's daemon, unlocked by its password, unless one runs.
    bool Start()
    {
        if (DaemonPid() > 0)
            return true;
        Reap();
        // Its password on its input, as a session's login gives it.
        int password[2];
        if (::pipe2(password, O_CLOEXEC) != 0) {
            m_failure = std::string("no pipe for the keyring's password: ") + std::strerror(errno);
            return false;
        }
        auto env = m_env;
        env.emplace_back("DBUS_SESSION_BUS_ADDRESS", m_address);
        const int said = SaidFile();
        const TiedProcess daemon =
            StartTied({m_daemon, "--unlock", "--components=secrets", "--foreground"}, env, password[0], said, said);
        ::close(said);
        ::close(password[0]);
        (void)!::write(password[1], kPassword, std::strlen(kPassword));
        ::close(password[1]);
        if (daemon.pid <= 0) {
            m_failure = "gnome-keyring-daemon did not start: " + daemon.failure;
            return false;
        }
        m_daemonStarted = daemon.pid;
        // The daemon takes its name on the bus a moment after it starts,
        // later on a busy machine; one that ends first has failed.
        bool ended = false;
        if (!WaitFor([&] {
                ended = ::waitpid(daemon.pid, nullptr, WNOHANG) == daemon.pid;
                return ended || DaemonPid() > 0;
            }) ||
            ended) {
            if (ended)
                m_daemonStarted = 0;
            m_failure = "gnome-keyring-daemon never took its name on the bus: " + Said();
            return false;
        }
        return true;
    }

    OwnedTempFolder m_folderOwned;
    std::string m_root;
    int m_folder = -1;  // names the sockets below m_root
    std::string m_daemon;
    std::vector<std::pair<std::string, std::string>> m_env;  // what the daemons are started with
    std::string m_address;
    int m_busPid = 0;
    int m_busOutput = -1;  // the bus's output, open while it runs
    int m_daemonStarted = 0;  // the keyring's daemon this process started, until collected
    bool m_running = false;
    std::string m_failure;
};

PrivateKeyring& Keyring()
{
    static PrivateKeyring keyring;
    return keyring;
}

// A folder of a test's own in the temporary folder (or in base), removed
// after it; a killed run's, with the keyrings below it, is the next run's
// to remove.
struct TestFolder {
    OwnedTempFolder owned;
    std::filesystem::path path;
    explicit TestFolder(const std::string& kind,
                        const std::filesystem::path& base = std::filesystem::temp_directory_path())
    {
        if (owned.Make(base, kind))
            path = owned.Path();
    }
    ~TestFolder()
    {
        std::error_code ec;
        if (!path.empty())
            RemoveOwnedFolder(path, ec);
    }
    // Its entries, but for its owner's marker.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.path().filename() != kOwnedFolderMarker)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The tests' bus and keyring in a folder of any length: their sockets (the
// bus's, the keyring's control) are in it, however far past the 107 bytes
// of a socket's path it lies, and nothing is left once they end, in it or
// beside it (a socket's path cut at 107 bytes would fall in the folders
// around it).
TEST(PrivateKeyringTest, AFolderOfAnyLengthHoldsTheBusAndTheKeyring)
{
    const TestFolder made("keyring-base");
    ASSERT_FALSE(made.path.empty()) << made.owned.Failure();
    const std::filesystem::path& outer = made.path;
    const std::filesystem::path base = outer / std::string(100, 'k') / (std::string(97, 'l') + " \u00e9");
    std::filesystem::create_directories(base);
    {
        // The process's session bus stays the one it had.
        const ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        PrivateKeyring keyring(base);
        ASSERT_TRUE(keyring.Running()) << keyring.Failure();
        ASSERT_GT(keyring.Root().size(), 107u) << "the sockets lie past what a socket's path holds";
        EXPECT_EQ(keyring.Root().rfind(base.string(), 0), 0u);
        EXPECT_TRUE(std::filesystem::is_socket(keyring.Root() + "/bus"));
        EXPECT_TRUE(std::filesystem::is_socket(keyring.Root() + "/keyring/control"));
        EXPECT_GT(keyring.DaemonPid(), 0);
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outer))
        left.push_back(entry.path().lexically_relative(outer).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{kOwnedFolderMarker, base.parent_path().filename().string(),
                                              base.lexically_relative(outer).string()}));
}

// A run of the tests killed while its keyring runs leaves no daemon: its bus,
// the keyring's daemon it started and the one its bus started end with it,
// however it ends. The folders it could not remove, a keyring's and a
// test's own with a keyring's below it, are the next run's to remove, which
// meanwhile starts a keyring of its own beside them; a folder of a run still
// going, or of anything else, stays.
TEST(PrivateKeyringTest, ARunKilledLeavesNoDaemonAndItsFolderToTheNextRun)
{
    const TestFolder base("keyring-killed");
    ASSERT_FALSE(base.path.empty()) << base.owned.Failure();
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const pid_t parent = ::getpid();
    const pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        EndWithParent(parent);
        std::string told;
        // One keyring below a folder of the run's own, as a keyring test
        // makes it, and one beside that folder.
        const TestFolder own("keyring-base", base.path);
        const std::filesystem::path below = own.path / "below";
        std::error_code made;
        const bool nested = !own.path.empty() && std::filesystem::create_directory(below, made);
        PrivateKeyring started(nested ? below : base.path);
        PrivateKeyring byTheBus(base.path);
        if (!nested) {
            told = "no folder of its own to start its keyring in: " +
                   (own.path.empty() ? own.owned.Failure() : made.message()) + "\n";
        } else if (started.Running() && byTheBus.Running() && byTheBus.Stop()) {
            // A call for the keyring on the bus with none running: the bus
            // starts one.
            if (std::system("timeout 60 dbus-send --session --print-reply --dest=org.freedesktop.secrets "
                            "/org/freedesktop/secrets org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1") == 0)
                told = std::to_string(started.BusPid()) + " " + std::to_string(started.DaemonPid()) + " " +
                       std::to_string(byTheBus.BusPid()) + " " + std::to_string(byTheBus.DaemonPid()) + "\n";
            else
                told = "the bus started no keyring\n";
        } else {
            told = (started.Running() ? byTheBus : started).Failure() + "\n";
        }
        (void)!::write(report[1], told.data(), told.size());
        for (;;)
            ::pause();
    }
    ::close(report[1]);
    std::string told;
    char c = 0;
    while (::read(report[0], &c, 1) == 1 && c != '\n')
        told += c;
    ::close(report[0]);
    // Each of its daemons, held by a descriptor that tells when it ends.
    std::vector<int> daemons;
    std::istringstream pids(told);
    for (int pid = 0; pids >> pid;)
        if (pid > 0)
            daemons.push_back(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    ::kill(run, SIGKILL);
    ::waitpid(run, nullptr, 0);
    ASSERT_EQ(daemons.size(), 4u) << told;
    for (const int daemon : daemons)
        ASSERT_GE(daemon, 0) << told << ": " << std::strerror(errno);
    // Until each has ended, within a guard against one that never does.
    std::vector<pollfd> running;
    for (const int daemon : daemons)
        running.push_back({daemon, POLLIN, 0});
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::any_of(running.begin(), running.end(), [](const pollfd& d) { return d.fd >= 0; })) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(guard - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(running.data(), running.size(), static_cast<int>(left.count())) < 0)
            break;
        for (pollfd& daemon : running)
            if (daemon.revents != 0)
                daemon.fd = -1;  // ended: no longer polled
    }
    for (std::size_t i = 0; i < daemons.size(); ++i) {
        EXPECT_LT(running[i].fd, 0) << "daemon " << i << " of the killed run still runs (its bus, keyring, bus, keyring: "
                                    << told << ")";
        ::syscall(SYS_pidfd_send_signal, daemons[i], SIGKILL, nullptr, 0);  // not past this test
        ::close(daemons[i]);
    }

    // Its two folders are left, one with a keyring's below it; a keyring
    // starts beside them and another run's folder is there too.
    const std::vector<std::string> left = base.Entries();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string& name) { return name.rfind("keyring-base-", 0) == 0; }),
              1);
    const ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    PrivateKeyring next(base.path);
    ASSERT_TRUE(next.Running()) << next.Failure();
    std::filesystem::create_directory(base.path / "keyring-test-made-by-hand");
    RemoveLeftOwnedFolders(base.path);
    std::vector<std::string> stay{std::filesystem::path(next.Root()).filename().string(), "keyring-test-made-by-hand"};
    std::sort(stay.begin(), stay.end());
    EXPECT_EQ(base.Entries(), stay);
    EXPECT_GT(next.DaemonPid(), 0);
}

// The keyring daemon held stopped: a call to it waits, unanswered, until the
// daemon is let go.
class HeldKeyring {
public:
    HeldKeyring() : m_pid(Keyring().DaemonPid())
    {
        if (m_pid <= 0 || ::kill(m_pid, SIGSTOP) != 0) {
            m_pid = 0;
            return;
        }
        // Stopped before it can take a call (a guard against one that never stops).
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_held && std::chrono::steady_clock::now() < guard) {
            m_held = ProcessState(m_pid) == 'T';
            if (!m_held)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~HeldKeyring() { Release(); }
    HeldKeyring(const HeldKeyring&) = delete;
    HeldKeyring& operator=(const HeldKeyring&) = delete;

    bool Held() const { return m_held; }
    void Release()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
        m_pid = 0;
    }

private:
    int m_pid;
    bool m_held = false;
};

enum class StoreKind { Desktop, Test };

class SecretStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        shellTestApp();
        if (GetParam() == StoreKind::Desktop) {
            ASSERT_TRUE(Keyring().Running()) << Keyring().Failure();
            ASSERT_TRUE(Keyring().Ready());
            store = std::make_unique<CKeychainSecretStore>(QStringLiteral("DravexTests"));
            RecordProperty("store", "desktop secret store (GNOME Keyring on a private bus)");
        } else {
            store = std::make_unique<configtest::MemorySecretStore>();
            RecordProperty("store", "test store");
        }
        std::printf("[ store    ] %s\n", GetParam() == StoreKind::Desktop ? "GNOME Keyring on a private session bus"
                                                                          : "test store in memory");
    }
    // Never moved: the store waits for every answer, however slowly it comes.
    plat::ManualClock clock;
    plat::ScopedClock clockScope{clock};
    std::unique_ptr<ISecretStore> store;
};

TEST_P(SecretStoreContract, SecretsAreKeptByKeyAndCanBeRemoved)
{
    using R = ISecretStore::Result;
    std::string value = "untouched";
    EXPECT_EQ(store->Read("/a/BKW.ini|Production/passwordToReset", value), R::NotFound);
    EXPECT_EQ(value, "untouched");
    ASSERT_EQ(store->Write("/a/BKW.ini|Production/passwordToReset", "first"), R::Ok);
    ASSERT_EQ(store->Write("/b/BKW.ini|Production/passwordToReset", "second"), R::Ok);
    ASSERT_EQ(store->Read("/a/BKW.ini|Production/passwordToReset", value), R::Ok);
    EXPECT_EQ(value, "first");
    ASSERT_EQ(store->Write("/a/BKW.ini|Production/passwordToReset", ""), R::Ok);
    ASSERT_EQ(store->Read("/a/BKW.ini|Production/passwordToReset", value), R::Ok);
    EXPECT_EQ(value, "") << "an empty password is a password";
    ASSERT_EQ(store->Read("/b/BKW.ini|Production/passwordToReset", value), R::Ok);
    EXPECT_EQ(value, "second");
    EXPECT_EQ(store->Remove("/a/BKW.ini|Production/passwordToReset"), R::Ok);
    EXPECT_EQ(store->Read("/a/BKW.ini|Production/passwordToReset", value), R::NotFound);
    store->Remove("/b/BKW.ini|Production/passwordToReset");
}

INSTANTIATE_TEST_SUITE_P(Stores, SecretStoreContract, ::testing::Values(StoreKind::Desktop, StoreKind::Test),
                         [](const auto& info) { return info.param == StoreKind::Desktop ? "Desktop" : "Test"; });

// The desktop's store gives up on a keyring that does not answer once its
// limit has passed on the program's clock, which the tests move only while
// the keyring is held: elsewhere every answer is waited for.
class DesktopSecretStoreTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        shellTestApp();
        ASSERT_TRUE(Keyring().Running()) << Keyring().Failure();
        ASSERT_TRUE(Keyring().Ready());
        std::filesystem::create_directories(m_root + "/config");
    }
    std::string FileText() const
    {
        std::ifstream in(m_root + "/config/BKW.ini", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    unsigned FileMode() const
    {
        struct stat st{};
        return ::stat((m_root + "/config/BKW.ini").c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
    // Whether the file holds a password key (a mark that the keyring holds
    // one is none).
    bool FileHoldsAPassword() const
    {
        const std::string text = FileText();
        return text.find("\npassword=") != std::string::npos || text.find("\npasswordToReset=") != std::string::npos;
    }
    std::string KeyringCopy(CKeychainSecretStore& store) const
    {
        std::string value;
        const auto result =
            store.Read(SecretKeyName(m_root + "/config/BKW.ini", ConfigSection::Production, "passwordToReset"), value);
        return result == ISecretStore::Result::Ok ? value : "(none)";
    }
    static QLineEdit* ResetPassword(CConfigSheet& sheet)
    {
        return qobject_cast<QLineEdit*>(plat::ui::findControl(&sheet, CProductionPage::IDC_RESET_PASSWORD));
    }
    static bool Told(const std::vector<plat::ui::MessageBoxRecorder::Box>& boxes, const QString& part)
    {
        return std::any_of(boxes.begin(), boxes.end(), [&](const auto& box) { return box.text.contains(part); });
    }

    plat::ManualClock clock;
    plat::ScopedClock clockScope{clock};
};

using DesktopSecretStoreSheetTest = DesktopSecretStoreTest;

// The calls given up on are answered later, in the waits of the calls after
// them, each in its turn: the answers are dropped, and a write given up on
// lands then, which is why the program tells such a password as one that
// may not have been saved.
TEST_F(DesktopSecretStoreTest, ACallTheKeyringDoesNotAnswerIsToldAndItsLateAnswerIsDropped)
{
    using R = ISecretStore::Result;
    CKeychainSecretStore store(QStringLiteral("DravexTests"));
    const std::string key = "/c/BKW.ini|Production/passwordToReset";
    ASSERT_EQ(store.Write(key, "kept"), R::Ok);
    {
        HeldKeyring held;
        ASSERT_TRUE(held.Held());
        plat::AdvanceOnWait passing(clock);
        std::string value = "untouched";
        EXPECT_EQ(store.Read(key, value), R::NoAnswer);
        EXPECT_EQ(value, "untouched") << "no answer is no password";
        EXPECT_EQ(store.Write(key, "late"), R::NoAnswer);
        EXPECT_EQ(store.Remove("/c/BKW.ini|Modem/password"), R::NoAnswer);
    }
    std::string value;
    EXPECT_EQ(store.Read(key, value), R::Ok);
    EXPECT_EQ(value, "late");
    EXPECT_EQ(store.Remove(key), R::Ok);
    EXPECT_EQ(store.Read(key, value), R::NotFound);
}

// The reset password kept in the keyring, which does not answer when the
// sheet reads the file: the user is told, the field shows no password as
// the stored one, and saving writes neither an empty one over the keyring's
// nor any into the file.
TEST_F(DesktopSecretStoreSheetTest, APasswordTheKeyringDidNotGiveIsToldAndNotWrittenOver)
{
    using R = ISecretStore::Result;
    plat::ui::MessageBoxRecorder boxes;
    CLoggerSession session;
    CKeychainSecretStore store(QStringLiteral("DravexTests"));
    const std::string key = SecretKeyName(m_root + "/config/BKW.ini", ConfigSection::Production, "passwordToReset");
    ASSERT_EQ(store.Write(key, "kept-in-keyring"), R::Ok);
    {
        CConfigSheet sheet(session, &store);
        HeldKeyring held;
        ASSERT_TRUE(held.Held());
        plat::AdvanceOnWait passing(clock);
        sheet.ReadPagesFromSettings(1);
        // The file is new: its missing keys are told too.
        const auto read = boxes.boxes();
        const auto told = std::find_if(read.begin(), read.end(), [](const auto& box) {
            return box.text.contains(QStringLiteral("desktop secret store is locked or did not answer"));
        });
        ASSERT_NE(told, read.end());
        EXPECT_TRUE(told->text.contains(QStringLiteral(" Reset Password \n")))
            << told->text.toStdString();
        const auto* field =
            qobject_cast<QLineEdit*>(plat::ui::findControl(&sheet, CProductionPage::IDC_RESET_PASSWORD));
        EXPECT_EQ(field->text(), QString());
        EXPECT_EQ(field->placeholderText(),
                  QStringLiteral("not read: the desktop secret store is locked or did not answer"));
        EXPECT_TRUE(sheet.SavePages(1));
        EXPECT_EQ(boxes.boxes().size(), read.size()) << "the password was left as it is stored";
        EXPECT_EQ(field->placeholderText(),
                  QStringLiteral("not read: the desktop secret store is locked or did not answer"));
    }
    const std::string text = FileText();
    EXPECT_NE(text.find("[SysConfig]"), std::string::npos) << "the rest was saved";
    EXPECT_EQ(text.find("password"), std::string::npos) << "neither the reset nor the ISP password: " << text;
    std::string value;
    EXPECT_EQ(store.Read(key, value), R::Ok);
    EXPECT_EQ(value, "kept-in-keyring");
    store.Remove(key);
}

TEST_F(DesktopSecretStoreSheetTest, TheResetPasswordGoesToTheKeyringAndNotIntoTheFile)
{
    plat::ui::MessageBoxRecorder boxes;
    CLoggerSession session;
    CKeychainSecretStore store(QStringLiteral("DravexTests"));
    {
        CConfigSheet sheet(session, &store);
        qobject_cast<QLineEdit*>(plat::ui::findControl(&sheet, CProductionPage::IDC_RESET_PASSWORD))
            ->setText(QStringLiteral("kept-in-keyring"));
        ASSERT_TRUE(sheet.SavePages(1));
    }
    const std::string text = FileText();
    EXPECT_NE(text.find("[SysConfig]"), std::string::npos);
    EXPECT_EQ(text.find("kept-in-keyring"), std::string::npos);
    EXPECT_TRUE(boxes.boxes().empty()) << "nothing to tell: the store ran";

    CConfigSheet again(session, &store);
    again.ReadPagesFromSettings(1);
    EXPECT_EQ(qobject_cast<QLineEdit*>(plat::ui::findControl(&again, CProductionPage::IDC_RESET_PASSWORD))->text(),
              QStringLiteral("kept-in-keyring"));
    store.Remove(SecretKeyName(m_root + "/config/BKW.ini", ConfigSection::Production, "passwordToReset"));
}

// A keyring that runs but is locked, whether the desktop locked it or the
// bus started its daemon anew after it ended, gives nothing to go by: its
// unlock, which no prompt can ask here, ends as one the user cancels. It is
// never taken for no store; once unlocked it holds what it held and takes
// what comes, in the same run.
TEST_F(DesktopSecretStoreTest, ALockedKeyringIsNoAnswerAndTakesSecretsOnceUnlocked)
{
    using R = ISecretStore::Result;
    struct Case {
        const char* name;
        bool (PrivateKeyring::*lockIt)();
    };
    const Case cases[] = {{"locked", &PrivateKeyring::Lock}, {"started anew by the bus", &PrivateKeyring::Stop}};
    CKeychainSecretStore store(QStringLiteral("DravexTests"));
    const std::string key = "/d/BKW.ini|Production/passwordToReset";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(store.Write(key, "kept"), R::Ok);
        ASSERT_TRUE((Keyring().*c.lockIt)());
        std::string value = "untouched";
        EXPECT_EQ(store.Read(key, value), R::NoAnswer);
        EXPECT_EQ(value, "untouched");
        EXPECT_EQ(store.Read("/d/BKW.ini|Modem/password", value), R::NotFound) << "it tells what it does not hold";
        EXPECT_EQ(store.Write(key, "while-locked"), R::NoAnswer);
        EXPECT_EQ(store.Remove(key), R::NoAnswer);
        ASSERT_TRUE(Keyring().Unlock());
        ASSERT_EQ(store.Read(key, value), R::Ok);
        EXPECT_EQ(value, "kept") << "nothing landed while it was locked";
        EXPECT_EQ(store.Read("/d/BKW.ini|Modem/password", value), R::NotFound);
        ASSERT_EQ(store.Write(key, "after-unlock"), R::Ok);
        ASSERT_EQ(store.Read(key, value), R::Ok);
        EXPECT_EQ(value, "after-unlock");
        EXPECT_EQ(store.Remove(key), R::Ok);
    }
}

// Only a session whose bus has no secret service, running or to be started,
// has no store: the file then keeps the passwords, readable by its owner
// alone.
TEST_F(DesktopSecretStoreTest, OnlyASessionWithNoSecretServiceHasNoStore)
{
    using R = ISecretStore::Result;
    CKeychainSecretStore store(QStringLiteral("DravexTests"));
    ASSERT_TRUE(Keyring().SetStartable(false));
    ASSERT_TRUE(Keyring().Stop());
    std::string value = "untouched";
    EXPECT_EQ(store.Read("/e/BKW.ini|Production/passwordToReset", value), R::Unavailable);
    EXPECT_EQ(value, "untouched");
    EXPECT_EQ(store.Write("/e/BKW.ini|Production/passwordToReset", "in-file"), R::Unavailable);
    EXPECT_EQ(store.Remove("/e/BKW.ini|Production/passwordToReset"), R::Unavailable);
    CLoggerSession session;
    CConfigSheet sheet(session, &store);
    ResetPassword(sheet)->setText(QStringLiteral("in-file"));
    ASSERT_TRUE(sheet.SavePages(1));
    EXPECT_NE(FileText().find("passwordToReset=in-file"), std::string::npos) << FileText();
    EXPECT_EQ(FileMode(), 0600u);

    // A bus that can start one has one, though none runs yet.
    ASSERT_TRUE(Keyring().SetStartable(true));
    EXPECT_EQ(store.Read("/e/BKW.ini|Production/passwordToReset", value), R::NotFound);
    EXPECT_EQ(store.Write("/e/BKW.ini|Production/passwordToReset", "in-file"), R::NoAnswer) << "it starts locked";
}

// The password saved last is the one read back, whichever store holds it. A
// keyring that is there but locked (its daemon ended and started anew by
// the bus) is told, and the file never stands in for it; unlocked, it takes
// the password in the same run. A password saved while the session had no
// keyring at all stays in the file, is read back over the keyring's older
// copy, and moves into the keyring, out of the file, once the keyring takes
// it.
TEST_F(DesktopSecretStoreSheetTest, ThePasswordSavedLastIsReadBackWhicheverStoreHoldsIt)
{
    plat::ui::MessageBoxRecorder boxes;
    CLoggerSession session;
    CKeychainSecretStore store(QStringLiteral("DravexTests"));
    const QString noStore = QStringLiteral("No secret store is available");
    {
        CConfigSheet sheet(session, &store);
        ResetPassword(sheet)->setText(QStringLiteral("NeuGeheim1"));
        ASSERT_TRUE(sheet.SavePages(1));
        EXPECT_EQ(KeyringCopy(store), "NeuGeheim1");

        ASSERT_TRUE(Keyring().Stop());
        sheet.ReadPagesFromSettings(1);
        EXPECT_TRUE(Told(boxes.boxes(), QStringLiteral("passwords were not read")));
        EXPECT_TRUE(Told(boxes.boxes(), QStringLiteral(" Reset Password \n")));
        EXPECT_EQ(ResetPassword(sheet)->text(), QString());
        EXPECT_TRUE(ResetPassword(sheet)->placeholderText().startsWith(QStringLiteral("not read: ")));
        for (int i = 0; i < sheet.count(); ++i) {
            if (sheet.widget(i)->isAncestorOf(ResetPassword(sheet))) {
                ASSERT_TRUE(sheet.ActivatePage(i));
            }
        }
        sheet.resize(640, 520);
        sheet.show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(SaveScreenshot(sheet, QStringLiteral("keyring-locked-reset-password-not-read")).isEmpty());

        boxes.clear();
        ResetPassword(sheet)->setText(QStringLiteral("Neu2File"));
        EXPECT_FALSE(sheet.SavePages(1));
        EXPECT_TRUE(Told(boxes.boxes(), QStringLiteral("may not have been saved")));
        EXPECT_FALSE(Told(boxes.boxes(), noStore));
        EXPECT_FALSE(FileHoldsAPassword()) << FileText();

        ASSERT_TRUE(Keyring().Unlock());
        boxes.clear();
        ASSERT_TRUE(sheet.SavePages(1));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(KeyringCopy(store), "Neu2File");
        EXPECT_FALSE(FileHoldsAPassword()) << FileText();

        // No secret service at all: the file stands in.
        ASSERT_TRUE(Keyring().SetStartable(false));
        ASSERT_TRUE(Keyring().Stop());
        ResetPassword(sheet)->setText(QStringLiteral("OhneDienst3"));
        ASSERT_TRUE(sheet.SavePages(1));
        EXPECT_NE(FileText().find("passwordToReset=OhneDienst3"), std::string::npos) << FileText();
        EXPECT_EQ(FileMode(), 0600u);
    }
    // The keyring is there again, locked, with its older copy.
    ASSERT_TRUE(Keyring().SetStartable(true));
    boxes.clear();
    CConfigSheet again(session, &store);
    again.ReadPagesFromSettings(1);
    EXPECT_EQ(ResetPassword(again)->text(), QStringLiteral("OhneDienst3"));
    // The ISP password, never read from the locked keyring nor typed, is
    // still not read; the reset password is.
    const auto read = boxes.boxes();
    EXPECT_FALSE(std::any_of(read.begin(), read.end(), [](const auto& box) {
        return box.text.contains(QStringLiteral("not read")) && box.text.contains(QStringLiteral("Reset Password"));
    }));
    EXPECT_FALSE(again.SavePages(1)) << "the keyring is locked";
    EXPECT_TRUE(Told(boxes.boxes(), QStringLiteral("may not have been saved")));
    EXPECT_NE(FileText().find("passwordToReset=OhneDienst3"), std::string::npos) << "kept until the keyring takes it";
    EXPECT_EQ(FileMode(), 0600u);

    ASSERT_TRUE(Keyring().Unlock());
    EXPECT_EQ(KeyringCopy(store), "Neu2File") << "the older copy";
    boxes.clear();
    ASSERT_TRUE(again.SavePages(1));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(KeyringCopy(store), "OhneDienst3");
    EXPECT_FALSE(FileHoldsAPassword()) << FileText();

    CConfigSheet last(session, &store);
    last.ReadPagesFromSettings(1);
    EXPECT_EQ(ResetPassword(last)->text(), QStringLiteral("OhneDienst3"));
    store.Remove(SecretKeyName(m_root + "/config/BKW.ini", ConfigSection::Production, "passwordToReset"));
    store.Remove(SecretKeyName(m_root + "/config/BKW.ini", ConfigSection::Modem, "password"));
}

// The configuration dialog, opened as the program opens it (deleted when it
// closes), while the keyring keeps it waiting: its daemon is held during
// Read from File or Save to File, the user tries to close the dialog (Cancel,
// Esc, the window's close button) from within that wait, and the keyring is
// let go. The dialog and its sheet live on through the wait, the close is
// refused while it lasts with its reason on show, the work ends as it would
// have, and nothing is left behind.

enum class WaitRoad { ReadFromFile, SaveToFile };
enum class CloseTry { CancelButton, EscapeKey, WindowClose };

struct KeyringWaitCase {
    const char* what;
    WaitRoad road;
    CloseTry close;
};

// What the dialog showed when the close was tried, and what became of it.
struct CloseSeen {
    bool closeEnabled = true;
    bool pleaseWaitShown = false;
    QString pleaseWait;
    QString picture;
    bool dialogLeft = false;
};

// Once the GUI thread waits for the keyring (the store's limit, on the
// clock, from when it was made), runs `act` on that thread from within the
// wait, then lets the keyring go; without such a wait it lets it go at the
// guard, so that nothing hangs.
class ActInKeyringWait {
public:
    ActInKeyringWait(plat::ManualClock& clock, HeldKeyring& held, std::function<void()> act)
        : m_act(std::move(act))
    {
        const std::thread::id gui = std::this_thread::get_id();
        const std::int64_t limit = clock.nowMs() + CKeychainSecretStore::kDefaultLimitMs;
        m_thread = std::thread([this, &clock, &held, gui, limit] {
            m_waited = clock.waitForWaits(1, peertest::kGuard, [gui, limit](const plat::ClockWait& w) {
                return w.thread() == gui && w.deadline() == limit;
            });
            if (m_waited) {
                QMetaObject::invokeMethod(
                    qApp,
                    [this] {
                        m_act();
                        const std::lock_guard lock(m_mutex);
                        m_acted = true;
                        m_done.notify_all();
                    },
                    Qt::QueuedConnection);
                std::unique_lock lock(m_mutex);
                m_done.wait_for(lock, peertest::kGuard, [this] { return m_acted; });
            }
            held.Release();
        });
    }
    ~ActInKeyringWait() { m_thread.join(); }
    ActInKeyringWait(const ActInKeyringWait&) = delete;
    ActInKeyringWait& operator=(const ActInKeyringWait&) = delete;

    bool Waited() const { return m_waited; }
    bool Acted()
    {
        const std::lock_guard lock(m_mutex);
        return m_acted;
    }

private:
    std::function<void()> m_act;
    std::atomic<bool> m_waited{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_acted = false;
    std::thread m_thread;
};

class ConfigKeyringWait : public configtest::ConfigDialogTest {
protected:
    void SetUp() override
    {
        configtest::ConfigDialogTest::SetUp();
        ASSERT_TRUE(Keyring().Running()) << Keyring().Failure();
        ASSERT_TRUE(Keyring().Ready());
    }
    void TearDown() override
    {
        delete m_open.data();
        configtest::ConfigDialogTest::TearDown();
    }

    // As the communications window opens it: deleted once it closes.
    CLoggerConfigDialog& OpenDeletedOnClose()
    {
        auto* opened = new CLoggerConfigDialog(session, &store);
        opened->setAttribute(Qt::WA_DeleteOnClose);
        opened->open();
        m_open = opened;
        EXPECT_TRUE(PumpUntil([&] {
            return m_open && m_open->Sheet().isVisible() && m_open->Mode() == CLoggerConfigDialog::kModeIdle;
        })) << "the read did not finish";
        return *opened;
    }
    // The dialog is still there and open.
    bool StillOpen() const { return m_open && m_open->isVisible(); }
    void PressOn(CLoggerConfigDialog& on, int id) { Control<QPushButton>(on, id)->click(); }
    QLineEdit* Field(QWidget* page, int id) const { return qobject_cast<QLineEdit*>(plat::ui::findControl(page, id)); }
    std::vector<std::string> WorkingCopies() const
    {
        std::vector<std::string> copies;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SettingsPath()).parent_path()))
            if (entry.path().filename().string() != "BKW.ini")
                copies.push_back(entry.path().filename().string());
        return copies;
    }

    // Opens the dialog and saves both passwords to the keyring, which answers.
    CLoggerConfigDialog& OpenWithPasswordsSaved()
    {
        CLoggerConfigDialog& opened = OpenDeletedOnClose();
        ResetField(opened)->setText(QStringLiteral("Reset-Kessel"));
        IspField(opened)->setText(QStringLiteral("geheim-\u00d6l\u20ac"));
        PressOn(opened, CLoggerConfigDialog::IDC_SAVE_TO_FILE);
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
        return opened;
    }
    QLineEdit* ResetField(CLoggerConfigDialog& on) const
    {
        return Field(on.Sheet().ProductionPage(), CProductionPage::IDC_RESET_PASSWORD);
    }
    QLineEdit* IspField(CLoggerConfigDialog& on) const { return Field(on.Sheet().ModemPage(), CModemPage::IDC_PASSWORD); }
    std::string KeyringIspPassword()
    {
        std::string kept;
        EXPECT_EQ(store.Read(SecretKeyName(SettingsPath(), ConfigSection::Modem, "password"), kept),
                  ISecretStore::Result::Ok);
        return kept;
    }
    void ForgetPasswords()
    {
        store.Remove(SecretKeyName(SettingsPath(), ConfigSection::Modem, "password"));
        store.Remove(SecretKeyName(SettingsPath(), ConfigSection::Production, "passwordToReset"));
    }

    CKeychainSecretStore store{QStringLiteral("DravexTests")};
    QPointer<CLoggerConfigDialog> m_open;
};

class ConfigKeyringWaitTest : public ConfigKeyringWait, public ::testing::WithParamInterface<KeyringWaitCase> {};

TEST_P(ConfigKeyringWaitTest, ClosingWhileTheKeyringKeepsTheDialogWaitingIsRefusedAndNothingIsLeftBehind)
{
    const KeyringWaitCase& c = GetParam();
    Connect();
    CLoggerConfigDialog& opened = OpenWithPasswordsSaved();
    ASSERT_TRUE(StillOpen());
    QLineEdit* reset = ResetField(opened);
    QLineEdit* isp = IspField(opened);
    if (c.road == WaitRoad::ReadFromFile) {
        reset->clear();
        isp->clear();
    } else {
        isp->setText(QStringLiteral("neu-\u00c4pfel"));
    }

    CloseSeen seen;
    {
        HeldKeyring held;
        ASSERT_TRUE(held.Held());
        ActInKeyringWait during(clock, held, [&] {
            QPushButton* close = Control<QPushButton>(opened, CLoggerConfigDialog::IDC_CLOSE);
            auto* label = Control<QLabel>(opened, CLoggerConfigDialog::IDC_PLEASE_WAIT);
            seen.closeEnabled = close->isEnabled();
            seen.pleaseWaitShown = label->isVisible();
            seen.pleaseWait = label->text();
            seen.picture = SaveScreenshot(opened, QStringLiteral("config-keyring-wait-%1").arg(QLatin1String(c.what)));
            switch (c.close) {
            case CloseTry::CancelButton: close->click(); break;
            case CloseTry::EscapeKey: {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&opened, &escape);
                break;
            }
            case CloseTry::WindowClose: opened.close(); break;
            }
            // Whatever the dialog let go of is gone by the next event.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            seen.dialogLeft = !StillOpen();
        });
        PressOn(opened, c.road == WaitRoad::ReadFromFile ? CLoggerConfigDialog::IDC_READ_FROM_FILE
                                                         : CLoggerConfigDialog::IDC_SAVE_TO_FILE);
        ASSERT_TRUE(during.Waited()) << "the dialog never waited for the keyring";
        ASSERT_TRUE(during.Acted());
    }
    ASSERT_TRUE(StillOpen()) << "the dialog went while its work waited";
    EXPECT_FALSE(seen.dialogLeft);
    EXPECT_FALSE(seen.closeEnabled) << "the close is refused while the keyring is awaited";
    EXPECT_TRUE(seen.pleaseWaitShown);
    EXPECT_FALSE(seen.picture.isEmpty());
    EXPECT_TRUE(seen.pleaseWait.contains(QStringLiteral("desktop secret store"))) << seen.pleaseWait.toStdString();
    EXPECT_TRUE(boxes.boxes().empty()) << "the keyring answered once let go: "
                                       << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    EXPECT_TRUE(Control<QPushButton>(opened, CLoggerConfigDialog::IDC_CLOSE)->isEnabled());
    EXPECT_TRUE(opened.Sheet().isVisible());
    EXPECT_EQ(WorkingCopies(), std::vector<std::string>{});

    if (c.road == WaitRoad::ReadFromFile) {
        EXPECT_EQ(reset->text(), QStringLiteral("Reset-Kessel"));
        EXPECT_EQ(isp->text(), QStringLiteral("geheim-\u00d6l\u20ac"));
    } else {
        EXPECT_EQ(KeyringIspPassword(), "neu-\u00c4pfel");
        EXPECT_NE(SettingsText().find("[SysConfig]"), std::string::npos);
    }
    ForgetPasswords();

    // Once the wait is over the dialog closes as ever.
    PressOn(opened, CLoggerConfigDialog::IDC_CLOSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_open.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Closes, ConfigKeyringWaitTest,
    ::testing::Values(KeyringWaitCase{"ReadFromFileCancel", WaitRoad::ReadFromFile, CloseTry::CancelButton},
                      KeyringWaitCase{"ReadFromFileEscape", WaitRoad::ReadFromFile, CloseTry::EscapeKey},
                      KeyringWaitCase{"ReadFromFileWindowClose", WaitRoad::ReadFromFile, CloseTry::WindowClose},
                      KeyringWaitCase{"SaveToFileCancel", WaitRoad::SaveToFile, CloseTry::CancelButton},
                      KeyringWaitCase{"SaveToFileEscape", WaitRoad::SaveToFile, CloseTry::EscapeKey},
                      KeyringWaitCase{"SaveToFileWindowClose", WaitRoad::SaveToFile, CloseTry::WindowClose}),
    [](const auto& info) { return std::string(info.param.what); });

// An end of the dialog asked for by the program (not the user) while the
// keyring is awaited comes once the save it interrupted is done: the save
// lands whole and the dialog goes after.
TEST_F(ConfigKeyringWait, AnEndAskedForDuringTheWaitComesOnceTheSaveIsDone)
{
    Connect();
    CLoggerConfigDialog& opened = OpenWithPasswordsSaved();
    IspField(opened)->setText(QStringLiteral("neu-\u00c4pfel"));
    bool openDuringWait = false;
    {
        HeldKeyring held;
        ASSERT_TRUE(held.Held());
        ActInKeyringWait during(clock, held, [&] {
            opened.done(QDialog::Rejected);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            openDuringWait = StillOpen();
        });
        PressOn(opened, CLoggerConfigDialog::IDC_SAVE_TO_FILE);
        ASSERT_TRUE(during.Waited()) << "the dialog never waited for the keyring";
        ASSERT_TRUE(during.Acted());
    }
    EXPECT_TRUE(openDuringWait);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_open.isNull()) << "the dialog ended once the save was done";
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    EXPECT_EQ(KeyringIspPassword(), "neu-\u00c4pfel");
    EXPECT_NE(SettingsText().find("[SysConfig]"), std::string::npos);
    EXPECT_EQ(WorkingCopies(), std::vector<std::string>{});
    ForgetPasswords();
}

// A pass-through to the store the dialog uses that notes the dialog's wait
// line at each of its calls, which come while the dialog waits.
class WaitLineWatch final : public ISecretStore {
public:
    WaitLineWatch(ISecretStore& store, std::function<QString()> line) : m_store(store), m_line(std::move(line)) {}
    Result Read(const std::string& key, std::string& secret) override
    {
        lines.push_back(m_line());
        return m_store.Read(key, secret);
    }
    Result Write(const std::string& key, const std::string& secret) override
    {
        lines.push_back(m_line());
        return m_store.Write(key, secret);
    }
    Result Remove(const std::string& key) override
    {
        lines.push_back(m_line());
        return m_store.Remove(key);
    }
    bool Available() override { return m_store.Available(); }
    std::string Name() const override { return m_store.Name(); }

    std::vector<QString> lines;

private:
    ISecretStore& m_store;
    std::function<QString()> m_line;
};

// The passwords saved with the keyring, then a session with no secret
// service at all (none running, none to be started), then the keyring again:
// what the logger, BKW.ini and the keyring hold after each step, where only
// what the user typed changes anything. The session with no service tells
// the passwords the file leaves to the keyring as not read, sends them not,
// and saves none it did not get, and its wait names the file alone.
class ConfigKeyringAway : public ConfigKeyringWait {
protected:
    // "Paßwort–Süd€…", "geheim-Öl€" and "neu-Äpfel" in the logger's code page.
    static constexpr const char* kResetBytes = "Pa\xDFwort\x96S\xFC" "d\x80\x85";
    static constexpr const char* kIspBytes = "geheim-\xD6l\x80";
    static constexpr const char* kNewIspBytes = "neu-\xC4pfel";

    void SetUp() override
    {
        ConfigKeyringWait::SetUp();
        Secret("Pa\u00dfwort\u2013S\u00fcd\u20ac\u2026");
        Secret("geheim-\u00d6l\u20ac");
        Secret("neu-\u00c4pfel");
    }
    void TearDown() override
    {
        if (Keyring().Ready())
            ForgetPasswords();
        ConfigKeyringWait::TearDown();
    }

    // The logger peer, connected, with the modem alone and both passwords.
    void ConnectHoldingBothPasswords()
    {
        Connect();
        peer.WithModel([](loggersim::LoggerModel& m) {
            m.SetConfigU16(14, 0x8000);
            m.SetConfigText(16, "Tank 7");
            m.SetConfigText(20, kResetBytes);
            m.SetConfigText(29, kIspBytes);
        });
    }
    // Where the passwords are once the logger's were saved with the keyring.
    static std::vector<std::string> HeldOnceSaved()
    {
        return {"logger 20: " + std::string(kResetBytes),
                "logger 29: " + std::string(kIspBytes),
                "file: Modem/passwordInSecretStore=1",
                "file: Production/passwordToResetInSecretStore=1",
                "keyring password: geheim-\u00d6l\u20ac",
                "keyring passwordToReset: Pa\u00dfwort\u2013S\u00fcd\u20ac\u2026"};
    }
    // The fields the boxes name, a line each.
    const std::vector<QString> bothFields = {QStringLiteral(" ISP Password \n"), QStringLiteral(" Reset Password \n")};

    // Opens the dialog, which reads the logger first, as the program does.
    void OpenWatched()
    {
        watch.lines.clear();
        dialog = std::make_unique<CLoggerConfigDialog>(session, &watch);
        dialog->show();
        ASSERT_TRUE(WaitForSheet()) << "the read did not finish";
    }
    void ReadFromFile()
    {
        watch.lines.clear();
        Press(CLoggerConfigDialog::IDC_READ_FROM_FILE);
        ASSERT_TRUE(ControlsBack());
    }
    void SaveToFile()
    {
        watch.lines.clear();
        Press(CLoggerConfigDialog::IDC_SAVE_TO_FILE);
        ASSERT_TRUE(ControlsBack());
    }
    // Sends with OK at any box, until the dialog closes; the items sent.
    std::vector<unsigned> Send()
    {
        peer.ClearRequests();
        boxes.scriptAnswer(plat::ui::Answer::Ok);
        Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
        EXPECT_TRUE(PumpUntil([&] { return !dialog->isVisible(); })) << "the send did not end";
        SyncWithPeer();
        EXPECT_TRUE(dialog->IsSendComplete());
        dialog.reset();
        return ItemsRequested(loggersim::TSM_CFSET);
    }

    // Where the passwords are, a line each: the logger's items 20 and 29,
    // the file's password keys and marks, the keyring's copies.
    std::vector<std::string> Held()
    {
        std::vector<std::string> held;
        const loggersim::LoggerModel model = peer.Model();
        for (unsigned item : {20u, 29u}) {
            const loggersim::Bytes& bytes = model.configItems.at(item);
            held.push_back("logger " + std::to_string(item) + ": " +
                           std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0)));
        }
        for (const std::string& key : configtest::PasswordKeysOf(SettingsPath()))
            held.push_back("file: " + key);
        for (const auto& [section, key] : {std::pair{ConfigSection::Modem, "password"},
                                           std::pair{ConfigSection::Production, "passwordToReset"}}) {
            std::string kept;
            const auto result = store.Read(SecretKeyName(SettingsPath(), section, key), kept);
            held.push_back(std::string("keyring ") + key + ": " +
                           (result == ISecretStore::Result::Ok            ? kept
                            : result == ISecretStore::Result::Unavailable ? "(no secret service)"
                            : result == ISecretStore::Result::NotFound    ? "(none)"
                                                                          : "(no answer)"));
        }
        return held;
    }
    // The store was called in the last step, each time with the line on show.
    ::testing::AssertionResult EveryLine(const QString& line) const
    {
        if (watch.lines.empty())
            return ::testing::AssertionFailure() << "the store was not called";
        for (const QString& seen : watch.lines)
            if (seen != line)
                return ::testing::AssertionFailure() << "the wait showed: " << seen.toStdString();
        return ::testing::AssertionSuccess();
    }
    // One box came, of these buttons, saying part and naming every name.
    ::testing::AssertionResult OneBoxNaming(const QString& part, const std::vector<QString>& names,
                                            plat::ui::Buttons buttons) const
    {
        const auto shown = boxes.boxes();
        if (shown.size() != 1)
            return ::testing::AssertionFailure() << shown.size() << " boxes";
        const QString& text = shown[0].text;
        if (!text.contains(part) || shown[0].buttons != buttons ||
            !std::all_of(names.begin(), names.end(), [&](const QString& n) { return text.contains(n); }))
            return ::testing::AssertionFailure() << "the box: " << text.toStdString();
        return ::testing::AssertionSuccess();
    }

    WaitLineWatch watch{store, [this] {
                            return dialog ? Control<QLabel>(*dialog, CLoggerConfigDialog::IDC_PLEASE_WAIT)->text()
                                          : QString();
                        }};
};

TEST_F(ConfigKeyringAway, ASessionWithNoSecretServiceChangesNoPasswordTheUserDidNotTouch)
{
    const QString reset = QStringLiteral("Pa\u00dfwort\u2013S\u00fcd\u20ac\u2026");
    const QString isp = QStringLiteral("geheim-\u00d6l\u20ac");
    const QString noServiceHint = QStringLiteral("not read: kept in a secret store, and this session has none");
    ConnectHoldingBothPasswords();

    // With the keyring: the passwords the logger gave go there, not into the file.
    OpenWatched();
    EXPECT_EQ(ResetField(*dialog)->text(), reset);
    EXPECT_EQ(IspField(*dialog)->text(), isp);
    SaveToFile();
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(EveryLine(QStringLiteral("Please Wait...\nSaving to BKW.ini and the desktop secret store")));
    const std::vector<std::string> saved = HeldOnceSaved();
    EXPECT_EQ(Held(), saved);
    dialog.reset();

    // No secret service at all.
    ASSERT_TRUE(Keyring().SetStartable(false));
    ASSERT_TRUE(Keyring().Stop());
    std::vector<std::string> away = saved;
    away[4] = "keyring password: (no secret service)";
    away[5] = "keyring passwordToReset: (no secret service)";

    // Read from File, Send to Logger: both are told as not read, and left out.
    OpenWatched();
    boxes.clear();
    ReadFromFile();
    EXPECT_TRUE(OneBoxNaming(QStringLiteral("this session has none running"), bothFields, plat::ui::Buttons::Ok));
    EXPECT_EQ(ResetField(*dialog)->text(), QString());
    EXPECT_EQ(ResetField(*dialog)->placeholderText(), noServiceHint);
    EXPECT_EQ(IspField(*dialog)->text(), QString());
    EXPECT_EQ(IspField(*dialog)->placeholderText(), noServiceHint);
    for (QLineEdit* field : {ResetField(*dialog), IspField(*dialog)})
        EXPECT_TRUE(configtest::HintShowsWhole(dialog->Sheet(), field));
    EXPECT_TRUE(EveryLine(QStringLiteral("Please Wait...\nReading BKW.ini")));
    boxes.clear();
    std::vector<unsigned> leftOut = configtest::FullSendOrder();
    std::erase_if(leftOut, [](unsigned item) { return item == 20 || item == 29; });
    EXPECT_EQ(Send(), leftOut);
    EXPECT_TRUE(OneBoxNaming(QStringLiteral("this session had none running"), bothFields, plat::ui::Buttons::OkCancel));
    EXPECT_EQ(Held(), away);

    // Read from File, the ISP password typed, Save to File: it goes into
    // the file; the reset password stays the keyring's.
    OpenWatched();
    ReadFromFile();
    IspField(*dialog)->setText(QStringLiteral("neu-\u00c4pfel"));
    boxes.clear();
    SaveToFile();
    EXPECT_TRUE(EveryLine(QStringLiteral("Please Wait...\nSaving to BKW.ini")));
    // Nothing failed; the file's keeping a password is told once a run.
    for (const auto& box : boxes.boxes())
        EXPECT_TRUE(box.icon == plat::ui::Icon::Information && box.text.contains(QStringLiteral("only you can read")))
            << box.text.toStdString();
    EXPECT_EQ(ResetField(*dialog)->placeholderText(), noServiceHint);
    EXPECT_EQ(IspField(*dialog)->placeholderText(), QString());
    away[2] = "file: Modem/password=neu-\u00c4pfel";
    EXPECT_EQ(Held(), away);
    struct stat st{};
    ASSERT_EQ(::stat(SettingsPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "it holds a password";
    dialog.reset();

    // The keyring again, as a desktop's bus starts it (locked) and the user
    // unlocks it: the file's ISP password, saved last, and the keyring's
    // reset password are read, sent and saved.
    ASSERT_TRUE(Keyring().SetStartable(true));
    std::string locked;
    EXPECT_EQ(store.Read(SecretKeyName(SettingsPath(), ConfigSection::Modem, "password"), locked),
              ISecretStore::Result::NoAnswer);
    ASSERT_TRUE(Keyring().Unlock());
    std::vector<std::string> back = saved;
    back[2] = "file: Modem/password=neu-\u00c4pfel";
    EXPECT_EQ(Held(), back) << "the keyring as it was";
    OpenWatched();
    boxes.clear();
    ReadFromFile();
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(ResetField(*dialog)->text(), reset);
    EXPECT_EQ(IspField(*dialog)->text(), QStringLiteral("neu-\u00c4pfel"));
    EXPECT_EQ(Send(), configtest::FullSendOrder());
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
    back[1] = "logger 29: " + std::string(kNewIspBytes);
    EXPECT_EQ(Held(), back);

    OpenWatched();
    ReadFromFile();
    SaveToFile();
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(EveryLine(QStringLiteral("Please Wait...\nSaving to BKW.ini and the desktop secret store")));
    back[2] = "file: Modem/passwordInSecretStore=1";
    back[4] = "keyring password: neu-\u00c4pfel";
    EXPECT_EQ(Held(), back);
}

// The passwords saved with the keyring, which then holds no copy of them
// (the settings copied to another computer or account, the keyring made
// anew, the entries deleted) while BKW.ini still says it keeps them: the
// read tells both as not read by their fields (each field's hint whole, the
// box as its tip), the send leaves the logger's items 20 and 29 byte for
// byte, and the save keeps the marks and gives the keyring nothing, until a
// password is typed, as the box and the fields say; one typed, saved, then
// emptied and saved is cleared, as the box says.
TEST_F(ConfigKeyringAway, AKeyringThatHoldsNoCopyOfThePasswordsChangesNoneTheUserDidNotTouch)
{
    const std::string holdsNoneHint = "not read: the desktop secret store holds no copy of it";
    const QString howToClear = QStringLiteral(
        "Until another is typed, saving leaves BKW.ini saying the desktop secret store keeps each; emptying its "
        "field does not change that. To clear one, type any password, Save to File, then empty the field and Save "
        "to File again.");
    ConnectHoldingBothPasswords();
    OpenWatched();
    SaveToFile();
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
    std::vector<std::string> held = HeldOnceSaved();
    EXPECT_EQ(Held(), held);
    dialog.reset();

    ForgetPasswords();
    held[4] = "keyring password: (none)";
    held[5] = "keyring passwordToReset: (none)";
    ASSERT_EQ(Held(), held);
    const loggersim::LoggerModel before = peer.Model();

    // Read from File: told, by the fields' names, in the box and the fields.
    OpenWatched();
    boxes.clear();
    ReadFromFile();
    EXPECT_TRUE(OneBoxNaming(QStringLiteral("desktop secret store keeps these passwords, but it holds no copy of them"),
                             bothFields, plat::ui::Buttons::Ok));
    EXPECT_TRUE(OneBoxNaming(howToClear, bothFields, plat::ui::Buttons::Ok));
    for (QLineEdit* field : {ResetField(*dialog), IspField(*dialog)}) {
        EXPECT_EQ(field->text().toStdString(), "");
        EXPECT_EQ(field->placeholderText().toStdString(), holdsNoneHint);
        EXPECT_TRUE(configtest::HintShowsWhole(dialog->Sheet(), field));
        EXPECT_TRUE(field->toolTip().contains(howToClear)) << field->toolTip().toStdString();
    }
    EXPECT_EQ(Held(), held);

    // Send to Logger: asked, and both left out; the logger keeps its own.
    boxes.clear();
    std::vector<unsigned> leftOut = configtest::FullSendOrder();
    std::erase_if(leftOut, [](unsigned item) { return item == 20 || item == 29; });
    EXPECT_EQ(Send(), leftOut);
    EXPECT_TRUE(OneBoxNaming(QStringLiteral("desktop secret store held no copy of these passwords"), bothFields,
                             plat::ui::Buttons::OkCancel));
    const loggersim::LoggerModel after = peer.Model();
    EXPECT_EQ(after.configItems.at(20), before.configItems.at(20));
    EXPECT_EQ(after.configItems.at(29), before.configItems.at(29));
    EXPECT_EQ(Held(), held);

    // Save to File: the marks stay, the keyring is given nothing.
    OpenWatched();
    ReadFromFile();
    boxes.clear();
    SaveToFile();
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(ResetField(*dialog)->placeholderText().toStdString(), holdsNoneHint);
    EXPECT_EQ(Held(), held);

    // A password typed is saved; the other stays as it was.
    IspField(*dialog)->setText(QStringLiteral("neu-\u00c4pfel"));
    SaveToFile();
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(IspField(*dialog)->placeholderText().toStdString(), "");
    EXPECT_EQ(IspField(*dialog)->toolTip().toStdString(), "");
    held[4] = "keyring password: neu-\u00c4pfel";
    EXPECT_EQ(Held(), held);

    // Emptied then and saved, it is cleared: the mark goes, and the next
    // read tells only the other.
    IspField(*dialog)->clear();
    SaveToFile();
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
    held.erase(held.begin() + 2);
    held[3] = "keyring password: ";
    EXPECT_EQ(Held(), held);
    ReadFromFile();
    EXPECT_TRUE(OneBoxNaming(howToClear, {QStringLiteral(" Reset Password \n")}, plat::ui::Buttons::Ok));
    EXPECT_FALSE(boxes.boxes()[0].text.contains(QStringLiteral("ISP Password")));
    EXPECT_EQ(IspField(*dialog)->text().toStdString(), "");
    EXPECT_EQ(IspField(*dialog)->placeholderText().toStdString(), "");
    EXPECT_EQ(ResetField(*dialog)->placeholderText().toStdString(), holdsNoneHint);
    EXPECT_EQ(Held(), held);
}

}  // namespace
