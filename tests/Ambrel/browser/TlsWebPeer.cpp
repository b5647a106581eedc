#include "TlsWebPeer.h"

#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace browsertest {

namespace {

constexpr std::int64_t kPeerPieceBytes = 64 * 1024;

std::string ReplyHead(const std::string& status, const std::string& fields, std::size_t length)
{
    return "HTTP/1.1 " + status + "\r\n" + fields + "Content-Length: " + std::to_string(length) +
           "\r\nConnection: close\r\n\r\n";
}

QByteArray FileBytes(const QString& path, QString& why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = path + QStringLiteral(": ") + file.errorString();
        return {};
    }
    return file.readAll();
}

}  // namespace

TlsWebPeer::Answer TlsWebPeer::Answer::Page(const std::string& type, const std::string& body)
{
    return {ReplyHead("200 OK", "Content-Type: " + type + "\r\n", body.size()) + body};
}

TlsWebPeer::Answer TlsWebPeer::Answer::PageToTheClose(const std::string& type, const std::string& body,
                                                       bool tlsCloseAlone)
{
    Answer answer{"HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nConnection: close\r\n\r\n" + body};
    answer.tlsCloseAlone = tlsCloseAlone;
    return answer;
}

TlsWebPeer::Answer TlsWebPeer::Answer::Redirect(const std::string& location)
{
    return {ReplyHead("302 Found", "Location: " + location + "\r\n", 0)};
}

TlsWebPeer::Answer TlsWebPeer::Answer::Flood(std::string head, std::uint64_t bytes)
{
    return {std::move(head), bytes};
}

TlsWebPeer::Answer TlsWebPeer::Answer::Endless(std::string head)
{
    return {std::move(head), 0, true};
}

TlsWebPeer::~TlsWebPeer()
{
    for (const int descriptor : m_HeldOpen)
        ::close(descriptor);
}

bool TlsWebPeer::LoadIdentity(const QString& certificateFile, const QString& keyFile, QString& why)
{
    const QByteArray certificate = FileBytes(certificateFile, why);
    const QByteArray key = FileBytes(keyFile, why);
    if (!why.isEmpty())
        return false;
    m_Certificate = QSslCertificate(certificate, QSsl::Pem);
    m_Key = QSslKey(key, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (m_Certificate.isNull() || m_Key.isNull()) {
        why = QStringLiteral("the test certificate or its key does not read");
        return false;
    }
    return true;
}

bool TlsWebPeer::Listen()
{
    return listen(QHostAddress::LocalHost, 0);
}

std::string TlsWebPeer::Url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(Port()) + path;
}

void TlsWebPeer::SetAnswer(const std::string& path, Answer answer)
{
    m_Answers[path] = std::move(answer);
}

void TlsWebPeer::incomingConnection(qintptr descriptor)
{
    auto c = std::make_unique<Connection>();
    c->socket = std::make_unique<QSslSocket>();
    QSslSocket* socket = c->socket.get();
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(static_cast<int>(descriptor));
        return;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(m_Certificate);
    config.setPrivateKey(m_Key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->setSslConfiguration(config);
    Connection* const held = c.get();
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, held] { ReadRequest(*held); });
    QObject::connect(socket, &QSslSocket::bytesWritten, socket, [this, held] { Pump(*held); });
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, [this, held] { Pump(*held); });
    // A client's close or reset, a refused handshake: the connection is done.
    QObject::connect(socket, &QSslSocket::disconnected, socket, [this, socket] { Drop(socket); });
    QObject::connect(socket, &QSslSocket::errorOccurred, socket, [this, socket] { Drop(socket); });
    m_Connections[socket] = std::move(c);
    socket->startServerEncryption();
}

void TlsWebPeer::ReadRequest(Connection& c)
{
    const QByteArray bytes = c.socket->readAll();
    if (c.answered)
        return;
    c.request += bytes;
    if (!c.request.contains("\r\n\r\n"))
        return;
    c.answered = true;
    // "GET /path?query HTTP/1.1"
    const QByteArray line = c.request.left(c.request.indexOf("\r\n"));
    const QList<QByteArray> parts = line.split(' ');
    std::string path = parts.size() > 1 ? parts[1].toStdString() : std::string();
    path = path.substr(0, path.find('?'));
    m_Requests.push_back(path);
    const auto it = m_Answers.find(path);
    const Answer answer = it != m_Answers.end() ? it->second : Answer{ReplyHead("404 Not Found", "", 0)};
    c.pending = answer.bytes;
    c.floodLeft = answer.flood;
    c.endless = answer.endless;
    c.closeWhenSent = answer.flood == 0 && !answer.endless;
    c.tlsCloseAlone = answer.tlsCloseAlone;
    Pump(c);
}

void TlsWebPeer::Pump(Connection& c)
{
    QSslSocket& socket = *c.socket;
    if (!c.answered || socket.state() != QAbstractSocket::ConnectedState)
        return;
    while (socket.bytesToWrite() + socket.encryptedBytesToWrite() < kWindowBytes) {
        std::string piece;
        if (!c.pending.empty()) {
            piece = c.pending.substr(0, static_cast<std::size_t>(kPeerPieceBytes));
            c.pending.erase(0, piece.size());
        } else if (c.endless || c.floodLeft > 0) {
            const std::int64_t size =
                c.endless ? kPeerPieceBytes : std::min(kPeerPieceBytes, static_cast<std::int64_t>(c.floodLeft));
            piece.assign(static_cast<std::size_t>(size), 'f');
            if (!c.endless)
                c.floodLeft -= static_cast<std::uint64_t>(size);
        } else {
            break;
        }
        m_Sent += piece.size();
        socket.write(piece.data(), static_cast<qint64>(piece.size()));
    }
    if (c.closeWhenSent && c.pending.empty()) {
        c.closeWhenSent = false;
        // A descriptor of our own keeps the TCP connection open when Qt lets
        // go of its own.
        if (c.tlsCloseAlone)
            m_HeldOpen.push_back(::fcntl(static_cast<int>(socket.socketDescriptor()), F_DUPFD_CLOEXEC, 0));
        // Its close_notify and then its TCP close, once the socket has sent the rest.
        socket.disconnectFromHost();
    }
}

void TlsWebPeer::Drop(QSslSocket* socket)
{
    const auto it = m_Connections.find(socket);
    if (it == m_Connections.end())
        return;
    socket->disconnect();
    socket->abort();
    // Not from inside its own signal.
    it->second->socket.release()->deleteLater();
    m_Connections.erase(it);
}

}  // namespace browsertest
