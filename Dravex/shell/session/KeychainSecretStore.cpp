#include "KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace {

ISecretStore* g_store = nullptr;

ISecretStore::Result Outcome(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return ISecretStore::Result::Ok;
    case QKeychain::EntryNotFound: return ISecretStore::Result::NotFound;
    default: return ISecretStore::Result::Unavailable;
    }
}

// Runs the job and waits for it; false when it did not finish in time.
bool RunJob(QKeychain::Job& job, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished;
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

CKeychainSecretStore::CKeychainSecretStore(QString service, int timeoutMs)
    : m_Service(std::move(service)), m_TimeoutMs(timeoutMs)
{
}

ISecretStore::Result CKeychainSecretStore::Read(const std::string& key, std::string& secret)
{
    auto job = MakeJob<QKeychain::ReadPasswordJob>(m_Service, key);
    if (!RunJob(*job, m_TimeoutMs))
        return Result::Unavailable;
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
    if (!RunJob(*job, m_TimeoutMs))
        return Result::Unavailable;
    return Outcome(job->error());
}

ISecretStore::Result CKeychainSecretStore::Remove(const std::string& key)
{
    auto job = MakeJob<QKeychain::DeletePasswordJob>(m_Service, key);
    if (!RunJob(*job, m_TimeoutMs))
        return Result::Unavailable;
    return Outcome(job->error());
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
