#include "plat/ui/InstanceService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>

#include <unistd.h>

namespace plat::ui {
namespace {

constexpr char kConnect = 'C';
constexpr char kExecute = 'X';
constexpr char kAccepted = '1';
constexpr char kRefused = '0';
// Larger frames are not commands of this service: the conversation ends.
constexpr quint32 kMaxFrame = 64 * 1024;

QString defaultFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime)).isDir())
        return QString::fromLocal8Bit(runtime);
    return QDir::tempPath();
}

QByteArray frame(char kind, const QByteArray& data)
{
    QByteArray bytes;
    const quint32 length = static_cast<quint32>(data.size() + 1);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((length >> shift) & 0xFF));
    bytes.append(kind);
    bytes.append(data);
    return bytes;
}

}  // namespace

struct InstanceService::Conversation {
    QPointer<QLocalSocket> socket;  // a handler's modal box may outlive it
    QByteArray buffer;
    bool accepted = false;
};

InstanceService::InstanceService(const QString& service, const QString& folder, QObject* parent) : QObject(parent)
{
    const QString base = folder.isEmpty() ? defaultFolder() : folder;
    m_socketPath = QDir(base).filePath(QStringLiteral("%1-%2").arg(service).arg(::getuid()));
    m_lockPath = m_socketPath + QStringLiteral(".lock");
}

InstanceService::~InstanceService()
{
    disconnectFromRunning();
    unregisterService();
}

InstanceService::Role InstanceService::start(const QString& topic, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (connectToRunning(topic, std::max(100, timeoutMs / 10)))
            return Role::Second;
        if (registerService())
            return Role::First;
        // Another instance holds the lock: it is starting and will listen soon.
        if (waited.elapsed() >= timeoutMs)
            return Role::Failed;
        QThread::msleep(20);
    }
}

bool InstanceService::connectToRunning(const QString& topic, int timeoutMs)
{
    disconnectFromRunning();
    m_client = new QLocalSocket(this);
    m_client->connectToServer(m_socketPath);
    if (!m_client->waitForConnected(timeoutMs) || !sendFrame(kConnect, topic.toUtf8(), timeoutMs)) {
        disconnectFromRunning();
        return false;
    }
    return true;
}

bool InstanceService::execute(const QByteArray& command, int timeoutMs)
{
    return m_client && sendFrame(kExecute, command, timeoutMs);
}

void InstanceService::disconnectFromRunning()
{
    if (!m_client)
        return;
    if (m_client->state() == QLocalSocket::ConnectedState) {
        m_client->disconnectFromServer();
        if (m_client->state() != QLocalSocket::UnconnectedState)
            m_client->waitForDisconnected(1000);
    }
    delete m_client;
    m_client = nullptr;
}

bool InstanceService::sendFrame(char kind, const QByteArray& data, int timeoutMs)
{
    m_client->write(frame(kind, data));
    if (!m_client->waitForBytesWritten(timeoutMs))
        return false;
    while (m_client->bytesAvailable() < 1)
        if (!m_client->waitForReadyRead(timeoutMs))
            return false;
    char answer = kRefused;
    m_client->getChar(&answer);
    return answer == kAccepted;
}

bool InstanceService::registerService()
{
    if (m_server)
        return true;
    auto lock = std::make_unique<QLockFile>(m_lockPath);
    // A lock is stale only when its process is gone; a live instance's lock
    // never ages out.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    // Holding the lock, any socket file left here is a crashed instance's.
    QLocalServer::removeServer(m_socketPath);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &InstanceService::acceptConnections);
    m_server = server;
    m_lock = std::move(lock);
    return true;
}

void InstanceService::unregisterService()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

bool InstanceService::isRegistered() const
{
    return m_server != nullptr;
}

void InstanceService::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto conversation = std::make_shared<Conversation>();
        conversation->socket = socket;
        connect(socket, &QLocalSocket::readyRead, this, [this, conversation] { readFrames(conversation.get()); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readFrames(conversation.get());
    }
}

void InstanceService::readFrames(Conversation* c)
{
    if (!c->socket)
        return;
    c->buffer.append(c->socket->readAll());
    while (c->socket && c->buffer.size() >= 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(c->buffer.constData());
        const quint32 length = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3];
        if (length == 0 || length > kMaxFrame) {
            c->socket->abort();
            return;
        }
        if (static_cast<quint32>(c->buffer.size()) < 4 + length)
            return;
        const char kind = c->buffer.at(4);
        const QByteArray data = c->buffer.mid(5, static_cast<int>(length - 1));
        c->buffer.remove(0, static_cast<int>(4 + length));

        QLocalSocket* socket = c->socket.data();
        if (kind == kConnect && !c->accepted) {
            c->accepted = !m_onConnect || m_onConnect(QString::fromUtf8(data));
            socket->putChar(c->accepted ? kAccepted : kRefused);
            if (!c->accepted) {
                socket->disconnectFromServer();
                return;
            }
        } else if (kind == kExecute && c->accepted) {
            // Answer first: the handler may run a modal box while the sender waits.
            socket->putChar(kAccepted);
            socket->flush();
            if (m_onExecute)
                m_onExecute(data);
        } else {
            socket->putChar(kRefused);
        }
    }
}

}  // namespace plat::ui
