#include "HttpDownload.h"

#include "plat/ui/ClockTimer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kChunkLineLimit = 1024;

// The text after "name:" when line is that header (name matched without
// regard to case), trimmed; empty otherwise.
std::optional<QByteArray> HeaderValue(const QByteArray& line, const char* name)
{
    const int colon = line.indexOf(':');
    if (colon <= 0 || line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return line.mid(colon + 1).trimmed();
}

// A whole number of decimal digits; -1 for anything else.
std::int64_t DecimalLength(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > 18)
        return -1;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A chunk's size line: hex digits, then an extension after ';' that is not
// read; -1 when it is not one.
std::int64_t ChunkSizeOf(const QByteArray& line)
{
    const int semicolon = line.indexOf(';');
    const QByteArray digits = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
    if (digits.isEmpty() || digits.size() > 15)
        return -1;
    std::int64_t value = 0;
    for (const char c : digits) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

CHttpDownload::CHttpDownload(const std::string& url, const std::string& localPath, Done done)
    : m_LocalPath(localPath), m_Done(std::move(done)), m_Silence(std::make_unique<plat::ui::ClockTimer>())
{
    const QUrl target(QString::fromStdString(url), QUrl::TolerantMode);
    if (!target.isValid() || target.scheme() != QLatin1String("http") || target.host().isEmpty()) {
        // Told from the event loop, as every other answer.
        Finish(kDownloadRefused);
        return;
    }
    const int port = target.port(80);
    QByteArray host = target.host(QUrl::FullyEncoded).toLatin1();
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
    QObject::connect(m_Socket.get(), &QTcpSocket::errorOccurred, m_Socket.get(), [this] { OnClosed(); });
    m_Silence->setSingleShot(true);
    QObject::connect(m_Silence.get(), &plat::ui::ClockTimer::timeout, m_Silence.get(), [this] { OnSilence(); });
    m_Silence->start(kSilenceLimitMs);
    m_Socket->connectToHost(target.host(), static_cast<quint16>(port));
}

CHttpDownload::~CHttpDownload()
{
    m_Finished = true;
    if (m_Socket) {
        m_Socket->disconnect();
        m_Socket->abort();
    }
    // A temporary file not renamed goes with its object.
}

void CHttpDownload::OnConnected()
{
    if (m_Finished)
        return;
    m_Silence->start(kSilenceLimitMs);
    m_Socket->write(m_Request);
}

void CHttpDownload::OnReadyRead()
{
    if (m_Finished)
        return;
    m_Silence->start(kSilenceLimitMs);
    // At most the read buffer's worth at a time.
    QByteArray arrived = m_Socket->readAll();
    if (m_Stage == Stage::Body) {
        if (!WriteBody(arrived))
            return Finish(kDownloadBroken);
    } else {
        m_Pending += arrived;
        if (m_Stage == Stage::Head && !ReadHead())
            return Finish(kDownloadBroken);
        if (m_Finished)
            return;
        if (m_Stage != Stage::Head && !ReadBody())
            return Finish(kDownloadBroken);
    }
    if (!m_Finished && m_Stage == Stage::Done)
        Finish(ResultAtEnd(false));
}

void CHttpDownload::OnClosed()
{
    if (m_Finished)
        return;
    // What came before the close is the reply's.
    if (m_Socket->bytesAvailable() > 0)
        OnReadyRead();
    if (!m_Finished)
        Finish(ResultAtEnd(true));
}

void CHttpDownload::OnSilence()
{
    if (!m_Finished)
        Finish(kDownloadBroken);
}

bool CHttpDownload::ReadHead()
{
    for (;;) {
        const int end = m_Pending.indexOf("\r\n\r\n");
        if (end < 0)
            return m_Pending.size() <= kHeadLimitBytes;
        if (end > kHeadLimitBytes)
            return false;
        const QList<QByteArray> lines = m_Pending.left(end).split('\n');
        m_Pending.remove(0, end + 4);
        // "HTTP/1.1 200 OK"
        const QByteArray status = lines.front().trimmed();
        if (!status.startsWith("HTTP/") || status.indexOf(' ') < 0)
            return false;
        const QByteArray code = status.mid(status.indexOf(' ') + 1, 3);
        const std::int64_t number = DecimalLength(code);
        if (code.size() != 3 || number < 100)
            return false;
        // An interim answer: the real one follows.
        if (number < 200)
            continue;
        m_Status = static_cast<int>(number);
        bool chunked = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (const auto length = HeaderValue(line, "Content-Length")) {
                m_Length = DecimalLength(*length);
                if (m_Length < 0)
                    return false;
            } else if (const auto coding = HeaderValue(line, "Transfer-Encoding")) {
                chunked = coding->toLower().contains("chunked");
            }
        }
        if (m_Status != 200) {
            // The body of a refusal is not read.
            Finish(m_Status == 404 ? kDownloadNotFound : kDownloadRefused);
            return true;
        }
        if (chunked) {
            m_Length = -1;
            m_Stage = Stage::ChunkSize;
        } else {
            m_Stage = m_Length == 0 ? Stage::Done : Stage::Body;
        }
        return true;
    }
}

bool CHttpDownload::ReadBody()
{
    if (m_Stage == Stage::Body) {
        const QByteArray body = m_Pending;
        m_Pending.clear();
        return WriteBody(body);
    }
    // Chunked: size line, data, line end; a size of 0 ends the body, after
    // trailer lines up to an empty one.
    for (;;) {
        if (m_Stage == Stage::ChunkData) {
            const qsizetype take = std::min<qsizetype>(m_ChunkLeft, m_Pending.size());
            if (!WriteBody(m_Pending.left(take)))
                return false;
            m_Pending.remove(0, take);
            m_ChunkLeft -= take;
            if (m_ChunkLeft > 0)
                return true;
            m_Stage = Stage::ChunkEnd;
            continue;
        }
        if (m_Stage == Stage::Done)
            return true;
        const int end = m_Pending.indexOf("\r\n");
        if (end < 0)
            return m_Pending.size() <= kChunkLineLimit;
        const QByteArray line = m_Pending.left(end);
        m_Pending.remove(0, end + 2);
        switch (m_Stage) {
        case Stage::ChunkSize: {
            const std::int64_t size = ChunkSizeOf(line);
            if (size < 0)
                return false;
            m_ChunkLeft = size;
            m_Stage = size == 0 ? Stage::Trailer : Stage::ChunkData;
            break;
        }
        case Stage::ChunkEnd:
            if (!line.isEmpty())
                return false;
            m_Stage = Stage::ChunkSize;
            break;
        case Stage::Trailer:
            if (line.isEmpty())
                m_Stage = Stage::Done;
            break;
        default: return false;
        }
    }
}

bool CHttpDownload::WriteBody(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return true;
    QByteArray piece = bytes;
    // Nothing past the announced length is the file's.
    if (m_Length >= 0 && m_Stage == Stage::Body && m_Written + piece.size() > m_Length)
        piece.truncate(static_cast<qsizetype>(m_Length - m_Written));
    if (!m_File && !OpenFile())
        return false;
    if (m_File->write(piece) != piece.size())
        return false;
    m_Written += piece.size();
    if (m_Stage == Stage::Body && m_Length >= 0 && m_Written == m_Length)
        m_Stage = Stage::Done;
    return true;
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

int CHttpDownload::ResultAtEnd(bool closed)
{
    // No whole answer came.
    if (m_Stage == Stage::Head)
        return kDownloadBroken;
    // A body without a length ends with the connection; any other that
    // has not come whole is cut.
    const bool whole = m_Stage == Stage::Done || (closed && m_Stage == Stage::Body && m_Length < 0);
    if (!whole)
        return kDownloadBroken;
    // An empty body still makes its file.
    return CommitFile() ? kDownloadWritten : kDownloadBroken;
}

void CHttpDownload::Finish(int result)
{
    m_Finished = true;
    m_Silence->stop();
    if (m_Socket) {
        m_Socket->disconnect();
        m_Socket->abort();
    }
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
