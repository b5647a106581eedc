#include "plat/ui/InstanceService.h"

#include "plat/Clock.h"
#include "plat/FdWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat::ui {
namespace {

constexpr char kConnect = 'C';
constexpr char kExecute = 'X';
constexpr char kAccepted = '1';
constexpr char kRefused = '0';
// Larger frames are not commands of this service: the conversation ends.
constexpr quint32 kMaxFrame = 64 * 1024;
// How often a start looks again for an instance that holds the lock but
// does not listen yet.
constexpr std::int64_t kStartingRetryMs = 20;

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

// The address of a socket at path, however long the path: sun_path holds
// 107 bytes, so a longer path is named through its folder as
// /proc/self/fd/N/<name>, N a descriptor of the folder that is held until
// the bind or connect is done.
class SocketAddress {
public:
    explicit SocketAddress(const QByteArray& path)
    {
        QByteArray name = path;
        if (name.size() >= static_cast<qsizetype>(sizeof m_address.sun_path)) {
            const qsizetype slash = path.lastIndexOf('/');
            if (slash < 0)
                return;
            m_folder = ::open(slash == 0 ? "/" : path.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (m_folder < 0)
                return;
            name = "/proc/self/fd/" + QByteArray::number(m_folder) + path.mid(slash);
            if (name.size() >= static_cast<qsizetype>(sizeof m_address.sun_path))
                return;
        }
        m_address.sun_family = AF_UNIX;
        std::memcpy(m_address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        m_valid = true;
    }
    ~SocketAddress()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool valid() const { return m_valid; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t size() const { return sizeof m_address; }

private:
    sockaddr_un m_address {};
    int m_folder = -1;
    bool m_valid = false;
};

// A connection that never blocks: a server that takes no connections (stopped
// or hung) with its backlog full refuses at once rather than holding the
// caller. -1 when nothing could be connected.
int connectWithoutWaiting(const QString& path)
{
    const SocketAddress address(QFile::encodeName(path));
    if (!address.valid())
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, address.get(), address.size()) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A listening socket at path that only this user can connect to: bound in a
// folder of mode 0700 beside it, so that nobody reaches it before it is made
// 0600, then moved into place. -1 when it could not be made.
int listenForUser(const QString& path)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray folder = target + ".XXXXXX";
    if (!::mkdtemp(folder.data()))
        return -1;
    const QByteArray bound = folder + "/s";
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool made = false;
    if (fd >= 0) {
        const SocketAddress address(bound);
        made = address.valid() && ::bind(fd, address.get(), address.size()) == 0;
    }
    const bool listening = made && ::listen(fd, SOMAXCONN) == 0 && ::chmod(bound.constData(), 0600) == 0 &&
                           ::rename(bound.constData(), target.constData()) == 0;
    if (made && !listening)
        ::unlink(bound.constData());
    ::rmdir(folder.constData());
    if (!listening && fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    return fd;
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
    const std::int64_t deadline = plat::clock().nowMs() + std::max(timeoutMs, 0);
    bool held = false;
    for (;;) {
        switch (connectUntil(topic, deadline)) {
        case Answer::Accepted: return Role::Second;
        case Answer::Refused: return Role::Failed;
        case Answer::None: return Role::NotAnswering;
        case Answer::Closed: break;
        }
        switch (tryRegister()) {
        case Registration::Done: return Role::First;
        case Registration::Failed: return Role::Failed;
        case Registration::Held: held = true; break;
        }
        // Another instance holds the lock: it is starting and will listen soon.
        const std::int64_t left = deadline - plat::clock().nowMs();
        if (left <= 0)
            return held ? Role::NotAnswering : Role::Failed;
        plat::sleepOnClock(std::min(left, kStartingRetryMs));
    }
}

bool InstanceService::connectToRunning(const QString& topic, int timeoutMs)
{
    return connectUntil(topic, plat::clock().nowMs() + std::max(timeoutMs, 0)) == Answer::Accepted;
}

InstanceService::Answer InstanceService::connectUntil(const QString& topic, std::int64_t deadlineMs)
{
    disconnectFromRunning();
    m_client = connectWithoutWaiting(m_socketPath);
    if (m_client < 0)
        return Answer::Closed;
    const Answer answer = exchange(kConnect, topic.toUtf8(), deadlineMs);
    if (answer != Answer::Accepted)
        disconnectFromRunning();
    return answer;
}

bool InstanceService::execute(const QByteArray& command, int timeoutMs)
{
    return m_client >= 0 &&
           exchange(kExecute, command, plat::clock().nowMs() + std::max(timeoutMs, 0)) == Answer::Accepted;
}

void InstanceService::disconnectFromRunning()
{
    if (m_client < 0)
        return;
    ::close(m_client);
    m_client = -1;
}

InstanceService::Answer InstanceService::exchange(char kind, const QByteArray& data, std::int64_t deadlineMs)
{
    const QByteArray bytes = frame(kind, data);
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(m_client, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent),
                                 MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (waitForFd(m_client, POLLOUT, deadlineMs) != FdWaitResult::Ready)
                return Answer::None;
        } else {
            return Answer::Closed;
        }
    }
    for (;;) {
        char answer = kRefused;
        const ssize_t n = ::recv(m_client, &answer, 1, 0);
        if (n == 1)
            return answer == kAccepted ? Answer::Accepted : Answer::Refused;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return Answer::Closed;
        if (waitForFd(m_client, POLLIN, deadlineMs) != FdWaitResult::Ready)
            return Answer::None;
    }
}

bool InstanceService::registerService()
{
    return tryRegister() == Registration::Done;
}

InstanceService::Registration InstanceService::tryRegister()
{
    if (m_server)
        return Registration::Done;
    auto lock = std::make_unique<QLockFile>(m_lockPath);
    // A lock is stale only when its process is gone; a live instance's lock
    // never ages out.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError ? Registration::Held : Registration::Failed;
    // Holding the lock, any socket file left here is a crashed instance's.
    QFile::remove(m_socketPath);
    const int listener = listenForUser(m_socketPath);
    if (listener < 0)
        return Registration::Failed;
    m_server = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(m_server, &QSocketNotifier::activated, this, &InstanceService::acceptConnections);
    m_lock = std::move(lock);
    return Registration::Done;
}

void InstanceService::unregisterService()
{
    if (m_server) {
        const int listener = static_cast<int>(m_server->socket());
        // Its conversations go with it.
        delete m_server;
        m_server = nullptr;
        ::close(listener);
        QFile::remove(m_socketPath);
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
    // A handler may end the service while it runs.
    while (m_server) {
        const int fd = ::accept4(static_cast<int>(m_server->socket()), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        auto* socket = new QLocalSocket(m_server);
        if (!socket->setSocketDescriptor(fd)) {
            delete socket;
            ::close(fd);
            continue;
        }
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
