#include "KeychainSecretStore.h"

#include "plat/ui/ClockTimer.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

#include <memory>

namespace {

ISecretStore* g_store = nullptr;

ISecretStore::Result Outcome(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return ISecretStore::Result::Ok;
    case QKeychain::EntryNotFound: return ISecretStore::Result::NotFound;
    // It runs and holds what it holds: the file may not stand in for it.
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied: return ISecretStore::Result::NoAnswer;
    default: return ISecretStore::Result::Unavailable;
    }
}

// Runs the job and waits for its answer, at most limitMs on the program's
// clock: the job back once it answered, else null, the job then its own: it
// outlives the wait, since its call is still on its way, and deletes itself
// once the answer has come.
template <class JobType>
std::unique_ptr<JobType> RunJob(std::unique_ptr<JobType> job, std::uint32_t limitMs)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    plat::ui::ClockTimer limit(nullptr, plat::ClockWait::kTimeOut);
    limit.setSingleShot(true);
    QObject::connect(&limit, &plat::ui::ClockTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    job->start();
    if (!finished)
        loop.exec();
    if (!finished) {
        // Its connection to the loop ends with the loop.
        job.release()->setAutoDelete(true);
    }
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

}  // namespace

CKeychainSecretStore::CKeychainSecretStore(QString service, std::uint32_t limitMs)
    : m_Service(std::move(service)), m_LimitMs(limitMs)
{
}

ISecretStore::Result CKeychainSecretStore::Read(const std::string& key, std::string& secret)
{
    const auto job = RunJob(MakeJob<QKeychain::ReadPasswordJob>(m_Service, key), m_LimitMs);
    if (!job)
        return Result::NoAnswer;
    const Result result = Outcome(job->error());
    if (result == Result::Ok) {
        QByteArray bytes = job->binaryData();
        secret.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        bytes.fill('\0');
    }
    return result;
}

ISecretStore::Result CKeychainSecretStore::Write(const std::string& key, const std::string& secret)
{
    auto job = MakeJob<QKeychain::WritePasswordJob>(m_Service, key);
    QByteArray bytes(secret.data(), static_cast<qsizetype>(secret.size()));
    job->setBinaryData(bytes);
    bytes.fill('\0');
    job = RunJob(std::move(job), m_LimitMs);
    return job ? Outcome(job->error()) : Result::NoAnswer;
}

ISecretStore::Result CKeychainSecretStore::Remove(const std::string& key)
{
    const auto job = RunJob(MakeJob<QKeychain::DeletePasswordJob>(m_Service, key), m_LimitMs);
    return job ? Outcome(job->error()) : Result::NoAnswer;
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
