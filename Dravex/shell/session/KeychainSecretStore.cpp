#include "KeychainSecretStore.h"

#include "plat/ui/ClockTimer.h"

#include <qt6keychain/keychain.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QStringList>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace {

ISecretStore* g_store = nullptr;

// The names a secret store takes on the session bus: the Secret Service
// (GNOME Keyring, KWallet's), and KWallet's own, which QtKeychain talks to
// on KDE.
const QStringList& SecretServiceNames()
{
    static const QStringList names{QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
                                   QStringLiteral("org.kde.kwalletd5"), QStringLiteral("org.kde.kwalletd")};
    return names;
}

// Starts what source answers, then waits in a local event loop until source
// sends done, at most limitMs on the program's clock: false when it has not
// by then. What the wait connected ends with it.
template <class Source, class Signal>
bool WaitForSignal(Source* source, Signal done, std::uint32_t limitMs, const std::function<void()>& start)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(source, done, &loop, [&] {
        finished = true;
        loop.quit();
    });
    plat::ui::ClockTimer limit(nullptr, plat::ClockWait::kTimeOut);
    limit.setSingleShot(true);
    QObject::connect(&limit, &plat::ui::ClockTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    start();
    if (!finished)
        loop.exec();
    return finished;
}

// A call on the session bus and its answer, at most limitMs on the
// program's clock: none when it did not come. A call given up on is
// dropped with its watcher; its late answer goes nowhere.
std::optional<QDBusMessage> CallBus(const QDBusMessage& call, std::uint32_t limitMs)
{
    // A watcher of a call already answered still sends finished, from the loop.
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call));
    if (!WaitForSignal(&watcher, &QDBusPendingCallWatcher::finished, limitMs, [] {}))
        return std::nullopt;
    return watcher.reply();
}

// Only a session whose bus has no secret store on it, nor one it can start,
// has none; a bus that does not say is taken to have one.
bool SecretServiceOnBus(std::uint32_t limitMs)
{
    if (!QDBusConnection::sessionBus().isConnected())
        return false;
    for (const char* method : {"ListNames", "ListActivatableNames"}) {
        const auto reply = CallBus(QDBusMessage::createMethodCall(
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method)),
                                   limitMs);
        if (!reply || reply->type() != QDBusMessage::ReplyMessage || reply->arguments().isEmpty())
            return true;
        const QStringList names = reply->arguments().constFirst().toStringList();
        for (const QString& name : SecretServiceNames())
            if (names.contains(name))
                return true;
    }
    return false;
}

// Whether the Secret Service holds the key's item locked: libsecret reads a
// locked item, whose unlock was cancelled or could not be asked, as none,
// and a removal that leaves it as done. The attributes are those QtKeychain
// gives its items.
bool LockedItemHeld(const QString& service, const std::string& key, std::uint32_t limitMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    using Attributes = QMap<QString, QString>;
    static const bool registered = [] {
        qDBusRegisterMetaType<Attributes>();
        return true;
    }();
    (void)registered;
    call << QVariant::fromValue(
        Attributes{{QStringLiteral("server"), service}, {QStringLiteral("user"), QString::fromStdString(key)}});
    const auto reply = CallBus(call, limitMs);
    if (!reply || reply->type() != QDBusMessage::ReplyMessage || reply->arguments().size() != 2)
        return false;
    return !qdbus_cast<QList<QDBusObjectPath>>(reply->arguments().at(1)).isEmpty();
}

