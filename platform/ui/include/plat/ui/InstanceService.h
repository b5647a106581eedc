#pragma once
// The single-instance service of a program, in place of a DDE service with
// its "System" topic: the first instance registers the service (a lock file
// and a local socket, both private to the user); a later start connects to
// it, sends its commands as execute texts and ends.
//
// A lock file or socket left behind by an instance that crashed never
// blocks a start: a lock whose process is gone is taken over, and a stale
// socket is removed before listening.
//
// On the socket each side sends frames of a 32-bit big-endian length and
// that many bytes; the first byte of a client frame says what it is ('C'
// connect with a topic, 'X' execute with a command). The server answers each
// frame with one byte: '1' accepted, '0' refused (and closes after a refused
// connect).
//
// Every wait of the client side runs on plat::clock(): a running instance
// that takes a connection but never answers (stopped, hung) is given up at
// the time-out, and a test's manual clock decides when that is.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QLockFile;
class QSocketNotifier;

namespace plat::ui {

class InstanceService : public QObject {
    Q_OBJECT
public:
    // Names per user: <folder>/<service>-<uid> for the socket, and ".lock"
    // after it for the lock file. Without a folder: $XDG_RUNTIME_DIR when it
    // is a folder, else the system's temporary folder. The folder's path may
    // be of any length: a socket's path longer than a socket address holds
    // is reached through the folder's descriptor.
    explicit InstanceService(const QString& service, const QString& folder = {}, QObject* parent = nullptr);
    ~InstanceService() override;

    QString socketPath() const { return m_socketPath; }
    QString lockPath() const { return m_lockPath; }

    // Second: connected to the running instance with topic. First: the
    // service is registered. NotAnswering: another live process holds the
    // service but took no conversation within timeoutMs (it is stopped or
    // hung, or never began to listen). Failed: the service can be neither
    // reached nor registered (the socket or lock file cannot be made, or the
    // running instance refused the topic). An instance that is still starting
    // (it holds the lock but does not listen yet) is waited for within the
    // same timeoutMs.
    enum class Role { Second, First, NotAnswering, Failed };
    Role start(const QString& topic, int timeoutMs);

    // Client side. A refused or unanswered connection answers false and is
    // closed.
    bool connectToRunning(const QString& topic, int timeoutMs);
    // Sends one command and waits up to timeoutMs for its answer; true when
    // the server took it.
    bool execute(const QByteArray& command, int timeoutMs);
    void disconnectFromRunning();

    // Server side: false when another live process holds the lock, or the
    // socket cannot be made.
    bool registerService();
    void unregisterService();
    bool isRegistered() const;

    // A connecting client's topic: true accepts the conversation.
    using ConnectHandler = std::function<bool(const QString& topic)>;
    // An execute text of an accepted conversation.
    using ExecuteHandler = std::function<void(const QByteArray& command)>;
    void setConnectHandler(ConnectHandler handler) { m_onConnect = std::move(handler); }
    void setExecuteHandler(ExecuteHandler handler) { m_onExecute = std::move(handler); }

private:
    struct Conversation;
    // Closed: nobody listens, or the connection ended without an answer.
    // None: no answer by the deadline.
    enum class Answer { Accepted, Refused, Closed, None };
    enum class Registration { Done, Held, Failed };
    Answer connectUntil(const QString& topic, std::int64_t deadlineMs);
    Answer exchange(char kind, const QByteArray& data, std::int64_t deadlineMs);
    Registration tryRegister();
    void acceptConnections();
    void readFrames(Conversation* conversation);

    QString m_socketPath;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QSocketNotifier* m_server = nullptr;  // on the listening socket; owns the conversations
    int m_client = -1;  // the connection to the running instance
    ConnectHandler m_onConnect;
    ExecuteHandler m_onExecute;
};

}  // namespace plat::ui
