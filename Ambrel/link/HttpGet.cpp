#include "HttpGet.h"

#include "DialledHost.h"

#include "plat/ui/ClockTimer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What follows the host and port of a URL: its path, query and fragment.
std::string_view AfterHost(std::string_view url)
{
    const std::size_t scheme = url.find("://");
    const std::size_t at = url.find_first_of("/?#", scheme == std::string_view::npos ? 0 : scheme + 3);
    return at == std::string_view::npos ? std::string_view() : url.substr(at);
}

QByteArray Latin1Of(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CHttpGet::CHttpGet(const std::string& url, Asking asking, Head head, Body body, Done done)
    : m_Head(std::move(head)),
      m_Body(std::move(body)),
      m_Done(std::move(done)),
      // Both give up on what the server brings: time-outs on the clock.
      m_Silence(std::make_unique<plat::ui::ClockTimer>(nullptr, plat::ClockWait::kTimeOut)),
      m_TimeLimit(std::make_unique<plat::ui::ClockTimer>(nullptr, plat::ClockWait::kTimeOut))
{
    // The request names the path and query as the address writes them,
    // escapes as they stand: a character beyond ASCII there would go as
    // UTF-8, which is no logger's name (the sender escapes the logger's
    // bytes). A host's name may be written in any script: its ASCII form
    // (IDNA) is dialled and named.
    const std::string_view request = AfterHost(url);
    const bool written = std::all_of(request.begin(), request.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b > 0x20 && b < 0x7F;
    });
    const QUrl target(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::TolerantMode);
    if (!written || !target.isValid() || target.scheme() != QLatin1String("http") || target.host().isEmpty()) {
        // Told from the event loop, as every other end.
        Finish(End::BadAddress);
        return;
    }
    const int port = target.port(80);
    const QString asciiHost = target.host(QUrl::FullyEncoded);
    QByteArray host = asciiHost.toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (port != 80)
        host += ':' + QByteArray::number(port);
    QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (target.hasQuery())
        path += '?' + target.query(QUrl::FullyEncoded).toLatin1();
    m_Request = "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nAccept: " + Latin1Of(asking.accept) +
                "\r\nUser-Agent: " + Latin1Of(asking.agent) + "\r\nConnection: close\r\n\r\n";
    m_Piece.resize(kReadPieceBytes);

    m_Socket = std::make_unique<QTcpSocket>();
    m_Socket->setReadBufferSize(kReadBufferBytes);
    QObject::connect(m_Socket.get(), &QTcpSocket::connected, m_Socket.get(), [this] { OnConnected(); });
    QObject::connect(m_Socket.get(), &QTcpSocket::readyRead, m_Socket.get(), [this] { OnReadyRead(); });
    QObject::connect(m_Socket.get(), &QTcpSocket::disconnected, m_Socket.get(), [this] { OnClosed(); });
    QObject::connect(m_Socket.get(), &QTcpSocket::errorOccurred, m_Socket.get(),
                     [this](QAbstractSocket::SocketError error) { OnSocketError(error); });
    m_Silence->setSingleShot(true);
    QObject::connect(m_Silence.get(), &plat::ui::ClockTimer::timeout, m_Silence.get(), [this] {
        if (!m_Finished)
            Finish(End::Silent);
    });
    m_Silence->start(kSilenceLimitMs);
    // Bytes that keep coming restart the silence, never this.
    m_TimeLimit->setSingleShot(true);
    QObject::connect(m_TimeLimit.get(), &plat::ui::ClockTimer::timeout, m_TimeLimit.get(), [this] {
        if (!m_Finished)
            Finish(End::PastTimeLimit);
    });
    m_TimeLimit->start(kTimeLimitMs);
    m_Socket->connectToHost(QString::fromStdString(DialledHost(asciiHost.toStdString())),
                            static_cast<quint16>(port));
}

CHttpGet::~CHttpGet()
{
    m_Finished = true;
    if (m_Socket) {
        m_Socket->disconnect();
        m_Socket->abort();
    }
    LetGoOfConnection();
}

