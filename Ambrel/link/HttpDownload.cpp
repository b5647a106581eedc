#include "HttpDownload.h"

#include "DialledHost.h"

#include "plat/ui/ClockTimer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <string_view>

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

}  // namespace

std::string DownloadLimitPassed(int result)
{
    switch (result) {
    case kDownloadPastSizeLimit:
        return "it is larger than " + std::to_string(CHttpDownload::kSizeLimitBytes / (1024 * 1024)) +
               " MB, the most a download may take";
    case kDownloadPastTimeLimit:
        return "it took longer than " + std::to_string(CHttpDownload::kTimeLimitMs / 60000) +
               " minutes, the longest a download may run";
    default: return {};
    }
}

CHttpDownload::CHttpDownload(const std::string& url, const std::string& localPath, Done done)
    : m_LocalPath(localPath),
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
        // Told from the event loop, as every other answer.
        Finish(kDownloadRefused);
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
    m_Request = "GET " + path + " HTTP/1.1\r\nHost: " + host +
                "\r\nAccept: text/*\r\nUser-Agent: Ambrel File Downloader\r\nConnection: close\r\n\r\n";

    m_Socket = std::make_unique<QTcpSocket>();
    m_Socket->setReadBufferSize(kReadBufferBytes);
    QObject::connect(m_Socket.get(), &QTcpSocket::connected, m_Socket.get(), [this] { OnConnected(); });
    QObject::connect(m_Socket.get(), &QTcpSocket::readyRead, m_Socket.get(), [this] { OnReadyRead(); });
    QObject::connect(m_Socket.get(), &QTcpSocket::disconnected, m_Socket.get(), [this] { OnClosed(); });
    QObject::connect(m_Socket.get(), &QTcpSocket::errorOccurred, m_Socket.get(),
                     [this](QAbstractSocket::SocketError error) { OnSocketError(error); });
    m_Silence->setSingleShot(true);
    QObject::connect(m_Silence.get(), &plat::ui::ClockTimer::timeout, m_Silence.get(), [this] { OnSilence(); });
    m_Silence->start(kSilenceLimitMs);
    // Bytes that keep coming restart the silence, never this.
    m_TimeLimit->setSingleShot(true);
    QObject::connect(m_TimeLimit.get(), &plat::ui::ClockTimer::timeout, m_TimeLimit.get(), [this] { OnTimeLimit(); });
    m_TimeLimit->start(kTimeLimitMs);
    m_Socket->connectToHost(QString::fromStdString(DialledHost(asciiHost.toStdString())),
                            static_cast<quint16>(port));
}

CHttpDownload::~CHttpDownload()
{
    m_Finished = true;
    if (m_Socket) {
        m_Socket->disconnect();
        m_Socket->abort();
    }
    LetGoOfConnection();
    // A temporary file not renamed goes with its object.
}

void CHttpDownload::OnConnected()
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

void CHttpDownload::OnSocketError(QAbstractSocket::SocketError error)
{
    if (m_Finished)
        return;
    // The server's close, orderly or not (OnClosed tells which); any other
    // error cuts the transfer.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return OnClosed();
    Finish(kDownloadBroken);
}

bool CHttpDownload::ClosedInOrder() const
{
    // The server's FIN leaves our end waiting to close; a reset closes it.
    tcp_info info{};
    socklen_t size = sizeof info;
    return m_Connection >= 0 && ::getsockopt(m_Connection, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
           info.tcpi_state == TCP_CLOSE_WAIT;
}

void CHttpDownload::LetGoOfConnection()
{
    if (m_Connection >= 0)
        ::close(m_Connection);
    m_Connection = -1;
}

void CHttpDownload::OnReadyRead()
{
    if (m_Finished)
        return;
    m_Silence->start(kSilenceLimitMs);
    // At most the read buffer's worth at a time.
    const QByteArray arrived = m_Socket->readAll();
    m_Reply.Feed(std::string_view(arrived.constData(), static_cast<std::size_t>(arrived.size())));
    FollowReply();
}

void CHttpDownload::OnClosed()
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
        return Finish(kDownloadBroken);
    m_Reply.Close();
    FollowReply();
}

void CHttpDownload::OnSilence()
{
    if (!m_Finished)
        Finish(kDownloadBroken);
}

void CHttpDownload::OnTimeLimit()
{
    if (!m_Finished)
        Finish(kDownloadPastTimeLimit);
}

void CHttpDownload::FollowReply()
{
    // The body of a refusal is not read: its status is the answer, even
    // when the body could not have been delimited.
    if (m_Reply.HasHead() && m_Reply.GetStatus() != 200)
        return Finish(m_Reply.GetStatus() == 404 ? kDownloadNotFound : kDownloadRefused);
    // A body announced past the limit is not begun.
    if (m_Reply.GetContentLength().value_or(0) > static_cast<std::uint64_t>(kSizeLimitBytes))
        return Finish(kDownloadPastSizeLimit);
    if (const int written = WriteBody(m_Reply.TakeBody()); written != kDownloadWritten)
        return Finish(written);
    switch (m_Reply.GetState()) {
    case CHttpReplyReader::State::Done:
        // An empty body still makes its file.
        return Finish(CommitFile() ? kDownloadWritten : kDownloadBroken);
    case CHttpReplyReader::State::Failed: return Finish(kDownloadBroken);
    default: return;
    }
}

int CHttpDownload::WriteBody(const std::string& bytes)
{
    if (bytes.empty())
        return kDownloadWritten;
    const auto size = static_cast<qint64>(bytes.size());
    if (size > kSizeLimitBytes - m_Written)
        return kDownloadPastSizeLimit;
    if ((!m_File && !OpenFile()) || m_File->write(bytes.data(), size) != size)
        return kDownloadBroken;
    m_Written += size;
    return kDownloadWritten;
}

bool CHttpDownload::OpenFile()
{
    // Beside the file, so that the rename stays on one file system.
    m_File = std::make_unique<QTemporaryFile>(QString::fromStdString(m_LocalPath) + QStringLiteral(".XXXXXX"));
    return m_File->open();
}

bool CHttpDownload::CommitFile()
{
    if ((!m_File && !OpenFile()) || !m_File->flush())
        return false;
    const QByteArray temporary = QFile::encodeName(m_File->fileName());
    m_File->close();
    // A cached copy needs no sync to disk; the rename replaces an older copy
    // at once.
    if (std::rename(temporary.constData(), m_LocalPath.c_str()) != 0)
        return false;
    m_File->setAutoRemove(false);
    return true;
}

void CHttpDownload::Finish(int result)
{
    m_Finished = true;
    m_Silence->stop();
    m_TimeLimit->stop();
    if (m_Socket) {
        m_Socket->disconnect();
        m_Socket->abort();
    }
    LetGoOfConnection();
    m_File.reset();
    // Through the event loop, so that the receiver may destroy this object;
    // not once it is destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive = std::weak_ptr<int>(m_Alive), done = m_Done, result] {
            if (alive.lock())
                done(result);
        },
        Qt::QueuedConnection);
}
