#pragma once
// One GET of the browser view (a page or a picture) over Qt Network,
// bounded as the comms window's downloads are (HttpDownload.h): a body
// past CHttpDownload::kSizeLimitBytes (or announced so), a transfer still
// under way after CHttpDownload::kTimeLimitMs, or silent for
// CHttpDownload::kSilenceLimitMs, ends it; the two times are time-outs on
// the platform clock. The body is taken from the reply as it comes, so
// that Qt holds no more of it than a read buffer; an owner that bounds the
// memory of several transfers together is asked before each piece is kept.

#include <QByteArray>
#include <QNetworkRequest>
#include <QtGlobal>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace plat::ui {
class ClockTimer;
}

class CBrowserTransfer {
public:
    enum class End {
        Done,           // the reply is whole (a refusal such as 404 too: the reply tells)
        Failed,         // the reply's error says why
        PastSizeLimit,  // more than CHttpDownload::kSizeLimitBytes, or announced so
        PastTimeLimit,  // still under way after CHttpDownload::kTimeLimitMs
        Silent,         // nothing for CHttpDownload::kSilenceLimitMs
        OverMemory,     // the owner would not keep more
    };
    // May the transfer keep `bytes` more? Null: it may, up to the size limit.
    using Take = std::function<bool(qint64 bytes)>;
    using Finished = std::function<void(CBrowserTransfer& transfer, End end)>;

    // Starts the GET; finished gets the end once, later, on this thread
    // (never from inside a call of this object), and may destroy it.
    // Destroying it first abandons the transfer without calling finished.
    CBrowserTransfer(QNetworkAccessManager& network, const QNetworkRequest& request, Take take, Finished finished);
    ~CBrowserTransfer();
    CBrowserTransfer(const CBrowserTransfer&) = delete;
    CBrowserTransfer& operator=(const CBrowserTransfer&) = delete;

    // The reply, for its address, status, headers and error.
    QNetworkReply& Reply() const { return *m_Reply; }
    // The body bytes kept so far.
    qint64 Held() const { return m_Body.size(); }
    QByteArray TakeBody();

private:
    void OnReadyRead();
    void OnFinished();
    // Ends the transfer: the reply stopped, finished told through the event loop.
    void Finish(End end);

    QNetworkReply* m_Reply = nullptr;
    Take m_Take;
    Finished m_Finished;
    QByteArray m_Body;
    std::unique_ptr<plat::ui::ClockTimer> m_Silence;
    std::unique_ptr<plat::ui::ClockTimer> m_TimeLimit;
    bool m_Ended = false;
    // Expires with the object: an end still on its way is then dropped.
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};