void CHttpGet::OnConnected()
{
    if (m_Finished)
        return;
    // Qt tells a reset by the server as it tells an orderly close, and lets
    // go of its descriptor on either: one of our own keeps the connection's
    // state to be read then.
    m_Connection = ::fcntl(static_cast<int>(m_Socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    m_Silence->start(kSilenceLimitMs);
    m_Socket->write(m_Request);
}

void CHttpGet::OnSocketError(QAbstractSocket::SocketError error)
{
    if (m_Finished)
        return;
    // The server's close, orderly or not (OnClosed tells which); any other
    // error cuts the transfer.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return OnClosed();
    Break(m_Socket->errorString().toStdString());
}

bool CHttpGet::ClosedInOrder() const
{
    // The server's FIN leaves our end waiting to close; a reset closes it.
    tcp_info info{};
    socklen_t size = sizeof info;
    return m_Connection >= 0 && ::getsockopt(m_Connection, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
           info.tcpi_state == TCP_CLOSE_WAIT;
}

void CHttpGet::LetGoOfConnection()
{
    if (m_Connection >= 0)
        ::close(m_Connection);
    m_Connection = -1;
}

void CHttpGet::OnReadyRead()
{
    if (m_Finished)
        return;
    m_Silence->start(kSilenceLimitMs);
    // A piece at a time, each checked before the next is read; the socket
    // holds no more than its read buffer meanwhile.
    while (!m_Finished) {
        const qint64 read = m_Socket->read(m_Piece.data(), kReadPieceBytes);
        if (read <= 0)
            return;
        m_Reply.Feed(std::string_view(m_Piece.constData(), static_cast<std::size_t>(read)));
        FollowReply();
    }
}

void CHttpGet::OnClosed()
{
    if (m_Finished)
        return;
    // What came before the close is the reply's.
    if (m_Socket->bytesAvailable() > 0)
        OnReadyRead();
    if (m_Finished)
        return;
    // Only the server's orderly close ends a body that runs up to it; after
    // a reset what came is a cut transfer, whatever it holds.
    if (!ClosedInOrder())
        return Break("The server reset the connection before the reply was whole.");
    m_Reply.Close();
    FollowReply();
}

void CHttpGet::FollowReply()
{
    if (m_Reply.HasHead() && !m_HeadTold) {
        m_HeadTold = true;
        // A refusal's body, or a redirect's, is not read when its status
        // is the answer, even when it could not have been delimited.
        if (!m_Head(m_Reply))
            return Finish(End::Whole);
        // A body announced past the limit is not begun.
        if (m_Reply.GetContentLength().value_or(0) > static_cast<std::uint64_t>(kSizeLimitBytes))
            return Finish(End::PastSizeLimit);
    }
    if (const std::string body = m_Reply.TakeBody(); !body.empty()) {
        const auto size = static_cast<std::int64_t>(body.size());
        if (size > kSizeLimitBytes - m_BodyBytes)
            return Finish(End::PastSizeLimit);
        if (!m_Body(body))
            return Finish(End::NotTaken);
        m_BodyBytes += size;
    }
    switch (m_Reply.GetState()) {
    case CHttpReplyReader::State::Done: return Finish(End::Whole);
    case CHttpReplyReader::State::Failed: return Break(m_Reply.GetError());
    default: return;
    }
}

void CHttpGet::Break(std::string why)
{
    m_Error = std::move(why);
    Finish(End::Broken);
}

void CHttpGet::Finish(End end)
{
    m_Finished = true;
    m_Silence->stop();
    m_TimeLimit->stop();
    // The connection closes at once, whatever the server still sends.
    if (m_Socket) {
        m_Socket->disconnect();
        m_Socket->abort();
    }
    LetGoOfConnection();
    // Through the event loop, so that the receiver may destroy this object;
    // not once it is destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive = std::weak_ptr<int>(m_Alive), done = m_Done, end] {
            if (alive.lock())
                done(end);
        },
        Qt::QueuedConnection);
}
