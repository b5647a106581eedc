#include "BrowserTransfer.h"

#include "HttpDownload.h"

#include "plat/ui/ClockTimer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <utility>

CBrowserTransfer::CBrowserTransfer(QNetworkAccessManager& network, const QNetworkRequest& request, Take take,
                                   Finished finished)
    : m_Take(std::move(take)),
      m_Finished(std::move(finished)),
      // Both give up on what the server brings: time-outs on the clock.
      m_Silence(std::make_unique<plat::ui::ClockTimer>(nullptr, plat::ClockWait::kTimeOut)),
      m_TimeLimit(std::make_unique<plat::ui::ClockTimer>(nullptr, plat::ClockWait::kTimeOut))
{
    m_Reply = network.get(request);
    // Qt reads no further ahead than this; what comes is kept here.
    m_Reply->setReadBufferSize(CHttpDownload::kReadBufferBytes);
    QObject::connect(m_Reply, &QNetworkReply::metaDataChanged, m_Reply, [this] {
        // A body announced past the limit is not begun.
        bool known = false;
        const qint64 length = m_Reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (!m_Ended && known && length > CHttpDownload::kSizeLimitBytes)
            Finish(End::PastSizeLimit);
    });
    QObject::connect(m_Reply, &QNetworkReply::readyRead, m_Reply, [this] { OnReadyRead(); });
    QObject::connect(m_Reply, &QNetworkReply::finished, m_Reply, [this] { OnFinished(); });
    m_Silence->setSingleShot(true);
    QObject::connect(m_Silence.get(), &plat::ui::ClockTimer::timeout, m_Silence.get(), [this] {
        if (!m_Ended)
            Finish(End::Silent);
    });
    m_Silence->start(CHttpDownload::kSilenceLimitMs);
    // Bytes that keep coming restart the silence, never this.
    m_TimeLimit->setSingleShot(true);
    QObject::connect(m_TimeLimit.get(), &plat::ui::ClockTimer::timeout, m_TimeLimit.get(), [this] {
        if (!m_Ended)
            Finish(End::PastTimeLimit);
    });
    m_TimeLimit->start(CHttpDownload::kTimeLimitMs);
}

CBrowserTransfer::~CBrowserTransfer()
{
    m_Ended = true;
    // Nothing of the reply reaches this object any more.
    QObject::disconnect(m_Reply, nullptr, m_Reply, nullptr);
    m_Reply->abort();
    m_Reply->deleteLater();
}

QByteArray CBrowserTransfer::TakeBody()
{
    return std::exchange(m_Body, QByteArray());
}

void CBrowserTransfer::OnReadyRead()
{
    if (m_Ended)
        return;
    m_Silence->start(CHttpDownload::kSilenceLimitMs);
    // At most the read buffer's worth at a time.
    const QByteArray piece = m_Reply->readAll();
    if (piece.size() > CHttpDownload::kSizeLimitBytes - m_Body.size())
        return Finish(End::PastSizeLimit);
    if (m_Take && !m_Take(piece.size()))
        return Finish(End::OverMemory);
    m_Body += piece;
}

void CBrowserTransfer::OnFinished()
{
    if (m_Ended)
        return;
    // What came before the end is the body's.
    if (m_Reply->bytesAvailable() > 0)
        OnReadyRead();
    if (!m_Ended)
        Finish(m_Reply->error() == QNetworkReply::NoError ? End::Done : End::Failed);
}

void CBrowserTransfer::Finish(End end)
{
    m_Ended = true;
    m_Silence->stop();
    m_TimeLimit->stop();
    if (!m_Reply->isFinished())
        m_Reply->abort();
    // Through the event loop, so that the receiver may destroy this object;
    // not once it is destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive = std::weak_ptr<int>(m_Alive), end] {
            if (!alive.lock())
                return;
            // A copy: the receiver may destroy this object, and its own with it.
            const Finished finished = m_Finished;
            finished(*this, end);
        },
        Qt::QueuedConnection);
}
