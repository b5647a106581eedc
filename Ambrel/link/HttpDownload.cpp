#include "HttpDownload.h"

#include "plat/ui/ClockTimer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>

namespace {

int HttpStatusOf(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

}  // namespace

CHttpDownload::CHttpDownload(QNetworkAccessManager& network, const std::string& url, const std::string& localPath,
                             Done done)
    : m_LocalPath(localPath), m_Done(std::move(done)), m_Silence(std::make_unique<plat::ui::ClockTimer>())
{
    const QUrl target(QString::fromStdString(url), QUrl::TolerantMode);
    if (!target.isValid() || target.scheme() != QLatin1String("http") || target.host().isEmpty()) {
        // Told from the event loop, as every other answer.
        Finish(kDownloadRefused);
        return;
    }
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("Accept", "text/*");
    request.setRawHeader("User-Agent", "Ambrel File Downloader");
    m_Reply = network.get(request);
    m_Reply->setReadBufferSize(kReadBufferBytes);
    QObject::connect(m_Reply, &QNetworkReply::readyRead, m_Reply, [this] { OnReadyRead(); });
    QObject::connect(m_Reply, &QNetworkReply::finished, m_Reply, [this] { OnFinished(); });
    m_Silence->setSingleShot(true);
    QObject::connect(m_Silence.get(), &plat::ui::ClockTimer::timeout, m_Silence.get(), [this] { OnSilence(); });
    m_Silence->start(kSilenceLimitMs);
}

CHttpDownload::~CHttpDownload()
{
    m_Finished = true;
    if (m_Reply) {
        m_Reply->disconnect();
        m_Reply->abort();
        m_Reply->deleteLater();
    }
    // A temporary file not renamed goes with its object.
}

void CHttpDownload::OnReadyRead()
{
    m_Silence->start(kSilenceLimitMs);
    if (!WriteArrived())
        m_Reply->abort();
}

bool CHttpDownload::OpenFile()
{
    // Beside the file, so that the rename stays on one file system.
    m_File = std::make_unique<QTemporaryFile>(QString::fromStdString(m_LocalPath) + QStringLiteral(".XXXXXX"));
    return m_File->open();
}

bool CHttpDownload::WriteArrived()
{
    if (HttpStatusOf(*m_Reply) != 200 || m_WriteFailed) {
        m_Reply->readAll();  // the body of a refusal is not kept
        return !m_WriteFailed;
    }
    if (!m_File && !OpenFile()) {
        m_WriteFailed = true;
        return false;
    }
    // At most the read buffer's worth.
    const QByteArray piece = m_Reply->readAll();
    if (m_File->write(piece) != piece.size()) {
        m_WriteFailed = true;
        return false;
    }
    m_Written += piece.size();
    return true;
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

void CHttpDownload::OnSilence()
{
    if (m_Reply && !m_Finished)
        m_Reply->abort();
}

int CHttpDownload::FinishResult()
{
    const int status = HttpStatusOf(*m_Reply);
    if (status == 0)
        return kDownloadBroken;  // no answer came
    if (status == 401)
        return kDownloadRefused;
    if (status == 404)
        return kDownloadNotFound;
    if (status != 200)
        return kDownloadRefused;
    if (m_Reply->error() != QNetworkReply::NoError || !WriteArrived())
        return kDownloadBroken;
    // A connection closed before the announced length is a cut, however
    // the library reports it.
    // (A compressed body's announced length is not the length written.)
    const QVariant length = m_Reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && !m_Reply->hasRawHeader("Content-Encoding") && length.toLongLong() != m_Written)
        return kDownloadBroken;
    // An empty body still makes its file.
    return CommitFile() ? kDownloadWritten : kDownloadBroken;
}

void CHttpDownload::OnFinished()
{
    if (m_Finished)
        return;
    m_Silence->stop();
    const int result = FinishResult();
    m_Reply->disconnect();
    m_Reply->deleteLater();
    m_Reply = nullptr;
    m_File.reset();
    Finish(result);
}

void CHttpDownload::Finish(int result)
{
    m_Finished = true;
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