// libsecret keeps one connection to the Secret Service for the process,
// with a session the service opened for it: once the keyring's daemon has
// been started anew, every call fails on that session. Dropping the
// connection makes the next call open a new one. (QtKeychain loads
// libsecret itself; one it did not load has no connection to drop.)
void DropSecretServiceConnection()
{
    void* library = dlopen("libsecret-1.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return;
    if (auto* disconnect = reinterpret_cast<void (*)()>(dlsym(library, "secret_service_disconnect")))
        disconnect();
    dlclose(library);
}

// Runs the job and waits for its answer, at most limitMs on the program's
// clock: the job back once it answered, else null, the job then its own: it
// outlives the wait, since its call is still on its way, and deletes itself
// once the answer has come.
template <class JobType>
std::unique_ptr<JobType> RunJob(std::unique_ptr<JobType> job, std::uint32_t limitMs)
{
    JobType* running = job.get();
    if (!WaitForSignal(running, &QKeychain::Job::finished, limitMs, [running] { running->start(); }))
        job.release()->setAutoDelete(true);
    return job;
}

template <class JobType>
std::unique_ptr<JobType> MakeJob(const QString& service, const std::string& key)
{
    auto job = std::make_unique<JobType>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(key));
    return job;
}

// One call of the store: prepare gives the job what it sends, take takes
// what an answered job holds.
template <class JobType, class Prepare, class Take>
ISecretStore::Result RunCall(const QString& service, std::uint32_t limitMs, const std::string& key, Prepare prepare,
                             Take take)
{
    using Result = ISecretStore::Result;
    // Any store the session has is the one to go by: whatever keeps a call
    // from it (a locked keyring, a refusal, a failure) is no answer, and
    // leaves the file out.
    if (!SecretServiceOnBus(limitMs))
        return Result::Unavailable;
    for (int attempt = 0;; ++attempt) {
        auto job = MakeJob<JobType>(service, key);
        prepare(*job);
        job = RunJob(std::move(job), limitMs);
        if (!job)
            return Result::NoAnswer;
        switch (job->error()) {
        case QKeychain::NoError:
            if constexpr (std::is_same_v<JobType, QKeychain::DeletePasswordJob>)
                if (LockedItemHeld(service, key, limitMs))
                    return Result::NoAnswer;
            take(*job);
            return Result::Ok;
        case QKeychain::EntryNotFound:
            return LockedItemHeld(service, key, limitMs) ? Result::NoAnswer : Result::NotFound;
        case QKeychain::OtherError:
            if (attempt == 0) {
                DropSecretServiceConnection();  // and try once on a new one
                continue;
            }
            return Result::NoAnswer;
        default: return Result::NoAnswer;
        }
    }
}

}  // namespace

CKeychainSecretStore::CKeychainSecretStore(QString service, std::uint32_t limitMs)
    : m_Service(std::move(service)), m_LimitMs(limitMs)
{
}

ISecretStore::Result CKeychainSecretStore::Read(const std::string& key, std::string& secret)
{
    using Job = QKeychain::ReadPasswordJob;
    return RunCall<Job>(m_Service, m_LimitMs, key, [](Job&) {}, [&secret](Job& job) {
        QByteArray bytes = job.binaryData();
        secret.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        bytes.fill('\0');
    });
}

ISecretStore::Result CKeychainSecretStore::Write(const std::string& key, const std::string& secret)
{
    using Job = QKeychain::WritePasswordJob;
    auto prepare = [&secret](Job& job) {
        QByteArray bytes(secret.data(), static_cast<qsizetype>(secret.size()));
        job.setBinaryData(bytes);
        bytes.fill('\0');
    };
    return RunCall<Job>(m_Service, m_LimitMs, key, prepare, [](Job&) {});
}

ISecretStore::Result CKeychainSecretStore::Remove(const std::string& key)
{
    using Job = QKeychain::DeletePasswordJob;
    return RunCall<Job>(m_Service, m_LimitMs, key, [](Job&) {}, [](Job&) {});
}

bool CKeychainSecretStore::Available()
{
    return SecretServiceOnBus(m_LimitMs);
}

ISecretStore* GetSecretStore()
{
    if (g_store)
        return g_store;
    static CKeychainSecretStore desktop;
    return &desktop;
}

void SetSecretStore(ISecretStore* store)
{
    g_store = store;
}
